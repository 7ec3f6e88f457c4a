#pragma once
// The drawable of pictures and canvases: a frame-aware view of a cached image.
// Owns nothing; the record belongs to the paint module's cache or to a canvas.

#include "engine/resources/ImageRecord.h"

#include <cstdint>

class ImageHandleBase {
public:
    virtual ~ImageHandleBase() = default;
    virtual int SkipsDrawing() = 0;
    virtual int HitTestPixel(int x, int y) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int IsCurrent() { return 1; }
};

class ImageHandle : public ImageHandleBase {
public:
    ImageHandle() = default;
    ~ImageHandle() override = default;

    int SkipsDrawing() override { return 0; }
    // 1 when the pixel at view coordinates (x, y) is opaque.
    int HitTestPixel(int x, int y) override;
    int GetWidth() override { return info_.width; }
    int GetHeight() override { return info_.height; }
    // 1 while the record is still the one the info was made from.
    int IsCurrent() override;

    void SetFrameInfo(const ImageFrameInfo& info) { info_ = info; }
    ImageRecord* GetRecord() const { return info_.record; }
    void SetRecord(ImageRecord* record) { info_.record = record; }
    void MarkDirty();
    void ClearDirty();
    uint32_t GetColorKey() const;
    void GetFrameInfo(ImageFrameInfo* out) const;
    int GetOriginX() const { return info_.originX; }
    int GetOriginY() const { return info_.originY; }
    uint32_t GetFrameDelay(int frame) const;
    uint32_t GetTotalDuration() const;
    int GetCurrentFrame() const { return info_.frame; }
    uint32_t GetMatteColour() const { return info_.matteColour; }
    int GetHotSpotX() const;
    int GetHotSpotY() const;
    // Pixel of the current frame in frame coordinates (the origin is not added);
    // 0 outside the frame or the pixel memory.
    uint32_t GetPixelColor(int x, int y) const;
    uint32_t GetPixelAlpha(int x, int y) const;
    int GetFrameCount() const;
    void GetNameKey(NameKey* out) const;
    uint32_t GetSerial() const { return info_.serial; }
    void SetSize(int width, int height);
    // Makes frame i current; returns its delay.
    uint32_t SetFrame(int frame);
    // Frame due after `elapsed` ms of playing from frame `start`: start when nothing
    // changes, else the new frame's delay.
    uint32_t FrameAtTime(uint32_t elapsed, int start);
    uint32_t NextFrame();
    void SetMatteColour(uint32_t colour) { info_.matteColour = colour; }

    uint32_t GetRefreshTime() const { return refreshTime_; }
    void SetRefreshTime(uint32_t time) { refreshTime_ = time; }

private:
    // Address of frame pixel (x, y) of the current frame, or null when it lies outside
    // the frame or the pixel memory. grid is set for grid records (always 32-bit).
    const uint8_t* PixelAt(int x, int y, bool* grid) const;

    uint32_t refreshTime_ = 0;
    ImageFrameInfo info_{};
};
