/*
 * Draws characters with the FreeType rasterizer into small in-memory surfaces and judges the
 * pixels. A font is selected first and stays in force for the draws that follow. Most checks sum
 * the grey coverage inside and outside the character's cell, since exact shapes depend on the
 * fonts installed. The last tests use broken text, odd sizes and surfaces smaller than the glyph,
 * where drawing must stay within the pixels given.
 */
#include "platform/GlyphRasterizer.h"
#include "platform/media/SystemMedia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::GlyphFont;
using platform::GlyphSurface;

struct Canvas {
    static constexpr int kWidth = 96;
    static constexpr int kHeight = 96;
    // Starts at zero, so any nonzero value afterwards is ink.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0);
    GlyphSurface Surface() { return GlyphSurface{pixels.data(), kWidth, kHeight}; }
    // The low byte stands for the whole pixel, because grey has equal colour bytes: 0x00808080
    // gives 128.
    uint32_t Coverage(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x] & 0xFF; }
    // Summed coverage inside and outside the cell of the given size.
    std::pair<long, long> Ink(int cellWidth, int size) const
    {
        long inside = 0;
        long outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                (x < cellWidth && y < size ? inside : outside) += Coverage(x, y);
            }
        }
        return {inside, outside};
    }
};

GlyphFont Font(const char* face, int size, int weight = 400, bool italic = false, bool underline = false)
{
    GlyphFont font;
    font.face = face;
    font.size = size;
    font.weight = weight;
    font.italic = italic;
    font.underline = underline;
    return font;
}

class FreeTypeGlyphRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rasterizer_ = platform::CreateFreeTypeGlyphRasterizer();
        ASSERT_NE(rasterizer_, nullptr);
    }

    // Each call starts on a blank canvas and selects its own font, so two results can be compared
    // without traces of earlier draws.
    Canvas Draw(const GlyphFont& font, std::string_view character, int cellWidth)
    {
        Canvas canvas;
        EXPECT_TRUE(rasterizer_->SelectFont(font));
        rasterizer_->DrawCharacter(character, cellWidth, canvas.Surface());
        return canvas;
    }

    std::unique_ptr<platform::GlyphRasterizer> rasterizer_;
};

TEST_F(FreeTypeGlyphRasterizerTest, CjkGlyphsHaveInkInsideTheirCellInEveryFace)
{
    // The last name belongs to no font, so a face that cannot be found must still produce glyphs.
    for (const char* face : {"宋体", "黑体", "幼圆", "Arial", "Tahoma", "NoSuchFace"}) {
        for (int size : {12, 16, 24}) {
            const Canvas canvas = Draw(Font(face, size), "国", size);
            const auto [inside, outside] = canvas.Ink(size, size);
            // Asks for more ink than one fully covered row of the cell: at size 12 that is 255 *
            // 12 = 3060.
            EXPECT_GT(inside, 255L * size) << face << " " << size;
            EXPECT_EQ(outside, 0) << face << " " << size;
        }
    }
}

TEST_F(FreeTypeGlyphRasterizerTest, LatinGlyphsStayInsideTheirHalfCell)
{
    for (const char* face : {"宋体", "黑体", "Arial"}) {
        for (const char* character : {"W", "M", "g", "@"}) {
            const Canvas canvas = Draw(Font(face, 16, 700), character, 8);
            // The height of 20 exceeds the font size of 16 so that descenders, as in g, count as
            // inside. The width stays strict: ink at x = 8 or beyond fails.
            const auto [inside, outside] = canvas.Ink(8, 20);
            EXPECT_GT(inside, 0) << face << " " << character;
            EXPECT_EQ(outside, 0) << face << " " << character;
        }
    }
}

TEST_F(FreeTypeGlyphRasterizerTest, BoldItalicAndUnderlineChangeTheGlyph)
{
    const long regular = Draw(Font("宋体", 24), "永", 24).Ink(24, 24).first;
    const long bold = Draw(Font("宋体", 24, 700), "永", 24).Ink(24, 24).first;
    // Bold must add more than a tenth, beyond mere rounding: with a regular sum of 5000 it has to
    // exceed 5500.
    EXPECT_GT(bold, regular * 11 / 10);

    const Canvas upright = Draw(Font("黑体", 24), "l", 12);
    const Canvas italic = Draw(Font("黑体", 24, 400, true), "l", 12);
    // Whole pictures are compared, since slanting can move ink without changing its sum much.
    EXPECT_NE(upright.pixels, italic.pixels);

    // The underline spans the cell, also under a space.
    const Canvas underlined = Draw(Font("黑体", 24, 400, false, true), " ", 12);
    // A space has no ink of its own, so the first fully covered pixel in column 0 belongs to the
    // underline.
    int row = -1;
    for (int y = 0; y < 24 && row < 0; ++y) {
        if (underlined.Coverage(0, y) == 255) {
            row = y;
        }
    }
    // Also stops the test if no row was found, before -1 is used as a row index. A found row must
    // lie in the lower half of the 24.
    ASSERT_GE(row, 12);
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(underlined.Coverage(x, row), 255u);
    }
    // Column 12 is the first one past the cell, so the line may not run into the next character.
    EXPECT_EQ(underlined.Coverage(12, row), 0u);
}

TEST_F(FreeTypeGlyphRasterizerTest, UndecodableBytesAndTinySurfacesAreSafe)
{
    Canvas canvas;
    ASSERT_TRUE(rasterizer_->SelectFont(Font("宋体", 16)));
    // One byte of a two-byte character, then a pair that encodes none.
    rasterizer_->DrawCharacter("\xC4", 8, canvas.Surface());
    rasterizer_->DrawCharacter("\xFF\xFF", 16, canvas.Surface());
    std::vector<uint32_t> tiny(3 * 2, 0);
    // A 16-pixel glyph meets a surface of six pixels and must be clipped on both axes; the next
    // call has no pixels at all.
    rasterizer_->DrawCharacter("国", 16, GlyphSurface{tiny.data(), 3, 2});
    rasterizer_->DrawCharacter("国", 16, GlyphSurface{nullptr, 0, 0});
    // Size 0 is still accepted as a font, and drawing with it into a cell of width 0 must simply
    // return.
    ASSERT_TRUE(rasterizer_->SelectFont(Font("宋体", 0)));
    rasterizer_->DrawCharacter("国", 0, canvas.Surface());
    SUCCEED();
}

// The widest choices markup can make: the largest size with the heaviest slanted
// underlined style, cells of no or negative width and surfaces smaller than the glyph.
// Whatever is drawn stays grey and inside the surface.
TEST_F(FreeTypeGlyphRasterizerTest, ExtremeStylesStayGreyInsideTheSurface)
{
    struct Case {
        int size;
        int cellWidth;
        int width;
        int height;
    } cases[] = {{300, 300, 40, 40}, {300, 0, 96, 96}, {300, -8, 96, 96}, {1, 1, 1, 1}, {300, 600, 7, 301}};
    for (const Case& c : cases) {
        ASSERT_TRUE(rasterizer_->SelectFont(Font("宋体", c.size, 900, true, true)));
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, 0);
        // The characters are drawn over one another in the same buffer, so greyness is checked
        // after blending on existing ink too.
        for (const char* character : {"国", "W", "_"})
            rasterizer_->DrawCharacter(character, c.cellWidth, GlyphSurface{pixels.data(), c.width, c.height});
        for (const uint32_t p : pixels) {
            // Grey means three equal colour bytes under a zero top byte: 0x00404040 passes, while
            // 0x00404140 fails.
            ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF) << c.size << " " << c.cellWidth;
            ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF) << c.size << " " << c.cellWidth;
            ASSERT_EQ(p >> 24, 0u);
        }
    }
}

} // namespace
