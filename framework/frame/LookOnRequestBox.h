#pragma once
// A looker-on asks to see the own cards: the name in the title line, the player's picture
// on its avatar background, "同意" and "拒绝"; no close button and no caption.

#include "framework/frame/RequestBox.h"

#include <string>

class LookOnRequestBox : public RequestBox {
public:
    using RequestBox::RequestBox;

    virtual void ShowRequest(const std::string& name, const char* icon, const EngineMessage& ok,
                             const EngineMessage& cancel);

    int MeasureText(CanvasObject* canvas, const char* text, int fontSize) override;
    void DrawText(CanvasObject* canvas, const char* text) override;
};
