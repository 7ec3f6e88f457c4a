// The desktop's cursors through SDL. SDL shows or hides the cursor without a count, so
// the count is kept here.
#include "platform/CursorHost.h"

#include <SDL.h>

namespace platform {

namespace {

class SdlCursorHost final : public CursorHost {
public:
    CursorHandle GetArrowCursor() override
    {
        if (arrow_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO))
            arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return reinterpret_cast<CursorHandle>(arrow_);
    }

    void SetCursor(CursorHandle cursor) override
    {
        if (cursor != 0 && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    }

    int ShowCursor(bool show) override
    {
        count_ += show ? 1 : -1;
        if (SDL_WasInit(SDL_INIT_VIDEO))
            SDL_ShowCursor(count_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
        return count_;
    }

    bool IsCursorInWindow(void* window) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        SDL_Window* focus = SDL_GetMouseFocus();
        return focus != nullptr && (window == nullptr || focus == static_cast<SDL_Window*>(window));
    }

private:
    SDL_Cursor* arrow_ = nullptr;  // kept for the program's life
    int count_ = 0;
};

}  // namespace

CursorHost& SystemCursorHost()
{
    static SdlCursorHost host;
    return host;
}

}  // namespace platform
