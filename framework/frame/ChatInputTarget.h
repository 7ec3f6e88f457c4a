#pragma once
// The chat input that other bars write into (the input bar, found by the name "InputBar").

#include <string>

class ChatInputTarget {
public:
    static constexpr const char* kName = "InputBar";

    virtual ~ChatInputTarget() = default;
    // The text becomes the edit's content.
    virtual void SetInputText(const std::string& gbkText) = 0;
};
