#pragma once
// An image decoder whose answer the test sets: every Decode hands out a copy of `image`
// (or fails), whatever the bytes.

#include "platform/ImageDecoder.h"

namespace testing_support {

class FakeImageDecoder final : public platform::ImageDecoder {
public:
    bool Decode(const uint8_t*, size_t, platform::ImageFormat format, platform::DecodedImage& out) override
    {
        ++calls;
        lastFormat = format;
        if (!succeed)
            return false;
        out = image;
        return true;
    }

    // A true-colour image of one colour per frame.
    static platform::DecodedImage Solid(int width, int height, std::vector<uint32_t> frameColours)
    {
        platform::DecodedImage image;
        image.width = width;
        image.height = height;
        for (uint32_t colour : frameColours) {
            platform::DecodedFrame frame;
            frame.colours.assign(size_t(width) * height, colour);
            image.frames.push_back(frame);
        }
        return image;
    }

    platform::DecodedImage image;
    bool succeed = true;
    int calls = 0;
    platform::ImageFormat lastFormat = platform::ImageFormat::Bmp;
};

}  // namespace testing_support
