/*
 * Checks what the box paints by reading pixels back from its canvases. TestBox counts the redraws,
 * which are either gathered until a later frame or, with RTB_REDRAW_NOW, done at once. Redraw(1)
 * may reuse glyphs already drawn and Redraw(0) draws everything anew, so the cache tests compare
 * the pixels of both. Inline objects are not painted but placed as children of the background
 * canvas.
 */
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

TEST_F(RichTextBoxTest, RedrawsAreCoalescedIntoOne)
{
    TestBox* box = NewBox(100, 60);
    Frame();
    // The count is taken after a frame, so redraws caused by creating the box don't count.
    const int before = box->redraws;
    for (int i = 0; i < 10; ++i)
        box->AddText("a");
    EXPECT_TRUE(box->IsRedrawPending());
    EXPECT_EQ(box->redraws, before);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(box->redraws, before + 1);
    EXPECT_FALSE(box->IsRedrawPending());
}

TEST_F(RichTextBoxTest, RedrawNowServesEveryRequestAtOnce)
{
    TestBox* box = NewBox(100, 60, RTB_REDRAW_NOW);
    const int before = box->redraws;
    box->AddText("a");
    box->AddText("b");
    EXPECT_EQ(box->redraws, before + 2);
    EXPECT_EQ(box->GetLastRedrawTime(), static_cast<int>(actor->GetTime()));
}

TEST_F(RichTextBoxTest, GlyphsLandInTheirCells)
{
    TestBox* box = NewBox(40, 40, RTB_REDRAW_NOW);
    // Colours are 0x00BBGGRR, so 255 is red and 65280 (0xFF00) is green. The headless font fills
    // whole cells, 7 by 14 for 'a', so the checks can probe the corners and the pixels just
    // outside.
    box->AddText("<c=255>a <c=65280>\xC4\xE3\nb");
    // 'a' red over x 0..6, the blank untouched, the two-byte character green over 14..27.
    EXPECT_EQ(Pixel(box, 0, 0), 0x0000FFu);
    EXPECT_EQ(Pixel(box, 6, 13), 0x0000FFu);
    EXPECT_NE(Pixel(box, 7, 5), 0x0000FFu);
    EXPECT_NE(Pixel(box, 10, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(box, 14, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(box, 27, 13), 0x00FF00u);
    EXPECT_NE(Pixel(box, 28, 5), 0x00FF00u);
    // 'b' on the second line, at 16, still green.
    EXPECT_EQ(Pixel(box, 0, 16), 0x00FF00u);
    EXPECT_EQ(Pixel(box, 6, 29), 0x00FF00u);
    EXPECT_NE(Pixel(box, 0, 15), 0x00FF00u);
    EXPECT_NE(Pixel(box, 0, 30), 0x00FF00u);
}

TEST_F(RichTextBoxTest, NodeFlagsChooseTheFont)
{
    TestBox* box = NewBox(100, 60, RTB_REDRAW_NOW);
    box->AddText("<e=b>a");
    // The canvas keeps the font of the node drawn last, which is what this reads; it needs the
    // immediate redraw.
    EXPECT_EQ(box->GetTextCanvas()->GetFontInfo().weight, 700);
    box->AddText("<e=i,e=u>b");
    FontInfo font = box->GetTextCanvas()->GetFontInfo();
    // Bold from the first AddText does not carry over to the second.
    EXPECT_EQ(font.weight, 400);
    EXPECT_EQ(font.italic, 1u);
    EXPECT_EQ(font.underline, 1u);
    EXPECT_EQ(font.size, 14);
}

TEST_F(RichTextBoxTest, PasswordBoxesDrawStarsInTheUsualCells)
{
    TestBox* box = NewBox(100, 60, RTB_REDRAW_NOW | RTB_PASSWORD);
    box->AddText("a\xC4\xE3");
    const auto nodes = box->Nodes();
    EXPECT_EQ(nodes[1]->x, 7);
    EXPECT_EQ(nodes[1]->width, 14);
    // The cell spans x 7 to 20, so its last column is filled only if the second star is drawn.
    EXPECT_EQ(Pixel(box, 20, 5), 0x010101u);  // "**" fills the two-byte cell
}

TEST_F(RichTextBoxTest, ScrollingByAFewPixelsReusesTheDrawnGlyphs)
{
    TestBox* box = NewBox(40, 40);
    box->AddText("<c=255>ab\n<c=65280>cd\n<c=16711680>ef\ngh");
    box->Redraw(1);
    // This writes the offsets without asking for a redraw. The next Redraw(1) must shift the old
    // glyphs by 5 rows and still match a full redraw.
    box->SetScroll(0, 5);
    box->Redraw(1);
    const auto cached = Pixels(box);
    box->Redraw(0);
    EXPECT_EQ(cached, Pixels(box));
    EXPECT_EQ(Pixel(box, 0, 0), 0x0000FFu);   // the first line, 5 rows up
    EXPECT_EQ(Pixel(box, 0, 11), 0x00FF00u);  // the second line at 16 - 5
}

TEST_F(RichTextBoxTest, CacheIsNotUsedAfterALayoutThatMovesNodes)
{
    TestBox* box = NewBox(40, 40, RTB_EDIT);
    box->AddText("<c=255>abc");
    box->Redraw(1);
    // New text goes in before the caret node, so X pushes "abc" right by 7. Reusing the old glyphs
    // would leave red at x 0.
    box->SetCaretNode(box->Nodes()[0]);
    box->AddText("<c=65280>X");
    box->Redraw(1);
    EXPECT_EQ(Pixel(box, 0, 5), 0x00FF00u);
    EXPECT_EQ(Pixel(box, 7, 5), 0x0000FFu);

    // A line that a taller picture re-aligns is drawn afresh, not from the cache.
    RegisterImage("tall", 6, 30);
    TestBox* plain = NewBox(40, 40);
    plain->AddText("<c=255>ab");
    plain->Redraw(1);
    plain->AddText("<z=tall>");
    plain->Redraw(1);
    const auto cached = Pixels(plain);
    plain->Redraw(0);
    EXPECT_EQ(cached, Pixels(plain));
    EXPECT_EQ(Pixel(plain, 0, 16), 0x0000FFu);  // 'a' now sits on the bottom at 30 - 14
    EXPECT_NE(Pixel(plain, 0, 5), 0x0000FFu);
}

TEST_F(RichTextBoxTest, InlineObjectsArePlacedOverTheTextAndDroppedWhenOutOfView)
{
    RegisterImage("pic", 10, 12);
    TestBox* box = NewBox(40, 30, RTB_REDRAW_NOW);
    box->AddText("ab<z=pic>");
    RichTextNode* node = box->Nodes()[2];
    auto* object = dynamic_cast<RichInlineObject*>(actor->FindObjectById(node->ObjectId()));
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(box->GetPlacedObjects().size(), 1u);
    EXPECT_EQ(object->IsShown(), 1);
    EXPECT_NE(box->GetBackgroundCanvas()->HasChild(object->GetId()), 0);
    // Object positions are centres: two characters of 7 put the left edge at 14, plus half the
    // width of 10. The height of 12 adds 6 in the same way.
    EXPECT_DOUBLE_EQ(object->GetX(), 14 + 5);
    EXPECT_DOUBLE_EQ(object->GetY(), node->y + 6);
    // The qualified call reads the base class's depth, bypassing any override.
    EXPECT_DOUBLE_EQ(object->EngineObject::GetDepth(), box->GetTextCanvas()->GetDepth() + 0.001);

    box->AddText("\n1\n2\n3");
    box->SetScroll(0, 40);
    box->Redraw(1);
    // Out of view the object is hidden and detached but not destroyed, so the pointer stays
    // usable.
    EXPECT_EQ(object->IsShown(), 0);
    EXPECT_EQ(box->GetBackgroundCanvas()->HasChild(object->GetId()), 0);
    EXPECT_TRUE(box->GetPlacedObjects().empty());
}

TEST_F(RichTextBoxTest, BackgroundColourOrPicture)
{
    RegisterImage("back", 4, 4, {0x336699});
    TestBox* box = NewBox(20, 20);
    box->SetBackgroundImage("back");
    EXPECT_TRUE(box->GetStyleFlags() & RTB_BACK_IMAGE);
    // Image colours are 0xRRGGBB and canvas pixels 0x00BBGGRR, so 0x336699 reads back with its
    // bytes reversed. The 4 by 4 picture reaches pixel 19 only when stretched.
    EXPECT_EQ(box->GetBackgroundCanvas()->GetPixel(19, 19) & 0xFFFFFF, 0x996633u);  // stretched
    box->SetBackgroundColour(0x0000FF);
    EXPECT_FALSE(box->GetStyleFlags() & RTB_BACK_IMAGE);
    EXPECT_TRUE(box->GetStyleFlags() & RTB_BACK_COLOUR);
    EXPECT_EQ(box->GetBackgroundCanvas()->GetPixel(19, 19) & 0xFFFFFF, 0x0000FFu);
    box->SetBackgroundSize(30, 10);
    EXPECT_EQ(box->GetBackgroundCanvas()->GetSurfaceWidth(), 30);
}

}  // namespace
}  // namespace rich_text_test
