#pragma once
// Small image files made by tests, byte by byte: GIF (frames with delays), BMP, TGA,
// PCX, ICO and TIFF.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testing_support {

struct Rgb {
    uint8_t r, g, b;
};

struct GifFrame {
    std::vector<uint8_t> indices;  // width x height palette indices, rows top to bottom
    uint16_t delayHundredths;
    int transparentIndex;  // -1 for none
};

// A GIF89a with a global palette of up to 256 colours.
std::vector<uint8_t> MakeGif(int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<GifFrame>& frames);
// 24-bit bottom-up BMP of 0xRRGGBB pixels (rows top to bottom).
std::vector<uint8_t> MakeBmp(int width, int height, const std::vector<uint32_t>& rgb);
// Uncompressed 32-bit top-left TGA of 0xAARRGGBB pixels.
std::vector<uint8_t> MakeTga(int width, int height, const std::vector<uint32_t>& argb);
// 8-bit palette PCX.
std::vector<uint8_t> MakePcx(int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<uint8_t>& indices);
// A one-image ICO of 32-bit 0xAARRGGBB pixels; pixels of alpha 0 are masked out.
std::vector<uint8_t> MakeIco(int width, int height, const std::vector<uint32_t>& argb);
// An uncompressed 8-bit grey TIFF.
std::vector<uint8_t> MakeGreyTiff(int width, int height, const std::vector<uint8_t>& grey);

}  // namespace testing_support
