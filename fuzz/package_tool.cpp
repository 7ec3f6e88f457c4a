// The package tool's picture reading on outside files: any picture through the
// platform's decoder as stacked RGBA frames, then the tool's encoders back through their
// readers (the PNG writer through the picture reader, the engine record through a .pps
// file). The first byte picks the record's kind and the pps method.

#include "engine/resources/ImageRecord.h"
#include "engine/resources/PpsCodec.h"
#include "tools/zqrtool/ImageConvert.h"
#include "tools/zqrtool/PngFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    zqrtool::RgbaImage picture;
    int frames = 0;
    std::vector<uint32_t> delays;
    std::string error;
    if (!zqrtool::DecodePicture(data + 1, size - 1, &picture, &frames, &delays, &error))
        return 0;
    if (picture.pixels.size() != size_t(picture.width) * picture.height * 4)
        __builtin_trap();
    if (size_t(picture.width) * picture.height > (size_t{1} << 18))
        return 0;  // larger pictures only slow the run down

    // What the PNG writer makes reads back as the same pixels.
    const std::vector<uint8_t> png = zqrtool::EncodePng(picture);
    zqrtool::RgbaImage back;
    int backFrames = 0;
    std::vector<uint32_t> backDelays;
    if (!zqrtool::DecodePicture(png.data(), png.size(), &back, &backFrames, &backDelays, &error) ||
        back.width != picture.width || back.height != picture.height || back.pixels != picture.pixels)
        __builtin_trap();

    zqrtool::ConvertOptions options;
    options.frames = frames > 0 && picture.height % uint32_t(frames) == 0 ? frames : 1;
    options.delays = delays;
    options.indexed = data[0] & 1;
    ImageRecord record{};
    if (zqrtool::RgbaToImageRecord(picture, options, &record, &error)) {
        static const int methods[] = {1, 3, 4, 5, 6};
        const std::vector<uint8_t> file = EncodePps(record, nullptr, methods[(data[0] >> 1) % 5]);
        zqrtool::RgbaImage again;
        if (!zqrtool::PpsFileToRgba(file, &again, &error) || again.width != picture.width ||
            again.height != picture.height)
            __builtin_trap();
        FreeImageRecord(&record);
    }
    return 0;
}
