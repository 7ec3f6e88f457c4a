#pragma once
// A drawn button: a canvas body filled with a background colour, framed by a one-pixel
// border and carrying a caption fitted to the box. The face is repainted for each state
// (0 normal, 1 hover, 2 pressed, 3 disabled); a click sends the click message.
// MenuItem is the popup menu's entry: another look and a link to the next item.

#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>

class CanvasObject;

class TextButton : public Widget {
public:
    enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

    TextButton() = default;
    ~TextButton() override = default;

    int OnMessage(EngineMessage& message) override;

    // Makes the canvas body and paints the normal face; `clickMessage` may be null.
    virtual CanvasObject* Create(const char* text, int width, int height, int fontSize, uint32_t background,
                                 uint32_t border, const EngineMessage* clickMessage);
    virtual CanvasObject* GetLabel() { return canvas_; }
    virtual void OnEnter();
    virtual void OnLeave();
    virtual void OnPress();
    virtual void OnClick();
    // Repaints the face for the state; other values only invalidate.
    virtual void SetState(int state);
    virtual void SetClickMessage(const EngineMessage& message) { clickMessage_ = message; }
    virtual int HitTestBody(int32_t x, int32_t y);
    // Both repaint the normal face, whatever the state.
    virtual void SetTextColour(uint32_t colour);
    virtual std::string GetText() { return caption_; }
    virtual void SetText(const char* text);
    virtual int IsHandOnHover() { return handOnHover_; }
    virtual void SetHandOnHover(int on) { handOnHover_ = on; }
    // Sent to the "object_cursor" object when there is one, else the system cursor.
    virtual void SetHandCursor();
    virtual void SetArrowCursor();

    const EngineMessage& GetClickMessage() const { return clickMessage_; }
    int GetFontSize() const { return fontSize_; }

protected:
    // The border colour with each colour byte inverted (fourth byte 0).
    uint32_t InvertedBorder() const { return ~border_ & 0x00ffffffu; }
    uint32_t GetBorderColour() const { return border_; }
    const std::string& Caption() const { return caption_; }

private:
    void DrawCaption();
    void SetCursorShape(uint32_t cursorEvent, bool hand);

    CanvasObject* canvas_ = nullptr;
    EngineMessage clickMessage_{};
    uint32_t background_ = 0;
    uint32_t border_ = 0;
    std::string caption_;
    int fontSize_ = 0;
    int handOnHover_ = 0;
};

class PopupMenu;

class MenuItem : public TextButton {
public:
    MenuItem() = default;
    // An item removed on its own leaves its menu's chain.
    ~MenuItem() override;

    void SetState(int state) override;

    MenuItem* GetNext() const { return next_; }
    void SetNext(MenuItem* next) { next_ = next; }
    // The menu whose chain holds the item; null outside one.
    void SetMenu(PopupMenu* menu) { menu_ = menu; }

private:
    MenuItem* next_ = nullptr;
    PopupMenu* menu_ = nullptr;
};
