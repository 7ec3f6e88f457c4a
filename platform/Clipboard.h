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

// The desktop's clipboard through SDL (nothing is set before SDL's video is up).
Clipboard& SystemClipboard();

}  // namespace platform
