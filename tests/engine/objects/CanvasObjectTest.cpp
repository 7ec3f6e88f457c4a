#include "engine/objects/CanvasObject.h"

#include "tests/engine/objects/SceneFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace objects_test {
namespace {

using testing_support::TestRecord;

class CanvasTest : public SceneTest {
protected:
    CanvasObject* Canvas(int w, int h, uint32_t background = 0)
    {
        return module->CreateCanvas(w, h, background, root);
    }
    // The set pixels of row y as a string of '#' and '.'.
    static std::string Row(CanvasObject* c, int y)
    {
        std::string s;
        for (int x = 0; x < c->GetSurfaceWidth(); ++x)
            s += c->GetPixelAlpha(x, y) ? '#' : '.';
        return s;
    }
};

TEST_F(CanvasTest, CreateClearsToTransparentOrToTheBackground)
{
    CanvasObject* clear = Canvas(100, 20, kNoColour);
    EXPECT_EQ(clear->GetKind(), OBJECT_KIND_CANVAS);
    EXPECT_EQ(clear->GetWidth(), 100.0);
    EXPECT_EQ(clear->GetFontInfo().size, 10);
    EXPECT_EQ(clear->GetPixels()[0], 0u);
    EXPECT_EQ(clear->GetPixels()[100 * 20 - 1], 0u);
    CanvasObject* black = Canvas(4, 3, 0x000000);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(black->GetPixels()[i], 0xff000000u);
    CanvasObject* red = Canvas(2, 2, 0x0000ff);
    EXPECT_EQ(red->GetPixels()[0], 0xffff0000u);  // 0x00BBGGRR in, 0xAARRGGBB on the surface
    EXPECT_EQ(red->GetPixel(0, 0), 0x0000ffu);
}

TEST_F(CanvasTest, PixelsOutsideAreIgnoredAndTheKeyIsTransparent)
{
    CanvasObject* c = Canvas(4, 4);
    c->SetPixel(-1, 0, 0x00ff00);
    c->SetPixel(4, 0, 0x00ff00);
    EXPECT_EQ(c->GetPixel(-1, 0), 0u);
    EXPECT_EQ(c->GetPixelAlpha(0, 9), 0u);
    c->SetPixel(1, 1, kNoColour);
    EXPECT_EQ(c->GetPixelAlpha(1, 1), 0u);
    c->SetPixel(2, 2, 0x00ff00);
    EXPECT_EQ(c->GetPixel(2, 2), 0x00ff00u);
    c->SetPixelAlpha(2, 2, 0.5);
    EXPECT_EQ(c->GetPixelAlpha(2, 2), 127u);
    // Shares outside 0..1 (and NaN) are held to the byte's range.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, uint32_t> shares[] = {{1.5, 255}, {-0.5, 0}, {1e300, 255}, {nan, 0}};
    for (const auto& [share, alpha] : shares) {
        c->SetPixelAlpha(2, 2, share);
        EXPECT_EQ(c->GetPixelAlpha(2, 2), alpha) << share;
    }
    c->Tint(0x0000ff, nan);
    c->SetTextColour(0, -1e300);
    EXPECT_EQ(c->GetFontInfo().opacity, 0u);
}

TEST_F(CanvasTest, ApplyColourKeyClearsTheKeyInEveryRow)
{
    CanvasObject* c = Canvas(3, 5, 0x00ff00);
    c->SetSurfaceKey(0x00ff00);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(Row(c, y), "...");
    EXPECT_EQ(c->GetSurfaceKey(), 0x00ff00u);
}

TEST_F(CanvasTest, LinesSkipTheirLastEndOnSlopes)
{
    CanvasObject* c = Canvas(5, 4, kNoColour);
    c->SetTextColour(0x0000ff);
    c->DrawLine(0, 0, 3, 1);
    EXPECT_EQ(Row(c, 0), "###..");
    EXPECT_EQ(Row(c, 1), ".....");
    c->DrawLine(4, 0, 4, 3);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(c->GetPixelAlpha(4, y), 255u);
}

TEST_F(CanvasTest, RectanglesAreOrderedClampedAndSkippedWhenFlat)
{
    CanvasObject* c = Canvas(6, 5, kNoColour);
    c->SetTextColour(0xffffff);
    c->DrawRect(5, 5, 5, 9, 1);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(Row(c, y), "......");
    c->DrawRect(4, 3, 1, 0, 0);
    EXPECT_EQ(Row(c, 0), ".####.");
    EXPECT_EQ(Row(c, 1), ".#..#.");
    EXPECT_EQ(Row(c, 3), ".####.");
    c->DrawRect(-5, -5, 100, 100, 1);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(Row(c, y), "######");
}

TEST_F(CanvasTest, BordersAndFills)
{
    CanvasObject* c = Canvas(5, 5, kNoColour);
    c->DrawBorder(0x102030, 1);
    EXPECT_EQ(Row(c, 0), "#####");
    EXPECT_EQ(Row(c, 2), "#...#");
    c->SetBackgroundColour(0x000000);
    c->FillRect(1, 1, 9, 3);
    EXPECT_EQ(Row(c, 2), "#####");
    EXPECT_EQ(Row(c, 3), "#...#");
    CanvasObject* d = Canvas(5, 3, kNoColour);
    d->DrawDottedBorder(0x102030);
    EXPECT_EQ(Row(d, 0), "#.#.#");
    EXPECT_EQ(Row(d, 1), ".....");
    EXPECT_EQ(Row(d, 2), "#.#.#");
}

TEST_F(CanvasTest, ResizeResamplesTheSurfaceOnly)
{
    CanvasObject* c = Canvas(100, 100);
    c->Resize(0, 10);
    EXPECT_EQ(c->GetSurfaceWidth(), 100);
    c->Resize(50, 50);
    EXPECT_EQ(c->GetSurfaceWidth(), 50);
    EXPECT_EQ(c->GetSurfaceHeight(), 50);
    EXPECT_EQ(c->GetWidth(), 100.0);
    EXPECT_EQ(c->GetPixels()[50 * 50 - 1], 0xff000000u);
}

TEST_F(CanvasTest, SurfacesOverThePixelBudgetAreRefusedWhole)
{
    testing_support::TempFolder home(true); // the refusal is logged
    // 65535 x 65535 pixels would need 16 GiB: the canvas stays empty instead of
    // allocating that much (or less than its byte size says).
    CanvasObject* huge = Canvas(CanvasObject::kMaxSurfaceSide, CanvasObject::kMaxSurfaceSide);
    EXPECT_EQ(huge->GetSurfaceWidth(), 0);
    EXPECT_EQ(huge->GetPixels(), nullptr);
    huge->FillRect(0, 0, 10, 10);
    huge->SetPixel(0, 0, 0x00ff00);
    EXPECT_EQ(huge->GetPixel(0, 0), 0u);
    // The widest surface still fits at a text's height; growing it past the budget keeps it.
    CanvasObject* wide = Canvas(CanvasObject::kMaxSurfaceSide, 40);
    EXPECT_EQ(wide->GetSurfaceWidth(), CanvasObject::kMaxSurfaceSide);
    EXPECT_EQ(wide->GetFrameInfo().record->byteSize, uint32_t(CanvasObject::kMaxSurfaceSide) * 40 * 4);
    wide->Resize(CanvasObject::kMaxSurfaceSide, CanvasObject::kMaxSurfaceSide);
    EXPECT_EQ(wide->GetSurfaceHeight(), 40);
}

TEST_F(CanvasTest, ColourEffects)
{
    CanvasObject* c = Canvas(2, 1, 0x808080);
    c->SetPixel(1, 0, kNoColour);  // transparent: untouched by effects
    c->Tint(0x0000ff, 1.0);
    EXPECT_EQ(c->GetPixels()[0], 0xfffe0000u);
    EXPECT_EQ(c->GetPixels()[1], 0x00ff00ffu);
    c->Darken();
    EXPECT_EQ(c->GetPixels()[0], 0xff7f0000u);
    c->InvertRect(0, 0, 1, 0);
    EXPECT_EQ(c->GetPixels()[0], 0xff80ffffu);
}

TEST_F(CanvasTest, DrawImageStretchesIntoTheSurface)
{
    // A 1 x 2 source: a green pixel over a blue one.
    TestRecord source(1, 2, {0xff00ff00u, 0xff0000ffu});
    const ImageFrameInfo& info = source.info;
    CanvasObject* c = Canvas(4, 4, kNoColour);
    c->DrawImage(info, 0, 0, 0, 0, 0, 1.0);
    EXPECT_EQ(c->GetPixel(0, 0), 0x00ff00u);
    EXPECT_EQ(c->GetPixel(3, 1), 0x00ff00u);
    EXPECT_EQ(c->GetPixel(0, 2), 0xff0000u);
    EXPECT_EQ(c->GetPixel(3, 3), 0xff0000u);
    ImageFrameInfo empty{};
    c->DrawImage(empty, 0, 0, 0, 0, 0, 1.0);  // nothing
}

TEST_F(CanvasTest, ThreeSlicesCoverTheWholeHeight)
{
    TestRecord top(1, 1, 0x0000ffu), middle(1, 1, 0x00ff00u), bottom(1, 1, 0xff0000u);
    ImageFrameInfo t = top.info, m = middle.info, b = bottom.info;
    CanvasObject* c = Canvas(1, 5, kNoColour);
    c->DrawThreeSliceV(t, m, b);
    EXPECT_EQ(c->GetPixel(0, 0), 0xff0000u);
    EXPECT_EQ(c->GetPixel(0, 2), 0x00ff00u);
    EXPECT_EQ(c->GetPixel(0, 4), 0x0000ffu);
    // Too short for the middle: the halves meet and no row is left empty.
    t.height = 3;
    b.height = 3;
    CanvasObject* s = Canvas(1, 5, kNoColour);
    s->DrawThreeSliceV(t, m, b);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(s->GetPixelAlpha(0, y), 255u) << y;
}

TEST_F(CanvasTest, StretchByHotSpotKeepsTheEndsAndStretchesTheMiddle)
{
    // A 1 x 3 image, red over green over blue, hot spot one row above its centre.
    TestRecord image(1, 3, {0xffff0000u, 0xff00ff00u, 0xff0000ffu});
    ImageRecord& record = image.record;
    record.hotSpotY = -1;
    record.hotSpotX = -1;
    const ImageFrameInfo& info = image.info;
    CanvasObject* c = Canvas(1, 8, kNoColour);
    c->StretchByHotSpotV(info);
    EXPECT_EQ(c->GetPixel(0, 0), 0x0000ffu);
    for (int y = 1; y < 7; ++y)
        EXPECT_EQ(c->GetPixel(0, y), 0x00ff00u) << y;
    EXPECT_EQ(c->GetPixel(0, 7), 0xff0000u);
    // Centred hot spot: no middle rows; the ends are drawn, nothing else.
    record.hotSpotY = 0;
    CanvasObject* d = Canvas(1, 8, kNoColour);
    d->StretchByHotSpotV(info);
    EXPECT_EQ(d->GetPixelAlpha(0, 0), 255u);
    EXPECT_EQ(d->GetPixelAlpha(0, 7), 255u);
    EXPECT_EQ(d->GetPixelAlpha(0, 3), 0u);
}

// The middle comes from the described view only, never from the record's rows past it.
TEST_F(CanvasTest, StretchByHotSpotTakesTheMiddleFromTheViewOnly)
{
    constexpr uint32_t kYellow = 0xffffff00u;
    TestRecord tall(1, 6, {0xffff0000u, 0xff00ff00u, 0xff0000ffu, kYellow, kYellow, kYellow});
    tall.record.hotSpotY = -1;
    ImageFrameInfo view = tall.info;
    view.height = 3; // red, green, blue
    CanvasObject* c = Canvas(1, 8, kNoColour);
    c->StretchByHotSpotV(view);
    // GetPixel answers 0x00BBGGRR.
    EXPECT_EQ(c->GetPixel(0, 0), 0x0000ffu);
    for (int y = 1; y < 7; ++y)
        EXPECT_EQ(c->GetPixel(0, y), 0x00ff00u) << y;
    EXPECT_EQ(c->GetPixel(0, 7), 0xff0000u);

    // Across: a 6 x 1 record seen as its first 3 columns.
    TestRecord wide(6, 1, {0xffff0000u, 0xff00ff00u, 0xff0000ffu, kYellow, kYellow, kYellow});
    wide.record.hotSpotX = -1;
    ImageFrameInfo across = wide.info;
    across.width = 3;
    CanvasObject* h = Canvas(8, 1, kNoColour);
    h->StretchByHotSpotH(across);
    for (int x = 0; x < 8; ++x)
        EXPECT_NE(h->GetPixel(x, 0), 0x00ffffu) << x;
    EXPECT_EQ(h->GetPixel(3, 0), 0x00ff00u);
}

// Rectangles wholly outside the surface touch nothing.
TEST_F(CanvasTest, RectanglesOutsideTheSurfaceChangeNothing)
{
    CanvasObject* c = Canvas(4, 4, 0x00ff00);
    c->Clear();
    c->SetBackgroundColour(0x0000ff);
    const struct {
        int x0, y0, x1, y1;
    } outside[] = {{-10, -10, -1, -1}, {4, 0, 9, 3}, {0, 4, 3, 9}, {100, 100, 120, 120}, {-5, 1, -1, 2}};
    for (const auto& r : outside) {
        c->FillRect(r.x0, r.y0, r.x1, r.y1);
        c->InvertRect(r.x0 + 1, r.y0 + 1, r.x1, r.y1);
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c->GetPixel(x, y), 0x00ff00u) << x << "," << y;
}

// Alpha is held to 0..1 and NaN counts as 0.
TEST_F(CanvasTest, SetPixelAlphaHoldsAlphaToItsRange)
{
    CanvasObject* c = Canvas(2, 1, 0);
    const struct {
        double alpha;
        uint32_t stored;
    } cases[] = {{2.0, 255}, {1.0, 255}, {0.5, 127}, {0.0, 0}, {-0.5, 0}, {std::nan(""), 0}, {1e300, 255}};
    for (const auto& k : cases) {
        c->SetPixelAlpha(0, 0, k.alpha);
        EXPECT_EQ(c->GetPixelAlpha(0, 0), k.stored) << k.alpha;
    }
}

TEST_F(CanvasTest, RemovingACanvasHandsItsRecordToThePaintModule)
{
    CanvasObject* c = Canvas(8, 8);
    module->RemoveObject(c->GetId());
    EXPECT_EQ(releasedRecords, 1);
    // A canvas never attached frees its own record.
    CanvasObject loose;
    loose.Create(3, 3, 0, nullptr);
}

}  // namespace
}  // namespace objects_test

namespace objects_test {
namespace {

class CanvasTextTest : public SceneTest {
protected:
    std::string DrawnText()
    {
        std::string s;
        for (const auto& c : glyphs->Drawn())
            s += c.bytes;
        return s;
    }
};

TEST_F(CanvasTextTest, DrawTextPaintsWithTheCanvasStyleAndRestoresTheRenderers)
{
    CanvasObject* c = module->CreateCanvas(40, 20, kNoColour, root);
    c->SetFont(10, 700, "SomeFace");
    c->SetTextColour(0x0000ff, 0.5);
    EXPECT_EQ(c->GetFontInfo().opacity, 127u);
    c->DrawText(0, 0, "AB");
    EXPECT_EQ(DrawnText(), "AB");
    EXPECT_EQ(glyphs->Drawn()[0].font.size, 10);
    bool painted = false;
    for (int i = 0; i < 40 * 20; ++i)
        painted = painted || (c->GetPixels()[i] >> 24) != 0;
    EXPECT_TRUE(painted);
    FontInfo renderers{};
    module->GetTextRenderer()->GetFont(renderers);
    EXPECT_NE(renderers.size, 10);
}

TEST_F(CanvasTextTest, LinesThatDoNotFitEndInDots)
{
    // Size 10: a one-byte character advances 5; six fit in 30 pixels; one line fits.
    CanvasObject* c = module->CreateCanvas(30, 12, kNoColour, root);
    c->SetFont(10, 400, nullptr);
    c->DrawTextLines("abcdefghij", 0);
    EXPECT_EQ(DrawnText(), "abc...");
    glyphs->ClearDrawn();
    // Two lines fit in a taller canvas.
    CanvasObject* tall = module->CreateCanvas(30, 40, kNoColour, root);
    tall->SetFont(10, 400, nullptr);
    tall->DrawTextLines("abcdefghij", 0);
    EXPECT_EQ(DrawnText(), "abcdefghij");
}

TEST_F(CanvasTextTest, DotsNeverCutATwoByteCharacter)
{
    // "x" then two-byte characters: the third-last byte is a trail byte.
    CanvasObject* c = module->CreateCanvas(30, 12, kNoColour, root);
    c->SetFont(10, 400, nullptr);
    const char text[] = {'x', '\xb0', '\xa1', '\xb0', '\xa2', '\xb0', '\xa3', 0};
    c->DrawTextLines(text, 0);  // x (5) + two characters (10 each) fit; the third does not
    EXPECT_EQ(DrawnText(), std::string("x\xb0\xa1.."));
}

TEST_F(CanvasTextTest, FitTextChoosesTheStyleAndDraws)
{
    CanvasObject* c = module->CreateCanvas(80, 30, kNoColour, root);
    c->FitText("OK", 0, 0, 0);
    EXPECT_EQ(DrawnText(), "OK");
    EXPECT_GT(c->GetFontInfo().size, 0);
}

TEST_F(CanvasTextTest, TooNarrowForOneCharacterDrawsNothing)
{
    CanvasObject* c = module->CreateCanvas(3, 40, kNoColour, root);
    c->SetFont(10, 400, nullptr);
    c->DrawTextLines("abc", 0);
    EXPECT_EQ(DrawnText(), "");
}

// A fuzzed caption: margin tags wider than the canvas and spacing that walks the pen
// backwards left a line that took no byte, laid out again for ever. It ends now.
TEST_F(CanvasTextTest, ALineThatTakesNothingEndsTheText)
{
    CanvasObject* c = module->CreateCanvas(18, 8, kNoColour, root);
    c->SetFont(1, 400, nullptr);
    c->SetSpacing(-6, 0);
    const std::string text("\x07<<<<><leftmargin=222\x07<<<<><<<<></leftmargin=222\x07<<\x02\x00\x02\x1e", 54);
    c->FitText(text.c_str(), 1, 0, 5);
    c->DrawText(-10, 0, text.c_str());
    EXPECT_EQ(c->GetWidth(), 18.0);
}

TEST_F(CanvasTextTest, FitHeightToTextSizesObjectAndSurface)
{
    CanvasObject* c = module->CreateCanvas(30, 10, kNoColour, root);
    c->SetFont(10, 400, nullptr);
    const int h = c->FitHeightToText("abcdefghijklmnop", 30);
    EXPECT_GT(h, 10);
    EXPECT_EQ(c->GetHeight(), static_cast<double>(h));
    EXPECT_EQ(c->GetSurfaceHeight(), h);
    EXPECT_EQ(c->MeasureTextHeight(nullptr, 30), 0);
}

}  // namespace
}  // namespace objects_test
