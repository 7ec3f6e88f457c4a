#pragma once
// The engine's in-memory image: one or more frames of equal size, 32-bit (bytes
// blue, green, red, alpha) or palette-indexed pixels, with optional colour key,
// palette, frame delays and hot spot. Plain data, copied whole by value.
//
// Owned memory (pixels, palette, delays) is allocated with new[] of its element
// type (uint8_t, uint8_t, uint32_t) and released by FreeImageRecord. A palette
// buffer holds at least paletteCount entries of 3 bytes.

#include "engine/resources/NameKey.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t IMAGE_FLAG_KEY = 0x1;
constexpr uint32_t IMAGE_FLAG_INDEXED_BLOCK = 0x2;
constexpr uint32_t IMAGE_FLAG_PALETTE = 0x4;
constexpr uint32_t IMAGE_FLAG_ALPHA = 0x8;
constexpr uint32_t IMAGE_FLAG_DELAYS = 0x10;
constexpr uint32_t IMAGE_FLAG_HOT_SPOT = 0x20; // only the .pps codec reads it
constexpr uint32_t IMAGE_FLAG_DIRTY = 0x200;

constexpr uint32_t kNoColour = 0xff00ff;  // "none" for colour keys, mattes and backgrounds
constexpr uint32_t kNoPaletteKey = 256;   // indexed images without a transparent index
constexpr uint32_t kMaxPaletteEntries = 256;

struct ImageRecord {
    uint32_t serial;        // given by the paint module's cache; 0 outside it
    uint16_t width;         // frame width
    uint16_t height;        // frame height
    uint8_t* pixels;        // owned: every frame
    uint32_t byteSize;      // size of the pixel memory
    uint32_t colourKey;     // 0x00BBGGRR for 32-bit images; a palette index (256 = none) for indexed
    uint16_t frameCount;    // at least 1
    uint16_t reserved1;
    uint32_t flags;         // IMAGE_FLAG_*
    uint8_t* palette;       // owned with IMAGE_FLAG_PALETTE or IMAGE_FLAG_INDEXED_BLOCK: red, green, blue
    uint16_t paletteCount;  // at most 256
    uint16_t reserved2;
    uint32_t* delays;       // owned with IMAGE_FLAG_DELAYS: frameCount entries in milliseconds
    int16_t hotSpotX;
    int16_t hotSpotY;
    int32_t framesPerRow;   // <= 1 stacked; above 1 a grid of that many frames per row
    uint32_t cacheTime;     // engine milliseconds when cached
};

inline bool IsIndexedImage(const ImageRecord& r)
{
    return (r.flags & (IMAGE_FLAG_INDEXED_BLOCK | IMAGE_FLAG_PALETTE)) != 0;
}

// Bytes of one pixel by the record's kind: 1 or 2 (index, alpha) indexed, else 4.
inline uint32_t ImageBytesPerPixel(const ImageRecord& r)
{
    if (IsIndexedImage(r))
        return (r.flags & IMAGE_FLAG_ALPHA) ? 2 : 1;
    return 4;
}

// Decoded bytes of one frame, computed without 16-bit overflow.
inline size_t ImageFrameBytes(const ImageRecord& r)
{
    return size_t(r.width) * size_t(r.height) * ImageBytesPerPixel(r);
}

// Frees what the record owns and zeroes every field; null does nothing.
void FreeImageRecord(ImageRecord* record);
// Makes destination an independent copy of source (pixels only with withPixels;
// frames per row 1, cache time 0). Either null does nothing; source == destination is allowed.
void CopyImageRecord(const ImageRecord* source, ImageRecord* destination, bool withPixels);
// A new single-frame 32-bit record holding cell `frame` of a grid (or stacked) record.
// The caller owns the result (FreeImageRecord).
ImageRecord ExtractImageFrame(const ImageRecord& source, int frame);

// One view of a cached image, as handed out by the paint module and kept by handles.
struct ImageFrameInfo {
    uint32_t serial;        // the record's serial when the info was made
    ImageRecord* record;    // not owned
    int32_t originX;
    int32_t originY;
    int32_t width;
    int32_t height;
    int32_t frame;
    uint32_t matteColour;   // kNoColour, or 0x00BBGGRR with an alpha threshold in the top byte
    NameKey nameKey;        // key of the image's name with the kind ".imge"
};
