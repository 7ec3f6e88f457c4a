#pragma once
// Decoding of the common image formats from memory: every frame with its delay, the
// palette, the transparent colour or index, and per-pixel alpha.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The engine's format ids (the numbering of its resource kinds).
enum class ImageFormat : int {
    Bmp = 1,
    Gif = 2,
    Jpg = 3,
    Png = 4,
    Ico = 5,
    Tif = 6,
    Tga = 7,
    Pcx = 8,
    Wbmp = 9,
    Wmf = 10,
    Mng = 17,
};

struct PaletteColour {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;  // 255 unless the palette carries alpha
};

struct DecodedFrame {
    // Every pixel as 0xAARRGGBB (bytes blue, green, red, alpha), rows top to bottom.
    // Alpha is the pixel's own with alphaValid, else 255.
    std::vector<uint32_t> colours;
    // Palette images: the palette index of every pixel; empty otherwise.
    std::vector<uint16_t> indices;
    uint32_t delayHundredths = 0;  // display time in 1/100 s (0 when the file gives none)
};

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool transparent = false;  // a transparent colour or palette index is given
    bool alphaValid = false;   // the pixels carry alpha
    std::vector<PaletteColour> palette;  // empty for true-colour images
    PaletteColour transColour{};         // with transparent, for true-colour images
    int transIndex = -1;                 // with transparent, for palette images
    std::vector<DecodedFrame> frames;    // at least one on success, all width x height
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // False when the format is not supported or the data does not decode.
    virtual bool Decode(const uint8_t* data, size_t length, ImageFormat format, DecodedImage& out) = 0;
};

// The decoder of the running program (SDL2_image): bmp, gif (all frames), jpg, png,
// ico, tif, tga and pcx. wbmp, wmf and mng are not supported.
ImageDecoder& SystemImageDecoder();

}  // namespace platform
