/*
 * Removes nodes by caret, index, range, object id and line limit, and checks that the rest is laid
 * out again. The caret stands before its node, and a null caret node means the end of the text.
 * Hiding is covered too: it leaves the node in the chain, and its room is given back or taken at
 * the next layout.
 */
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

// Takes the first byte of each node, so it suits text of one-byte characters only.
std::string Chars(TestBox* box)
{
    std::string text;
    for (RichTextNode* n : box->Nodes())
        text += static_cast<char>(n->data[0]);
    return text;
}

TEST_F(RichTextBoxTest, BackspaceAndDeleteFollowTheShownCaret)
{
    TestBox* box = NewBox(100, 40, RTB_SELECT | RTB_EDIT);
    box->AddText("abcd");
    box->Backspace();  // the caret is not shown yet
    EXPECT_EQ(Chars(box), "abcd");
    box->PlaceCaret(nullptr);
    ASSERT_TRUE(box->CaretShown());
    box->Backspace();
    EXPECT_EQ(Chars(box), "abc");
    // With the caret before 'b', Backspace takes 'a' and the caret keeps its node, which is now
    // the first. Delete then takes that node itself.
    box->PlaceCaret(box->Nodes()[1]);
    box->Backspace();
    EXPECT_EQ(Chars(box), "bc");
    EXPECT_EQ(box->GetCaretNode(), box->Nodes()[0]);
    EXPECT_EQ(box->Nodes()[0]->x, 0);
    box->Backspace();  // before the first node: nothing
    EXPECT_EQ(Chars(box), "bc");
    box->Delete();
    EXPECT_EQ(Chars(box), "c");
    EXPECT_EQ(box->Nodes()[0]->x, 0);
    box->PlaceCaret(nullptr);
    box->Delete();  // at the end: nothing
    EXPECT_EQ(Chars(box), "c");
    EXPECT_EQ(box->GetNodeCount(), 1);
}

TEST_F(RichTextBoxTest, DeletingInTheMiddleLaysTheRestOutAgain)
{
    TestBox* box = NewBox(20, 60);
    box->AddText("abcde");
    // Two cells of 7 fit into 20, giving ab, cd, e. Without 'b' the lines are ac and de, so 'c'
    // moves to x 7 and 'd' starts the second line at 16.
    ASSERT_EQ(box->GetLineCount(), 3);
    box->DeleteNodeAt(1);
    // An index past the end is ignored.
    box->DeleteNodeAt(99);
    auto nodes = box->Nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[1]->data[0], 'c');
    EXPECT_EQ(nodes[1]->x, 7);
    EXPECT_EQ(nodes[2]->lineTop, 16);
    EXPECT_EQ(box->GetLineCount(), 2);
    // A null end deletes through to the last node.
    box->DeleteNodes(nodes[0], nullptr);
    EXPECT_EQ(box->GetNodeCount(), 0);
    EXPECT_EQ(box->GetLineCount(), 0);
    box->AddText("x");
    EXPECT_EQ(box->Nodes()[0]->x, 0);
    EXPECT_EQ(box->Nodes()[0]->lineTop, 0);
}

TEST_F(RichTextBoxTest, RemovingAnInlineObjectCanKeepItAlive)
{
    RegisterImage("pic", 8, 8);
    TestBox* box = NewBox(100, 40, RTB_REDRAW_NOW);
    box->AddText("a<z=pic>b<z=pic>");
    const uint32_t kept = box->Nodes()[1]->ObjectId();
    const uint32_t dropped = box->Nodes()[3]->ObjectId();
    // The second argument decides the object's fate: 0 only takes it out of the text, 1 destroys
    // it as well.
    box->RemoveInlineObject(kept, 0);
    box->RemoveInlineObject(dropped, 1);
    box->RemoveInlineObject(12345, 1);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_NE(actor->FindObjectById(kept), nullptr);
    EXPECT_EQ(actor->FindObjectById(dropped), nullptr);
    EXPECT_EQ(Chars(box), "ab");
    EXPECT_EQ(box->GetBackgroundCanvas()->HasChild(kept), 0);
    // The kept object has left the background canvas, so it must survive the box too.
    actor->RemoveObject(box, 0);
    Frame();
    EXPECT_NE(actor->FindObjectById(kept), nullptr);
}

TEST_F(RichTextBoxTest, HiddenNodesComeBackAtTheNextLayout)
{
    RegisterImage("pic", 8, 8);
    TestBox* box = NewBox(100, 40, RTB_REDRAW_NOW);
    box->AddText("a<z=pic>b");
    auto* object = actor->FindObjectById(box->Nodes()[1]->ObjectId());
    box->HideNodeAt(1);
    box->HideNodeAt(7);
    EXPECT_EQ(object->IsShown(), 0);
    // Setting the same size again forces a full layout. The hidden picture, 8 wide, then takes no
    // room and 'b' sits at 7 instead of 15.
    box->SetSize(100, 40);
    EXPECT_EQ(box->Nodes()[2]->x, 7);
    box->ShowNodeAt(1);
    EXPECT_EQ(box->Nodes()[2]->x, 7);  // not before the next layout
    box->SetSize(100, 40);
    EXPECT_EQ(box->Nodes()[2]->x, 15);
    box->HideNodeAt(0);
    box->HideNodeAt(2);
    box->ShowAllNodes();
    for (RichTextNode* n : box->Nodes())
        EXPECT_FALSE(n->IsHidden());
}

TEST_F(RichTextBoxTest, DroppedLinesTakeTheSelectionTheCaretAndTheHoverWithThem)
{
    TestBox* box = NewBox(100, 40, RTB_LINKS | RTB_SELECT | RTB_EDIT);
    box->AddText("<url=http://a/>\n");
    box->OnMouseMove(SceneX(box, 2), SceneY(box, 2));
    ASSERT_NE(box->GetHoveredLink(), 0u);
    box->SelectRange(box->Nodes()[0], box->Nodes()[3]);
    box->PlaceCaret(box->Nodes()[2]);
    box->SetMaxLines(1);
    box->AddText("second\n");
    box->AddText("third");
    EXPECT_EQ(box->GetSelectionStart(), nullptr);
    EXPECT_EQ(box->GetHoveredLink(), 0u);
    EXPECT_EQ(box->GetLineCount(), 1);
    // The selection, caret and hover pointed into the dropped line. These calls have no
    // expectations; they run the code that would follow a pointer left behind.
    box->OnMouseMove(SceneX(box, 2), SceneY(box, 2));
    box->Backspace();
    box->Redraw(1);
    Frame();
}

}  // namespace
}  // namespace rich_text_test
