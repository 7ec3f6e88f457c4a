/*
 * Checks BitmapFontText, which draws lines of text from glyph images onto a canvas of its own or
 * one passed in. The cases create a text object on the fixture's actor, give it glyphs from single
 * images or a strip, set the text, and sample pixels to see where each glyph landed. Characters
 * are one byte, or a lead and a trail byte; in fixed mode they take half a cell and a full cell.
 * Glyphs and spacing have to be set before SetText for the canvas to show them.
 */
#include "engine/widgets/BitmapFontText.h"

#include "tests/support/TestRecords.h"
#include "tests/engine/objects/ServiceObjectFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace service_test {

using testing_support::TestRecord;
namespace {

// The colours differ so that one sampled pixel tells which glyph covers it.
constexpr uint32_t kA = 0x205020;
constexpr uint32_t kB = 0x409040;
constexpr uint32_t kWide = 0x60c060;

class BitmapFontTextTest : public ServiceTest {
protected:
    BitmapFontText* NewText(int cellWidth, int cellHeight, uint32_t flags)
    {
        auto* text = new BitmapFontText();
        actor->AddObject(text);
        text->Create(cellWidth, cellHeight, flags);
        return text;
    }
    // The top byte is masked off, so comparisons look at colour only and not at alpha.
    static uint32_t Rgb(CanvasObject* canvas, int x, int y) { return canvas->GetPixel(x, y) & 0xffffff; }
};

TEST_F(BitmapFontTextTest, FixedCellsLeaveGapsForMissingGlyphs)
{
    BitmapFontText* text = NewText(8, 4, BITMAP_TEXT_ALIGN_LEFT);
    TestRecord a(4, 4, kA), b(4, 4, kB), wide(8, 4, kWide);
    text->AddGlyph("A", a.info);
    text->AddGlyph("B", b.info);
    text->AddGlyph("\xb0\xa1", wide.info);
    // Half the spacing follows a one-byte character, so 2 shows up as the +1 steps below.
    text->SetSpacing(2);
    // A(4) +1, x(4) +1, B(4) +1, two-byte(8): 23 wide.
    text->SetText("AxB\xb0\xa1");
    CanvasObject* canvas = text->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetSurfaceWidth(), 23);
    EXPECT_EQ(canvas->GetWidth(), 23.0);
    EXPECT_EQ(Rgb(canvas, 0, 1), kA);
    EXPECT_EQ(Rgb(canvas, 3, 1), kA);
    EXPECT_NE(Rgb(canvas, 6, 1), kA);  // the gap of 'x'
    EXPECT_NE(Rgb(canvas, 6, 1), kB);
    // The cell of x covers columns 5 to 8 and a gap follows, so B starts at 10 and the two-byte
    // glyph at 15.
    EXPECT_EQ(Rgb(canvas, 10, 1), kB);
    EXPECT_EQ(Rgb(canvas, 15, 1), kWide);
    EXPECT_EQ(Rgb(canvas, 22, 1), kWide);
}

TEST_F(BitmapFontTextTest, ProportionalGlyphsUseTheirWidthsAndAreCentredVertically)
{
    BitmapFontText* text = NewText(8, 6, BITMAP_TEXT_ALIGN_LEFT | BITMAP_TEXT_PROPORTIONAL);
    TestRecord a(2, 2, kA), b(5, 6, kB);
    text->AddGlyph("A", a.info);
    text->AddGlyph("B", b.info);
    text->SetSpacing(1);
    // A(2) +1, x(no glyph: 4) +1, B(5).
    EXPECT_EQ(text->MeasureText("AxB"), 13);
    text->SetText("AxB");
    CanvasObject* canvas = text->GetCanvas();
    // The glyph is 2 high in a cell of 6: (6 - 2) / 2 = 2, so it covers rows 2 and 3.
    EXPECT_EQ(Rgb(canvas, 0, 2), kA);
    EXPECT_EQ(Rgb(canvas, 1, 3), kA);
    EXPECT_NE(Rgb(canvas, 0, 0), kA);  // above the centred glyph
    EXPECT_NE(Rgb(canvas, 0, 5), kA);
    // Drawing: the missing glyph advances half a cell plus half the spacing.
    EXPECT_EQ(Rgb(canvas, 7, 0), kB);
    EXPECT_EQ(Rgb(canvas, 11, 5), kB);
}

TEST_F(BitmapFontTextTest, LoadGlyphsTakesOneFramePerCharacterUpToTheFrameCount)
{
    RegisterImage("Strip", 6, 3, {kA, kB, kWide});
    BitmapFontText* text = NewText(6, 3, 0);
    // The literal is split because B and C are hex digits and would otherwise be read as part of
    // the escape before them.
    text->LoadGlyphs("A\xb0\xa1" "BC", "Strip");
    EXPECT_EQ(text->GetGlyphCount(), 3u);
    ASSERT_NE(text->FindGlyph('A'), nullptr);
    EXPECT_EQ(text->FindGlyph('A')->width, 3);  // half the frame in fixed mode
    EXPECT_EQ(text->FindGlyph('A')->frame, 0);
    // A two-byte character's key is its lead byte times 256 plus its trail byte.
    ASSERT_NE(text->FindGlyph(0xb0a1), nullptr);
    EXPECT_EQ(text->FindGlyph(0xb0a1)->width, 6);
    EXPECT_EQ(text->FindGlyph(0xb0a1)->frame, 1);
    EXPECT_EQ(text->FindGlyph('B')->frame, 2);
    EXPECT_EQ(text->FindGlyph('C'), nullptr);  // beyond the last frame

    BitmapFontText* proportional = NewText(6, 3, BITMAP_TEXT_PROPORTIONAL);
    proportional->LoadGlyphs("A", "Strip");
    EXPECT_EQ(proportional->FindGlyph('A')->width, 6);
    proportional->LoadGlyphs("A", "Missing");  // no image: nothing changes
    // The glyph loaded before is still there; a failed load does not empty the set.
    EXPECT_EQ(proportional->GetGlyphCount(), 1u);
}

TEST_F(BitmapFontTextTest, AddGlyphReplacesTheKeysGlyph)
{
    BitmapFontText* text = NewText(8, 4, BITMAP_TEXT_ALIGN_LEFT);
    TestRecord a(4, 4, kA), b(4, 4, kB);
    text->AddGlyph("A", a.info);
    text->AddGlyph("A", b.info);
    EXPECT_EQ(text->GetGlyphCount(), 1u);
    text->SetText("A");
    EXPECT_EQ(Rgb(text->GetCanvas(), 1, 1), kB);
}

TEST_F(BitmapFontTextTest, CutOffLeadBytesAndEmptyTextDrawNothing)
{
    BitmapFontText* text = NewText(8, 4, BITMAP_TEXT_ALIGN_LEFT);
    TestRecord a(4, 4, kA);
    text->AddGlyph("A", a.info);
    text->AddGlyph("\xb0", a.info);  // no whole character: no glyph
    EXPECT_EQ(text->GetGlyphCount(), 1u);
    text->SetSpacing(2);
    // No spacing is added for the cut-off byte either, or the result would be 5.
    EXPECT_EQ(text->MeasureText("A\xb0"), 4);  // the cut-off byte is no further text
    EXPECT_EQ(text->MeasureText("\xb0\xa1"), 8);
    text->SetText("A\xb0");
    EXPECT_EQ(text->GetCanvas()->GetWidth(), 4.0);
    text->SetText("");
    EXPECT_EQ(text->GetCanvas()->GetWidth(), 0.0);
    // Null is accepted and leaves a canvas of width 0, not a missing one.
    text->SetText(nullptr);
    EXPECT_EQ(text->GetCanvas()->GetWidth(), 0.0);
    text->LoadGlyphs(nullptr, "Missing");
}

TEST_F(BitmapFontTextTest, WorstTextStaysInsideItsBytes)
{
    BitmapFontText* text = NewText(8, 4, BITMAP_TEXT_PROPORTIONAL);
    TestRecord a(4, 4, kA);
    // Lead bytes only, ending in a cut-off one; every pair is a character.
    std::string worst(4001, '\xff');
    text->AddGlyph(worst.c_str(), a.info);
    text->SetSpacing(-3);
    // Between two-byte characters the full spacing counts, and a negative one makes them overlap:
    // 8000 - 5997 = 2003.
    EXPECT_EQ(text->MeasureText(worst.c_str()), 2000 * 4 - 1999 * 3);
    text->SetText(worst.c_str());
    EXPECT_EQ(text->GetCanvas()->GetWidth(), 2000.0 * 4 - 1999 * 3);
    text->SetSpacing(100);  // a wide line is limited to the largest surface
    // The line would be 2000 * 4 + 1999 * 100 = 207900 wide.
    text->SetText(worst.c_str());
    EXPECT_EQ(text->GetCanvas()->GetSurfaceWidth(), CanvasObject::kMaxSurfaceSide);
}

TEST_F(BitmapFontTextTest, AlignmentPlacesTheCanvasAtTheAnchor)
{
    // The canvas position is its centre, so with a width of 20 the left-aligned text has it at 50
    // + 10, the right-aligned one at 50 - 10, and without a flag it is the anchor itself.
    struct Case {
        uint32_t flags;
        double centre;
    };
    const Case cases[] = {{BITMAP_TEXT_ALIGN_LEFT, 60}, {BITMAP_TEXT_ALIGN_RIGHT, 40}, {0, 50}};
    for (const Case& c : cases) {
        BitmapFontText* text = NewText(10, 4, c.flags);
        text->SetPosition(50, 30);
        text->SetText("\xb0\xa1\xb0\xa1");  // 20 wide
        EXPECT_EQ(text->GetCanvas()->GetX(), c.centre) << c.flags;
        EXPECT_EQ(text->GetCanvas()->GetY(), 30.0);
        // Moving the text takes its existing canvas along without another SetText.
        text->MoveBy(5, 1);
        EXPECT_EQ(text->GetCanvas()->GetX(), c.centre + 5) << c.flags;
        EXPECT_EQ(text->GetCanvas()->GetY(), 31.0);
    }
}

TEST_F(BitmapFontTextTest, DrawTextCentresByTheByteCountEstimate)
{
    BitmapFontText* text = NewText(8, 4, 0);
    TestRecord a(4, 4, kA);
    text->AddGlyph("A", a.info);
    CanvasObject* target = actor->CreateCanvas(40, 4, kNoColour);
    // Two bytes: 8 * 2 / 2 = 8 left of x; with the half-cell flag 8 * 2 / 4 = 4.
    text->DrawText(target, 20, 0, "AA", 0);
    EXPECT_EQ(Rgb(target, 12, 0), kA);
    EXPECT_NE(Rgb(target, 11, 0), kA);
    // The first drawing covered column 15, which must be blank again for the check after the
    // second one.
    target->Clear();
    text->DrawText(target, 20, 0, "AA", BITMAP_DRAW_HALF_CELLS);
    EXPECT_EQ(Rgb(target, 16, 0), kA);
    EXPECT_NE(Rgb(target, 15, 0), kA);
    // A null target is accepted; the call only has to return.
    text->DrawText(nullptr, 0, 0, "A", 0);
}

}  // namespace
}  // namespace service_test
