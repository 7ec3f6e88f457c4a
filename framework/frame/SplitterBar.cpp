/*
 * Runs a bar made of two canvases, a background body and an arrow that toggles the folded state.
 * The arrow's mouse events are turned into the bar's own messages, and OnMessage answers them by
 * redrawing the arrow, playing a sound or asking the frame for a new layout. OnCreate must come
 * first to make the canvases; Layout then sizes and places them, and later steps skip a canvas
 * that is null.
 */
#include "framework/frame/SplitterBar.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/EngineEvents.h"
#include "framework/frame/GameFrameBase.h"

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
constexpr int kDefaultArrowWidth = 6;
constexpr int kDefaultArrowHeight = 85;
constexpr int kBodyHeight = 10;
constexpr double kArrowAbove = 0.001;

}  // namespace

int SplitterBar::OnCreate()
{
    SetName(kName);
    ImageFrameInfo arrow{};
    GetImage(&arrow, kArrowShown, 0);
    // The picture decides the size; without a usable one the arrow gets 6 x 85. The body's height
    // is provisional, since Layout resizes it to the bar.
    const int width = arrow.record && arrow.width > 0 ? arrow.width : kDefaultArrowWidth;
    const int height = arrow.record && arrow.height > 0 ? arrow.height : kDefaultArrowHeight;
    body_ = CreateCanvas(width, kBodyHeight, kTransparent);
    if (body_) {
        AttachBody(body_, LINK_FULL);
        body_->Show();
    }
    arrow_ = CreateCanvas(width, height, kTransparent);
    if (arrow_) {
        // Events on the arrow canvas arrive at this object under the splitter codes, which is what
        // the switch in OnMessage handles.
        arrow_->Listen(EV_LBUTTON_DOWN, GetId(), EV_SPLITTER_CLICK, 0, 0);
        arrow_->Listen(EV_MOUSE_ENTER, GetId(), EV_SPLITTER_ENTER, 0, 0);
        arrow_->Listen(EV_MOUSE_LEAVE, GetId(), EV_SPLITTER_LEAVE, 0, 0);
        arrow_->Show();
    }
    return 0;
}

void SplitterBar::Layout()
{
    if (body_) {
        body_->Resize(static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
        body_->SetPosition(GetX(), GetY());
    }
    if (arrow_) {
        arrow_->SetPosition(GetX(), GetY());
        arrow_->SetDepth(GetDepth() + kArrowAbove);
    }
    Redraw();
}

void SplitterBar::DrawArrow(int frame)
{
    arrowFrame_ = frame;
    if (!arrow_)
        return;
    ImageFrameInfo image{};
    // The flag picks the picture and the frame number its state: 0 at rest, 1 under the mouse.
    // Nothing but the cleared canvas shows when the picture is missing.
    GetImage(&image, collapsed_ ? kArrowFolded : kArrowShown, frame);
    arrow_->Clear();
    if (image.record)
        arrow_->DrawImage(image, 0, 0, image.width, image.height, 0, 1.0);
    arrow_->Invalidate();
}

void SplitterBar::Redraw()
{
    if (body_) {
        ImageFrameInfo background{};
        GetImage(&background, kBackground, 0);
        body_->Clear();
        if (background.record)
            body_->DrawImage(background, 0, 0, static_cast<int>(body_->GetWidth()),
                             static_cast<int>(body_->GetHeight()), 0, 1.0);
        body_->Invalidate();
    }
    // Drops any hover look, so a Layout under the mouse shows frame 0 until the next enter event.
    DrawArrow(0);
}

int SplitterBar::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_SPLITTER_ENTER:
        DrawArrow(1);
        PlaySound("SndTouchButton", 0, nullptr);
        return 1;
    case EV_SPLITTER_LEAVE:
        DrawArrow(0);
        return 1;
    case EV_SPLITTER_CLICK: {
        PlaySound("SndHitButton", 0, nullptr);
        GameFrameBase* frame = GetFrameObject();
        // Flipped before the width, the layout and the arrow are updated, as all of them depend on
        // the new state. It flips even when there is no frame object.
        collapsed_ = collapsed_ ? 0 : 1;
        if (frame) {
            frame->SetSideBarWidth(collapsed_ ? 0 : frame->GetSideBarWidth());
            frame->Layout();
        }
        DrawArrow(0);
        return 1;
    }
    default:
        return Widget::OnMessage(message);
    }
}
