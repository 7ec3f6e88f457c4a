#include "framework/frame/ExitRequestBox.h"

#include "engine/objects/CanvasObject.h"
#include "framework/frame/RequestBoxParts.h"

void ExitRequestBox::ShowRequest(const std::string& name, const std::string& reason, const char* icon,
                                 const EngineMessage& ok, const EngineMessage& cancel, int seconds)
{
    nameBytes_ = name.size();
    reason_ = reason;
    const std::string text = "<c=255>" + name + "<c=0> 请求退出!";
    Create(text.c_str(), ok, cancel, seconds, GAME_BOX_TWO_BUTTONS | GAME_BOX_EXPIRY_CANCELS | GAME_BOX_ICON, icon,
           kAgreePicture, kRefusePicture);
}

void ExitRequestBox::CreateIcon(const char* picture)
{
    GameMessageBox::CreateIcon(picture);
    if (GetIcon() != nullptr)
        AddAvatarBackground(*this, *GetIcon());
}

int ExitRequestBox::MeasureText(CanvasObject* canvas, const char*, int fontSize)
{
    const int width = RequestBoxWidth(fontSize, nameBytes_);
    const int reasonHeight = canvas ? canvas->MeasureTextHeight(reason_.c_str(), width) : 0;
    SetTextSize(width, reasonHeight + 2 * fontSize);
    return 1;
}

void ExitRequestBox::DrawText(CanvasObject* canvas, const char* text)
{
    if (canvas == nullptr)
        return;
    const int font = GetFontSize();
    DrawRequestTitle(*canvas, text, font, GetTextWidth());
    canvas->SetFont(font, 400, "宋体");
    canvas->DrawText(0, 2 * font, reason_.c_str());
}

const char* ExitRequestBox::GetSkinName()
{
    return kNotifyBoxSkin;
}
