#pragma once
// The paint module the host window loads: it keeps the whole client area in memory as
// 32-bit pixels (a base layer under every scene object and the finished frame buffer).
// Each frame rebuilds only the dirty rectangles of the frame: the base layer's pixels
// there, then every node that reaches them, drawn only inside them; those rectangles alone
// are converted to the screen's depth, handed to the presenter's bitmap and invalidated.
// On a 32-bit screen whose presenter keeps its bitmap in memory the frame is drawn
// straight into that bitmap. All pixel work is done by the sprite blitter.

#include "engine/paint/PaintModule.h"
#include "engine/paint/SpriteBlitter.h"
#include "platform/Presenter.h"

#include <cstdint>
#include <vector>

class GdiPaintModule : public PaintModule {
public:
    // The presenter must outlive the module.
    explicit GdiPaintModule(platform::Presenter& presenter,
                            platform::ImageDecoder& decoder = platform::SystemImageDecoder());
    ~GdiPaintModule() override;

    // Reads the screen depth, then the base's Init; sets the core's int property 18 to 1.
    int Init() override;
    void Release() override;
    // 1034 presents (data: the host's drawing target or 0); the rest goes to the base.
    int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) override;
    // Rebuilds every buffer zeroed and a new bitmap; the same size keeps everything.
    void SetSize(int width, int height) override;
    // One frame: the dirty rectangles (cut to the surface) from the base layer into the
    // frame buffer, every node over them, their upload and invalidation; frees the list.
    void RenderDrawList(DrawList* drawList) override;
    // Skips a missing drawable, a stale one that cannot be refreshed and a suppressed one.
    void DrawObject(DrawNode* node, ImageHandle* drawable) override;
    // Draws into the base layer with its top-left corner at (x, y), scaled and turned.
    void DrawImage(const ImageFrameInfo& info, int x, int y, int width, int height, double angle) override;
    // Fills the base layer with a colour value 0x00BBGGRR, opaque.
    void Clear(uint32_t colour) override;
    // The base layer.
    void GetSurface(SpriteSurface* out) override;
    void CopyRecord(ImageRecord* destination, const ImageRecord* source) override;
    void FreeRecordData(ImageRecord* record) override;

    // Draws the node into the frame inside the current frame's dirty rectangles (the
    // whole surface outside a frame).
    virtual void PaintNode(DrawNode* node, ImageHandle* drawable);
    // Copies the whole bitmap to the target (null: the window); 1 when it was copied.
    virtual int Present(void* target);
    // The frame buffer's pixels inside the rectangles into the bitmap in the screen's
    // depth; notice 1006 for a depth other than 32, 24 or 16.
    virtual void UploadRects(const std::vector<EngineRect>& rectangles);

    // The blitter's record for a node, for a surface of the given size with the view
    // centre of the last draw list.
    SpriteDrawRecord BuildSpriteDrawRecord(const DrawNode& node, int surfaceWidth, int surfaceHeight) const;
    // Cuts the rectangle in place to the surface (an empty rectangle stays inside it),
    // then copies its rows from source to destination.
    void CopyRect(EngineRect& rectangle, const uint32_t* source, uint32_t* destination) const;
    // Rectangles covering the same pixels as the given ones, none overlapping another,
    // empty ones left out.
    static std::vector<EngineRect> DisjointRects(const EngineRect* rectangles, int32_t count);

    const uint32_t* GetBaseLayer() const { return baseLayer_.data(); }
    // The finished frame: the presenter's own bitmap where it keeps one in memory and the
    // screen is 32-bit, else the module's frame buffer.
    const uint32_t* GetFrameBuffer() const { return frame_; }
    const std::vector<uint8_t>& GetConvertedBuffer() const { return converted_; }

private:
    SpriteSurface SurfaceOf(uint32_t* pixels);
    void FreeBuffers();

    platform::Presenter& presenter_;
    std::vector<uint32_t> baseLayer_;
    std::vector<uint32_t> frameBuffer_;  // when the frame cannot be drawn into the bitmap
    uint32_t* frame_ = nullptr;          // where the frame is drawn
    std::vector<uint8_t> converted_;
    std::vector<EngineRect> pieces_;  // the dirty rectangles of the frame being drawn
    bool drawingFrame_ = false;
    bool depthReported_ = false;
};
