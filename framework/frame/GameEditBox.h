#pragma once
// The frame's one-line edit: an engine edit box that may take only digits from the
// keyboard, or no keyboard input at all (an on-screen key pad fills it), and may show the
// text added to it in bold.

#include "engine/widgets/EditBox.h"

#include <cstdint>
#include <string>

// Input flags of GameEditBox.
constexpr int32_t GAME_EDIT_KEYBOARD_DIGITS = 0x1;  // typed digits and the editing keys are taken
constexpr int32_t GAME_EDIT_BOLD = 0x2;             // added text is shown in bold
constexpr int32_t kGameEditDefaultFlags = 7;

class GameEditBox : public EditBox {
public:
    GameEditBox() = default;
    ~GameEditBox() override = default;

    // Nothing at the maximum length; bold with GAME_EDIT_BOLD; what passes the maximum is cut
    // from the end of the added text.
    int AddText(const char* text) override;
    // A typed character is taken only when it is a digit '0' to '9' (the numeric pad's
    // digits arrive as such), and only with GAME_EDIT_KEYBOARD_DIGITS.
    void OnChar(const InputState& state) override;
    void OnKeyDown(const InputState& state) override;
    // Takes the focus and places the caret (and the input method's window) without coming
    // to the front; a placeholder goes.
    void Activate() override;

    // The input flags. (Named apart from the object flags every engine object has.)
    void SetInputFlags(int32_t flags) { inputFlags_ = flags; }
    int32_t GetInputFlags() const { return inputFlags_; }

private:
    int32_t inputFlags_ = kGameEditDefaultFlags;
};
