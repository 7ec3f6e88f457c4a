/*
 * Checks TextRenderer's layout, tags, blending, glyph cache and lock with a rasterizer that draws
 * glyphs as filled boxes, so positions can be read from the inked pixels. A letter's box is half
 * the font size wide and a two-byte character's the full size. Most drawing cases go through the
 * fixture's Render, which starts from a transparent target, sets the style, and then leaves both
 * the pixels and the rasterizer's record of drawn glyphs for inspection. The renderer keeps its
 * style and its cached glyphs between calls, so a case that needs a known style has to call
 * SetFont first.
 */
#include "engine/text/TextRenderer.h"

#include "platform/MessageBox.h"
#include "platform/headless/BoxGlyphRasterizer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::BoxGlyphRasterizer;

// The baseline from which the cases change single fields. The colour holds red in its low byte, so
// 0x0000C8 is red 200, while target pixels are ARGB with red in bits 16 to 23.
FontInfo Style(int size)
{
    FontInfo style{};
    std::strcpy(style.faceName, "宋体");
    style.colour = 0xFFFFFF;
    style.size = size;
    style.weight = 400;
    style.wrap = 1;
    style.opacity = 255;
    return style;
}

class TextRendererTest : public ::testing::Test {
protected:
    TextRendererTest()
    {
        auto box = std::make_unique<BoxGlyphRasterizer>();
        // The plain pointer is taken before the move, because the renderer owns the rasterizer
        // afterwards. It stays valid only as long as renderer_ keeps that object.
        box_ = box.get();
        renderer_ = std::make_unique<TextRenderer>(std::move(box));
    }

    // SetFont also undoes whatever style the tags of an earlier text left behind. The record is
    // cleared after it, so Drawn() holds just the glyphs this RenderText asked for.
    void Render(const FontInfo& style, int width, int height, int x, int y, std::string_view text)
    {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<size_t>(width) * height, 0);
        renderer_->SetFont(style);
        box_->ClearDrawn();
        renderer_->RenderText(pixels_.data(), width, height, x, y, text);
    }

    // There is no range check: an x of width_ or more reads from a following row, or past the end
    // on the last one.
    uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Alpha alone decides, which works because Render starts from pixels of 0; black text would
    // count as ink as well.
    bool Ink(int x, int y) const { return (At(x, y) >> 24) != 0; }

    // The inked rows of a column, as [first, last]; (-1, -1) when there is none.
    std::pair<int, int> InkRows(int x) const
    {
        // Only the outermost hits are kept, so a blank gap between them goes unnoticed. Cases that
        // care about a gap test the rows one by one.
        int first = -1;
        int last = -1;
        for (int y = 0; y < height_; ++y) {
            if (Ink(x, y)) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return {first, last};
    }
    // The inked columns of a row, as [first, last].
    std::pair<int, int> InkColumns(int y) const
    {
        int first = -1;
        int last = -1;
        for (int x = 0; x < width_; ++x) {
            if (Ink(x, y)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        return {first, last};
    }

    BoxGlyphRasterizer* box_ = nullptr;
    std::unique_ptr<TextRenderer> renderer_;
    std::vector<uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

TEST_F(TextRendererTest, MeasureTextOfTwoLettersIsTheSizeWideAndHigh)
{
    renderer_->SetFont(Style(12));
    int width = 0;
    int height = 0;
    // The start position is part of the result: the two letters take 6 each, and 3 and 4 are added
    // to width and height.
    renderer_->MeasureText(3, 4, "ab", width, height);
    EXPECT_EQ(width, 3 + 12);
    EXPECT_EQ(height, 4 + 12);

    renderer_->MeasureText(0, 0, "汉字a", width, height);
    EXPECT_EQ(width, 12 + 12 + 6);
    EXPECT_EQ(height, 12);
    // Spacing before every character but a line's first; twice for two-byte ones.
    FontInfo spaced = Style(12);
    spaced.charSpacing = 3;
    renderer_->SetFont(spaced);
    renderer_->MeasureText(0, 0, "a汉b", width, height);
    // 6 for a, then 2 * 3 + 12 for the two-byte character, then 3 + 6 for b: 33.
    EXPECT_EQ(width, 6 + 6 + 12 + 3 + 6);
}

TEST_F(TextRendererTest, WrapBreaksBeforeTheRightMarginAndNeverSplitsATwoByteCharacter)
{
    FontInfo style = Style(10);
    style.rightMargin = 5;
    Render(style, 50, 40, 0, 0, "汉字汉字汉字");
    // 40 + 10 passes 50 - 5: four characters per line.
    EXPECT_EQ(InkColumns(0), std::make_pair(0, 39));
    // Row 9 is the last of the first line and row 10 the first of the second, which holds the two
    // characters left over.
    EXPECT_EQ(InkColumns(9), std::make_pair(0, 39));
    EXPECT_EQ(InkColumns(10), std::make_pair(0, 19));
    EXPECT_EQ(InkRows(0), std::make_pair(0, 19));
    ASSERT_EQ(box_->Drawn().size(), 6u);
    // Six records of two bytes with a full cell show that lead and trail bytes reach the
    // rasterizer together.
    for (const auto& drawn : box_->Drawn()) {
        EXPECT_EQ(drawn.bytes.size(), 2u);
        EXPECT_EQ(drawn.cellWidth, 10);
    }

    // An odd pen position: the two-byte character goes whole to the next line.
    Render(Style(10), 20, 30, 0, 0, "aaa汉");
    EXPECT_EQ(InkColumns(0), std::make_pair(0, 14));
    EXPECT_EQ(InkColumns(10), std::make_pair(0, 9));
    EXPECT_EQ(box_->Drawn().back().bytes, "汉");
}

TEST_F(TextRendererTest, MixedSizesSitOnTheLineBottomAndTheNextLineStartsBelowTheTallest)
{
    FontInfo style = Style(10);
    style.rowSpacing = 2;
    Render(style, 100, 60, 0, 5, "a<size=20>b</size>c\nd");
    // a: size 10, bottom at 5 + 20; d: the next line's top is 25 + 2, its height the size
    // in force.
    for (const auto& [row, ink] : {std::pair{14, false},
                                   {15, true},
                                   {24, true},
                                   {25, false},
                                   {26, false},
                                   {27, true},
                                   {36, true},
                                   {37, false}}) {
        EXPECT_EQ(Ink(0, row), ink) << row;
    }
    EXPECT_EQ(InkRows(5), std::make_pair(5, 24));   // b: size 20
    EXPECT_EQ(InkRows(15), std::make_pair(15, 24)); // c
    // Row 20 crosses all three glyphs of the first line: a in columns 0 to 4, b in 5 to 14, c in
    // 15 to 19.
    EXPECT_EQ(InkColumns(20), std::make_pair(0, 19));
    // Column 1 goes through a and d, so the range spans both lines and hides the two spacing rows
    // tested above.
    EXPECT_EQ(InkRows(1), std::make_pair(15, 36));
    // The second line's top, 27, plus its height of 10.
    EXPECT_EQ(renderer_->FinalBottom(), 37);
}

TEST_F(TextRendererTest, ColourTagsNestOnePreviousColour)
{
    FontInfo style = Style(10);
    style.colour = 0xFF0000; // blue
    // Numbers in colour tags are decimal with red lowest: 255 is red and 65280, which is 0x00FF00,
    // is green. The rgb tag lists red, green, blue in that order.
    Render(style, 100, 20, 0, 0, "<color=255>a<c=65280>b</color>c</color>d<rgb=1,2,3>e");
    constexpr uint32_t kRed = 0xFFFF0000;
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(5, 0), 0xFF00FF00u);
    EXPECT_EQ(At(10, 0), kRed); // back to the first tag's colour
    EXPECT_EQ(At(15, 0), kRed); // not to the text's own colour
    EXPECT_EQ(At(20, 0), 0xFF010203u);
    // Bytes over 255 wrap; a list of other than three numbers is no tag.
    int width = 0;
    int height = 0;
    renderer_->MeasureText(0, 0, "<rgb=1,2>", width, height);
    // The refused tag is measured as its nine characters, at 5 each.
    EXPECT_EQ(width, 9 * 5);
}

TEST_F(TextRendererTest, WeightAndStyleTags)
{
    Render(Style(10), 200, 40, 0, 0,
           "<bold>a<bold=600>b</bold>c<italic><underline>d<bold>e<size=20>f<fontname=\"黑体\">g</fontname>h");
    const auto& drawn = box_->Drawn();
    ASSERT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn[0].font.weight, 700);
    EXPECT_EQ(drawn[1].font.weight, 600);
    // A closing bold tag gives 400 even inside an outer bold: c does not go back to 700.
    EXPECT_EQ(drawn[2].font.weight, 400);
    EXPECT_TRUE(drawn[3].font.italic);
    EXPECT_TRUE(drawn[3].font.underline);
    EXPECT_FALSE(drawn[4].font.italic); // bold makes a plain face
    EXPECT_EQ(drawn[5].font.weight, 700);
    EXPECT_EQ(drawn[5].font.size, 20);
    // The bold before e cleared the underline along with the italics, and the size tag did not
    // bring it back.
    EXPECT_FALSE(drawn[5].font.underline);
    EXPECT_EQ(drawn[6].font.face, "黑体");
    EXPECT_EQ(drawn[7].font.face, "宋体");
    // The style the text's tags left stays in force.
    FontInfo after{};
    // The bold before e and the size tag are never closed, so their values are what remains; the
    // closed fontname tag has given the face back.
    renderer_->GetFont(after);
    EXPECT_EQ(after.size, 20);
    EXPECT_EQ(after.weight, 700);
}

TEST_F(TextRendererTest, BreakStartsTheNextLineAtTheLeftMargin)
{
    FontInfo style = Style(10);
    style.leftMargin = 3;
    Render(style, 100, 40, 0, 0, "ab<break>cd");
    EXPECT_EQ(InkColumns(0), std::make_pair(3, 12));
    EXPECT_EQ(InkColumns(10), std::make_pair(3, 12));
    // Column 3 is inked on both lines without a gap, as the row spacing is 0: 10 + 10 rows.
    EXPECT_EQ(InkRows(3), std::make_pair(0, 19));
}

TEST_F(TextRendererTest, TagsThatAreRefusedAreDrawnAsText)
{
    renderer_->SetFont(Style(10));
    // A refused tag counts 5 per character, angle brackets included. A tag is taken when its first
    // item is known, even if a later one is not: size=14;foo=1 leaves only x, 7 wide, while
    // foo=1;size=14 is drawn whole. The padded cases bracket the length limit: 247 characters
    // between the brackets are accepted, 257 are not.
    struct Case {
        std::string text;
        int width; // measured width at half advance 5
    };
    const std::string farClose = "<" + std::string(300, 'a') + ">";
    const Case cases[] = {
        {"<foo>x", 6 * 5},
        {"<>x", 3 * 5},
        {"< >x", 4 * 5},
        {"<x", 2 * 5},
        {"<//>x", 5},
        {"<script:alert>x", 5},
        {"<size=14;foo=1>x", 7},
        {"<foo=1;size=14>x", 16 * 5},
        {"<" + std::string(240, ' ') + "size=20>x", 10},
        {"<" + std::string(250, ' ') + "size=20>x", 260 * 5},
        {farClose, 302 * 5},
    };
    for (const Case& c : cases) {
        // Needed in each pass: an accepted size tag stays in force after measuring and would
        // change the widths of the cases that follow.
        renderer_->SetFont(Style(10));
        int width = 0;
        int height = 0;
        renderer_->MeasureText(0, 0, c.text, width, height);
        EXPECT_EQ(width, c.width) << c.text.substr(0, 20);
    }
    renderer_->SetFont(Style(10));
    // ParseTag gets the text between the brackets and its length, 17 here. A result other than 0
    // means the tag was accepted, and both items have then taken effect.
    EXPECT_NE(renderer_->ParseTag("size=14;color=255", 17), 0);
    FontInfo style{};
    renderer_->GetFont(style);
    EXPECT_EQ(style.size, 14);
    EXPECT_EQ(style.colour, 255u);
    // Tag lengths are bounded.
    const std::string huge(1000, 'a');
    EXPECT_EQ(renderer_->ParseTag(huge.c_str(), 1000), 0);
    EXPECT_EQ(renderer_->ParseTag("size=1", 0), 0);
}

TEST_F(TextRendererTest, ALoneLeadByteAtTheEndIsOneCharacter)
{
    renderer_->SetFont(Style(10));
    // Exactly sized, so a read past the end would show under the sanitizers.
    const std::vector<char> bytes = {'a', '\xC4'};
    int width = 0;
    int height = 0;
    renderer_->MeasureText(0, 0, std::string_view(bytes.data(), bytes.size()), width, height);
    // The lone byte takes half a cell like a letter: 5 + 5.
    EXPECT_EQ(width, 10);
    Render(Style(10), 30, 20, 0, 0, std::string_view(bytes.data(), bytes.size()));
    ASSERT_EQ(box_->Drawn().size(), 2u);
    EXPECT_EQ(box_->Drawn()[1].bytes, "\xC4");
}

TEST_F(TextRendererTest, WrapOffOrNoRoomBelowEndsTheTextAndRestoresItsStyle)
{
    FontInfo noWrap = Style(10);
    noWrap.wrap = 0;
    // The line in progress was only measured: nothing is drawn.
    Render(noWrap, 20, 20, 0, 0, "ab<size=12>cdef");
    EXPECT_TRUE(box_->Drawn().empty());
    FontInfo after{};
    renderer_->GetFont(after);
    EXPECT_EQ(after.size, 10);

    // Drawing pass: a break whose next line would end below the target ends the text.
    // The second line is drawn (0 + 10 + 10 <= 25), the third not (10 + 10 + 10 > 25).
    Render(Style(10), 20, 25, 0, 0, "aaaabbbbcccc");
    EXPECT_EQ(InkColumns(19), std::make_pair(0, 19));
    EXPECT_EQ(InkColumns(20), std::make_pair(-1, -1));
    EXPECT_EQ(box_->Drawn().size(), 8u);
}

TEST_F(TextRendererTest, ACharacterWiderThanEveryLineEndsTheText)
{
    FontInfo style = Style(16);
    style.rightMargin = 10;
    renderer_->SetFont(style);
    // The usable width is 20 - 10 = 10 and the character needs 16. A break cannot help because the
    // next line is no wider, so the text has to end here or the loop would go on breaking. The
    // height reported is 1, not 0.
    EXPECT_EQ(renderer_->MeasureHeight(20, "汉字"), 1);
    Render(style, 20, 200, 0, 0, "汉字");
    EXPECT_TRUE(box_->Drawn().empty());
}

TEST_F(TextRendererTest, GlyphsBlendOverOpaquePixelsAndPaintTransparentOnes)
{
    FontInfo style = Style(10);
    style.colour = 0x0000C8; // red 200
    style.opacity = 128;
    // Set by hand because Render would clear the pixel that is prepared here as the background.
    width_ = 20;
    height_ = 10;
    pixels_.assign(200, 0);
    pixels_[0] = 0x80000064; // alpha 128, blue 100
    renderer_->SetFont(style);
    renderer_->RenderText(pixels_.data(), 20, 10, 0, 0, "a");
    // 255 * 128 / 256 = 127, so blue becomes 100 * 128 >> 8 = 50 and red 200 * 127 >> 8 = 99.
    const uint32_t coverage = 255 * 128 / 256;
    const uint32_t blue = (0 * coverage + 100 * (255 - coverage)) >> 8;
    const uint32_t red = (200 * coverage) >> 8;
    // The pixel that already had alpha keeps its 128; only the colour channels are mixed.
    EXPECT_EQ(pixels_[0], (128u << 24) | (red << 16) | blue);
    // A pixel with alpha 0 has nothing to mix with: it takes the full red of 200, and the coverage
    // becomes its alpha.
    EXPECT_EQ(pixels_[1], (coverage << 24) | (200u << 16));
    EXPECT_EQ(pixels_[5], 0u);
}

TEST_F(TextRendererTest, SizeOf300OrMoreDrawsAndMeasuresNothing)
{
    Render(Style(300), 400, 400, 0, 0, "a");
    EXPECT_TRUE(box_->Drawn().empty());
    // The -1 shows that both results are written. The width drops to 0 without the start of 5,
    // while the height still carries the start of 7.
    int width = -1;
    int height = -1;
    renderer_->MeasureText(5, 7, "abc", width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 7);
}

TEST_F(TextRendererTest, FontIsMadeOnlyWhenItsLooksChange)
{
    renderer_->SetFont(Style(10));
    const int made = box_->FontsMade();
    FontInfo recoloured = Style(10);
    recoloured.colour = 0x123456;
    recoloured.charSpacing = 4;
    renderer_->SetFont(recoloured);
    // Colour and spacing are applied when glyphs are placed, so changing them must not cost a new
    // font; italics change the glyph shapes.
    EXPECT_EQ(box_->FontsMade(), made);
    recoloured.italic = 1;
    renderer_->SetFont(recoloured);
    EXPECT_EQ(box_->FontsMade(), made + 1);
    // Sizes are capped at the surface's height.
    renderer_->SetFont(Style(10));
    // The tag is accepted and its value cut from 900 to 300, a size at which the case above draws
    // nothing.
    EXPECT_NE(renderer_->ParseTag("size=900", 8), 0);
    FontInfo style{};
    renderer_->GetFont(style);
    EXPECT_EQ(style.size, 300);
}

TEST_F(TextRendererTest, GlyphsDrawnAgainComeFromTheCacheWithTheSamePixels)
{
    FontInfo style = Style(12);
    style.opacity = 200;
    std::vector<uint32_t> uncached;
    // The pass without the cache has to run first, as its pixels are the reference for the
    // comparisons below.
    for (bool cache : {false, true}) {
        box_->SetAllowsGlyphCache(cache);
        Render(style, 200, 40, 3, 2, "汉字 ab<bold>汉</bold>字");
        if (!cache) {
            uncached = pixels_;
            EXPECT_EQ(box_->Drawn().size(), 6u);  // every character but the space
        }
    }
    // Kept: 汉 字 a b, then 汉 in bold; the plain 字 comes from the cache.
    EXPECT_EQ(box_->Drawn().size(), 5u);
    EXPECT_EQ(pixels_, uncached);
    const size_t rasterised = renderer_->RasterisedGlyphs();

    // The same text again: nothing is rasterised, nothing differs.
    Render(style, 200, 40, 3, 2, "汉字 ab<bold>汉</bold>字");
    EXPECT_TRUE(box_->Drawn().empty());
    // The counter runs on over the renderer's life and is not reset per text, so an unchanged
    // value proves that no glyph was made.
    EXPECT_EQ(renderer_->RasterisedGlyphs(), rasterised);
    EXPECT_EQ(pixels_, uncached);

    // Another colour composites the kept glyphs; another size or face rasterises anew.
    FontInfo red = style;
    red.colour = 0x0000FF;
    Render(red, 200, 40, 3, 2, "汉字");
    EXPECT_TRUE(box_->Drawn().empty());
    FontInfo hei = Style(12);
    std::strcpy(hei.faceName, "黑体");
    // Both entries use the same character as before, so the single new glyph in each pass comes
    // from the size or the face being part of what a cached glyph is found by.
    for (const FontInfo& other : {Style(13), hei}) {
        Render(other, 200, 40, 3, 2, "汉");
        ASSERT_EQ(box_->Drawn().size(), 1u);
        EXPECT_EQ(box_->Drawn()[0].font, box_->CurrentFont());
    }
    EXPECT_GT(renderer_->CachedGlyphs(), 5u);
    renderer_->ClearGlyphCache();
    EXPECT_EQ(renderer_->CachedGlyphs(), 0u);
}

TEST(TextRendererWithoutSurface, LogsShowsTheErrorAndDrawsNothing)
{
    testing_support::TempFolder folder(true);
    std::vector<platform::MessageBoxText> boxes;
    // The handler refers to the local list, so the previous one is put back as soon as the
    // constructor, which reports the error, has run.
    auto previous =
        platform::SetMessageBoxHandler([&](const platform::MessageBoxText& box) { boxes.push_back(box); });
    TextRenderer renderer(nullptr);
    platform::SetMessageBoxHandler(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("字体创建"), std::string::npos);
    EXPECT_FALSE(renderer.HasSurface());

    renderer.SetFont(Style(10));
    std::vector<uint32_t> pixels(400, 0);
    renderer.RenderText(pixels.data(), 20, 20, 0, 0, "ab");
    EXPECT_EQ(pixels, std::vector<uint32_t>(400, 0));
    int width = 0;
    int height = 0;
    renderer.MeasureText(0, 0, "ab", width, height);
    // Measuring needs only the style, not a surface: two letters at 5 each.
    EXPECT_EQ(width, 10);
}

TEST(TextRendererLock, OnlyTheHolderReleasesAndOthersWaitForIt)
{
    TextRenderer renderer(std::make_unique<BoxGlyphRasterizer>());
    renderer.Lock();
    std::latch released(1); // the other thread's Unlock has returned
    std::atomic<bool> holding{true};
    // Starts as true so that the check at the end fails unless the other thread has stored false.
    // It needs no atomic, being read only after join.
    bool sawHolder = true;
    std::thread other([&] {
        EXPECT_FALSE(renderer.IsLockedByCurrentThread());
        renderer.Unlock(); // does not hold it: ignored
        released.count_down();
        renderer.Lock(); // waits for the holder
        sawHolder = holding.load();
        renderer.Unlock();
    });
    // Without this wait the next check could run before the other thread's Unlock and prove
    // nothing. The checks up to join are EXPECTs, because returning with the thread unjoined would
    // terminate the program.
    released.wait();
    EXPECT_TRUE(renderer.IsLockedByCurrentThread()); // still ours
#ifdef NDEBUG
    testing_support::TempFolder folder(true);
    renderer.Lock(); // nested: logged, no deadlock
    // Ends the nested Lock only; the outer hold is still there afterwards.
    renderer.Unlock();
    EXPECT_TRUE(renderer.IsLockedByCurrentThread());
#endif
    // Must come before Unlock: the other thread may get the lock at once, and would then read true
    // although the lock had been released.
    holding = false;
    renderer.Unlock();
    other.join();
    EXPECT_FALSE(sawHolder); // the other thread only got it after the holder's release
    EXPECT_FALSE(renderer.IsLockedByCurrentThread());
    renderer.Unlock(); // not held: ignored
    renderer.Lock();
    EXPECT_TRUE(renderer.IsLockedByCurrentThread());
    renderer.Unlock();
}

#ifndef NDEBUG
// The nested Lock aborts only without NDEBUG. EXPECT_DEATH runs the block in a child process and
// looks for the word in its error output, so the renderer in this process is never locked.
TEST(TextRendererLockDeathTest, NestedLockStopsDebugBuilds)
{
    TextRenderer renderer(std::make_unique<BoxGlyphRasterizer>());
    EXPECT_DEATH(
        {
            renderer.Lock();
            renderer.Lock();
        },
        "nested");
}
#endif

} // namespace
