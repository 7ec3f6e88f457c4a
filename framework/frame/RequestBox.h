#pragma once
// What the exit and look-on request boxes share: another player's name in a title line
// under two lines across the box, his picture on its avatar background, "同意" and
// "拒绝", no close button and no caption, on the notify box's skin.

#include "framework/frame/GameMessageBox.h"

#include <cstddef>
#include <string>

class RequestBox : public GameMessageBox {
public:
    static constexpr const char* kSkin = "系统通知框模板";
    static constexpr const char* kAvatarBackground = "系统通知框_头像背景";
    static constexpr const char* kAgreePicture = "同意";
    static constexpr const char* kRefusePicture = "拒绝";

    using GameMessageBox::GameMessageBox;

    void CreateCloseButton() override {}
    void CreateIcon(const char* picture) override;
    const char* GetSkinName() override { return kSkin; }
    std::string GetCaption() override { return {}; }

protected:
    // The box for the name and what he asks for; an expired countdown refuses.
    void CreateRequest(const std::string& name, const char* asks, const char* icon, const EngineMessage& agree,
                       const EngineMessage& refuse, int seconds);
    // The box's width for the name at the font size.
    int TitleWidth(int fontSize) const;
    // The title in weight 700 at (0, 0), then the two lines across the text's width.
    void DrawTitle(CanvasObject& canvas, const char* text);

private:
    size_t nameBytes_ = 0;
};
