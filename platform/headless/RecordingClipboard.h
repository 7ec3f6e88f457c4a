#pragma once
// A clipboard for tests: holds one text; `unavailable` makes it refuse to be set.

#include "platform/Clipboard.h"

#include <string>

namespace platform {

class RecordingClipboard final : public Clipboard {
public:
    bool SetText(std::string_view gbkText) override
    {
        if (unavailable)
            return false;
        text.assign(gbkText);
        hasText = true;
        return true;
    }
    bool GetText(std::string& gbkText) override
    {
        if (!hasText)
            return false;
        gbkText = text;
        return true;
    }

    std::string text;
    bool hasText = false;
    bool unavailable = false;
};

}  // namespace platform
