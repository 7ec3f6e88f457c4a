#pragma once
// The desktop's clipboard, for text. Text is GBK here and UTF-8 on the desktop.
// GUI thread only.

#include <string>
#include <string_view>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content with the text; false when it cannot be set (the
    // clipboard is then unchanged).
    virtual bool SetText(std::string_view gbkText) = 0;
    // The clipboard's text; false when it holds none.
    virtual bool GetText(std::string& gbkText) = 0;
};

// The clipboard of the installed backend (platform/MediaBackends.h; the media one is the
// desktop's through SDL, which holds nothing before SDL's video is up); while none is
// installed, a clipboard that holds nothing and takes nothing.
Clipboard& SystemClipboard();

}  // namespace platform
