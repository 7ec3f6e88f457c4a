#pragma once
// Synthetic skins for tests of views: named images of a given size and frame count, one
// colour a frame and an optional transparent margin, packed as an in-memory ".zqr" with
// the project's package writer and ".pps" encoder and registered with a scene object.
// Tests that use it link zabrik_zqrtool.

#include "engine/objects/ServiceObject.h"
#include "engine/resources/PpsCodec.h"
#include "tools/zqrtool/ImageConvert.h"
#include "tools/zqrtool/PackageWriter.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class SkinBuilder {
public:
    // An image `name` of `frames` frames of width x height, frame i filled with
    // colours[i] (0xRRGGBB; the last colour repeats), with `margin` transparent pixels
    // around each frame's filled part and the frame delays (the last repeats; none: no
    // delay table). False when the name is taken or nothing fits.
    bool Add(const std::string& name, int width, int height, int frames, std::vector<uint32_t> colours,
             int margin = 0, std::vector<uint32_t> delays = {})
    {
        if (width <= 0 || height <= 0 || frames <= 0 || colours.empty())
            return false;
        zqrtool::RgbaImage picture;
        picture.width = static_cast<uint32_t>(width);
        picture.height = static_cast<uint32_t>(height * frames);
        picture.pixels.assign(static_cast<size_t>(width) * height * frames * 4, 0);
        for (int f = 0; f < frames; ++f) {
            const uint32_t colour = colours[std::min<size_t>(f, colours.size() - 1)];
            for (int y = margin; y < height - margin; ++y)
                for (int x = margin; x < width - margin; ++x) {
                    uint8_t* p = &picture.pixels[((static_cast<size_t>(f) * height + y) * width + x) * 4];
                    p[0] = (colour >> 16) & 0xff;
                    p[1] = (colour >> 8) & 0xff;
                    p[2] = colour & 0xff;
                    p[3] = 0xff;
                }
        }
        zqrtool::ConvertOptions options;
        options.frames = frames;
        options.delays = std::move(delays);
        ImageRecord record{};
        if (!zqrtool::RgbaToImageRecord(picture, options, &record, nullptr))
            return false;
        std::vector<uint8_t> file = EncodePps(record, nullptr, 6);
        FreeImageRecord(&record);
        return writer_.AddBytesAs(name + ".pps", std::move(file));
    }

    // The package's bytes.
    std::vector<uint8_t> Build() const
    {
        std::vector<uint8_t> package;
        writer_.Build(&package);
        return package;
    }

    // Registers the package with the object's resource module; the bytes are kept here,
    // so the builder must outlive what reads them. True when it was taken.
    bool Register(ServiceObject& object)
    {
        package_ = Build();
        return !package_.empty() &&
               object.AddResourcePackageMemory(package_.data(), static_cast<uint32_t>(package_.size())) != 0;
    }

private:
    zqrtool::PackageWriter writer_;
    std::vector<uint8_t> package_;
};

}  // namespace testing_support
