/*
 * Drives a text box through typed characters, control keys, pasting and submission, then checks
 * its text, selection, focus and the messages it sends. Type and Key call the box's handlers
 * directly, so their effects can be checked without running a frame; the test that feeds the input
 * module has to run frames instead. Submitted text reaches the actor, whose onMessage hook appends
 * it to submitted. The clipboard and the control key state come from the fixture and must be set
 * before the key that reads them.
 */
#include "engine/widgets/EditBox.h"

#include "engine/objects/InputModule.h"
#include "tests/engine/widgets/RichTextBoxFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace rich_text_test {
namespace {

class EditBoxTest : public RichTextBoxTest {
protected:
    EditBoxTest()
    {
        // The parameter carries a pointer to the text as an integer. Copying it into a string at
        // once means submitted does not depend on how long the sender keeps its buffer.
        actor->onMessage = [this](EngineMessage& m) {
            if (m.code == kSubmit)
                submitted.emplace_back(reinterpret_cast<const char*>(m.param));
        };
    }
    EditBox* NewEdit(int width, int height, uint32_t style = 0)
    {
        auto* edit = new EditBox();
        actor->AddObject(edit);
        edit->Create(width, height, style);
        edit->SetPosition(width / 2, height / 2);
        edit->Show();
        // Activating takes the input focus, so with several boxes the one made last holds it until
        // another is activated.
        edit->Activate();
        return edit;
    }
    static std::string Text(EditBox* edit) { return edit->GetText().get(); }
    void Type(EditBox* edit, const char* text)
    {
        // Sends one character per call: a byte from 0x81 up goes together with the byte after it,
        // as in double-byte encodings. "ab" makes two calls, while "\xC4\xE3" makes one. A lead
        // byte at the very end of the text goes alone, so the terminator is not read as its second
        // half.
        for (const char* p = text; *p;) {
            InputState state{};
            const bool two = static_cast<unsigned char>(*p) >= 0x81 && p[1] != '\0';
            state.character[0] = static_cast<uint8_t>(*p);
            if (two)
                state.character[1] = static_cast<uint8_t>(p[1]);
            edit->OnChar(state);
            p += two ? 2 : 1;
        }
    }
    int Key(EditBox* edit, uint32_t key, bool control = false)
    {
        // The box asks the text input host for the control key, not the InputState, so the flag is
        // raised around the call and lowered again to keep it out of later keys. The 0 returned is
        // not the box's answer; tests that need that call OnKey.
        textInput.controlDown = control;
        InputState state{};
        state.keyDown = key;
        edit->OnKeyDown(state);
        textInput.controlDown = false;
        return 0;
    }

    static constexpr uint32_t kSubmit = 80000100;
    std::vector<std::string> submitted;
};

TEST_F(EditBoxTest, CreateMakesAnEditingBoxWithTheFontOfItsHeight)
{
    EditBox* edit = NewEdit(100, 16);
    EXPECT_EQ(edit->GetFormat().size, 14);
    const uint32_t style = edit->GetStyleFlags();
    // The mask holds four bits (0x20000, 0x4000, 4 and 2) and all of them must be set. NewEdit
    // passed style 0, so the box adds them itself.
    EXPECT_EQ(style & 0x24006u, 0x24006u);
    EXPECT_NE(edit->FindListener(EV_CHAR), nullptr);
    EXPECT_NE(edit->FindListener(EV_KEY_DOWN), nullptr);
    EXPECT_TRUE(edit->GetCaretCanvas()->IsShown());
    edit->AddText("<z=pic>#12");
    EXPECT_EQ(Text(edit), "<z=pic>#12");  // object tags stay text
}

TEST_F(EditBoxTest, MaximumLengthKeepsTheTextAroundAPasteInTheMiddle)
{
    EditBox* edit = NewEdit(200, 16);
    edit->SetMaxLength(4);
    Type(edit, "abcde");
    EXPECT_EQ(Text(edit), "abcd");  // the fifth is refused

    edit->SetMaxLength(6);
    // The caret goes in front of the node it is given, so passing the second node puts it after
    // 'a'.
    edit->PlaceCaret(edit->FirstNode()->next);  // between 'a' and 'b'
    clipboard.SetText("0123456789");
    Key(edit, 86, true);
    // Four of the six bytes are taken, so only "01" of the pasted ten fits, and "bcd" behind the
    // caret must survive.
    EXPECT_EQ(Text(edit), "a01bcd");
    EXPECT_EQ(edit->GetTextLength(), 6);

    EditBox* empty = NewEdit(200, 16);
    empty->SetMaxLength(4);
    empty->AddText("0123456789");
    EXPECT_EQ(Text(empty), "0123");
    empty->Clear();
    // The limit counts bytes: "ab" and the first pair fill all 4, so the second pair is dropped.
    empty->AddText("ab\xC4\xE3\xBA\xC3");  // the character that would pass the limit goes whole
    EXPECT_EQ(Text(empty), "ab\xC4\xE3");
}

TEST_F(EditBoxTest, InlineObjectCountsSixBytes)
{
    RegisterImage("pic", 8, 8);
    EditBox* edit = NewEdit(200, 16);
    auto* object = new RichInlineObject();
    actor->AddObject(object);
    object->CreatePicture(Image("pic"), 0, 0);
    edit->AddInlineObject(object);
    Type(edit, "ab");
    // Six for the object and one each for 'a' and 'b' make 8, which is why a limit of 8 then
    // refuses 'c'.
    EXPECT_EQ(edit->GetTextLength(), 8);
    EXPECT_EQ(Text(edit), "[控件]ab");
    edit->SetMaxLength(8);
    Type(edit, "c");
    EXPECT_EQ(edit->GetTextLength(), 8);
}

TEST_F(EditBoxTest, EnterSubmitsInSingleLineBoxesAndBreaksTheLineElsewhere)
{
    EditBox* single = NewEdit(200, 16, RTB_SINGLE_LINE);
    Type(single, "hi");
    Key(single, 13);  // no receiver yet: a line break
    // The nodes are 'h', 'i' and the line break.
    EXPECT_EQ(single->GetNodeCount(), 3);
    single->Clear();
    // The last argument, 1, makes the box hide itself after submitting; the multi-line box below
    // passes 0.
    single->SetEnterOptions(actor->GetId(), kSubmit, 1);
    Type(single, "go");
    Key(single, 13);
    EXPECT_EQ(submitted, std::vector<std::string>{"go"});
    EXPECT_EQ(Text(single), "go");  // a submission keeps the content
    EXPECT_EQ(single->IsShown(), 0);

    EditBox* multi = NewEdit(200, 40);
    multi->SetEnterOptions(actor->GetId(), kSubmit, 0);
    Type(multi, "a");
    Key(multi, 13);
    EXPECT_EQ(Text(multi), "a\n");
    // The receiver is set here as well, but without the single-line style Enter only breaks the
    // line, so the count stays at the one submission made above.
    EXPECT_EQ(submitted.size(), 1u);
}

TEST_F(EditBoxTest, HistoryWrapsAroundWithUpAndDown)
{
    EditBox* edit = NewEdit(200, 16, RTB_SINGLE_LINE | RTB_HISTORY);
    edit->SetEnterOptions(actor->GetId(), kSubmit, 0);
    for (const char* entry : {"zero", "one", "two"}) {
        // Submitting keeps the content, so without this the second entry would be typed onto the
        // first.
        edit->Clear();
        Type(edit, entry);
        Key(edit, 13);
    }
    ASSERT_EQ(edit->GetHistory().size(), 3u);
    EXPECT_EQ(edit->GetHistoryPosition(), 2);
    // The position starts at 2, the newest entry, so the first step up recalls entry 1 and not
    // "two" again.
    Key(edit, 38);
    EXPECT_EQ(Text(edit), "one");
    Key(edit, 38);
    Key(edit, 38);
    EXPECT_EQ(Text(edit), "two");  // from entry 0 up wraps to entry 2
    Key(edit, 40);
    EXPECT_EQ(Text(edit), "zero");  // from entry 2 down wraps to entry 0
    EXPECT_TRUE(edit->HasSelection());  // typing replaces the recalled text
    Type(edit, "x");
    EXPECT_EQ(Text(edit), "x");
}

TEST_F(EditBoxTest, PlaceholderGoesWithTheFirstKey)
{
    EditBox* edit = NewEdit(200, 16);
    edit->SetTextColour(0x111111);
    edit->SetPlaceholder("type here", 0x999999);
    EXPECT_TRUE(edit->IsPlaceholderShown());
    EXPECT_EQ(edit->FirstNode()->colour, 0x999999u);
    // The placeholder colour is put on the nodes only; the box keeps its own text colour for what
    // is typed later.
    EXPECT_EQ(edit->GetColour(), 0x111111u);
    // A real key press gives the key-down first and the character after it, and the test keeps
    // that order.
    Key(edit, 65);
    Type(edit, "a");
    EXPECT_FALSE(edit->IsPlaceholderShown());
    EXPECT_EQ(Text(edit), "a");
    EXPECT_EQ(edit->FirstNode()->colour, 0x111111u);
}

TEST_F(EditBoxTest, SubmitEachSendsEveryChange)
{
    EditBox* edit = NewEdit(200, 16, RTB_SUBMIT_EACH);
    edit->SetEnterOptions(actor->GetId(), kSubmit, 0);
    Type(edit, "ab");
    Key(edit, 8);
    // Delete removes what follows the caret, and the caret is at the end after typing, so it has
    // to move in front of 'a' first.
    edit->PlaceCaret(edit->FirstNode());
    Key(edit, 46);
    clipboard.SetText("xy");
    Key(edit, 86, true);
    // Typing gives "a" and "ab", Backspace "a", Delete the empty text, and the paste "xy". A paste
    // submits once however many characters it brings.
    EXPECT_EQ(submitted, (std::vector<std::string>{"a", "ab", "a", "", "xy"}));
}

TEST_F(EditBoxTest, ControlVPastesAndVAloneIsNotTaken)
{
    EditBox* edit = NewEdit(200, 16);
    clipboard.SetText("pasted");
    // A return of 0 means the key was not taken and 1 that it was. V without control must leave
    // the text alone, since the letter itself arrives through OnChar.
    EXPECT_EQ(edit->OnKey(86, 0), 0);
    EXPECT_EQ(edit->GetNodeCount(), 0);
    textInput.controlDown = true;
    EXPECT_EQ(edit->OnKey(86, 0), 1);
    textInput.controlDown = false;
    EXPECT_EQ(Text(edit), "pasted");
    EXPECT_EQ(edit->OnKey(112, 0), 0);
}

TEST_F(EditBoxTest, TabActivatesTheLinkedBoxAndEscapeDropsTheFocus)
{
    EditBox* first = NewEdit(100, 16);
    EditBox* second = NewEdit(100, 16);
    first->SetLinkedBox(second);
    // NewEdit activated the second box last, so the focus has to be brought back before Tab can be
    // seen to move it.
    first->Activate();
    EXPECT_EQ(input->GetInputTarget(), first->GetId());
    Key(first, 9);
    EXPECT_EQ(input->GetInputTarget(), second->GetId());
    Key(second, 27);
    EXPECT_EQ(input->GetInputTarget(), 0u);
    second->Activate();
    second->SetLinkedBox(nullptr);
    // With no linked box, Tab leaves the focus where it is.
    Key(second, 9);
    EXPECT_EQ(input->GetInputTarget(), second->GetId());
}

TEST_F(EditBoxTest, PasswordBoxesMaskAndRefuseCopying)
{
    EditBox* edit = NewEdit(200, 16);
    edit->SetPasswordMode(1);
    Type(edit, "pw");
    EXPECT_TRUE(edit->GetStyleFlags() & RTB_PASSWORD);
    // With everything selected, an empty clipboard can only come from the refusal and not from
    // having nothing to copy.
    edit->SelectAll();
    textInput.controlDown = true;
    edit->CopyKey(67, 0);
    textInput.controlDown = false;
    EXPECT_FALSE(clipboard.hasText);
    edit->SetPasswordMode(0);
    EXPECT_FALSE(edit->GetStyleFlags() & RTB_PASSWORD);
}

TEST_F(EditBoxTest, TypingThroughTheInputModule)
{
    EditBox* edit = NewEdit(100, 16);
    Frame();
    input->OnChar('h', 1, 0);
    input->OnChar('i', 1, 0);
    input->OnChar(0xC4, 1, 0);
    input->OnChar(0xE3, 1, 0);
    // The two bytes before this came in separate calls but form one character, so a single
    // Backspace must remove both and leave "hi".
    input->OnKeyDown(8, 1, 0);
    Frame();
    Frame();
    EXPECT_EQ(Text(edit), "hi");
    edit->DisableInput();
    input->OnChar('x', 1, 0);
    Frame();
    EXPECT_EQ(Text(edit), "hi");
    // The 'x' sent while input was off is lost, not held back: the text ends as "hix" and not
    // "hixx".
    edit->EnableInput();
    input->OnChar('x', 1, 0);
    Frame();
    EXPECT_EQ(Text(edit), "hix");
}

TEST_F(EditBoxTest, SubmissionToAReceiverThatIsGoneIsDropped)
{
    auto* receiver = new service_test::Actor();
    actor->AddObject(receiver);
    // The id is read while the receiver exists, because the box has to be left holding the id of
    // an object that is then removed.
    const uint32_t id = receiver->GetId();
    EditBox* edit = NewEdit(200, 16, RTB_SINGLE_LINE);
    edit->SetEnterOptions(id, kSubmit, 0);
    actor->RemoveObject(receiver, 0);
    Type(edit, "a");
    Key(edit, 13);
    // The failed submission does not fall back to a line break, which would have given "a\n".
    EXPECT_EQ(Text(edit), "a");
}

}  // namespace
}  // namespace rich_text_test
