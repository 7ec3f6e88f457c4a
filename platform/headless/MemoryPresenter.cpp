/*
 * Keeps two byte arrays and moves pixels between them in two steps: an upload fills the bitmap,
 * and Present copies the bitmap to the screen. Uploads note what they touched, either as a
 * whole-bitmap flag or as a list of cut rectangles, and Present uses these notes to copy as little
 * as it can, then drops them. Invalidated rectangles go to a lasting record and to a pending list
 * that the next Present empties. Overlays are recorded with each present but are not drawn into
 * the screen bytes.
 */
#include "platform/headless/MemoryPresenter.h"

#include <algorithm>
#include <cstring>

namespace platform {

bool MemoryPresenter::CreateBitmap(int width, int height)
{
    // The old bitmap goes first, so a refused size or depth leaves no bitmap at all. A zero width
    // or height is accepted and gives an empty one.
    DeleteBitmap();
    if (width < 0 || height < 0 || BytesPerPixel() == 0)
        return false;
    width_ = width;
    height_ = height;
    bitmap_.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel()), 0);
    hasBitmap_ = true;
    wholeChanged_ = true;
    changed_.clear();
    ++bitmapsCreated_;
    return true;
}

// Leaves the screen bytes in place, though ScreenPixel answers 0 from here on because the width
// and height are 0.
void MemoryPresenter::DeleteBitmap()
{
    hasBitmap_ = false;
    width_ = 0;
    height_ = 0;
    bitmap_.clear();
}

bool MemoryPresenter::SetBitmapBits(const void* bits, size_t length)
{
    if (!hasBitmap_ || bits == nullptr)
        return false;
    // A caller that drew through BitmapPixels passes the bitmap itself; nothing is copied or
    // counted then, but the whole bitmap still becomes due for presenting.
    if (bits != bitmap_.data()) {
        std::memcpy(bitmap_.data(), bits, std::min(length, bitmap_.size()));
        copiedPixels_ += size_t(width_) * size_t(height_);
    }
    wholeChanged_ = true;
    ++uploads_;
    return true;
}

namespace {

// The rectangle cut to a width x height bitmap; false when nothing remains.
bool CutRect(const PresentRect& r, int width, int height, PresentRect& out)
{
    out.left = std::clamp(r.left, 0, width);
    out.top = std::clamp(r.top, 0, height);
    // Using the cut left as the lower bound turns a reversed rectangle into an empty one: left 8,
    // right 3 in width 10 gives 8 and 8, so false.
    out.right = std::clamp(r.right, out.left, width);
    out.bottom = std::clamp(r.bottom, out.top, height);
    return out.right > out.left && out.bottom > out.top;
}

// Copies the rows of a rectangle between two pictures of the same layout.
void CopyRows(const uint8_t* from, uint8_t* to, const PresentRect& r, size_t pitch, size_t bytesPerPixel)
{
    const size_t span = size_t(r.right - r.left) * bytesPerPixel;
    for (int32_t row = r.top; row < r.bottom; ++row) {
        const size_t at = size_t(row) * pitch + size_t(r.left) * bytesPerPixel;
        std::memcpy(to + at, from + at, span);
    }
}

}  // namespace

// The frame must be laid out like the full bitmap, as offsets count from its first pixel.
// Overlapping rectangles are copied and counted once for each.
bool MemoryPresenter::SetBitmapRects(const void* frame, const PresentRect* rectangles, size_t count)
{
    if (!hasBitmap_ || frame == nullptr || (rectangles == nullptr && count > 0))
        return false;
    const size_t bpp = size_t(BytesPerPixel());
    const size_t pitch = size_t(width_) * bpp;
    for (size_t i = 0; i < count; ++i) {
        PresentRect r;
        if (!CutRect(rectangles[i], width_, height_, r))
            continue;
        // A frame drawn straight into the bitmap is there already.
        if (frame != bitmap_.data()) {
            CopyRows(static_cast<const uint8_t*>(frame), bitmap_.data(), r, pitch, bpp);
            copiedPixels_ += size_t(r.right - r.left) * size_t(r.bottom - r.top);
        }
        changed_.push_back(r);
    }
    ++uploads_;
    return true;
}

void MemoryPresenter::Invalidate(const PresentRect& rectangle)
{
    invalidated_.push_back(rectangle);
    pending_.push_back(rectangle);
}

bool MemoryPresenter::Present(void* target)
{
    lastTarget_ = target;
    // Repaint requests are settled even when there is no bitmap and the present fails.
    pending_.clear();
    if (!hasBitmap_)
        return false;
    // CopyRows uses bitmap offsets on both sides, so screens of another size need the full copy.
    if (wholeChanged_ || screen_.size() != bitmap_.size()) {
        screen_ = bitmap_;
        copiedPixels_ += size_t(width_) * size_t(height_);
    } else {
        const size_t bpp = size_t(BytesPerPixel());
        for (const PresentRect& r : changed_) {
            CopyRows(bitmap_.data(), screen_.data(), r, size_t(width_) * bpp, bpp);
            copiedPixels_ += size_t(r.right - r.left) * size_t(r.bottom - r.top);
        }
    }
    wholeChanged_ = false;
    changed_.clear();
    ++presents_;
    if (hasOverlay_)
        presentedOverlays_.push_back(overlay_);
    return true;
}

bool MemoryPresenter::SetOverlay(const PresentOverlay* overlay)
{
    if (overlay && !overlay->IsWhole())
        return false;
    // Both the old and the new place need repainting, so moving an overlay invalidates two
    // rectangles.
    if (hasOverlay_)
        Invalidate(overlay_.Rect());
    hasOverlay_ = overlay != nullptr;
    overlay_ = overlay ? *overlay : PresentOverlay{};
    if (hasOverlay_)
        Invalidate(overlay_.Rect());
    return true;
}

uint32_t MemoryPresenter::ScreenPixel(int x, int y) const
{
    if (depth_ != 32 || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const size_t at = (size_t(y) * size_t(width_) + size_t(x)) * 4;
    if (at + 4 > screen_.size())
        return 0;
    uint32_t value;
    std::memcpy(&value, screen_.data() + at, 4);
    return value;
}

// Clears only the test records; pending repaints, changes not yet presented, pixels and the
// current overlay stay.
void MemoryPresenter::ClearRecord()
{
    invalidated_.clear();
    uploads_ = 0;
    presents_ = 0;
    bitmapsCreated_ = 0;
    copiedPixels_ = 0;
    presentedOverlays_.clear();
}

}  // namespace platform
