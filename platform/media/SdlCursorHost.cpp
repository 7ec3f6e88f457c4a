// The desktop's cursors through SDL. SDL shows or hides the cursor without a count, so
// the count is kept here.
#include "platform/CursorHost.h"

#include "platform/Files.h"
#include "platform/media/SystemMedia.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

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

    CursorHandle GetHandCursor() override
    {
        if (hand_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO))
            hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        return reinterpret_cast<CursorHandle>(hand_);
    }

    CursorHandle GetWaitCursor() override
    {
        if (wait_ == nullptr && SDL_WasInit(SDL_INIT_VIDEO))
            wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
        return reinterpret_cast<CursorHandle>(wait_);
    }

    void SetCursor(CursorHandle cursor) override
    {
        if (cursor != 0 && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_SetCursor(reinterpret_cast<SDL_Cursor*>(cursor));
    }

    // Any image SDL_image reads (.cur and .ico among them); the hot spot of a .cur file
    // comes from its first directory entry, other images point with their top-left pixel.
    CursorHandle LoadCursorFile(std::string_view path) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return 0;
        std::string bytes;
        if (!ReadWholeFile(ResolvePath(path), bytes) || bytes.empty())
            return 0;
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        if (stream == nullptr)
            return 0;
        SDL_Surface* surface = IMG_Load_RW(stream, 1);
        if (surface == nullptr)
            return 0;
        int hotX = 0;
        int hotY = 0;
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
        if (bytes.size() >= 14 && b[0] == 0 && b[1] == 0 && b[2] == 2 && b[3] == 0) {
            hotX = b[10] | (b[11] << 8);
            hotY = b[12] | (b[13] << 8);
            if (hotX >= surface->w || hotY >= surface->h)
                hotX = hotY = 0;
        }
        SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
        SDL_FreeSurface(surface);
        if (cursor == nullptr)
            return 0;
        loaded_.push_back(cursor);
        return reinterpret_cast<CursorHandle>(cursor);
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
    SDL_Cursor* hand_ = nullptr;
    SDL_Cursor* wait_ = nullptr;
    std::vector<SDL_Cursor*> loaded_;  // the same
    int count_ = 0;
};

}  // namespace

CursorHost& SdlCursorHostInstance()
{
    static SdlCursorHost host;
    return host;
}

}  // namespace platform
