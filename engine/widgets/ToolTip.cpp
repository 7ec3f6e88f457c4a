/*
 * Sizes, places and fades a hint box in answer to messages from the widget it is attached to.
 * Attach lays out the text once and registers two listeners on the target; on EV_SHOW, OnMessage
 * finds the target by id, places the box and starts the fade, and on EV_HIDE it closes the box.
 * OnCreate has to run before SetText or Attach, because without a canvas the text is dropped.
 */
#include "engine/widgets/ToolTip.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"

#include <cstring>

namespace {

constexpr uint32_t kBackground = 0xffffff;
constexpr uint32_t kBorder = 0xe7bfc8;
constexpr int kFontSize = 12;
constexpr int kMargin = 3;
constexpr double kFadeStep = 0.2;

}  // namespace

int ToolTip::OnCreate()
{
    // The size is only a start; FitText replaces it once there is a text.
    CanvasObject* canvas = CreateCanvas(10, 10, kBackground);
    if (canvas == nullptr)
        return 0;
    canvas_ = canvas;
    canvas->BringToTop();
    canvas->SetFont(kFontSize, 400, "宋体");
    canvas->SetTextColour(0, 1.0);
    canvas->Invalidate();
    AttachBody(canvas, LINK_FULL);
    return 0;
}

CanvasObject* ToolTip::GetCanvas()
{
    // An object that is its own body has no canvas attached, and the callers then do nothing.
    return GetBody() == this ? nullptr : canvas_;
}

int ToolTip::FitText(const char* text, int maxWidth)
{
    CanvasObject* canvas = GetCanvas();
    if (canvas == nullptr)
        return 0;
    if (text == nullptr)
        text = "";
    // The width is estimated at half the font size per byte: 10 bytes at size 12 give 60. A
    // maxWidth of 50 cuts that to 50 and the height is measured for that width; a maxWidth of 0 or
    // less sets no limit. The body then gets 3 pixels more on each side, so 60 becomes 66.
    const unsigned estimate = static_cast<unsigned>(std::strlen(text) * canvas->GetFontInfo().size) / 2;
    const int w = (maxWidth > 0 && estimate >= static_cast<unsigned>(maxWidth)) ? maxWidth : static_cast<int>(estimate);
    const int h = canvas->MeasureTextHeight(text, w);
    canvas->Resize(w + 2 * kMargin, h + 2 * kMargin);
    canvas->ResizeTo(w + 2 * kMargin, h + 2 * kMargin);
    canvas->SetMargins(kMargin, kMargin);
    return kMargin;
}

void ToolTip::DrawBackground()
{
    CanvasObject* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    canvas->Clear();
    canvas->DrawBorder(kBorder, 1);
}

void ToolTip::SetText(const char* text, int maxWidth)
{
    CanvasObject* canvas = GetCanvas();
    if (canvas == nullptr)
        return;
    // Sizing comes first, since the border must follow the new size, and the text last, since
    // DrawBackground clears the canvas.
    const int m = FitText(text, maxWidth);
    DrawBackground();
    canvas->DrawText(m, m, text ? text : "");
}

void ToolTip::Attach(EngineObject* target, const char* text, int maxWidth)
{
    if (target == nullptr)
        return;
    SetText(text, maxWidth);
    target->AddListener(EV_MOUSE_ENTER, EngineMessage(GetId(), EV_SHOW, target->GetId(), 0));
    target->AddListener(EV_MOUSE_LEAVE, EngineMessage(GetId(), EV_HIDE, 0, 0));
}

void ToolTip::Popup(double fadeStep, int autoHide)
{
    // Pending events go first, so that an earlier fade or delayed hide cannot act on this popup.
    CancelObjectEvents(GetId());
    if (!IsShown()) {
        SetAlpha(0);
        Show();
    }
    BeginGroup();
    FadeTo(this, fadeStep, 1.0, 0, nullptr);
    if (autoHide) {
        // The hide sits in a second group so that it follows the fade instead of running beside
        // it.
        NextGroup();
        ShowLater(this, 0, nullptr);
    }
    EndGroup();
}

void ToolTip::Close()
{
    CancelObjectEvents(GetId());
    Hide();
    Invalidate();
}

void ToolTip::PlaceNear(EngineObject* target)
{
    if (target == nullptr)
        return;
    const double hw = GetWidth() / 2;
    const double hh = GetHeight() / 2;
    // x and y are the centre of the box, whose bottom edge rests on the target's top. For a box 66
    // wide on a screen of 800, a target at 780 gives 813, which is pulled back to 767 so that the
    // right edge meets 800.
    double x = TruncToInt32(target->GetX() + hw);
    double y = TruncToInt32(target->GetTop() - hh);
    const int screenWidth = GetScreenWidth();
    if (screenWidth < x + hw)
        x = TruncToInt32(screenWidth - hw);
    // Tested after the right edge, so a box wider than the screen keeps its left end visible.
    if (x - hw < 0)
        x = TruncToInt32(hw);
    if (y - hh < 0)
        y = TruncToInt32(hh);
    BringToFront();
    SetPosition(x, y);
    Invalidate();
}

int ToolTip::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_SHOW:
        // The target travels by id, so a target removed meanwhile is simply not found.
        PlaceNear(FindObjectById(static_cast<uint32_t>(message.param)));
        Popup(kFadeStep, 0);
        return 1;
    case EV_HIDE:
        Close();
        return 1;
    default:
        return EngineObject::OnMessage(message);
    }
}
