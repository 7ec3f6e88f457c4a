#pragma once
// A text input for tests: the Control key is held while `controlDown` is set; composition
// rectangles are recorded.

#include "platform/TextInput.h"

#include <vector>

namespace platform {

class RecordingTextInput final : public TextInput {
public:
    struct Rect {
        int32_t x, y, width, height;
    };
    bool IsControlDown() override { return controlDown; }
    void SetCompositionRect(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        rects.push_back(Rect{x, y, width, height});
    }

    bool controlDown = false;
    std::vector<Rect> rects;
};

}  // namespace platform
