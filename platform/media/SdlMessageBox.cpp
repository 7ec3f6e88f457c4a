// Message boxes on the desktop through SDL.
#include "platform/MessageBox.h"

#include "platform/TextCodec.h"

#include <SDL.h>

namespace platform {

void UseSystemMessageBoxes()
{
    SetMessageBoxHandler([](const MessageBoxText& box) {
        Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
        if (box.icon == MessageBoxIcon::Error)
            flags = SDL_MESSAGEBOX_ERROR;
        else if (box.icon == MessageBoxIcon::Warning)
            flags = SDL_MESSAGEBOX_WARNING;
        const std::string caption = GbkToUtf8(box.caption);
        const std::string text = GbkToUtf8(box.text);
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
    });
}

}  // namespace platform
