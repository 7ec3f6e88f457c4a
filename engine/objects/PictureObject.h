#pragma once
// An object that shows one frame of an image of the paint module's cache. The image
// belongs to the cache; the picture keeps only a handle.

#include "engine/resources/ImageHandle.h"
#include "engine/objects/EngineObject.h"

class PictureObject : public EngineObject {
public:
    PictureObject() = default;
    ~PictureObject() override = default;

    int GetKind() override { return OBJECT_KIND_PICTURE; }
    ImageHandle* GetDrawable() override { return &handle_; }

    // The handle takes the info; with resize set the object takes the frame's size.
    virtual void SetImage(const ImageFrameInfo& info, int resize);
    virtual void SetColourKey(uint32_t matte) { handle_.SetMatteColour(matte); }

    void GetFrameInfo(ImageFrameInfo* out) const { handle_.GetFrameInfo(out); }
    int GetFrameCount() const { return handle_.GetFrameCount(); }
    int GetCurrentFrame() const { return handle_.GetCurrentFrame(); }
    uint32_t GetTotalDuration() const { return handle_.GetTotalDuration(); }
    uint32_t GetFrameDelay(int frame) const { return handle_.GetFrameDelay(frame); }
    // Frame `frame` modulo the frame count; the caller invalidates.
    uint32_t SetFrame(int frame) { return handle_.SetFrame(frame); }
    uint32_t FrameAtTime(uint32_t elapsed, int start) { return handle_.FrameAtTime(elapsed, start); }
    uint32_t NextFrame() { return handle_.NextFrame(); }
    // Delays of frames start .. end - 1; an end below start wraps once through the frames.
    uint32_t SumFrameDelays(int start, int end) const;

private:
    ImageHandle handle_;
};
