/*
 * Checks the positions that the layout gives to the nodes and the line and content sizes that
 * result. AddText continues from the last line, while SetSize, even with unchanged sizes, lays out
 * the whole chain, and both must agree. The expected numbers follow from a font size of 14: cells
 * are 7 or 14 wide, and a line's height plus a fifth of it, truncated, leads to the next line.
 */
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

TEST_F(RichTextBoxTest, CellsFollowTheFontSize)
{
    TestBox* box = NewBox(100, 60);
    box->AddText("ab\xC4\xE3");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->x, 0);
    EXPECT_EQ(nodes[1]->x, 7);
    EXPECT_EQ(nodes[2]->x, 14);
    EXPECT_EQ(nodes[0]->width, 7);
    EXPECT_EQ(nodes[0]->height, 14);
    EXPECT_EQ(nodes[2]->width, 14);
    EXPECT_EQ(nodes[2]->flags & (RTN_SINGLE | RTN_DOUBLE), RTN_DOUBLE);
    EXPECT_EQ(box->GetNodeCount(), 3);
    EXPECT_EQ(box->GetLineCount(), 1);
    EXPECT_EQ(box->GetContentHeight(), 14);
}

TEST_F(RichTextBoxTest, LinesBreakBeforeTheFirstNodeThatDoesNotFit)
{
    TestBox* box = NewBox(20, 60);
    box->AddText("abc");
    auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1]->lineTop, 0);
    // 'c' would end at 21, past the width of 20, so it opens the second line.
    EXPECT_EQ(nodes[2]->x, 0);
    EXPECT_EQ(nodes[2]->lineTop, 16);  // 14 + 14 x 0.2, truncated
    EXPECT_EQ(box->GetLineCount(), 2);

    box->SetLineSpacing(3);
    box->SetSize(20, 60);
    nodes = box->Nodes();
    // A set spacing replaces the computed gap of 2: 14 + 3 = 17.
    EXPECT_EQ(nodes[2]->lineTop, 17);
    EXPECT_EQ(box->GetLineCount(), 2);
}

TEST_F(RichTextBoxTest, LineBreaksAndAppendsContinueTheLastLine)
{
    TestBox* box = NewBox(100, 60);
    box->AddText("a\r\nb");
    box->AddText("c");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 4u);  // '\r' is dropped, '\n' is a break node
    EXPECT_TRUE(nodes[1]->flags & RTN_BREAK);
    EXPECT_EQ(nodes[2]->lineTop, 16);
    EXPECT_EQ(nodes[3]->lineTop, 16);
    EXPECT_EQ(nodes[3]->x, 7);
    EXPECT_EQ(box->GetLineCount(), 2);
}

TEST_F(RichTextBoxTest, TallPictureAppendedLaterRealignsItsLine)
{
    RegisterImage("pic", 10, 20);
    TestBox* box = NewBox(100, 60);
    box->AddText("ab");
    box->AddText("<z=pic>");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    // Nodes stand on the bottom of their line. The picture makes it 20 high, so the characters
    // laid out earlier move down by 20 - 14 = 6.
    EXPECT_EQ(nodes[0]->y, 6);
    EXPECT_EQ(nodes[1]->y, 6);
    EXPECT_EQ(nodes[2]->y, 0);
    EXPECT_EQ(nodes[2]->x, 14);
    EXPECT_EQ(box->GetContentHeight(), 20);
    box->AddText("\nx");
    EXPECT_EQ(box->Nodes().back()->lineTop, 24);  // 20 + 20 x 0.2
}

TEST_F(RichTextBoxTest, NodeWiderThanTheTextAreaGetsALineOfItsOwn)
{
    RegisterImage("wide", 30, 10);
    TestBox* box = NewBox(20, 60);
    box->AddText("a<z=wide>b");
    const auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->lineTop, 0);
    // The picture is wider than the box itself, so no line could hold it. It is placed at x 0
    // anyway, and 'b' can't share its line.
    EXPECT_EQ(nodes[1]->x, 0);
    EXPECT_EQ(nodes[1]->lineTop, 16);
    EXPECT_EQ(nodes[2]->x, 0);
    EXPECT_EQ(nodes[2]->lineTop, 28);  // 16 + 10 + 2
    EXPECT_EQ(box->GetLineCount(), 3);

    // The full layout agrees with the appending one.
    box->SetSize(20, 60);
    EXPECT_EQ(box->GetLineCount(), 3);
    EXPECT_EQ(box->Nodes()[2]->lineTop, 28);
}

TEST_F(RichTextBoxTest, SingleLineBoxesKeepEverythingOnOneLine)
{
    TestBox* box = NewBox(20, 20, RTB_SINGLE_LINE);
    box->AddText("abcdef");
    const auto nodes = box->Nodes();
    EXPECT_EQ(nodes[5]->x, 35);
    EXPECT_EQ(nodes[5]->y, 5);  // 20 - 14 - 1
    EXPECT_EQ(box->GetLineCount(), 1);
    // Six cells of 7 make 42, more than twice the box's width, and still nothing wraps.
    EXPECT_EQ(box->GetContentWidth(), 42);
}

TEST_F(RichTextBoxTest, BottomRoomIsAddedOnlyWhenTheContentOverflows)
{
    TestBox* box = NewBox(100, 20, RTB_EDIT);
    box->AddText("a");
    EXPECT_EQ(box->GetContentHeight(), 14);
    box->AddText("\nb");
    // 16 + 14 = 30 is taller than 20: an edit box keeps room for the caret line (14 + 2).
    EXPECT_EQ(box->GetContentHeight(), 30 + 16);
}

TEST_F(RichTextBoxTest, LineLimitDropsTheOldestLines)
{
    TestBox* box = NewBox(100, 60);
    EXPECT_EQ(box->GetMaxLines(), 1000);
    box->SetMaxLines(2);
    box->AddText("a\nb\nc\nd\ne\n");
    const auto nodes = box->Nodes();
    // The last two lines remain, each a letter and its break. The break at the very end doesn't
    // open a counted sixth line.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0]->data[0], 'd');
    EXPECT_EQ(box->GetLineCount(), 2);
    // The remaining nodes keep their positions after the drop. The content's top moves down
    // instead, and the scroll offset must not lie above it.
    EXPECT_EQ(box->GetContentTop(), nodes[0]->lineTop - 2);  // the bottom of the dropped line
    EXPECT_GE(box->GetScrollY(), box->GetContentTop());

    box->SetMaxLines(0);  // trims to one line, never to none
    EXPECT_EQ(box->GetLineCount(), 1);
    EXPECT_EQ(box->Nodes()[0]->data[0], 'e');
}

TEST_F(RichTextBoxTest, HiddenNodesTakeNoRoomAtTheNextLayout)
{
    TestBox* box = NewBox(100, 60);
    box->AddText("abc");
    // Setting the flag directly changes no positions, so the layout forced below is what closes
    // the gap.
    box->Nodes()[1]->flags |= RTN_HIDDEN;
    box->SetSize(100, 60);
    auto nodes = box->Nodes();
    EXPECT_EQ(nodes[2]->x, 7);
    EXPECT_EQ(box->FindNodeAtY(0), nodes[0]);
    EXPECT_EQ(box->NextVisibleNode(nodes[0]), nodes[2]);
    nodes[1]->flags &= ~RTN_HIDDEN;
    box->SetSize(100, 60);
    EXPECT_EQ(box->Nodes()[2]->x, 14);
}

TEST_F(RichTextBoxTest, ChainQueries)
{
    TestBox* box = NewBox(20, 60);
    box->AddText("abcd");
    const auto nodes = box->Nodes();
    EXPECT_EQ(box->LastNode(), nodes[3]);
    // A null node stands for the end, so its predecessor is the last node. The first node is its
    // own predecessor, and a caller walking backwards must stop there. Null comes back only for a
    // node outside the chain.
    EXPECT_EQ(box->PrevNode(nullptr), nodes[3]);
    EXPECT_EQ(box->PrevNode(nodes[0]), nodes[0]);
    EXPECT_EQ(box->PrevNode(nodes[2]), nodes[1]);
    RichTextNode stranger{};
    EXPECT_EQ(box->PrevNode(&stranger), nullptr);
    EXPECT_EQ(box->LineEndNode(nodes[0]), nodes[1]);
    EXPECT_EQ(box->LineEndNode(nodes[2]), nodes[3]);
    // The first line's nodes end at 14, so y 14 in the gap already finds the next line. NodeAt, in
    // contrast, counts the gap as part of the line above.
    EXPECT_EQ(box->FindNodeAtY(14), nodes[2]);
    EXPECT_EQ(box->FindNodeAtY(100), nullptr);
}

}  // namespace
}  // namespace rich_text_test
