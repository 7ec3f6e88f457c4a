/*
 * Shows a clickable panel in place of a web page and turns a click on it into a callback. Paint
 * makes the canvas on its first successful call, resizes it on later ones, and has DrawFace redraw
 * the whole face each time. The canvas's clicks are directed to this widget's own id, so they come
 * back through OnMessage, which runs the stored handler.
 */
#include "framework/frame/HtmlPagePlace.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"

namespace {

constexpr uint32_t kPanelColour = 0xF4F1EA;
constexpr uint32_t kBorderColour = 0x8C8577;
constexpr uint32_t kHostColour = 0x303030;
constexpr uint32_t kCaptionColour = 0xB04A12;
constexpr int kFontSize = 12;

}  // namespace

bool HtmlPagePlace::Paint(int width, int height, const std::string& hostName)
{
    if (width < 1 || height < 1)
        return false;
    if (canvas_ == nullptr) {
        canvas_ = CreateCanvas(width, height, kPanelColour);
        if (canvas_ == nullptr)
            return false;
        canvas_->SetInputEnabled(1);
        AttachBody(canvas_, LINK_FULL);
        canvas_->Listen(EV_CLICK, GetId(), EV_CLICK, 0, 0);
    } else {
        canvas_->Resize(width, height);
    }
    canvas_->ResizeTo(width, height);
    DrawFace(*canvas_, hostName);
    canvas_->Invalidate();
    return true;
}

void HtmlPagePlace::DrawFace(CanvasObject& canvas, const std::string& hostName)
{
    const int width = canvas.GetSurfaceWidth();
    const int height = canvas.GetSurfaceHeight();
    canvas.SetBackgroundColour(kPanelColour);
    canvas.Clear();
    canvas.DrawBorder(kBorderColour, 1);
    canvas.SetFont(kFontSize, 400, "宋体");
    canvas.SetTextColour(kHostColour);
    // The two lines straddle the middle: at a height of 100 the host name is drawn at 38 and the
    // caption at 56.
    canvas.DrawTextCentred(width / 2, height / 2 - kFontSize, hostName.c_str());
    canvas.SetTextColour(kCaptionColour);
    canvas.SetUnderline(1);
    canvas.DrawTextCentred(width / 2, height / 2 + kFontSize / 2, "在浏览器中打开");
    canvas.SetUnderline(0);
}

int HtmlPagePlace::OnMessage(EngineMessage& message)
{
    if (message.code == EV_CLICK) {
        // Without a handler the click is still consumed here and does not go on to Widget.
        if (onClick_)
            onClick_();
        return 0;
    }
    return Widget::OnMessage(message);
}
