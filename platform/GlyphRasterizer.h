#pragma once
// Rasterises single characters of GBK text, white on black, into a small 32-bit surface.
// Every pixel written is grey: its blue, green and red bytes hold the glyph's coverage.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

struct GlyphFont {
    std::string face; // GBK face name as the program asks for it
    int size = 0;     // em height in pixels
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;

    bool operator==(const GlyphFont&) const = default;
};

struct GlyphSurface {
    uint32_t* pixels = nullptr; // rows top to bottom, bytes blue, green, red, alpha
    int width = 0;
    int height = 0;
};

class GlyphRasterizer {
public:
    virtual ~GlyphRasterizer() = default;

    // Makes the font current; answers false when no installed face could stand in for it
    // (characters then draw nothing).
    virtual bool SelectFont(const GlyphFont& font) = 0;
    // Draws one character (one byte, or the two bytes of a GBK character) with its cell's
    // top-left corner at (0, 0). cellWidth is the advance the layout gives the character;
    // the underline spans it. Pixels outside the surface are not touched.
    virtual void DrawCharacter(std::string_view character, int cellWidth, GlyphSurface surface) = 0;
    // Whether a renderer may keep the pixels of a character and use them again in the
    // same font and cell width instead of asking for them again (true for a rasteriser
    // whose pixels depend on nothing else).
    virtual bool AllowsGlyphCache() const { return true; }
};

// A rasterizer of the installed glyph backend (platform/MediaBackends.h; the media one
// draws with FreeType and fontconfig); null when none is installed or it cannot start.
std::unique_ptr<GlyphRasterizer> CreateSystemGlyphRasterizer();

} // namespace platform
