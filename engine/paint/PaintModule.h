#pragma once
// Engine module 1003: the image cache (decoded records keyed by the name key of
// name + ".imge", loaded on first use from the resource module), the frame-rate meter,
// and the message entry for draw lists, presentation and canvas records. The drawing
// itself (surface, draw list, images, clearing) is left to a concrete module, such as
// GdiPaintModule.

#include "engine/paint/DrawList.h"
#include "engine/core/EngineModule.h"
#include "engine/resources/ImageHandle.h"
#include "engine/resources/ImageRecord.h"
#include "engine/core/MemoryPool.h"
#include "engine/resources/NameKey.h"
#include "platform/ImageDecoder.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class ResourceModule;
struct SpriteSurface;

constexpr uint32_t CORVANE_MSG_PAINT_DRAW_LIST = 1033;  // data: DrawList*, freed by the receiver
constexpr uint32_t CORVANE_MSG_PAINT_PRESENT = 1034;    // data: the host's drawing target, or 0
constexpr uint32_t CORVANE_MSG_PAINT_RELEASE = 1035;    // data: ImageRecord* (new), freed whole

// The kind extension of every image name.
constexpr std::string_view kImageKind = ".imge";
// Longest image name (without its kind) and longest name with its kind.
constexpr size_t kMaxImageName = 254;
constexpr size_t kMaxImageNameWithKind = 259;

class PaintModule : public EngineModule {
public:
    explicit PaintModule(platform::ImageDecoder& decoder = platform::SystemImageDecoder());
    ~PaintModule() override;

    // Finds the resource module (none: 0) and makes the record pool.
    int Init() override;
    // Frees every cached image and the record pool.
    void Release() override;
    // The queued messages, then the frame-rate meter.
    void Update() override;
    uint32_t GetId() const override { return CORVANE_MODULE_PAINT; }
    const char* GetName() const override { return "PaintModule"; }
    // 1033 renders and frees a draw list, 1035 frees a record; answers 0 for every type.
    int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) override;
    uint32_t GetMaxQueue() const override { return 999999; }

    // Mean frames per second over the last 100 frames; 0 before the first frame.
    virtual double GetFps() const;
    virtual void SetSize(int width, int height) = 0;
    virtual void RenderDrawList(DrawList* drawList) = 0;
    virtual void DrawObject(DrawNode* node, ImageHandle* drawable) = 0;

    // Info of the cached image name + ".imge" (loaded when needed); all zero when it
    // cannot be had or the name is longer than kMaxImageName.
    virtual void GetImageInfo(ImageFrameInfo* out, std::string_view name, int frame);
    // The cached record of a full name (with its kind), loaded when absent; null when it
    // cannot be had.
    virtual ImageRecord* FindImage(std::string_view nameWithKind);
    // Reads the resource of the key, decodes it and caches it: 1 when it is now cached.
    virtual int LoadImageByKey(const NameKey& key);
    virtual int LoadImageByName(std::string_view nameWithKind);
    // Caches a deep copy of the info's record under name + ".imge"; 1 when stored.
    virtual int AddImageCopy(const ImageFrameInfo& info, std::string_view name);
    virtual void DrawImage(const ImageFrameInfo& info, int x, int y, int width, int height, double angle) = 0;
    virtual void Clear(uint32_t colour) = 0;
    virtual void GetSurface(SpriteSurface* out) = 0;
    virtual int GetWidth() const { return width_; }
    virtual int GetHeight() const { return height_; }

    // Decodes an image file by the RS hash of its lower-cased extension: 1 on success,
    // 0 for an unknown extension or data that does not decode.
    virtual int DecodeImage(const uint8_t* data, size_t length, uint32_t extensionHash, ImageRecord* out);
    // The .pps reader's result (nonzero on success); 0 for null data and for images with
    // a 32-byte palette block, which the engine does not draw.
    virtual int DecodePps(const uint8_t* data, size_t length, ImageRecord* out);
    virtual void CopyRecord(ImageRecord* destination, const ImageRecord* source);
    virtual uint32_t GetLastSerial() const { return serialCounter_; }
    // Takes over what the record owns: stores it under the key with the next serial and
    // answers 1; a key already cached keeps its record and the new one is freed (0).
    virtual int CacheImage(const NameKey& key, ImageRecord& record);
    // Removes name + ".imge" from the cache and frees it.
    virtual void UnloadImage(std::string_view name);
    // For a drawable that is not current: at most once a second, points it at the cached
    // image of its key, loading it again when it is gone; 1 only when it was loaded again.
    virtual int RefreshHandle(ImageHandle* handle);
    virtual void FreeRecordData(ImageRecord* record);

    // The key of name + ".imge"; false when the name is too long.
    static bool ImageKey(std::string_view name, NameKey* out);
    size_t GetCachedCount() const { return cache_.size(); }
    int GetScreenDepth() const { return screenDepth_; }
    void SetScreenDepth(int bits) { screenDepth_ = bits; }
    int32_t GetViewCentreX() const { return viewCentreX_; }
    int32_t GetViewCentreY() const { return viewCentreY_; }

protected:
    void SetSurfaceSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }
    void SetViewCentre(int32_t x, int32_t y)
    {
        viewCentreX_ = x;
        viewCentreY_ = y;
    }
    ResourceModule* GetResourceModule() const { return resources_; }
    ImageRecord* FindCached(const NameKey& key) const;

private:
    void FreeAllImages();

    platform::ImageDecoder& decoder_;
    int screenDepth_ = 32;
    int width_ = 0;
    int height_ = 0;
    ResourceModule* resources_ = nullptr;
    uint32_t lastFrameTime_ = 0;
    double fpsSum_ = 0;
    uint32_t countedFrames_ = 0;
    int32_t viewCentreX_ = 0;
    int32_t viewCentreY_ = 0;
    uint32_t serialCounter_ = 1;
    std::map<NameKey, ImageRecord*> cache_;  // ordered by NameKey::Less
    MemoryPool recordPool_;
};
