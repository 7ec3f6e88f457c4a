/*
 * Composites shapes and captions into a 32-bit pixel buffer. Shapes work out how much of a pixel
 * they cover and pass colour and coverage to Blend, which clips to the surface and mixes source
 * over destination, so later calls lie on top of earlier ones. Captions are rendered on a separate
 * layer and reach the target through Paste, which also ends in Blend. Measuring and drawing share
 * one text renderer whose current font is changed by both, so the font has to be set again between
 * the two.
 */
#include "tools/resgen/Canvas.h"

#include "engine/text/TextRenderer.h"
#include "platform/GlyphRasterizer.h"
#include "platform/media/SystemMedia.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace resgen {

namespace {

uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

// Moves the four bytes of a, alpha included, t / range of the way to b. Signed arithmetic lets a
// channel fall as well as rise: from 0x00 to 0xFF with t = 1 and range = 3 gives 85. An empty
// range gives a, which avoids a division by zero.
uint32_t Mix(uint32_t a, uint32_t b, int t, int range)
{
    if (range <= 0)
        return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int(Channel(a, shift)), cb = int(Channel(b, shift));
        out |= uint32_t(ca + (cb - ca) * t / range) << shift;
    }
    return out;
}

}  // namespace

Canvas::Canvas(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

void Canvas::Blend(int x, int y, uint32_t colour, uint32_t coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // The colour's own alpha scales the coverage, so a colour written without its top byte
    // (0x00RRGGBB) draws nothing.
    const uint32_t sa = Channel(colour, 24) * coverage / 255;
    if (sa == 0)
        return;
    uint32_t& d = At(x, y);
    const uint32_t da = Channel(d, 24);
    const uint32_t outA = sa + da * (255 - sa) / 255;
    if (outA == 0) {
        d = 0;
        return;
    }
    // Channels are stored unmultiplied, so the weighted sum is divided by the resulting alpha.
    // White at coverage 128 over opaque black gives sa = 128, outA = 255 and a channel of 128.
    uint32_t out = outA << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = Channel(colour, shift), dc = Channel(d, shift);
        out |= ((sc * sa + dc * da * (255 - sa) / 255) / outA) << shift;
    }
    d = out;
}

void Canvas::FillRect(int x, int y, int w, int h, uint32_t colour)
{
    for (int j = std::max(y, 0); j < std::min(y + h, height); ++j)
        for (int i = std::max(x, 0); i < std::min(x + w, width); ++i)
            Blend(i, j, colour);
}

void Canvas::RoundBox(int x, int y, int w, int h, int r, uint32_t top, uint32_t bottom, uint32_t border)
{
    // Held to half the shorter side, so the lower bound of the clamps below cannot pass the upper
    // one: w = 5 allows r = 2, with bounds 2 and 3.
    r = std::max(0, std::min({r, w / 2, h / 2}));
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly the bottom colour; a box one row high takes
        // the top colour.
        const uint32_t fill = Mix(top, bottom, j, std::max(h - 1, 1));
        for (int i = 0; i < w; ++i) {
            // Distance outside the rounded rectangle, for a soft corner.
            const double cx = std::clamp(i + 0.5, double(r), double(w - r));
            const double cy = std::clamp(j + 0.5, double(r), double(h - r));
            const double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
            const double inside = std::clamp(r + 0.5 - d, 0.0, 1.0);
            if (inside <= 0)
                continue;
            // The last test carries the border round the corners, where no straight side is
            // touched.
            const bool edge = border != 0 && (i == 0 || j == 0 || i == w - 1 || j == h - 1 || d > r - 1.0);
            Blend(x + i, y + j, edge ? border : fill, uint32_t(inside * 255));
        }
    }
}

void Canvas::Disc(double cx, double cy, double radius, uint32_t colour)
{
    for (int j = int(cy - radius - 1); j <= int(cy + radius + 1); ++j)
        for (int i = int(cx - radius - 1); i <= int(cx + radius + 1); ++i) {
            const double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
            const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
            if (cover > 0)
                Blend(i, j, colour, uint32_t(cover * 255));
        }
}

void Canvas::Ring(double cx, double cy, double radius, double thickness, uint32_t colour)
{
    for (int j = int(cy - radius - 1); j <= int(cy + radius + 1); ++j)
        for (int i = int(cx - radius - 1); i <= int(cx + radius + 1); ++i) {
            // The band lies inward from the radius. With radius 10 and thickness 2 its middle is
            // at 9, full there and half covered at 8 and 10.
            const double d = std::abs(std::hypot(i + 0.5 - cx, j + 0.5 - cy) - (radius - thickness / 2));
            const double cover = std::clamp(thickness / 2 - d + 0.5, 0.0, 1.0);
            if (cover > 0)
                Blend(i, j, colour, uint32_t(cover * 255));
        }
}

void Canvas::Polygon(const std::vector<std::pair<double, double>>& points, uint32_t colour)
{
    if (points.size() < 3)
        return;
    double minX = points[0].first, maxX = minX, minY = points[0].second, maxY = minY;
    for (const auto& [px, py] : points) {
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
    }
    for (int j = int(std::floor(minY)); j <= int(std::ceil(maxY)); ++j)
        for (int i = int(std::floor(minX)); i <= int(std::ceil(maxX)); ++i) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid in the pixel; 8 of 16 inside give
                    // coverage 127.
                    const double x = i + (sx + 0.5) / 4, y = j + (sy + 0.5) / 4;
                    bool in = false;
                    for (size_t a = 0, b = points.size() - 1; a < points.size(); b = a++) {
                        const auto [xa, ya] = points[a];
                        const auto [xb, yb] = points[b];
                        // A horizontal edge fails the first test, so the division by yb - ya is
                        // not reached with zero.
                        if ((ya > y) != (yb > y) && x < (xb - xa) * (y - ya) / (yb - ya) + xa)
                            in = !in;
                    }
                    hits += in ? 1 : 0;
                }
            if (hits > 0)
                Blend(i, j, colour, uint32_t(hits * 255 / 16));
        }
}

void Canvas::ScaleAlpha(uint32_t a)
{
    for (uint32_t& p : pixels)
        p = (p & 0x00FFFFFF) | (Channel(p, 24) * a / 255) << 24;
}

void Canvas::Paste(const Canvas& other, int x, int y)
{
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i) {
            const uint32_t p = other.pixels[size_t(j) * size_t(other.width) + size_t(i)];
            // Alpha goes in as coverage with the colour made opaque; leaving it in both would
            // apply it twice.
            Blend(x + i, y + j, p | 0xFF000000u, Channel(p, 24));
        }
}

Captions::Captions() : renderer_(new TextRenderer(platform::CreateFreeTypeGlyphRasterizer())) {}

Captions::~Captions()
{
    delete renderer_;
}

bool Captions::Ready() const
{
    return renderer_->HasSurface();
}

namespace {

// Swaps red and blue: 0x112233 becomes 0x332211.
FontInfo CaptionStyle(int size, bool bold, uint32_t colour)
{
    FontInfo style{};
    std::strcpy(style.faceName, "黑体");
    // The renderer takes 0x00BBGGRR.
    style.colour = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    style.size = size;
    style.weight = bold ? 700 : 400;
    style.opacity = 255;
    return style;
}

}  // namespace

std::pair<int, int> Captions::Measure(std::string_view text, int size, bool bold)
{
    renderer_->SetFont(CaptionStyle(size, bold, 0));
    int w = 0, h = 0;
    renderer_->MeasureText(0, 0, text, w, h);
    return {w, h};
}

void Captions::Draw(Canvas& canvas, int x, int y, int w, int h, std::string_view text, uint32_t colour, int size,
                    bool bold)
{
    if (text.empty() || size <= 0)
        return;
    const auto [tw, th] = Measure(text, size, bold);
    // Drawn on a clear layer, then laid over the canvas.
    Canvas layer(std::max(tw, 1) + 2, std::max(th, 1));
    // Measure left the font with colour 0, so it is set again with the wanted colour before
    // rendering.
    renderer_->SetFont(CaptionStyle(size, bold, colour));
    renderer_->RenderText(layer.pixels.data(), layer.width, layer.height, 0, 0, text);
    // Text larger than the box gets a negative offset and spills over both sides; just the canvas
    // edge cuts it.
    canvas.Paste(layer, x + (w - tw) / 2, y + (h - th) / 2);
}

}  // namespace resgen
