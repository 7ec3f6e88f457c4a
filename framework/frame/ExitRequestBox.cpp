/*
 * Shows an exit request with its reason written below the title. The reason is kept as a member
 * because the MeasureText and DrawText signatures have no parameter for it.
 */
#include "framework/frame/ExitRequestBox.h"

#include "engine/objects/CanvasObject.h"

void ExitRequestBox::ShowRequest(const std::string& name, const std::string& reason, const char* icon,
                                 const EngineMessage& ok, const EngineMessage& cancel, int seconds)
{
    reason_ = reason;
    CreateRequest(name, "请求退出!", icon, ok, cancel, seconds);
}

int ExitRequestBox::MeasureText(CanvasObject* canvas, const char*, int fontSize)
{
    const int width = TitleWidth(fontSize);
    const int reasonHeight = canvas ? canvas->MeasureTextHeight(reason_.c_str(), width) : 0;
    // Two font heights are reserved for the title, matching the offset used in DrawText: font 12
    // and a 36 pixel reason give 60.
    SetTextSize(width, reasonHeight + 2 * fontSize);
    return 1;
}

void ExitRequestBox::DrawText(CanvasObject* canvas, const char* text)
{
    if (canvas == nullptr)
        return;
    DrawTitle(*canvas, text);
    const int font = GetFontSize();
    canvas->SetFont(font, 400, "宋体");
    canvas->DrawText(0, 2 * font, reason_.c_str());
}
