/*
 * Notes each requested character together with the font in force, then paints its cell white
 * within the surface.
 */
#include "platform/headless/BoxGlyphRasterizer.h"

#include <algorithm>

namespace platform {

bool BoxGlyphRasterizer::SelectFont(const GlyphFont& font)
{
    font_ = font;
    ++fontsMade_;
    return true;
}

void BoxGlyphRasterizer::DrawCharacter(std::string_view character, int cellWidth, GlyphSurface surface)
{
    drawn_.push_back(DrawnCharacter{std::string(character), cellWidth, font_});
    // A space, or a surface without pixels, is still recorded above.
    if (!surface.pixels || (character.size() == 1 && character[0] == ' ')) {
        return;
    }
    const int rows = std::min(font_.size, surface.height);
    // Clipped to the surface: a 12-pixel cell on an 8-pixel-wide surface fills 8 columns.
    const int columns = std::min(cellWidth, surface.width);
    for (int y = 0; y < rows; ++y) {
        uint32_t* row = surface.pixels + static_cast<size_t>(y) * static_cast<size_t>(surface.width);
        std::fill(row, row + std::max(columns, 0), 0x00FFFFFFu);
    }
}

} // namespace platform
