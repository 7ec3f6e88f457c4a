/*
 * Feeds mouse, keyboard, clipboard and engine messages to the box and checks the caret, selection,
 * hover and opened addresses. Scene points are turned into layout points, then into nodes of the
 * chain. A selection runs from its start node up to, but not including, its end node, and null as
 * the end or as the caret node means the end of the text. Copying, opening addresses and placing
 * the input window go through recording services that the fixture installs. Link clicks are
 * posted, so they need a frame before their effect can be seen.
 */
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include "engine/objects/InputModule.h"

#include <gtest/gtest.h>

namespace rich_text_test {
namespace {

// NodeAt names the character under the point, CaretNodeAt the node the caret would stand before.
// Cells are 7 wide and the halves part at 7 / 2 = 3: x 2 stays before 'a', x 3 goes before 'b'. On
// the second line x 12 is 5 into 'd', past its half, so the caret goes to the end and is null.
TEST_F(RichTextBoxTest, CaretGoesByTheHalvesOfTheCharacters)
{
    TestBox* box = NewBox(100, 40, RTB_SELECT);
    box->AddText("ab\ncd");
    const auto n = box->Nodes();
    struct Case {
        int x, y;
        RichTextNode* caret;
        RichTextNode* node;
    } cases[] = {
        {0, 5, n[0], n[0]},   {2, 5, n[0], n[0]},   {3, 5, n[1], n[0]},   {4, 5, n[1], n[0]},  {8, 5, n[1], n[1]},
        {60, 5, n[2], nullptr},  // right of a line ending in a break: before the break
        {0, 15, n[0], n[0]},     // the gap under a line is part of it
        {12, 20, nullptr, n[4]}, {8, 20, n[4], n[4]},    {50, 20, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box->CaretNodeAt(c.x, c.y), c.caret) << c.x << "," << c.y;
        EXPECT_EQ(box->NodeAt(c.x, c.y), c.node) << c.x << "," << c.y;
    }
    // The end of a selection is exclusive, so it must be the node after the break for the break to
    // be selected. The caret at the same point stops before the break.
    EXPECT_EQ(box->SelectionEndAt(60, 5), n[3]);  // the first node of the next line
    EXPECT_EQ(box->SelectionEndAt(60, 20), nullptr);
}

class SelectionTest : public RichTextBoxTest {
protected:
    // Presses at `from`, drags to `to` and releases (layout points, no scrolling).
    void Drag(TestBox* box, int fromX, int fromY, int toX, int toY)
    {
        // The press sets the fixed end and the drag the moving one. The release gets 0,0, so the
        // tests rely on its position not changing the selection.
        box->OnButtonDown(SceneX(box, fromX), SceneY(box, fromY));
        box->OnMouseDrag(SceneX(box, toX), SceneY(box, toY));
        box->OnButtonUp(0, 0);
    }
    void CopyWithCtrlC(TestBox* box)
    {
        // The Control state comes from the text input service, not from an argument of CopyKey; 67
        // is the code of 'C'. The flag is reset so that later keys count as plain ones.
        textInput.controlDown = true;
        box->CopyKey(67, 0);
        textInput.controlDown = false;
    }
};

TEST_F(SelectionTest, DraggingEitherWaySelectsTheSameNodes)
{
    TestBox* box = NewBox(100, 40, RTB_SELECT);
    box->AddText("ab \xC4\xE3\xBA\xC3 cd");
    // The second two-byte character covers x 35 to 48. 44 is 9 into it, past its half of 7, so the
    // selection ends before the blank that follows, n[5].
    Drag(box, 1, 5, 44, 5);  // from before 'a' to the right half of the second two-byte character
    RichTextNode* start = box->GetSelectionStart();
    RichTextNode* end = box->GetSelectionEnd();
    EXPECT_EQ(start, box->Nodes()[0]);
    EXPECT_EQ(end, box->Nodes()[5]);
    CopyWithCtrlC(box);
    EXPECT_EQ(clipboard.text, "ab \xC4\xE3\xBA\xC3");  // a two-byte character is never split

    box->ClearSelection();
    // Dragging backwards must still give a start that comes before the end in the chain.
    Drag(box, 44, 5, 1, 5);
    EXPECT_EQ(box->GetSelectionStart(), start);
    EXPECT_EQ(box->GetSelectionEnd(), end);
    // The clipboard is emptied so that the text of the first copy can't satisfy the second check.
    clipboard.text.clear();
    CopyWithCtrlC(box);
    EXPECT_EQ(clipboard.text, "ab \xC4\xE3\xBA\xC3");
}

TEST_F(SelectionTest, DoubleClickSelectsAWordOrOneTwoByteCharacter)
{
    TestBox* box = NewBox(200, 40, RTB_SELECT);
    box->AddText("ab cd \xC4\xE3\xBA\xC3");
    const auto n = box->Nodes();
    // The cells of n[3] and n[4] cover x 21 to 34, and 22 falls among them. The word grows from
    // there in both directions until it meets a blank.
    box->OnDoubleClick(SceneX(box, 22), SceneY(box, 5));  // 'd'
    EXPECT_EQ(box->GetSelectionStart(), n[3]);
    EXPECT_EQ(box->GetSelectionEnd(), n[5]);  // the space after it is not selected
    box->OnDoubleClick(SceneX(box, 2), SceneY(box, 5));
    EXPECT_EQ(box->GetSelectionStart(), n[0]);
    EXPECT_EQ(box->GetSelectionEnd(), n[2]);
    box->OnDoubleClick(SceneX(box, 45), SceneY(box, 5));  // the first two-byte character
    EXPECT_EQ(box->GetSelectionStart(), n[6]);
    EXPECT_EQ(box->GetSelectionEnd(), n[7]);
    box->OnDoubleClick(SceneX(box, 60), SceneY(box, 5));  // the last one
    EXPECT_EQ(box->GetSelectionStart(), n[7]);
    // No node follows the last character, so the exclusive end is null.
    EXPECT_EQ(box->GetSelectionEnd(), nullptr);
    EXPECT_FALSE(box->IsSelecting());
}

TEST_F(SelectionTest, SelectAllCopiesPicturesAsTheirPlainText)
{
    RegisterImage("pic", 8, 8);
    TestBox* box = NewBox(200, 40, RTB_SELECT);
    box->AddText("a<z=pic>b\nc");
    box->SelectAll();
    CopyWithCtrlC(box);
    EXPECT_EQ(clipboard.text, "a[图片]b\nc");
    EXPECT_NE(box->GetSelectionCanvas()->IsShown(), 0);

    // Not while the button is down, not without Control, never in a password box.
    clipboard.text.clear();
    box->OnButtonDown(SceneX(box, 1), SceneY(box, 5));
    box->SelectAll();
    CopyWithCtrlC(box);
    EXPECT_EQ(clipboard.text, "");
    box->OnButtonUp(0, 0);
    box->CopyKey(67, 0);
    EXPECT_EQ(clipboard.text, "");
    clipboard.hasText = false;
    TestBox* secret = NewBox(100, 40, RTB_SELECT | RTB_PASSWORD);
    secret->AddText("pw");
    secret->SelectAll();
    CopyWithCtrlC(secret);
    // The flag is checked rather than the text, so that even copying an empty string would be
    // noticed.
    EXPECT_FALSE(clipboard.hasText);
}

TEST_F(SelectionTest, DraggingAboveTheViewScrollsUpThreeLines)
{
    TestBox* box = NewBox(100, 40, RTB_SELECT | RTB_FOLLOW);
    box->AddText("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    // Ten lines make 9 x 16 + 14 = 158, and following the end of the text in a view of 40 leaves
    // 158 - 40 = 118.
    ASSERT_EQ(box->GetScrollY(), 118);
    box->OnButtonDown(SceneX(box, 3), SceneY(box, 20));
    box->OnMouseDrag(SceneX(box, 3), SceneY(box, -10));
    // One drag above the view scrolls by 3 x 14 = 42, without the gaps between lines. The step
    // repeats for each drag event, even at an unchanged position.
    EXPECT_EQ(box->GetScrollY(), 118 - 42);
    box->OnMouseDrag(SceneX(box, 3), SceneY(box, -10));
    EXPECT_EQ(box->GetScrollY(), 118 - 84);
    EXPECT_NE(box->GetSelectionStart(), nullptr);
    EXPECT_NE(box->GetSelectionStart(), box->GetSelectionEnd());
}

TEST_F(RichTextBoxTest, PasteAddsTheClipboardText)
{
    TestBox* box = NewBox(100, 40, RTB_SELECT | RTB_EDIT);
    box->PasteText();
    EXPECT_EQ(box->GetNodeCount(), 0);
    // Pasted text is parsed like added text: the tag sets the colour and yields no nodes, leaving
    // 'h' and 'i'.
    clipboard.SetText("<c=255>hi");
    box->PasteText();
    ASSERT_EQ(box->GetNodeCount(), 2);
    EXPECT_EQ(box->Nodes()[0]->colour, 255u);
    // A selection in an edit box is replaced.
    box->SelectAll();
    clipboard.SetText("x");
    box->PasteText();
    EXPECT_EQ(box->GetNodeCount(), 1);
}

TEST_F(RichTextBoxTest, CaretBlinksAtItsNodeAndMovesWithTheArrows)
{
    TestBox* box = NewBox(100, 60, RTB_SELECT | RTB_EDIT);
    box->AddText("ab\ncd");
    const auto n = box->Nodes();
    box->PlaceCaret(n[4]);
    CanvasObject* caret = box->GetCaretCanvas();
    EXPECT_DOUBLE_EQ(caret->GetLeft(), 7.0 + 1 - 0.5);
    EXPECT_EQ(caret->GetHeight(), 14.0);
    ASSERT_FALSE(textInput.rects.empty());
    // The caret's rectangle is also reported to the text input service, with the height of the
    // line's text.
    EXPECT_EQ(textInput.rects.back().height, 14);
    for (int i = 0; i < 30; ++i)
        Frame(40);
    // The phase of the blinking is not fixed here, so only the upper bound of the alpha is
    // checked.
    EXPECT_LT(caret->GetAlpha(), 1.0 + 1e-9);

    box->MoveCaretUp();
    // Moving up keeps the column: 'd' and 'b' both start at x 7.
    EXPECT_EQ(box->GetCaretNode(), n[1]);
    box->MoveCaretUp();  // the first line: nothing
    EXPECT_EQ(box->GetCaretNode(), n[1]);
    box->MoveCaretDown();
    EXPECT_EQ(box->GetCaretNode(), n[4]);
    box->MoveCaretDown();  // the last line: to the end
    EXPECT_EQ(box->GetCaretNode(), nullptr);
    box->MoveCaretLeft();
    EXPECT_EQ(box->GetCaretNode(), n[4]);
    box->MoveCaretRight();
    EXPECT_EQ(box->GetCaretNode(), nullptr);

    box->SelectRange(n[1], n[4]);
    // With a selection, an arrow key doesn't step. Left goes to its start and Right to its end,
    // and the selection is dropped.
    box->MoveCaretLeft();
    EXPECT_EQ(box->GetCaretNode(), n[1]);
    EXPECT_EQ(box->GetSelectionStart(), nullptr);
    EXPECT_EQ(box->GetSelectionCanvas()->IsShown(), 0);
    box->SelectRange(n[1], n[4]);
    box->MoveCaretRight();
    EXPECT_EQ(box->GetCaretNode(), n[4]);
}

TEST_F(RichTextBoxTest, LosingTheFocusHidesTheCaret)
{
    TestBox* box = NewBox(100, 40, RTB_SELECT | RTB_EDIT | RTB_HIDE_ON_BLUR);
    box->AddText("ab");
    box->PlaceCaret(box->Nodes()[1]);
    EngineMessage lost(box->GetId(), EV_FOCUS_LOST, 0, 0);
    EXPECT_EQ(box->OnMessage(lost), 1);
    // The caret node falls back to null, the end of the text, instead of keeping its place.
    EXPECT_EQ(box->GetCaretNode(), nullptr);
    EXPECT_FALSE(box->CaretShown());
    EXPECT_EQ(box->IsShown(), 0);
}

TEST_F(RichTextBoxTest, HoverMovesFromLinkToLinkAndBackToTheArrow)
{
    TestBox* box = NewBox(200, 40, RTB_LINKS);
    box->AddText("<url=http://a/> <url=http://b/>");
    const auto n = box->Nodes();
    const uint32_t first = box->GetNodeLink(n[0]);
    // The first address has nine characters and n[9] is the blank, covering x 63 to 69. The second
    // link therefore starts at n[10], at x 70.
    const uint32_t second = box->GetNodeLink(n[10]);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    box->OnMouseMove(SceneX(box, 3), SceneY(box, 5));
    EXPECT_EQ(box->GetHoveredLink(), first);
    EXPECT_EQ(cursors.setCursors.back(), platform::RecordingCursorHost::kHand);
    box->OnMouseMove(SceneX(box, 72), SceneY(box, 5));
    EXPECT_EQ(box->GetHoveredLink(), second);
    box->OnMouseMove(SceneX(box, 65), SceneY(box, 5));  // the blank between them
    EXPECT_EQ(box->GetHoveredLink(), 0u);
    EXPECT_EQ(cursors.setCursors.back(), platform::RecordingCursorHost::kArrow);

    // A click opens the link's address through the box.
    box->OnButtonDown(SceneX(box, 3), SceneY(box, 5));
    // The press posts the link text to the box, and the box opens it when the message arrives in
    // this frame.
    Frame();
    EXPECT_EQ(box->clicked, std::vector<std::string>{"http://a/"});
    EXPECT_EQ(shell.opened, std::vector<std::string>{"http://a/"});
}

TEST_F(RichTextBoxTest, OnlyPlainWebAddressesAreOpened)
{
    TestBox* box = NewBox(100, 40);
    // The scheme may be in capitals and is passed on unchanged, but a host must follow it. Blanks
    // and tabs are refused, while '|' and '"' are escaped. The two-byte character is first
    // converted to UTF-8, so C4 E3 becomes %E4%BD%A0.
    struct Case {
        const char* text;
        const char* opened;  // null: refused
    } cases[] = {
        {"http://example.com/a?b=1", "http://example.com/a?b=1"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"http://example.com/\xC4\xE3", "http://example.com/%E4%BD%A0"},
        {"http://example.com/a|b\"c", "http://example.com/a%7Cb%22c"},
        {"ftp://example.com/", nullptr},
        {"file:///etc/passwd", nullptr},
        {"-http://x/", nullptr},
        {"http:///path", nullptr},
        {"http://a b/", nullptr},
        {"http://a/\tb", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        shell.opened.clear();
        EXPECT_EQ(box->OpenUrl(c.text), c.opened ? 1 : 0) << c.text;
        if (c.opened) {
            ASSERT_EQ(shell.opened.size(), 1u) << c.text;
            EXPECT_EQ(shell.opened[0], c.opened);
        } else {
            EXPECT_TRUE(shell.opened.empty()) << c.text;
        }
    }
    EXPECT_EQ(box->OpenUrl(nullptr), 0);
}

TEST_F(RichTextBoxTest, TextMessagesAddTheirTextAndFreeIt)
{
    TestBox* box = NewBox(100, 40);
    // The block is allocated here and never deleted here: handling the message hands it over to
    // the box.
    auto* block = new TextParamBlock();
    block->text = "<c=255>hi";
    EngineMessage add(box->GetId(), RT_MSG_ADD_TEXT, reinterpret_cast<uintptr_t>(block), 0);
    EXPECT_EQ(box->OnMessage(add), 1);
    EXPECT_EQ(box->GetNodeCount(), 2);
    auto* freed = new TextParamBlock();
    freed->text = "x";
    EngineMessage free(box->GetId(), EV_FREE_PARAM, reinterpret_cast<uintptr_t>(freed), 0);
    box->OnMessage(free);
    // EV_FREE_PARAM adds the block's text as well, which takes the count from 2 to 3.
    EXPECT_EQ(box->GetNodeCount(), 3);
    EngineMessage clear(box->GetId(), RT_MSG_CLEAR, 0, 0);
    box->OnMessage(clear);
    EXPECT_EQ(box->GetNodeCount(), 0);
    RichTextNode stranger{};
    EngineMessage open(box->GetId(), RT_MSG_OPEN_LINK_TEXT, reinterpret_cast<uintptr_t>(&stranger), 0);
    // A node that isn't in the box's chain is refused, so a message can't open the text of a
    // foreign node.
    EXPECT_EQ(box->OnMessage(open), 0);
}

}  // namespace
}  // namespace rich_text_test
