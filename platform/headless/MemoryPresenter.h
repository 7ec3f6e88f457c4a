#pragma once
// A presenter without a window: the bitmap and the "screen" it is presented to are byte
// arrays that tests read; invalidated rectangles and calls are recorded.

#include "platform/Presenter.h"

#include <cstdint>
#include <vector>

namespace platform {

class MemoryPresenter final : public Presenter {
public:
    explicit MemoryPresenter(int screenDepth = 32) : depth_(screenDepth) {}

    int GetScreenDepth() const override { return depth_; }
    bool CreateBitmap(int width, int height) override;
    void DeleteBitmap() override;
    bool HasBitmap() const override { return hasBitmap_; }
    bool SetBitmapBits(const void* bits, size_t length) override;
    bool SetBitmapRects(const void* frame, const PresentRect* rectangles, size_t count) override;
    void* BitmapPixels() override { return hasBitmap_ && !bitmap_.empty() ? bitmap_.data() : nullptr; }
    void Invalidate(const PresentRect& rectangle) override;
    bool NeedsRepaint() const override { return !pending_.empty(); }
    // Copies what changed since the last Present (the whole bitmap after a whole
    // upload or a new bitmap), so the screen then equals the bitmap.
    bool Present(void* target) override;
    bool SetOverlay(const PresentOverlay* overlay) override;
    bool HasOverlay() const override { return hasOverlay_; }

    void SetScreenDepth(int bits) { depth_ = bits; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int BytesPerPixel() const { return depth_ > 0 ? (depth_ + 7) / 8 : 0; }
    const std::vector<uint8_t>& Bitmap() const { return bitmap_; }
    // What the last Present showed (empty before the first).
    const std::vector<uint8_t>& Screen() const { return screen_; }
    // The 32-bit screen pixel at (x, y), 0 outside; meaningful for depth 32.
    uint32_t ScreenPixel(int x, int y) const;
    // Pixels copied by uploads and presents since the last ClearRecord.
    size_t CopiedPixels() const { return copiedPixels_; }
    // Every rectangle invalidated since the last ClearRecord, in order.
    const std::vector<PresentRect>& Invalidated() const { return invalidated_; }
    int BitmapsCreated() const { return bitmapsCreated_; }
    int Uploads() const { return uploads_; }
    int Presents() const { return presents_; }
    void* LastTarget() const { return lastTarget_; }
    void ClearRecord();
    // The overlay of every present made while one was set, since the last ClearRecord.
    const std::vector<PresentOverlay>& PresentedOverlays() const { return presentedOverlays_; }
    const PresentOverlay& Overlay() const { return overlay_; }

private:
    int depth_;
    int width_ = 0;
    int height_ = 0;
    bool hasBitmap_ = false;
    std::vector<uint8_t> bitmap_;
    std::vector<uint8_t> screen_;
    std::vector<PresentRect> invalidated_;
    std::vector<PresentRect> pending_;
    std::vector<PresentRect> changed_;  // uploaded rectangles not yet presented
    bool wholeChanged_ = true;
    int bitmapsCreated_ = 0;
    int uploads_ = 0;
    int presents_ = 0;
    size_t copiedPixels_ = 0;
    void* lastTarget_ = nullptr;
    bool hasOverlay_ = false;
    PresentOverlay overlay_;
    std::vector<PresentOverlay> presentedOverlays_;
};

}  // namespace platform
