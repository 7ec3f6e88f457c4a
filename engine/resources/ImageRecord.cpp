#include "engine/resources/ImageRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// Palette buffers always have room for every index a byte can hold, so indexed
// reads never pass their end.
uint8_t* NewPalette(const uint8_t* from, size_t entries)
{
    auto* palette = new uint8_t[kMaxPaletteEntries * 3]();
    if (from)
        std::memcpy(palette, from, std::min<size_t>(entries, kMaxPaletteEntries) * 3);
    return palette;
}

bool OwnsPalette(const ImageRecord& r)
{
    return (r.flags & (IMAGE_FLAG_PALETTE | IMAGE_FLAG_INDEXED_BLOCK)) != 0 && r.palette;
}

}  // namespace

void FreeImageRecord(ImageRecord* record)
{
    if (!record)
        return;
    if ((record->flags & IMAGE_FLAG_DELAYS) && record->delays)
        delete[] record->delays;
    if (OwnsPalette(*record))
        delete[] record->palette;
    delete[] record->pixels;
    *record = ImageRecord{};
}

void CopyImageRecord(const ImageRecord* source, ImageRecord* destination, bool withPixels)
{
    if (!source || !destination)
        return;
    // Build the copy completely before the destination is freed: source may be destination.
    ImageRecord copy = *source;
    copy.delays = nullptr;
    copy.palette = nullptr;
    copy.pixels = nullptr;
    if ((source->flags & IMAGE_FLAG_DELAYS) && source->delays && source->frameCount > 0) {
        copy.delays = new uint32_t[source->frameCount];
        std::memcpy(copy.delays, source->delays, size_t(source->frameCount) * sizeof(uint32_t));
    }
    if (OwnsPalette(*source))
        copy.palette = NewPalette(source->palette, source->paletteCount);
    if (withPixels && source->pixels && source->byteSize > 0) {
        copy.pixels = new uint8_t[source->byteSize];
        std::memcpy(copy.pixels, source->pixels, source->byteSize);
    } else {
        copy.byteSize = 0;
    }
    copy.framesPerRow = 1;
    copy.cacheTime = 0;
    copy.reserved1 = 0;
    copy.reserved2 = 0;
    FreeImageRecord(destination);
    *destination = copy;
}

ImageRecord ExtractImageFrame(const ImageRecord& source, int frame)
{
    ImageRecord out{};
    out.width = source.width;
    out.height = source.height;
    out.flags = source.flags & ~IMAGE_FLAG_DELAYS;
    out.hotSpotX = source.hotSpotX;
    out.hotSpotY = source.hotSpotY;
    out.colourKey = source.colourKey;
    out.frameCount = 1;
    out.framesPerRow = 1;

    const size_t w = source.width;
    const size_t h = source.height;
    const size_t rowBytes = w * 4;
    const size_t size = rowBytes * h;
    if (size == 0 || size > UINT32_MAX)
        return out;
    out.pixels = new uint8_t[size]();
    out.byteSize = uint32_t(size);
    if (!source.pixels || frame < 0)
        return out;

    // A stacked record (one frame per row or fewer) is a grid one cell wide.
    const size_t perRow = source.framesPerRow > 1 ? size_t(source.framesPerRow) : 1;
    const size_t cellRow = size_t(frame) / perRow;
    const size_t cellColumn = size_t(frame) % perRow;
    const size_t stride = rowBytes * perRow;  // bytes of one pixel row of the whole grid
    for (size_t y = 0; y < h; ++y) {
        const size_t line = cellRow * h + y;
        if (line >= source.byteSize / stride)
            break;  // rows past the source's pixel memory stay zero
        const size_t offset = line * stride + cellColumn * rowBytes;
        if (offset + rowBytes > source.byteSize)
            break;
        std::memcpy(out.pixels + y * rowBytes, source.pixels + offset, rowBytes);
    }
    return out;
}
