#pragma once
// Hand-made images for widget tests.

#include "engine/resources/ImageRecord.h"

#include <cstdint>

namespace service_test {

// A w x h single-frame record of one colour (0xRRGGBB), owned by the test.
struct HandGlyph {
    HandGlyph(int w, int h, uint32_t colour)
    {
        record.width = static_cast<uint16_t>(w);
        record.height = static_cast<uint16_t>(h);
        record.frameCount = 1;
        record.colourKey = kNoColour;
        record.byteSize = static_cast<uint32_t>(w * h * 4);
        record.pixels = new uint8_t[record.byteSize];
        for (int i = 0; i < w * h; ++i) {
            record.pixels[i * 4 + 0] = colour & 0xff;
            record.pixels[i * 4 + 1] = (colour >> 8) & 0xff;
            record.pixels[i * 4 + 2] = (colour >> 16) & 0xff;
            record.pixels[i * 4 + 3] = 0xff;
        }
        info = ImageFrameInfo{1, &record, 0, 0, w, h, 0, kNoColour, NameKey{}};
    }
    ~HandGlyph() { FreeImageRecord(&record); }
    HandGlyph(const HandGlyph&) = delete;
    HandGlyph& operator=(const HandGlyph&) = delete;

    ImageRecord record{};
    ImageFrameInfo info{};
};

}  // namespace service_test
