// Message boxes on the desktop through SDL.
#include "platform/MessageBox.h"

#include "platform/TextCodec.h"

#include <SDL.h>

namespace platform {
namespace {

// Hooks two handlers into the message box layer, one for yes/no questions and one for plain
// notices. Each converts the box's GBK caption and text to UTF-8 and shows it through SDL, with
// SdlFlags choosing the style; an icon other than Error or Warning gets the information style.
Uint32 SdlFlags(MessageBoxIcon icon)
{
    if (icon == MessageBoxIcon::Error)
        return SDL_MESSAGEBOX_ERROR;
    if (icon == MessageBoxIcon::Warning)
        return SDL_MESSAGEBOX_WARNING;
    return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

void UseSystemMessageBoxes()
{
    SetQuestionHandler([](const MessageBoxText& box) {
        const std::string caption = GbkToUtf8(box.caption);
        const std::string text = GbkToUtf8(box.text);
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        };
        SDL_MessageBoxData data{};
        data.flags = SdlFlags(box.icon);
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = 2;
        data.buttons = buttons;
        int chosen = 0;
        // The result is yes only if SDL showed the box and button 1 was picked; a failure or a
        // dismissed box counts as No.
        return SDL_ShowMessageBox(&data, &chosen) == 0 && chosen == 1;
    });
    SetMessageBoxHandler([](const MessageBoxText& box) {
        Uint32 flags = SdlFlags(box.icon);
        const std::string caption = GbkToUtf8(box.caption);
        const std::string text = GbkToUtf8(box.text);
        SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
    });
}

}  // namespace platform
