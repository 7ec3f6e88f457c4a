/*
 * Sends a look-on request through the base box with a fixed prompt, and sizes and draws its text
 * as one title line, two font units high.
 */
#include "framework/frame/LookOnRequestBox.h"

void LookOnRequestBox::ShowRequest(const std::string& name, const char* icon, const EngineMessage& ok,
                                   const EngineMessage& cancel)
{
    CreateRequest(name, "请求看牌!", icon, ok, cancel, 0);
}

int LookOnRequestBox::MeasureText(CanvasObject*, const char*, int fontSize)
{
    SetTextSize(TitleWidth(fontSize), 2 * fontSize);
    return 1;
}

void LookOnRequestBox::DrawText(CanvasObject* canvas, const char* text)
{
    if (canvas != nullptr)
        DrawTitle(*canvas, text);
}
