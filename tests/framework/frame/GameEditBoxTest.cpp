/*
 * Types characters and keys into the edit box through its own handlers and reads back the text or
 * the node count. The input flags decide which characters and keys are taken and whether the text
 * is bold; the length limit counts bytes and does not split a two-byte character.
 */
#include "framework/frame/GameEditBox.h"

#include "tests/framework/frame/FrameBoxFixture.h"

namespace frame_box_test {
namespace {

class GameEditBoxTest : public FrameBoxTest {
protected:
    GameEditBox* NewEdit(int32_t flags)
    {
        auto* edit = new GameEditBox();
        actor->AddObject(edit);
        edit->Create(100, 16, 0x42000);
        edit->SetInputFlags(flags);
        edit->Activate();
        return edit;
    }
    static std::string Text(GameEditBox* edit) { return edit->GetText().get(); }
};

TEST_F(GameEditBoxTest, DigitsOnlyTakesDigitCharactersOnly)
{
    struct Case {
        uint8_t character;
        bool taken;
    } cases[] = {
        {'0', true}, {'5', true}, {'9', true},   // main row and numeric pad digits alike
        {'a', false}, {'Z', false}, {'!', false}, // Shift+1 types '!'
        {'@', false}, {'/', false}, {':', false}, {0xC4, false},
    };
    for (const Case& c : cases) {
        GameEditBox* edit = NewEdit(kGameEditDefaultFlags);
        // 0xC4 is the lead byte of a two-byte character and needs its trail byte; the other cases
        // are single bytes.
        edit->OnChar(Typed(c.character, c.character == 0xC4 ? 0xE3 : 0));
        EXPECT_EQ(edit->GetNodeCount(), c.taken ? 1 : 0) << int(c.character);
        actor->RemoveObject(edit, 0);
    }
}

TEST_F(GameEditBoxTest, EditingKeysFollowTheKeyboardFlag)
{
    GameEditBox* edit = NewEdit(kGameEditDefaultFlags);
    edit->OnChar(Typed('1'));
    edit->OnChar(Typed('2'));
    // Left puts the caret between '1' and '2', so Backspace removes the character before it and
    // "2" remains.
    edit->OnKeyDown(Pressed(37));  // Left
    edit->OnKeyDown(Pressed(8));   // Backspace deletes the '1'
    EXPECT_EQ(Text(edit), "2");

    GameEditBox* pad = NewEdit(0);
    pad->OnChar(Typed('1'));
    pad->AddText("42");
    pad->OnKeyDown(Pressed(8));
    pad->OnKeyDown(Pressed(39));
    EXPECT_EQ(Text(pad), "42");  // flags 0 ignore every key but show added text
}

TEST_F(GameEditBoxTest, MaximumLengthAndBold)
{
    GameEditBox* edit = NewEdit(kGameEditDefaultFlags);
    edit->SetMaxLength(3);
    edit->AddText("12345");
    EXPECT_EQ(Text(edit), "123");
    edit->AddText("9");
    EXPECT_EQ(Text(edit), "123");

    GameEditBox* chinese = NewEdit(kGameEditDefaultFlags);
    chinese->SetMaxLength(3);
    // '1' and the first two-byte character fill the 3 bytes; the second would need 5.
    chinese->AddText("1\xC4\xE3\xBA\xC3");
    EXPECT_EQ(Text(chinese), "1\xC4\xE3");  // the character that would pass goes whole

    GameEditBox* plain = NewEdit(GAME_EDIT_KEYBOARD_DIGITS);
    plain->AddText("7");
    // The digits flag alone leaves the text plain, while the default flags used for the first edit
    // add bold.
    EXPECT_EQ(plain->FirstNode()->flags & RTN_BOLD, 0u);
    EXPECT_NE(edit->FirstNode()->flags & RTN_BOLD, 0u);
}

TEST_F(GameEditBoxTest, ActivationTakesTheFocusWithoutComingToTheFront)
{
    GameEditBox* edit = NewEdit(kGameEditDefaultFlags);
    edit->SetPlaceholder("hint", 0x808080);
    const double depth = edit->GetDepth();
    // NewEdit has already activated the edit, so the focus is dropped first; otherwise the check
    // of the input target would pass without the second Activate.
    actor->SetFocus(0);
    edit->Activate();
    EXPECT_EQ(input->GetInputTarget(), edit->GetId());
    EXPECT_DOUBLE_EQ(edit->GetDepth(), depth);
    EXPECT_FALSE(edit->IsPlaceholderShown());
    EXPECT_EQ(edit->GetNodeCount(), 0);
}

}  // namespace
}  // namespace frame_box_test
