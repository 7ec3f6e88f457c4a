#pragma once
// A looker-on asks to see the own cards: the name in the title line, the player's picture
// on its avatar background, "同意" and "拒绝"; no close button and no caption.

#include "framework/frame/GameMessageBox.h"

#include <string>

class LookOnRequestBox : public GameMessageBox {
public:
    using GameMessageBox::GameMessageBox;

    virtual void ShowRequest(const std::string& name, const char* icon, const EngineMessage& ok,
                             const EngineMessage& cancel);

    void CreateCloseButton() override {}
    void CreateIcon(const char* picture) override;
    int MeasureText(CanvasObject* canvas, const char* text, int fontSize) override;
    void DrawText(CanvasObject* canvas, const char* text) override;
    const char* GetSkinName() override;
    std::string GetCaption() override { return {}; }

private:
    size_t nameBytes_ = 0;
};
