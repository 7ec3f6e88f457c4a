#pragma once
// A small 32-bit drawing surface for the generated art (pixel values 0xAARRGGBB, rows
// top to bottom): fills, rounded boxes, discs, polygons, and captions through the
// engine's text renderer. Everything is integer or fixed-order floating point, so the
// same calls always give the same pixels.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class TextRenderer;

namespace resgen {

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t fill = 0);
    uint32_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

    // Source-over of a colour with extra coverage 0..255 at one pixel (outside: nothing).
    void Blend(int x, int y, uint32_t colour, uint32_t coverage = 255);
    void FillRect(int x, int y, int w, int h, uint32_t colour);
    // A box with corners of radius r (soft edge), filled with a vertical gradient from
    // top to bottom colour, with a one-pixel border colour (0: none).
    void RoundBox(int x, int y, int w, int h, int r, uint32_t top, uint32_t bottom, uint32_t border);
    void Disc(double cx, double cy, double radius, uint32_t colour);
    void Ring(double cx, double cy, double radius, double thickness, uint32_t colour);
    // A filled polygon (even-odd), edges softened by 4 x 4 samples a pixel.
    void Polygon(const std::vector<std::pair<double, double>>& points, uint32_t colour);
    // Multiplies every pixel's alpha by a / 255.
    void ScaleAlpha(uint32_t a);
    // The canvas pasted at (x, y) over this one.
    void Paste(const Canvas& other, int x, int y);
};

// Captions in one face: "黑体" through the system glyph rasteriser.
class Captions {
public:
    Captions();
    ~Captions();
    Captions(const Captions&) = delete;
    Captions& operator=(const Captions&) = delete;

    bool Ready() const;
    // The GBK text centred in the box, in the colour (0x00RRGGBB), at the size (pixels),
    // bold when asked.
    void Draw(Canvas& canvas, int x, int y, int w, int h, std::string_view text, uint32_t colour, int size,
              bool bold = false);
    // Width and height of the text at the size.
    std::pair<int, int> Measure(std::string_view text, int size, bool bold = false);

private:
    TextRenderer* renderer_;
};

}  // namespace resgen
