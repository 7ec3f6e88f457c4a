// The desktop's clipboard through SDL, which speaks UTF-8.
#include "platform/Clipboard.h"

#include "platform/TextCodec.h"
#include "platform/media/SystemMedia.h"

#include <SDL.h>

namespace platform {

namespace {

// Text crosses this class in GBK on the caller's side and UTF-8 on SDL's, with failure reported as
// false.
class SdlClipboard final : public Clipboard {
public:
    bool SetText(std::string_view gbkText) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return false;
        // SDL takes a C string, so the text ends at its first NUL; without one, find gives npos
        // and substr keeps it all.
        const std::string utf8 = GbkToUtf8(gbkText.substr(0, gbkText.find('\0')));
        return SDL_SetClipboardText(utf8.c_str()) == 0;
    }

    bool GetText(std::string& gbkText) override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
            return false;
        char* utf8 = SDL_GetClipboardText();
        if (utf8 == nullptr)
            return false;
        gbkText = Utf8ToGbk(utf8);
        // SDL allocated this string, so SDL_free must release it, after the conversion has read
        // it.
        SDL_free(utf8);
        return true;
    }
};

}  // namespace

Clipboard& SdlClipboardInstance()
{
    static SdlClipboard clipboard;
    return clipboard;
}

}  // namespace platform
