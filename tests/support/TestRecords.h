#pragma once
// Image records built by tests: 32-bit frames from 0xAARRGGBB words, owned by the
// builder (their arrays come from new[] and go with FreeImageRecord), with the frame
// info that shows the first frame whole (record and info both of serial 1).

#include "engine/resources/ImageRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

class TestRecord {
public:
    TestRecord() = default;
    // `frames` frames of width x height stacked top to bottom; missing words are 0.
    TestRecord(int width, int height, const std::vector<uint32_t>& argb, int frames = 1)
    {
        Set(width, height, argb, frames);
    }
    // One opaque colour (0xRRGGBB) everywhere.
    TestRecord(int width, int height, uint32_t rgb)
    {
        Set(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFF000000u | rgb));
    }
    ~TestRecord() { FreeImageRecord(&record); }
    TestRecord(const TestRecord&) = delete;
    TestRecord& operator=(const TestRecord&) = delete;

    void Set(int width, int height, const std::vector<uint32_t>& argb, int frames = 1)
    {
        FreeImageRecord(&record);
        record.serial = 1;
        record.width = static_cast<uint16_t>(width);
        record.height = static_cast<uint16_t>(height);
        record.frameCount = static_cast<uint16_t>(frames);
        record.colourKey = kNoColour;
        const size_t words = static_cast<size_t>(width) * height * frames;
        record.byteSize = static_cast<uint32_t>(words * 4);
        record.pixels = new uint8_t[record.byteSize]();
        if (!argb.empty())
            std::memcpy(record.pixels, argb.data(), std::min(words, argb.size()) * 4);
        info = ImageFrameInfo{1, &record, 0, 0, width, height, 0, kNoColour, NameKey{}};
    }
    // One delay a frame, in milliseconds.
    void SetDelays(const std::vector<uint32_t>& delays)
    {
        if (record.flags & IMAGE_FLAG_DELAYS)
            delete[] record.delays;
        record.flags |= IMAGE_FLAG_DELAYS;
        record.delays = new uint32_t[record.frameCount]();
        std::copy_n(delays.begin(), std::min<size_t>(delays.size(), record.frameCount), record.delays);
    }

    ImageRecord record{};
    ImageFrameInfo info{};
};

} // namespace testing_support
