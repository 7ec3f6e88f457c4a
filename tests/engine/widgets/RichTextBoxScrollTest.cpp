/*
 * Drives a box's scroll position through its scroll calls, its messages and appended text, and
 * compares it with positions worked out from the line metrics. A line is 14 high with a step of 16
 * and a character is 7 wide at the default size, so two lines take 30 and five take 78. Boxes made
 * with style 0 stay where they are put, while those with RTB_FOLLOW move to the newest text. The
 * second fixture supplies the bar's images before a box with RTB_SCROLLBARS is made, and its tests
 * check that bar, text area and scroll position agree.
 */
#include "engine/widgets/ScrollBar.h"
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

// Ten lines of 14 high, 16 apart: the last line's bottom is 158.
void AddTenLines(TestBox* box)
{
    box->AddText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
}

TEST_F(RichTextBoxTest, ScrollPositionsStayInsideTheContent)
{
    TestBox* box = NewBox(60, 40, 0);
    AddTenLines(box);
    ASSERT_EQ(box->GetContentHeight(), 158);
    // The view is 40 high, so the last valid position is 158 - 40 = 118. A target of 118 is kept,
    // 119 is pulled back to 118 and -5 is raised to 0.
    struct Case {
        int to;
        int scrollY;
    } cases[] = {{-5, 0}, {0, 0}, {30, 30}, {118, 118}, {119, 118}, {1000, 118}};
    for (const Case& c : cases) {
        box->ScrollTo(c.to);
        EXPECT_EQ(box->GetScrollY(), c.scrollY) << c.to;
    }
    box->ScrollToStart();
    EXPECT_EQ(box->GetScrollY(), 0);
    box->ScrollToEnd();
    EXPECT_EQ(box->GetScrollY(), 118);
}

TEST_F(RichTextBoxTest, ContentThatFitsAlwaysShowsItsFirstLine)
{
    // Two lines are 14 + 16 = 30 high, less than the view's 40. The range 30 - 40 is negative and
    // has to collapse to 0 instead of becoming a negative limit.
    TestBox* box = NewBox(60, 40, 0);
    box->AddText("a\nb");
    for (int to : {-3, 5, 100}) {
        box->ScrollTo(to);
        EXPECT_EQ(box->GetScrollY(), 0);
    }
    box->ScrollForward();
    box->ScrollToEnd();
    EXPECT_EQ(box->GetScrollY(), 0);
}

TEST_F(RichTextBoxTest, StepsAreThreeLinesWithoutTheirGap)
{
    TestBox* box = NewBox(60, 40, 0);
    AddTenLines(box);
    // A step is 3 x 14 = 42. The third one would reach 126 and stops at 118; going up from there
    // gives 76, and from 10 the step ends at 0 instead of -32.
    box->ScrollDown();
    EXPECT_EQ(box->GetScrollY(), 42);
    box->ScrollDown();
    EXPECT_EQ(box->GetScrollY(), 84);
    box->ScrollDown();
    EXPECT_EQ(box->GetScrollY(), 118);  // never past the last page
    box->ScrollUp();
    EXPECT_EQ(box->GetScrollY(), 76);
    box->ScrollTo(10);
    box->ScrollUp();
    EXPECT_EQ(box->GetScrollY(), 0);

    // The wheel and the bar's arrows reach the box as messages.
    EngineMessage wheel(box->GetId(), EV_WHEEL_DOWN, 0, 0);
    EXPECT_EQ(box->OnMessage(wheel), 1);
    EXPECT_EQ(box->GetScrollY(), 42);
    EngineMessage arrow(box->GetId(), EV_SCROLL_UP, 0, 0);
    box->OnMessage(arrow);
    EXPECT_EQ(box->GetScrollY(), 0);
    // Position, page and total, in that order. The message carries the array's address, so the
    // array has to live until OnMessage returns. The box takes its position from the first value.
    const double range[3] = {50.0, 40.0, 158.0};
    EngineMessage bar(box->GetId(), EV_SCROLL_CHANGED, reinterpret_cast<uintptr_t>(range), 0);
    EXPECT_EQ(box->OnMessage(bar), 0);
    EXPECT_EQ(box->GetScrollY(), 50);
}

TEST_F(RichTextBoxTest, FollowingBoxesShowTheLastLineAfterEveryAppend)
{
    TestBox* box = NewBox(60, 40);
    // Once five lines are held, each append drops lines from the top, so the end position is
    // counted from GetContentTop and not from 0.
    box->SetMaxLines(5);
    for (int i = 0; i < 12; ++i) {
        box->AddText("line\n");
        // Content shorter than the view has no end to align with, so then just the lower bound is
        // checked.
        if (box->GetContentHeight() >= box->GetTextHeight()) {
            EXPECT_EQ(box->GetScrollY(), box->GetContentTop() + box->GetContentHeight() - box->GetTextHeight()) << i;
        }
        EXPECT_GE(box->GetScrollY(), box->GetContentTop());
    }
    EXPECT_EQ(box->GetLineCount(), 5);
    RichTextNode* last = box->LastNode();
    EXPECT_EQ(last->Bottom() - box->GetScrollY(), box->GetTextHeight());
}

TEST_F(RichTextBoxTest, GrowingBoxKeepsItsTopEdge)
{
    TestBox* box = NewBox(60, 20, RTB_GROW);
    box->SetPosition(50, 30);
    // Taken before the append: the height goes from 20 to 30, and the added 10 must all go below
    // this edge.
    const double top = box->GetTop();
    box->AddText("a\nb");
    EXPECT_EQ(box->GetTextHeight(), 30);
    EXPECT_DOUBLE_EQ(box->GetTop(), top);
    EXPECT_EQ(box->GetScrollY(), 0);
    // Content as tall as the screen less the box does not grow it further.
    box->AddText("\nc\nd\ne\nf");
    EXPECT_EQ(box->GetTextHeight(), 30);
}

TEST_F(RichTextBoxTest, SingleLineBoxKeepsTheEndInView)
{
    TestBox* box = NewBox(40, 20, RTB_SINGLE_LINE | RTB_FOLLOW);
    box->AddText("abcd");
    EXPECT_EQ(box->GetScrollX(), 0);
    box->AddText("efgh");  // 56 wide
    EXPECT_EQ(box->GetScrollX(), 56 - 40 + 2);
    // In a single-line box these calls act on x. Following left 2 pixels after the text (18),
    // while scrolling forward from 0 ends at 56 - 40 = 16.
    box->ScrollTo(-4);
    EXPECT_EQ(box->GetScrollX(), 0);
    box->ScrollForward();
    EXPECT_EQ(box->GetScrollX(), 16);
    box->ScrollBack();
    EXPECT_EQ(box->GetScrollX(), 0);
}

}  // namespace
}  // namespace rich_text_test

namespace rich_text_test {
namespace {

class ScrollBarBoxTest : public RichTextBoxTest {
protected:
    ScrollBarBoxTest()
    {
        // The images have to exist before a test body makes its bar. Their 8 pixels are also the
        // strip a shown bar takes from the text area: 60 to 52 wide, or 30 to 22 high.
        for (const char* name : {"ScrollBar_VertBack", "ScrollBar_VertBtn", "ScrollBar_VertPattern",
                                 "ScrollBar_VertUpBtn", "ScrollBar_VertDownBtn", "ScrollBar_HorzBack",
                                 "ScrollBar_HorzBtn", "ScrollBar_HorzPattern", "ScrollBar_HorzLeftBtn",
                                 "ScrollBar_HorzRightBtn"}) {
            RegisterImage(name, 8, 8);
            Image(name);
        }
    }
};

TEST_F(ScrollBarBoxTest, VerticalBarAppearsWhenTheContentOverflowsAndGoesWithClear)
{
    TestBox* box = NewBox(60, 40, RTB_SCROLLBARS | RTB_FOLLOW);
    ScrollBar* bar = box->GetVerticalBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(box->GetHorizontalBar(), nullptr);
    box->AddText("a\nb");
    EXPECT_FALSE(box->IsVerticalBarShown());
    EXPECT_EQ(box->GetTextWidth(), 60);

    box->AddText("\nc\nd\ne");
    // Three frames run before the bar is checked. After Clear no frame runs, so hiding has to take
    // effect inside that call.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(box->IsVerticalBarShown());
    EXPECT_EQ(bar->IsShown(), 1);
    EXPECT_EQ(box->GetTextWidth(), 52);
    EXPECT_DOUBLE_EQ(bar->GetRight(), box->GetRight());
    EXPECT_DOUBLE_EQ(bar->GetPage(), 40.0);
    EXPECT_DOUBLE_EQ(bar->GetTotal(), box->GetContentHeight());
    EXPECT_DOUBLE_EQ(bar->GetPosition(), box->GetScrollY() - box->GetContentTop());

    box->Clear();
    EXPECT_FALSE(box->IsVerticalBarShown());
    EXPECT_EQ(bar->IsShown(), 0);
    EXPECT_EQ(box->GetTextWidth(), 60);
    EXPECT_LE(bar->GetTotal(), bar->GetPage());  // a fitting content fills the bar
}

TEST_F(ScrollBarBoxTest, SingleLineBoxesGetAHorizontalBar)
{
    TestBox* box = NewBox(40, 30, RTB_SCROLLBARS | RTB_SINGLE_LINE | RTB_FOLLOW);
    ASSERT_NE(box->GetHorizontalBar(), nullptr);
    // Ten characters of 7 are 70 wide against a view of 40, so the bar is needed.
    box->AddText("abcdefghij");
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(box->IsHorizontalBarShown());
    EXPECT_EQ(box->GetTextHeight(), 22);
    EXPECT_DOUBLE_EQ(box->GetHorizontalBar()->GetTotal(), box->GetContentWidth());

    box->SetStyle(RTB_FOLLOW);  // without the style the bars go
    EXPECT_EQ(box->GetHorizontalBar(), nullptr);
}

}  // namespace
}  // namespace rich_text_test
