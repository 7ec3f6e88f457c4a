#pragma once
// A small PNG writer for the tools (8-bit RGBA, not interlaced) and the reading of
// any picture the platform's image decoder takes, as RGBA frames.

#include <cstdint>
#include <string>
#include <vector>

namespace zqrtool {

struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // red, green, blue, alpha; rows top to bottom
};

// A picture file (PNG, BMP, GIF with every frame, JPEG, ...) with its frames stacked top
// to bottom; `frames` and `delays` (milliseconds) receive what the file gives. False
// with a reason in `error` for anything the decoder cannot read.
bool DecodePicture(const uint8_t* data, size_t length, RgbaImage* image, int* frames,
                   std::vector<uint32_t>* delays, std::string* error);
std::vector<uint8_t> EncodePng(const RgbaImage& image);
// A picture from pixels in the engine's 0xAARRGGBB words, rows top to bottom.
RgbaImage ArgbToRgba(const uint32_t* argb, uint32_t width, uint32_t height);

}  // namespace zqrtool
