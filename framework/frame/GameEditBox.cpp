/*
 * Filters what reaches the engine's edit box: keyboard input passes only under the digits flag,
 * while text added by code is not checked for digits.
 */
#include "framework/frame/GameEditBox.h"

#include "engine/objects/InputModule.h"

int GameEditBox::AddText(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return 0;
    // A maximum of 0 or less sets no limit here.
    if (GetMaxLength() > 0 && GetTextLength() >= GetMaxLength())
        return 0;
    // The default flags of 7 include this bit, so added text is bold until SetInputFlags takes it
    // out.
    if (inputFlags_ & GAME_EDIT_BOLD)
        return EditBox::AddText(("<e=b>" + std::string(text) + "<>").c_str());
    return EditBox::AddText(text);
}

void GameEditBox::OnChar(const InputState& state)
{
    if (!(inputFlags_ & GAME_EDIT_KEYBOARD_DIGITS))
        return;
    if (state.character[0] < '0' || state.character[0] > '9')
        return;
    EditBox::OnChar(state);
}

void GameEditBox::OnKeyDown(const InputState& state)
{
    if (inputFlags_ & GAME_EDIT_KEYBOARD_DIGITS)
        EditBox::OnKeyDown(state);
}

void GameEditBox::Activate()
{
    SetFocus(GetId());
    PlaceCaret(GetCaretNode());
    ClearPlaceholder();
}
