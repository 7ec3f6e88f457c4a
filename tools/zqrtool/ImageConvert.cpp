/*
 * Converts between RGBA pictures and the engine's image records, and turns .pps files into RGBA
 * pictures. On the picture side the frames are stacked in one column, so the height is the frame
 * height times the frame count. RgbaToImageRecord fills a record with newly allocated arrays that
 * pass to the caller. PpsFileToRgba decodes into a temporary record, hands it to ImageRecordToRgba
 * and frees it before returning. Failures return false with a message in *error.
 */
#include "tools/zqrtool/ImageConvert.h"

#include "engine/resources/PpsCodec.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace zqrtool {

// Each failing return comes before the first array is allocated and before *out is written, so a
// failure leaves nothing to free. Keep new checks above the allocations.
bool RgbaToImageRecord(const RgbaImage& picture, const ConvertOptions& options, ImageRecord* out,
                       std::string* error)
{
    const int frames = options.frames;
    // The range test must stay ahead of the remainder, which would otherwise divide by zero; 65535
    // is the most the 16-bit frameCount holds. A height of 300 with 4 frames gives 75 rows each.
    if (frames < 1 || frames > 65535 || picture.height % uint32_t(frames) != 0) {
        *error = "the picture's height is not a whole number of frames";
        return false;
    }
    const uint32_t frameHeight = picture.height / uint32_t(frames);
    if (picture.width > 65535 || frameHeight > 65535 || uint64_t(picture.width) * picture.height * 4 > UINT32_MAX) {
        *error = "the picture is too large";
        return false;
    }
    const size_t count = size_t(picture.width) * picture.height;
    bool anyClear = false;
    bool anyPartial = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t a = picture.pixels[i * 4 + 3];
        anyClear |= a == 0;
        anyPartial |= a != 0 && a != 255;
    }

    ImageRecord r{};
    r.width = uint16_t(picture.width);
    r.height = uint16_t(frameHeight);
    r.frameCount = uint16_t(frames);
    r.framesPerRow = 1;
    if (!options.indexed) {
        // Alpha is kept whenever a pixel is not opaque: a .pps file drops it otherwise.
        r.flags = (anyPartial || anyClear ? IMAGE_FLAG_ALPHA : 0) | (anyClear ? IMAGE_FLAG_KEY : 0);
        r.byteSize = uint32_t(count * 4);
        r.pixels = new uint8_t[r.byteSize];
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &picture.pixels[i * 4];
            uint8_t* q = r.pixels + i * 4;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
        }
    } else {
        // Palette of the distinct colours; a keyed-out index of its own for clear pixels.
        std::map<uint32_t, uint8_t> indexOf;
        std::vector<uint8_t> palette;
        // With only clear and opaque pixels, index 0 is set aside for the clear ones, leaving 255
        // for colours. The magenta placeholder is not entered in indexOf, so opaque magenta in the
        // picture gets an index of its own and stays visible. With partial alpha there is no key:
        // each pixel stores an index and an alpha byte, and clear pixels use palette entries too.
        const bool keyed = anyClear && !anyPartial;
        if (keyed)
            palette.insert(palette.end(), {255, 0, 255});
        const size_t bpp = anyPartial ? 2 : 1;
        std::vector<uint8_t> pixels(count * bpp);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &picture.pixels[i * 4];
            uint8_t index = 0;
            if (!(keyed && p[3] == 0)) {
                const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                auto it = indexOf.find(rgb);
                if (it == indexOf.end()) {
                    // Tested before the cast below, where a 257th colour would wrap to index 0. In
                    // a keyed picture the first colour finds 3 bytes in the palette and gets index
                    // 1.
                    if (palette.size() / 3 >= 256) {
                        *error = "more than 256 colours for an indexed image";
                        return false;
                    }
                    it = indexOf.emplace(rgb, uint8_t(palette.size() / 3)).first;
                    palette.insert(palette.end(), {p[0], p[1], p[2]});
                }
                index = it->second;
            }
            pixels[i * bpp] = index;
            if (bpp == 2)
                pixels[i * 2 + 1] = p[3];
        }
        r.flags = IMAGE_FLAG_PALETTE | (anyPartial ? IMAGE_FLAG_ALPHA : 0) | (keyed ? IMAGE_FLAG_KEY : 0);
        r.colourKey = keyed ? 0 : kNoPaletteKey;
        r.paletteCount = uint16_t(palette.size() / 3);
        r.palette = new uint8_t[kMaxPaletteEntries * 3]();
        std::memcpy(r.palette, palette.data(), palette.size());
        r.byteSize = uint32_t(pixels.size());
        r.pixels = new uint8_t[r.byteSize];
        std::memcpy(r.pixels, pixels.data(), pixels.size());
    }
    if (!options.delays.empty()) {
        r.flags |= IMAGE_FLAG_DELAYS;
        r.delays = new uint32_t[size_t(frames)];
        // A short list repeats its last delay: {100, 50} over four frames gives 100, 50, 50, 50.
        // Surplus delays are dropped.
        for (int f = 0; f < frames; ++f)
            r.delays[f] = options.delays[std::min(size_t(f), options.delays.size() - 1)];
    }
    if (options.hasHotSpot) {
        r.flags |= IMAGE_FLAG_HOT_SPOT;
        r.hotSpotX = int16_t(options.hotSpotX);
        r.hotSpotY = int16_t(options.hotSpotY);
    }
    *out = r;
    return true;
}

// Reads the frames as consecutive blocks of rows, without consulting framesPerRow. Both checks run
// before *out is touched, so a failure leaves it as it was.
bool ImageRecordToRgba(const ImageRecord& record, RgbaImage* out, std::string* error)
{
    const size_t count = size_t(record.width) * record.height * record.frameCount;
    const size_t bpp = ImageBytesPerPixel(record);
    if (!record.pixels || record.byteSize < count * bpp) {
        *error = "the image holds fewer pixels than its frames need";
        return false;
    }
    if (IsIndexedImage(record) && !record.palette) {
        *error = "indexed image without a palette";
        return false;
    }
    out->width = record.width;
    out->height = uint32_t(record.height) * record.frameCount;
    out->pixels.assign(count * 4, 0);
    for (size_t i = 0; i < count; ++i) {
        uint8_t* q = &out->pixels[i * 4];
        const uint8_t* p = record.pixels + i * bpp;
        if (!IsIndexedImage(record)) {
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = p[3];
            continue;
        }
        // An index beyond the palette keeps the zeros from assign() and comes out black, while its
        // alpha is still set below.
        if (p[0] < record.paletteCount)
            std::memcpy(q, record.palette + size_t(p[0]) * 3, 3);
        // A stored alpha byte takes precedence over the colour key. A clear pixel from a keyed
        // record returns as 255, 0, 255 with alpha 0, so its former colour is lost.
        q[3] = bpp == 2 ? p[1] : (p[0] == record.colourKey ? 0 : 255);
    }
    return true;
}

namespace {

std::string PpsProblem(PpsLoadResult result, const std::vector<uint8_t>& file)
{
    PpsHeader header;
    switch (result) {
    case PpsLoadResult::Whole:
        return {};
    case PpsLoadResult::NotPps:
        return "not a .pps image";
    case PpsLoadResult::Truncated:
        // The load result carries no sizes, so the header is read again for the message.
        ReadPpsHeader(file.data(), file.size(), &header);
        return "the file is cut short: its header gives " + std::to_string(header.fileLength) +
               " bytes, the file has " + std::to_string(file.size());
    case PpsLoadResult::Damaged:
        return "damaged: a frame does not decode";
    case PpsLoadResult::TooLarge:
        return "the image is too large (over the engine's pixel budget)";
    case PpsLoadResult::Malformed:
        return "damaged: the header's sizes do not match its frames";
    case PpsLoadResult::NoMemory:
        return "not enough memory to decode it";
    }
    return "cannot be read";
}

} // namespace

bool PpsFileToRgba(const std::vector<uint8_t>& file, RgbaImage* out, std::string* error)
{
    ImageRecord record{};
    PpsLoadResult result = PpsLoadResult::NotPps;
    // The outcome is judged by result, not by the return value. The record is freed on both paths
    // below, and after a successful load only once the pixels have been copied into *out.
    LoadPps(file.data(), file.size(), &record, &result);
    if (result != PpsLoadResult::Whole) {
        // A partly decoded image is not converted: its missing frames would come out clear.
        FreeImageRecord(&record);
        *error = PpsProblem(result, file);
        return false;
    }
    const bool ok = ImageRecordToRgba(record, out, error);
    FreeImageRecord(&record);
    return ok;
}

}  // namespace zqrtool
