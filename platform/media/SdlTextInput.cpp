// The keyboard state and the input method's rectangle through SDL.
#include "platform/TextInput.h"
#include "platform/media/SystemMedia.h"

#include <SDL.h>

namespace platform {

namespace {

// Tells whether Ctrl is held and where SDL should place the input method's window. Both calls
// first check that SDL video is running; before that, Ctrl reads as up and the rectangle is
// ignored.
class SdlTextInput final : public TextInput {
public:
    bool IsControlDown() override
    {
        return SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_CTRL) != 0;
    }
    void SetCompositionRect(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return;
        SDL_Rect rect{x, y, width, height};
        SDL_SetTextInputRect(&rect);
    }
};

}  // namespace

TextInput& SdlTextInputInstance()
{
    static SdlTextInput input;
    return input;
}

}  // namespace platform
