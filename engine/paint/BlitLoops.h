#pragma once
// Inner loops of the sprite blitter (internal to SpriteBlitter.cpp and its tests).
// Every loop works on 32-bit source pixels: indexed sources are first expanded through
// their palette (alpha 0 for the colour-key index), which is exactly what each indexed
// member reads per pixel.

#include "engine/paint/SpriteBlitter.h"

#include <cstdint>
#include <vector>

enum class BlitSourceKind { Bits32, Indexed8, Indexed16 };

// A 32-bit source scaled row by row while an unrotated loop runs (the fast form of
// scaling into a temporary buffer first): the rows are the same pixels.
struct ScaledSource {
    const uint32_t* pixels;  // the image's array, `stride` pixels a row
    int64_t stride;
    int32_t sx, sy, sw, sh;  // the source rectangle
    bool bilinear;
    int64_t stepX, stepY;    // 10-bit (nearest) or 16.16 (bilinear) steps
    std::vector<int32_t> columns;  // nearest: the array column of each scaled column
};
// Nearest-scaled row y, columns [x, x + n), into out.
void ScaledRow(const ScaledSource& source, int32_t y, int32_t x, int32_t n, uint32_t* out);

// Bilinear-scaled rows for a fixed window of scaled columns [x, x + n). The two source
// pixels of each column are picked out of a source row once and kept for the next
// scaled rows that read that row; each row is then weighed in place.
class BilinearRows {
public:
    BilinearRows(const ScaledSource& source, int32_t x, int32_t n);
    void Row(int32_t y, uint32_t* out);

    // One source row picked out: left[k] and right[k] are the pixels at column k and its
    // right neighbour (the column itself on the region's border).
    struct Picked {
        int64_t row = -1;
        std::vector<uint32_t> left, right;
    };

private:
    const Picked& Pick(int64_t iy);

    const ScaledSource& source_;
    int32_t n_;
    std::vector<int32_t> columns_;  // array column of each scaled column
    std::vector<uint32_t> weights_; // horizontal weight (0..255) of each column
    std::vector<uint32_t> border_;  // all ones where the column is on the region's border
    // Columns in blocks of eight whose two pixels lie within eight pixels of the row from
    // blockBase_ (-1: a block picked one by one); blockIndex_ holds per block the eight
    // left and then the eight right offsets from there.
    std::vector<int32_t> blockBase_;
    std::vector<uint32_t> blockIndex_;
    Picked picked_[2];
    int next_ = 0;
};

// For each block of eight columns with a base (not -1): left[8b + k] and right[8b + k] from
// the eight pixels at row + base[b], at the offsets index[16b + k] and index[16b + 8 + k].
// Answers false when it did nothing (no fast form); blocks without a base are left alone.
bool PickBlocks(const uint32_t* row, const int32_t* base, const uint32_t* index, int32_t blocks, uint32_t* left,
                uint32_t* right);

// out[k] = the bilinear sample of (top.left, top.right, bottom.left, bottom.right) with
// horizontal weight a[k] and vertical weight b, or top.left where border[k] is set.
void WeighBilinear(const uint32_t* topLeft, const uint32_t* topRight, const uint32_t* bottomLeft,
                   const uint32_t* bottomRight, const uint32_t* a, const uint32_t* border, uint32_t b,
                   uint32_t* out, int32_t n);

struct BlitJob {
    uint32_t* dest;           // destination surface, destStride pixels a row
    int32_t destStride;
    SpriteRect clip;          // inside the destination surface

    const uint8_t* source;    // the source pixel array
    int32_t sourceStride;     // pixels a row
    int32_t sourceRows;
    BlitSourceKind kind;
    const uint32_t* colours;  // indexed: 256 pixel values (alpha 255, the key index alpha 0)
    const ScaledSource* scaled;  // set (fast forms only): source is null and rows are scaled on the way

    int32_t sx, sy, sw, sh;   // source rectangle inside the array
    int64_t x, y;             // unrotated: top-left; rotated: the square's top-left
    double angle;

    double alpha;             // global alpha, already clamped to 0..1
    int32_t alphaByte;        // trunc(alpha x 255)
    bool matte;               // compose over mattePixel instead of the destination
    uint32_t mattePixel;      // the matte colour as a pixel value (0x00RRGGBB)
    int32_t matteThreshold;   // the matte colour's top byte
};

// Source kind, rotation: as listed.
void BlitOpaque(const BlitJob& job);                     // 32-bit, unrotated
void BlitOpaqueRotated(const BlitJob& job);              // 32-bit, nearest
void BlitCopyRows(const BlitJob& job);                   // 32-bit, unrotated, no key, alpha 1
void BlitAlpha(const BlitJob& job);                      // 32-bit with alpha, unrotated
void BlitAlphaOntoOpaque(const BlitJob& job);            // 32-bit with alpha, unrotated
void BlitAlphaRotated(const BlitJob& job);               // 32-bit with alpha, nearest
void BlitSmoothRotated(const BlitJob& job);              // 32-bit, bilinear
void InvertRotated(const BlitJob& job);                  // 32-bit, nearest (always)
void BlitIndexed(const BlitJob& job);                    // indexed 1 byte, unrotated
void BlitIndexedRotated(const BlitJob& job);             // indexed 1 byte, nearest
void BlitIndexedSmoothRotated(const BlitJob& job);       // indexed 1 byte, bilinear
void BlitIndexedAlpha(const BlitJob& job);               // indexed 2 bytes, unrotated
void BlitIndexedAlphaOntoOpaque(const BlitJob& job);     // indexed 2 bytes, unrotated
void BlitIndexedAlphaRotated(const BlitJob& job);        // indexed 2 bytes, nearest
void BlitIndexedAlphaSmoothRotated(const BlitJob& job);  // indexed 2 bytes, bilinear
void InvertIndexedRotated(const BlitJob& job);           // indexed, nearest (always)

// Rotation factors of an angle in fixed point of `scale` (the four right angles exact).
void RotationFactors(double angle, int32_t scale, int32_t& cosine, int32_t& sine);
// trunc(sqrt((w / 2)^2 + (h / 2)^2)), 0 when w or h is not above 0.
int32_t HalfDiagonal(int32_t w, int32_t h);

// ---- per-pixel arithmetic shared by the plain and the fast loops ----

// (s x w + o x (255 - w)) >> 8 for blue, green and red; alpha byte 0.
inline uint32_t BlendColour(uint32_t s, uint32_t o, uint32_t w)
{
    const uint32_t inv = 255 - w;
    const uint32_t b = ((s & 255) * w + (o & 255) * inv) >> 8;
    const uint32_t g = (((s >> 8) & 255) * w + ((o >> 8) & 255) * inv) >> 8;
    const uint32_t r = (((s >> 16) & 255) * w + ((o >> 16) & 255) * inv) >> 8;
    return b | g << 8 | r << 16;
}

inline uint32_t AlphaOf(uint32_t p)
{
    return p >> 24;
}

// Alpha loop body, no matte: a is the weight.
inline void AlphaOver(uint32_t& d, uint32_t s, uint32_t a)
{
    const uint32_t da = AlphaOf(d);
    if (da == 0)
        d = (s & 0x00FFFFFF) | a << 24;
    else
        d = BlendColour(s, d, a) | (a > da ? a : da) << 24;
}

// Blend weight of the alpha loops: the source alpha itself, or scaled by the global alpha byte.
inline uint32_t Weight(uint32_t sa, bool fullWeight, uint32_t alphaByte)
{
    return fullWeight ? sa : (sa * alphaByte) >> 8;
}

// ---- the fast forms (BlitLoopsSimd.cpp); each gives the plain loop's pixels ----

struct UnrotatedArea {
    uint32_t* dest;        // first destination pixel
    const uint32_t* src;   // first source pixel (null with a scaled source)
    int32_t width, height;
    int32_t destStride, srcStride;
    const ScaledSource* scaled;
    int32_t srcX, srcY;    // first source pixel in the scaled source
};

// The unrotated walk's clipped area; false when nothing is drawn.
bool ClipUnrotated(const BlitJob& job, UnrotatedArea& area);

enum class RowOp {
    Copy,             // plain row copy
    CopyKeyed,        // opaque loop, alpha 1: copy pixels whose alpha is not 0
    Invert,           // invert loop: invert the colour where the alpha is not 0
    OpaqueBlend,      // opaque loop, 0 < alpha < 1, no matte
    OpaqueMatte,      // opaque loop, 0 < alpha < 1, matte
    AlphaOver,        // alpha loop, no matte
    BlendAll,         // smooth loop: BlendPixel on every pixel (weight alphaByte x alpha >> 8)
    AlphaMatte,       // alpha loop, matte
    OntoOpaque,       // onto-opaque loop, no matte
    OntoOpaqueMatte,  // onto-opaque loop, matte
};

struct RowParams {
    RowOp op;
    bool fullWeight;     // alpha loops: weight = source alpha
    uint32_t alphaByte;  // the global alpha byte
    uint32_t matte;      // matte pixel (alpha byte 0)
    uint32_t matteMin;   // matte loops: alpha >= matteMin is composed
};

// Runs one unrotated loop over the area with SIMD rows.
void FastUnrotated(const UnrotatedArea& area, const RowParams& params);
// One row of n pixels: destination d, source samples s.
void FastRow(const RowParams& params, uint32_t* d, const uint32_t* s, int32_t n);

// Bilinear samples of a source region (sx, sy, sw, sh) of a 32-bit array along a line:
// out[k] at region coordinates (fx + k dx, fy + k dy) in 16.16, all inside the region; on
// the region's border the nearest pixel. The same values as SampleBilinear/GetPixelClamped.
struct SmoothLine {
    const uint32_t* pixels;
    int64_t stride;
    int32_t sx, sy, sw, sh;
    int64_t fx, fy, dx, dy;
};
void SampleSmoothLine(const SmoothLine& line, uint32_t* out, int32_t n);
// The widest instruction set the SIMD rows may use (tests compare each with the plain loops).
enum class SimdLevel { Scalar, Sse2, Avx2 };
void LimitSimdLevel(SimdLevel level);
SimdLevel ActiveSimdLevel();
// One pixel of a row operation, as the plain loops do it (the rows' tails).
void RowPixel(const RowParams& params, uint32_t& d, uint32_t s);
