#pragma once
// A small PNG reader and writer for the tools: 8-bit grey, grey + alpha, RGB, RGBA and
// palette images (1, 2, 4 or 8 bits), not interlaced, read into RGBA; written as RGBA.

#include <cstdint>
#include <string>
#include <vector>

namespace zqrtool {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // red, green, blue, alpha; rows top to bottom
};

// False with a reason in `error` for anything it cannot read.
bool DecodePng(const uint8_t* data, size_t length, RgbaImage* image, std::string* error);
std::vector<uint8_t> EncodePng(const RgbaImage& image);

}  // namespace zqrtool
