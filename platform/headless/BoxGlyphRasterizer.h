#pragma once
// A glyph rasteriser for exact layout tests: every character but a space is a solid box
// of its cell (cell width x font size) at full coverage, and every drawn character is
// recorded with the font it was drawn in. So that the record lists every character a
// text draws, renderers keep no glyphs of it unless a test allows them to.

#include "platform/GlyphRasterizer.h"

#include <string>
#include <vector>

namespace platform {

class BoxGlyphRasterizer : public GlyphRasterizer {
public:
    struct DrawnCharacter {
        std::string bytes;
        int cellWidth = 0;
        GlyphFont font;
    };

    bool SelectFont(const GlyphFont& font) override;
    void DrawCharacter(std::string_view character, int cellWidth, GlyphSurface surface) override;

    bool AllowsGlyphCache() const override { return allowsCache_; }
    void SetAllowsGlyphCache(bool allows) { allowsCache_ = allows; }

    const GlyphFont& CurrentFont() const { return font_; }
    int FontsMade() const { return fontsMade_; }
    const std::vector<DrawnCharacter>& Drawn() const { return drawn_; }
    void ClearDrawn() { drawn_.clear(); }

private:
    GlyphFont font_;
    int fontsMade_ = 0;
    bool allowsCache_ = false;
    std::vector<DrawnCharacter> drawn_;
};

} // namespace platform
