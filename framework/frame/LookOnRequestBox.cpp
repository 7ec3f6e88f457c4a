#include "framework/frame/LookOnRequestBox.h"

#include "framework/frame/RequestBoxParts.h"

void LookOnRequestBox::ShowRequest(const std::string& name, const char* icon, const EngineMessage& ok,
                                   const EngineMessage& cancel)
{
    nameBytes_ = name.size();
    const std::string text = "<c=255>" + name + "<c=0> 请求看牌!";
    Create(text.c_str(), ok, cancel, 0, GAME_BOX_TWO_BUTTONS | GAME_BOX_EXPIRY_CANCELS | GAME_BOX_ICON, icon,
           kAgreePicture, kRefusePicture);
}

void LookOnRequestBox::CreateIcon(const char* picture)
{
    GameMessageBox::CreateIcon(picture);
    if (GetIcon() != nullptr)
        AddAvatarBackground(*this, *GetIcon());
}

int LookOnRequestBox::MeasureText(CanvasObject*, const char*, int fontSize)
{
    SetTextSize(RequestBoxWidth(fontSize, nameBytes_), 2 * fontSize);
    return 1;
}

void LookOnRequestBox::DrawText(CanvasObject* canvas, const char* text)
{
    if (canvas != nullptr)
        DrawRequestTitle(*canvas, text, GetFontSize(), GetTextWidth());
}

const char* LookOnRequestBox::GetSkinName()
{
    return kNotifyBoxSkin;
}
