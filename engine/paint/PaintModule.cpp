/*
 * Keeps decoded images in a cache keyed by name plus kind and supplies the message handling and
 * frame-rate count that a concrete paint module builds on. A lookup goes through FindImage to the
 * cache and, on a miss, to LoadImageByKey, which fetches the bytes from the resource module,
 * decodes them and passes the result to CacheImage. Init must succeed first, as it finds the
 * resource module and sets up the pool that holds the records. Handles outlive unloaded images,
 * and RefreshHandle reconnects them by key.
 */
#include "engine/paint/PaintModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/PixelBudget.h"
#include "engine/resources/PpsCodec.h"
#include "engine/resources/ResourceModule.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Pairs an extension with its decoder format. DecodeImage compares by hash, because a resource
// record carries only the hash of its extension.
struct FormatOfExtension {
    const char* extension;
    platform::ImageFormat format;
};

// The common formats by extension; ".pps" is the engine's own.
constexpr FormatOfExtension kFormats[] = {
    {".bmp", platform::ImageFormat::Bmp},  {".gif", platform::ImageFormat::Gif},
    {".jpg", platform::ImageFormat::Jpg},  {".jpeg", platform::ImageFormat::Jpg},
    {".png", platform::ImageFormat::Png},  {".ico", platform::ImageFormat::Ico},
    {".tif", platform::ImageFormat::Tif},  {".tga", platform::ImageFormat::Tga},
    {".pcx", platform::ImageFormat::Pcx},  {".wbmp", platform::ImageFormat::Wbmp},
    {".wmf", platform::ImageFormat::Wmf},  {".mng", platform::ImageFormat::Mng},
};

constexpr uint32_t kDefaultFrameDelay = 100;  // ms, until the frame's own is read
constexpr uint32_t kZeroDelayFrame = 40;      // ms for a frame whose delay is 0

// Packs a colour as 0x00BBGGRR: red 255, green 128, blue 0 becomes 0x000080FF.
uint32_t WindowsColour(const platform::PaletteColour& c)
{
    return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16;
}

}  // namespace

PaintModule::PaintModule(platform::ImageDecoder& decoder) : decoder_(decoder) {}

PaintModule::~PaintModule()
{
    // In a destructor the virtual FreeRecordData resolves to this class's version, since the
    // derived part is already gone. A subclass that frees records differently has to do so through
    // Release.
    FreeAllImages();
}

int PaintModule::Init()
{
    resources_ = dynamic_cast<ResourceModule*>(FindModule(CORVANE_MODULE_RESOURCE));
    if (resources_ == nullptr)
        return 0;
    return recordPool_.Init(sizeof(ImageRecord), 64) ? 1 : 0;
}

void PaintModule::FreeAllImages()
{
    // The pixel data goes first, because the records pointing to it live in the pool that is
    // emptied below.
    for (auto& [key, record] : cache_)
        FreeRecordData(record);
    cache_.clear();
    recordPool_.Reset();
    recordPool_.FreeAll();
}

void PaintModule::Release()
{
    FreeAllImages();
}

void PaintModule::Update()
{
    DispatchQueuedMessages();
    const uint32_t now = GetLastTickTime();
    // Unsigned subtraction stays right when the tick counter wraps.
    const uint32_t dt = now - lastFrameTime_;
    ++countedFrames_;
    // Two updates within the same tick count as 999.99 instead of dividing by zero.
    const double rate = dt == 0 ? 999.99 : 1000.0 / dt;
    if (countedFrames_ < 100)
        fpsSum_ += rate;
    else
        fpsSum_ = fpsSum_ - fpsSum_ / 100 + rate;
    lastFrameTime_ = now;
}

double PaintModule::GetFps() const
{
    if (countedFrames_ == 0)
        return 0;
    // Until the sum reaches its steady form, it is divided by the number of updates it holds.
    return countedFrames_ < 100 ? fpsSum_ / countedFrames_ : fpsSum_ / 100;
}

int32_t PaintModule::OnMessage(uint32_t type, uintptr_t data, uint32_t extra)
{
    (void)extra;
    if (type == CORVANE_MSG_PAINT_DRAW_LIST) {
        if (data)
            RenderDrawList(MessagePointer<DrawList>(data));
    } else if (type == CORVANE_MSG_PAINT_RELEASE) {
        // The record is deleted here, so it must come from `new`; a cached record belongs to the
        // pool and must not be sent.
        if (ImageRecord* record = MessagePointer<ImageRecord>(data)) {
            FreeRecordData(record);
            delete record;
        }
    }
    return 0;
}

// Callers pass names without the kind; the suffix is added here so that the key matches the one
// FindImage makes from the full name.
bool PaintModule::ImageKey(std::string_view name, NameKey* out)
{
    if (name.size() > kMaxImageName)
        return false;
    std::string text(name);
    text += kImageKind;
    *out = NameKey(text);
    return true;
}

ImageRecord* PaintModule::FindCached(const NameKey& key) const
{
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

void PaintModule::GetImageInfo(ImageFrameInfo* out, std::string_view name, int frame)
{
    *out = ImageFrameInfo{};
    NameKey key;
    if (!ImageKey(name, &key))
        return;
    ImageRecord* record = FindImage(std::string(name) + std::string(kImageKind));
    // The info was reset at the start, so a null record tells the caller that the image was not
    // found.
    if (record == nullptr)
        return;
    out->serial = record->serial;
    out->record = record;
    out->width = record->width;
    out->height = record->height;
    // Negative frames become 0 and frames past the end wrap: frame 7 of 3 gives 1. An image
    // without frames gives 0 and avoids a division by zero.
    out->frame = record->frameCount ? (frame < 0 ? 0 : frame) % record->frameCount : 0;
    out->matteColour = kNoColour;
    out->nameKey = key;
}

ImageRecord* PaintModule::FindImage(std::string_view nameWithKind)
{
    if (nameWithKind.size() > kMaxImageNameWithKind)
        return nullptr;
    const NameKey key(nameWithKind);
    if (ImageRecord* record = FindCached(key))
        return record;
    if (LoadImageByKey(key) == 0)
        return nullptr;
    // Looked up again because the load reports only success, while the caller needs the record's
    // address in the pool.
    return FindCached(key);
}

int PaintModule::LoadImageByKey(const NameKey& key)
{
    if (resources_ == nullptr || resources_->HasResource(key) == 0)
        return 0;
    ResourceRecord* entry = resources_->LoadResource(key);
    if (entry == nullptr)
        return 0;
    ImageRecord record{};
    // The extension's hash selects the decoder. An entry without data counts as a failed decode.
    const int decoded = entry->data ? DecodeImage(entry->data.get(), entry->length, entry->extensionHash, &record) : 0;
    // The file's bytes do not stay beside the decoded image.
    entry->data.reset();
    if (decoded == 0)
        return 0;
    record.serial = 0;
    record.framesPerRow = 1;
    // CacheImage replaces the serial and takes over the record's memory, so nothing is left to
    // free here when it fails.
    return CacheImage(key, record) ? 1 : 0;
}

int PaintModule::LoadImageByName(std::string_view nameWithKind)
{
    if (nameWithKind.size() > kMaxImageNameWithKind)
        return 0;
    return LoadImageByKey(NameKey(nameWithKind));
}

int PaintModule::AddImageCopy(const ImageFrameInfo& info, std::string_view name)
{
    NameKey key;
    if (info.record == nullptr || !ImageKey(name, &key))
        return 0;
    ImageRecord record{};
    CopyImageRecord(info.record, &record, true);
    // The source record keeps its own memory; CacheImage either stores the copy or frees it.
    return CacheImage(key, record);
}

// Takes over the record's memory in every case: it is freed when the key is already cached or the
// pool has no piece, and otherwise belongs to the cache. An existing image is never replaced, so
// its address stays valid for those who hold it.
int PaintModule::CacheImage(const NameKey& key, ImageRecord& record)
{
    ++serialCounter_;
    record.serial = serialCounter_;
    record.cacheTime = GetLastTickTime();
    if (cache_.count(key) != 0) {
        FreeRecordData(&record);
        return 0;
    }
    void* piece = recordPool_.Alloc(sizeof(ImageRecord));
    if (piece == nullptr) {
        FreeRecordData(&record);
        return 0;
    }
    ImageRecord* stored = new (piece) ImageRecord(record);
    cache_.emplace(key, stored);
    // Blanking the caller's record leaves a single owner for the pixel, palette and delay arrays.
    record = ImageRecord{};  // the cache owns the memory now
    return 1;
}

void PaintModule::UnloadImage(std::string_view name)
{
    NameKey key;
    if (!ImageKey(name, &key))
        return;
    auto it = cache_.find(key);
    if (it == cache_.end())
        return;
    // The piece stays zeroed until reused, so handles still pointing at it find serial 0.
    FreeRecordData(it->second);
    recordPool_.Free(it->second);
    // The entry is erased last, because both calls above still read the record through `it`.
    cache_.erase(it);
}

int PaintModule::RefreshHandle(ImageHandle* handle)
{
    if (handle == nullptr || handle->GetSerial() <= 1)
        return 0;
    const uint32_t now = GetLastTickTime();
    // Each handle gets at most one attempt per second, so an image that cannot be loaded does not
    // cost a load on every draw.
    if (now - handle->GetRefreshTime() < 1000)
        return 0;
    // Stamped before the attempt, so that a failed one also waits out the second.
    handle->SetRefreshTime(now);
    NameKey key;
    handle->GetNameKey(&key);
    if (ImageRecord* record = FindCached(key)) {
        handle->SetRecord(record);
        return 0;
    }
    if (LoadImageByKey(key) == 0)
        return 0;
    ImageRecord* record = FindCached(key);
    if (record == nullptr)
        return 0;
    handle->SetRecord(record);
    return 1;
}

void PaintModule::CopyRecord(ImageRecord* destination, const ImageRecord* source)
{
    CopyImageRecord(source, destination, true);
}

void PaintModule::FreeRecordData(ImageRecord* record)
{
    FreeImageRecord(record);
}

int PaintModule::DecodePps(const uint8_t* data, size_t length, ImageRecord* out)
{
    if (data == nullptr || out == nullptr)
        return 0;
    PpsLoadResult outcome;
    const uint32_t result = LoadPps(data, length, out, &outcome);
    // A damaged image with a nonzero result is kept and only logged, so one bad frame does not
    // lose the whole image.
    if (result != 0 && outcome != PpsLoadResult::Whole)
        WriteEngineLog("PaintModule: a .pps image is damaged (%s); its missing pixels stay clear",
                       outcome == PpsLoadResult::Truncated ? "shorter than its header says"
                                                           : "a frame did not decode");
    // Images with this flag are refused, and what was already loaded for them is freed.
    if (out->flags & IMAGE_FLAG_INDEXED_BLOCK) {
        FreeRecordData(out);
        return 0;
    }
    // A result too large for int could turn negative in the cast; 1 still reports success.
    return static_cast<int>(result > uint32_t(std::numeric_limits<int>::max()) ? 1 : result);
}

// Turns file bytes into a record that owns its arrays. Apart from .pps data, which goes to
// DecodePps, `out` is written only on success.
int PaintModule::DecodeImage(const uint8_t* data, size_t length, uint32_t extensionHash, ImageRecord* out)
{
    if (out == nullptr)
        return 0;
    if (extensionHash == RsHash(".pps"))
        return DecodePps(data, length, out);
    const FormatOfExtension* known = nullptr;
    for (const FormatOfExtension& f : kFormats)
        if (RsHash(f.extension) == extensionHash)
            known = &f;
    if (known == nullptr || data == nullptr)
        return 0;

    platform::DecodedImage image;
    // Width and height are stored in 16 bits, hence the limit of 65535.
    if (!decoder_.Decode(data, length, known->format, image) || image.GetNumFrames() == 0 || image.GetWidth() <= 0 ||
        image.GetHeight() <= 0 || image.GetWidth() > 65535 || image.GetHeight() > 65535)
        return 0;

    ImageRecord record{};
    if (image.IsTransparent())
        record.flags |= IMAGE_FLAG_KEY;
    if (image.AlphaIsValid())
        record.flags |= IMAGE_FLAG_ALPHA;
    record.width = static_cast<uint16_t>(image.GetWidth());
    record.height = static_cast<uint16_t>(image.GetHeight());
    // An icon file's images are not an animation, so only the first is taken.
    int frames = known->format == platform::ImageFormat::Ico ? 1 : image.GetNumFrames();
    if (frames < 2)
        frames = 1;
    else
        record.flags |= IMAGE_FLAG_DELAYS;
    if (frames > 0xFFFF)
        frames = 0xFFFF;
    record.frameCount = static_cast<uint16_t>(frames);

    // Palette entries take four bytes each. An index is stored in one byte, so a palette of more
    // than 256 entries is not kept and the pixels are stored as full colours.
    const size_t entries = image.GetPaletteSize() / 4;
    const bool indexed = entries != 0 && entries <= 256;
    const bool alpha = (record.flags & IMAGE_FLAG_ALPHA) != 0;
    const size_t pixelsPerFrame = size_t(record.width) * size_t(record.height);
    // An indexed pixel takes one byte, or two with its alpha beside it; others take four. Three
    // indexed 64 x 32 frames with alpha need 3 * 2048 * 2 = 12288 bytes.
    const size_t bytesPerPixel = indexed ? (alpha ? 2 : 1) : 4;
    const uint64_t byteSize = uint64_t(frames) * pixelsPerFrame * bytesPerPixel;
    // The budget is checked before the size is narrowed to 32 bits and allocated.
    if (!FitsPixelBudget(record.width, record.height, bytesPerPixel, uint64_t(frames)))
        return 0;
    record.byteSize = static_cast<uint32_t>(byteSize);
    record.pixels = new (std::nothrow) uint8_t[byteSize]();
    if (record.pixels == nullptr)
        return 0;
    const platform::PaletteColour trans = image.GetTransColor();
    if (indexed) {
        record.flags |= IMAGE_FLAG_PALETTE;
        record.paletteCount = static_cast<uint16_t>(entries);
        record.palette = new uint8_t[entries * 3];
        for (size_t i = 0; i < entries; ++i) {
            const platform::PaletteColour c = image.GetPaletteColor(i);
            record.palette[i * 3] = c.red;
            record.palette[i * 3 + 1] = c.green;
            record.palette[i * 3 + 2] = c.blue;
        }
        // For indexed images the key is a palette index, not a colour; kNoPaletteKey stands in
        // when there is none.
        record.colourKey = image.IsTransparent() && image.GetTransIndex() >= 0 ? uint32_t(image.GetTransIndex())
                                                                                : kNoPaletteKey;
    } else if (image.IsTransparent()) {
        record.colourKey = WindowsColour(trans);
    }
    if (frames > 1) {
        record.delays = new uint32_t[size_t(frames)];
        for (int f = 0; f < frames; ++f)
            record.delays[f] = kDefaultFrameDelay;
    }

    const bool keyed = (record.flags & IMAGE_FLAG_KEY) != 0;
    // Ordered 0x00RRGGBB to compare with GetPixelColor, unlike the colourKey above, which has red
    // in the lowest byte.
    const uint32_t transRgb = uint32_t{trans.red} << 16 | uint32_t{trans.green} << 8 | trans.blue;
    bool anyTransparent = false;
    for (int f = 0; f < frames; ++f) {
        if (frames > 1) {
            // Turns hundredths of a second into milliseconds: 5 gives 50, and 0 becomes 40.
            const uint32_t delay = image.GetFrameDelay(size_t(f)) * 10;
            record.delays[f] = delay == 0 ? kZeroDelayFrame : delay;
        }
        // Frames follow one another without gaps: in the 64 x 32 case with two bytes per pixel,
        // frame 2 starts at byte 8192.
        uint8_t* dest = record.pixels + size_t(f) * pixelsPerFrame * bytesPerPixel;
        for (int y = 0; y < record.height; ++y) {
            for (int x = 0; x < record.width; ++x) {
                const size_t i = size_t(y) * record.width + size_t(x);
                if (indexed) {
                    const uint16_t index = image.GetPixelIndex(size_t(f), x, y);
                    if (alpha) {
                        dest[i * 2] = static_cast<uint8_t>(index);
                        dest[i * 2 + 1] = image.AlphaGet(size_t(f), x, y);
                    } else {
                        dest[i] = static_cast<uint8_t>(index);
                        if (keyed && int(index) == image.GetTransIndex())
                            anyTransparent = true;
                    }
                    continue;
                }
                const uint32_t colour = image.GetPixelColor(size_t(f), x, y);
                uint8_t* p = dest + i * 4;
                // Stored as blue, green, red, alpha: 0x112233 becomes 0x33, 0x22, 0x11 and then
                // the alpha.
                p[0] = static_cast<uint8_t>(colour);
                p[1] = static_cast<uint8_t>(colour >> 8);
                p[2] = static_cast<uint8_t>(colour >> 16);
                // The image's own alpha takes precedence over the key. Without it, pixels of the
                // key colour get alpha 0 and all others 255.
                if (alpha) {
                    p[3] = image.AlphaGet(size_t(f), x, y);
                } else if (keyed && colour == transRgb) {
                    p[3] = 0;
                    anyTransparent = true;
                } else {
                    p[3] = 255;
                }
            }
        }
    }
    // A key colour that no pixel uses is dropped. Images with alpha keep the flag, as their pixels
    // are not checked against the key.
    if (!alpha && !anyTransparent)
        record.flags &= ~IMAGE_FLAG_KEY;
    // The record has its own copy of the pixels by now, so the decoder's image can go.
    image.DestroyFrames();
    image.Destroy();
    *out = record;
    return 1;
}
