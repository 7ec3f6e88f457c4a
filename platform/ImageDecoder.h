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

// A decoded image. Decoders fill the fields; readers use the getters, which are bounded:
// a frame, pixel or palette entry outside the image reads as zero.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool transparent = false;  // a transparent colour or palette index is given
    bool alphaValid = false;   // the pixels carry alpha
    std::vector<PaletteColour> palette;  // empty for true-colour images; may hold more than 256
    PaletteColour transColour{};         // with transparent, for true-colour images
    int transIndex = -1;                 // with transparent, for palette images
    std::vector<DecodedFrame> frames;    // at least one on success, all width x height
    bool tooLarge = false;               // on failure: refused for a size beyond the decoder's pixel limit

    bool IsTransparent() const { return transparent; }
    bool AlphaIsValid() const { return alphaValid; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetNumFrames() const { return static_cast<int>(frames.size()); }
    // Bytes of the palette, 4 per entry.
    size_t GetPaletteSize() const { return palette.size() * 4; }
    PaletteColour GetPaletteColor(size_t index) const { return index < palette.size() ? palette[index] : PaletteColour{}; }
    PaletteColour GetTransColor() const { return transColour; }
    int GetTransIndex() const { return transIndex; }
    const DecodedFrame* GetFrame(size_t frame) const { return frame < frames.size() ? &frames[frame] : nullptr; }
    // Hundredths of a second.
    uint32_t GetFrameDelay(size_t frame) const
    {
        const DecodedFrame* f = GetFrame(frame);
        return f ? f->delayHundredths : 0;
    }
    // Pixel (x, y) of a frame, rows from the top: its palette index, alpha and colour
    // (0x00RRGGBB without alpha).
    uint16_t GetPixelIndex(size_t frame, int x, int y) const
    {
        const DecodedFrame* f = GetFrame(frame);
        const size_t at = PixelAt(x, y);
        return f && at < f->indices.size() ? f->indices[at] : 0;
    }
    uint8_t AlphaGet(size_t frame, int x, int y) const { return static_cast<uint8_t>(Colour(frame, x, y) >> 24); }
    uint32_t GetPixelColor(size_t frame, int x, int y) const { return Colour(frame, x, y) & 0xFFFFFF; }
    void DestroyFrames() { frames.clear(); }
    void Destroy() { *this = DecodedImage{}; }

private:
    size_t PixelAt(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return SIZE_MAX;
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
    uint32_t Colour(size_t frame, int x, int y) const
    {
        const DecodedFrame* f = GetFrame(frame);
        const size_t at = PixelAt(x, y);
        return f && at < f->colours.size() ? f->colours[at] : 0;
    }
};

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // False when the format is not supported or the data does not decode.
    virtual bool Decode(const uint8_t* data, size_t length, ImageFormat format, DecodedImage& out) = 0;
};

// The decoder the program installed (platform/MediaBackends.h; the media one reads
// bmp, gif with all frames, jpg, png, ico, tif, tga and pcx, not wbmp, wmf or mng).
// Decodes nothing while none is installed.
ImageDecoder& SystemImageDecoder();

}  // namespace platform
