#pragma once
// A small hint box: black text on a white box with a one-pixel border. Attached to a
// target, it pops up above the target when the cursor enters it and disappears when the
// cursor leaves, always inside the screen. Hidden after creation.

#include "engine/objects/Widget.h"

#include <cstdint>

class CanvasObject;

class ToolTip : public Widget {
public:
    ToolTip() = default;
    ~ToolTip() override = default;

    int OnCreate() override;
    int OnMessage(EngineMessage& message) override;

    virtual void SetText(const char* text, int maxWidth);
    // The target shows the tip on entering and hides it on leaving; null does nothing.
    virtual void Attach(EngineObject* target, const char* text, int maxWidth);
    // Fades in from the current alpha (0 when hidden); with autoHide hidden after it.
    virtual void Popup(double fadeStep, int autoHide);
    virtual void Close();
    virtual void DrawBackground();
    virtual void PlaceNear(EngineObject* target);
    // Sizes the body to the text; the text margin, or 0 without a body.
    virtual int FitText(const char* text, int maxWidth);
    virtual CanvasObject* GetCanvas();

private:
    CanvasObject* canvas_ = nullptr;
};
