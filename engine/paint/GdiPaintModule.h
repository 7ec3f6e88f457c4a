#pragma once
// The paint module the host window loads: it keeps the whole client area in memory as
// 32-bit pixels (a base layer under every scene object, a composition buffer in which
// each frame's dirty rectangles are rebuilt, the finished frame buffer), converts the
// finished picture to the screen's depth, hands it to the presenter's bitmap, invalidates
// the changed rectangles and presents the whole bitmap when the window paints. All pixel
// work is done by the sprite blitter.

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
    // One frame: the dirty rectangles from the base layer, every node over them, the
    // rectangles into the frame buffer, the upload and the invalidation; frees the list.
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

    virtual void PaintNode(DrawNode* node, ImageHandle* drawable);
    // Copies the whole bitmap to the target (null: the window); 1 when it was copied.
    virtual int Present(void* target);
    // The frame buffer into the bitmap in the screen's depth; notice 1006 for a depth
    // other than 32, 24 or 16.
    virtual void UploadFrame();

    // The blitter's record for a node, for a surface of the given size with the view
    // centre of the last draw list.
    SpriteDrawRecord BuildSpriteDrawRecord(const DrawNode& node, int surfaceWidth, int surfaceHeight) const;
    // Cuts the rectangle in place to the surface (an empty rectangle stays inside it),
    // then copies its rows from source to destination.
    void CopyRect(EngineRect& rectangle, const uint32_t* source, uint32_t* destination) const;

    const uint32_t* GetBaseLayer() const { return baseLayer_.data(); }
    const uint32_t* GetCompositionBuffer() const { return composition_.data(); }
    const uint32_t* GetFrameBuffer() const { return frameBuffer_.data(); }
    const std::vector<uint8_t>& GetConvertedBuffer() const { return converted_; }

private:
    SpriteSurface SurfaceOf(std::vector<uint32_t>& pixels);
    void FreeBuffers();

    platform::Presenter& presenter_;
    std::vector<uint32_t> baseLayer_;
    std::vector<uint32_t> composition_;
    std::vector<uint32_t> frameBuffer_;
    std::vector<uint8_t> converted_;
    bool depthReported_ = false;
};
