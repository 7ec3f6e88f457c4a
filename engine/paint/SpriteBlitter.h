#pragma once
// The sprite blitter: draws one frame of an ImageRecord into a 32-bit pixel surface,
// clipped, scaled to the object's size, turned by its angle, keyed, blended with
// per-pixel and global alpha, composed over a matte colour or used as an inverting
// mask. Integer and fixed-point arithmetic throughout: 10-bit for nearest scaling and
// rotation, 16.16 for bilinear work, 8-bit blend weights shifted right by 8.

#include "engine/resources/ImageRecord.h"

#include <cstdint>
#include <memory>

// Object flag bits that only drawing reads (the rest of the object flag word belongs to
// the scene objects).
constexpr uint32_t OBJ_FLAG_CLIP = 0x2;
constexpr uint32_t OBJ_FLAG_ONTO_OPAQUE = 0x8;
constexpr uint32_t OBJ_FLAG_SMOOTH_ROTATE = 0x20;
constexpr uint32_t OBJ_FLAG_INVERT = 0x800;
constexpr uint32_t OBJ_FLAG_SMOOTH_SCALE = 0x4000;

// A 32-bit pixel surface: bytes blue, green, red, alpha (the value reads 0xAARRGGBB),
// rows top to bottom, width pixels a row. Also describes the sources of the smooth loops.
struct SpriteSurface {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t bytesPerPixel;  // the destination is always stepped 4 bytes a pixel
    uint32_t colourKey;     // kNoColour; not used by the blitter
};

struct SpriteRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

    friend bool operator==(const SpriteRect&, const SpriteRect&) = default;
};

// The drawing parameters of one sprite.
struct SpriteDrawRecord {
    double angle;          // degrees, positive turns counter-clockwise on the screen
    int32_t centreX;       // destination pixel of the sprite's centre
    int32_t centreY;
    int32_t positionX;     // the object's own position (moves the clip rectangle)
    int32_t positionY;
    int32_t width;         // destination size; the source rectangle is scaled to it
    int32_t height;
    int32_t halfDiagonal;  // trunc of half the diagonal; below 1 = not known yet
    uint32_t flags;        // object flags (OBJ_FLAG_*)
    int32_t clipLeft;      // scene coordinates, used with OBJ_FLAG_CLIP
    int32_t clipTop;
    int32_t clipRight;
    int32_t clipBottom;
};

// Draws the source rectangle of the image (inside its stacked pixel array: sourceY
// already includes frame x frame height) centred at the record's centre. globalAlpha
// 1.0 draws as is (values outside 0..1 are clamped); matteColour is kNoColour or
// 0x00BBGGRR with an alpha threshold in the top byte. May fill the record's half diagonal.
void DrawSprite(const SpriteSurface& surface, SpriteDrawRecord& drawRecord, ImageRecord image, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight, double globalAlpha, uint32_t matteColour);

// The same, touching only the pixels inside `limit` (cut to the surface); each pixel
// there comes out exactly as DrawSprite makes it.
void DrawSpriteClipped(const SpriteSurface& surface, const SpriteRect& limit, SpriteDrawRecord& drawRecord,
                       ImageRecord image, int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                       double globalAlpha, uint32_t matteColour);

// The destination rectangle a sprite can touch (fills in a missing half diagonal for
// turned sprites).
SpriteRect GetSpriteBounds(SpriteDrawRecord& drawRecord);

// The record's clip rectangle moved by (position - centre) and cut to the surface;
// (0, 0, 0, 0) when nothing remains.
SpriteRect ClipRectOf(const SpriteSurface& surface, const SpriteDrawRecord& drawRecord);

// A new newWidth x newHeight 32-bit buffer holding the region (x, y, width, height) of
// a 32-bit pixel array of `stride` pixels by `rows` rows, scaled nearest-neighbour. Null
// when a new size is 0 or less or over the pixel budget, or the region is empty or not
// inside the array.
std::unique_ptr<uint8_t[]> ResampleImageRegion(const uint8_t* pixels, int stride, int rows, int x, int y,
                                               int width, int height, int newWidth, int newHeight);

// Nearest scaling of an indexed region (1 byte a pixel, 2 with IMAGE_FLAG_ALPHA) of a
// pixel array of `stride` pixels by `rows` rows; the result keeps the pixel kind. Null
// when a size is 0 or less, the region is not inside the array or the new size is over
// the pixel budget.
std::unique_ptr<uint8_t[]> ScaleIndexedRegion(const uint8_t* pixels, int stride, int rows, int sx, int sy,
                                              int sw, int sh, int dw, int dh, uint32_t flags);

// The pixel at (x, y) clamped into the surface; its alpha is 0 when it had to clamp.
uint32_t GetPixelClamped(const SpriteSurface& source, int64_t x, int64_t y);
// The same with 16.16 coordinates.
uint32_t SampleNearestClamped(const SpriteSurface& source, int64_t x16, int64_t y16);
// Bilinear sample of the 2 x 2 block at 16.16 (x16, y16); the block must lie inside.
uint32_t SampleBilinear(const SpriteSurface& source, int64_t x16, int64_t y16);
// Blends source over *destination with weight (g x source alpha) >> 8.
void BlendPixel(uint32_t* destination, uint32_t source, uint8_t g);

// The inner loops have faster forms (SIMD rows, precomputed spans) that give the same
// pixels as the plain loops. On by default; tests and benchmarks turn them off to compare.
void SetSpriteFastPaths(bool enabled);
bool SpriteFastPathsEnabled();
