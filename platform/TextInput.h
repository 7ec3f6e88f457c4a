#pragma once
// The keyboard side of the desktop that text fields need: whether the Control key is
// held, and where the input method's composition window goes (at the caret).
// GUI thread only.

#include <cstdint>

namespace platform {

class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool IsControlDown() = 0;
    // The caret's rectangle in the window's client coordinates.
    virtual void SetCompositionRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
};

// The text input of the installed backend (platform/MediaBackends.h; the media one goes
// through SDL's keyboard state and text-input rectangle, nothing before SDL's video is
// up); while none is installed, no key is held and the rectangle goes nowhere.
TextInput& SystemTextInput();

}  // namespace platform
