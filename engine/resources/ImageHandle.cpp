/*
 * Answers questions about the pixels, timing and frames of one cached image through a view that
 * points at a record it does not own. Pixel queries go through PixelAt, which checks the bounds
 * and reports whether the record is a grid, because that decides how the caller must read the
 * bytes. The frame-stepping methods change the view's frame number and return that frame's delay,
 * while the dirty flag lives in the record and is shared by its views. Without a record the
 * queries give neutral answers such as 0 or kNoColour.
 */
#include "engine/resources/ImageHandle.h"

namespace {

// Packs to 0x00BBGGRR: red 0x10, green 0x20, blue 0x30 give 0x302010.
uint32_t ColourFromBytes(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

}  // namespace

const uint8_t* ImageHandle::PixelAt(int x, int y, bool* grid) const
{
    const ImageRecord* r = info_.record;
    *grid = false;
    if (!r || !r->pixels || x < 0 || y < 0 || x >= r->width || y >= r->height || info_.frame < 0)
        return nullptr;
    // Widened to 64 bits because 65535 x 65535 pixels alone overflow an int.
    const uint64_t w = r->width;
    const uint64_t h = r->height;
    const uint64_t f = uint64_t(info_.frame);
    uint64_t offset;
    uint64_t bytes;
    if (r->framesPerRow > 1) {
        const uint64_t perRow = uint64_t(r->framesPerRow);
        // With 4 frames per row of 10 x 8 pixels, pixel (2, 3) of frame 5 lies in cell row 1,
        // column 1: (1 x 8 + 3) x 40 + 10 + 2 = 452, byte offset 1808.
        const uint64_t index = ((f / perRow) * h + uint64_t(y)) * (w * perRow) + (f % perRow) * w + uint64_t(x);
        *grid = true;
        bytes = 4;
        offset = index * 4;
    } else {
        const uint64_t index = f * h * w + uint64_t(y) * w + uint64_t(x);
        // The palette pointer, not the palette flags, decides that pixels are indexed.
        bytes = r->palette ? ((r->flags & IMAGE_FLAG_ALPHA) ? 2 : 1) : 4;
        offset = index * bytes;
    }
    if (offset + bytes > r->byteSize)
        return nullptr;
    return r->pixels + offset;
}

int ImageHandle::HitTestPixel(int x, int y)
{
    const ImageRecord* r = info_.record;
    // This tests the view's size; PixelAt then tests the shifted point against the frame, so a
    // view reaching past its frame misses there.
    if (!r || x < 0 || y < 0 || x >= info_.width || y >= info_.height)
        return 0;
    bool grid = false;
    const uint8_t* p = PixelAt(x + info_.originX, y + info_.originY, &grid);
    if (!p)
        return 0;
    if (grid || !r->palette)
        return p[3] != 0;
    // The key of an indexed image is a palette index; 256 equals no byte, so nothing is keyed out
    // then.
    if (p[0] == r->colourKey)
        return 0;
    if (r->flags & IMAGE_FLAG_ALPHA)
        return p[1] != 0;
    return 1;
}

int ImageHandle::IsCurrent()
{
    // Reads the serial through the pointer, so the record's memory must still exist even when its
    // contents were replaced.
    return info_.record && info_.serial == info_.record->serial ? 1 : 0;
}

void ImageHandle::MarkDirty()
{
    if (info_.record)
        info_.record->flags |= IMAGE_FLAG_DIRTY;
}

void ImageHandle::ClearDirty()
{
    if (info_.record)
        info_.record->flags &= ~IMAGE_FLAG_DIRTY;
}

uint32_t ImageHandle::GetColorKey() const
{
    return info_.record ? info_.record->colourKey : kNoColour;
}

void ImageHandle::GetFrameInfo(ImageFrameInfo* out) const
{
    if (out)
        *out = info_;
}

uint32_t ImageHandle::GetFrameDelay(int frame) const
{
    const ImageRecord* r = info_.record;
    if (!r || !r->delays || r->frameCount == 0 || frame < 0)
        return 0;
    // Frame numbers wrap: frame 5 of 3 reads the delay of frame 2.
    return r->delays[unsigned(frame) % r->frameCount];
}

uint32_t ImageHandle::GetTotalDuration() const
{
    const ImageRecord* r = info_.record;
    if (!r || !r->delays)
        return 0;
    uint32_t total = 0;
    for (unsigned i = 0; i < r->frameCount; ++i)
        total += r->delays[i];
    return total;
}

int ImageHandle::GetHotSpotX() const
{
    return info_.record ? info_.record->hotSpotX : 0;
}

int ImageHandle::GetHotSpotY() const
{
    return info_.record ? info_.record->hotSpotY : 0;
}

uint32_t ImageHandle::GetPixelColor(int x, int y) const
{
    bool grid = false;
    const uint8_t* p = PixelAt(x, y, &grid);
    if (!p)
        return 0;
    const ImageRecord* r = info_.record;
    // 32-bit pixels store blue first, palette entries red first, hence the two byte orders below.
    if (grid || !r->palette)
        return ColourFromBytes(p[2], p[1], p[0]);
    // Palette buffers hold at least paletteCount entries; indexes past them read as black.
    if (p[0] >= r->paletteCount)
        return 0;
    const uint8_t* entry = r->palette + size_t(p[0]) * 3;
    return ColourFromBytes(entry[0], entry[1], entry[2]);
}

uint32_t ImageHandle::GetPixelAlpha(int x, int y) const
{
    bool grid = false;
    const uint8_t* p = PixelAt(x, y, &grid);
    if (!p)
        return 0;
    const ImageRecord* r = info_.record;
    if (grid || !r->palette)
        return p[3];
    if (r->flags & IMAGE_FLAG_ALPHA)
        return p[1];
    return p[0] == r->colourKey ? 0 : 255;
}

int ImageHandle::GetFrameCount() const
{
    return info_.record ? info_.record->frameCount : 0;
}

void ImageHandle::GetNameKey(NameKey* out) const
{
    if (out)
        *out = info_.nameKey;
}

void ImageHandle::SetSize(int width, int height)
{
    info_.width = width;
    info_.height = height;
}

uint32_t ImageHandle::SetFrame(int frame)
{
    // A return of 0 means either that nothing was set or that the new frame's delay is 0.
    ImageRecord* r = info_.record;
    if (!r || r->frameCount < 2 || frame < 0)
        return 0;
    const int next = int(unsigned(frame) % r->frameCount);
    if (next != info_.frame)
        r->flags |= IMAGE_FLAG_DIRTY;
    info_.frame = next;
    return GetFrameDelay(next);
}

uint32_t ImageHandle::NextFrame()
{
    const ImageRecord* r = info_.record;
    if (!r || r->frameCount < 2)
        return 0;
    // A negative current frame counts as 0, so the step goes to frame 1.
    const int current = info_.frame < 0 ? 0 : info_.frame;
    info_.frame = int((unsigned(current) + 1) % r->frameCount);
    return GetFrameDelay(info_.frame);
}

uint32_t ImageHandle::FrameAtTime(uint32_t elapsed, int start)
{
    const ImageRecord* r = info_.record;
    if (!r || r->frameCount == 1 || !r->delays || start < 0)
        return uint32_t(start);
    // With delays 100, 200, 300, start 1 and elapsed 850, the total of 600 leaves 250. Frame 1
    // covers up to 200 and frame 2 up to 500, so frame 2 is set and 300 returned.
    const uint32_t total = GetTotalDuration();
    if (total != 0)
        elapsed %= total;
    uint32_t running = 0;
    for (unsigned j = 0; j < r->frameCount; ++j) {
        const int index = int((unsigned(start) + j) % r->frameCount);
        running += r->delays[index];
        if (elapsed < running) {
            if (index == info_.frame)
                return uint32_t(start);
            return SetFrame(index);
        }
    }
    // Reached when there are no frames or all delays are 0, as no time is then below the running
    // sum.
    return uint32_t(start);
}
