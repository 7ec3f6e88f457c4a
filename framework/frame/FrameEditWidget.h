#pragma once
// What the frame's input and combo boxes share: a frame edit on a skin canvas, both owned
// children of the body, and the operations that go to the edit.

#include "engine/objects/Widget.h"

#include <cstdint>
#include <memory>

class CanvasObject;
class GameEditBox;

// The edit's look inside the frame's boxes.
constexpr uint32_t kFrameEditBackground = 0xDCF0E6;
constexpr uint32_t kFrameEditStyle = 0x42000;  // one line scrolling sideways, Up/Down walk the history

class FrameEditWidget : public Widget {
public:
    FrameEditWidget() = default;
    ~FrameEditWidget() override = default;

    virtual void Activate();
    virtual void Clear();
    // Appends to the edit, then activates it.
    virtual void AddText(const char* text);
    // A copy of the edit's text; null without an edit.
    virtual std::unique_ptr<char[]> GetText();

    void SetMaxLength(int bytes);
    GameEditBox* GetEdit() const { return edit_; }
    CanvasObject* GetBackground() const { return background_; }

protected:
    // The body (a transparent canvas of the skin's size), the background canvas 0.1 above it
    // and the edit (editWidth x editHeight) 0.2 above it, on the boxes' colours and activated.
    // False without a body.
    bool CreateParts(int width, int height, int editWidth, int editHeight);

    GameEditBox* edit_ = nullptr;
    CanvasObject* background_ = nullptr;
};
