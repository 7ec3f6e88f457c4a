/*
 * Keeps a value from 0 to 1 and paints the fill canvas and the thumb from it. Drags, presses on
 * the bar, SetValue and animation steps change the value and then call Redraw, which corrects the
 * range before drawing. Create has to make the fill first, because the thumb, the label and the
 * dragging all depend on it. Mouse events of the child objects come back to OnMessage under
 * private codes, and an animation is a chain of waits that each deliver one numbered step.
 */
#include "engine/widgets/ProgressSlider.h"

#include "engine/core/ModuleMessage.h"
#include "engine/core/NumericCast.h"
#include "engine/objects/InputModule.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLabelFace = "宋体";
constexpr uint32_t kFontSizeProperty = 5;
constexpr int kDefaultFontSize = 14;
constexpr int kLabelWeight = 400;

// Every frame of the thumb, looping for ever.
constexpr int32_t kAnimateLoop = 0;
constexpr uint32_t kThumbFrameInterval = 30;

// Null when the message carries no motion: a drag then counts as no movement, while a press on the
// bar is ignored.
const InputMotion* Motion(const EngineMessage& message)
{
    return message.data != 0 ? MessagePointer<const InputMotion>(message.data) : nullptr;
}

}  // namespace

// The null checks on the fill and the thumb in the other methods rely on these pointers being
// cleared here.
void ProgressSlider::OnLinkDropped(EngineObject* child)
{
    if (child == fill_)
        fill_ = nullptr;
    if (child == thumb_)
        thumb_ = nullptr;
    Widget::OnLinkDropped(child);
}

void ProgressSlider::Create(const ImageFrameInfo& background, const ImageFrameInfo& fill, double value)
{
    EngineObject* body = CreatePicture(background);
    if (body == nullptr)
        return;
    AttachBody(body, LINK_FULL);
    fillImage_ = fill;
    fill_ = CreateCanvas(fill.width, fill.height, kNoColour);
    if (fill_ != nullptr) {
        fill_->SetPosition(body->GetX(), body->GetY());
        fill_->SetDepth(body->GetDepthAbove());
        body->AddChild(fill_, LINK_FULL);
    }
    SetValue(value);
}

// Needs the fill from Create and does nothing without it. A second call changes the image of the
// existing thumb instead of making another one, and the target is replaced as well.
void ProgressSlider::SetThumb(const ImageFrameInfo& thumb, uint32_t targetId)
{
    if (fill_ == nullptr)
        return;
    if (thumb_ == nullptr)
        thumb_ = CreatePicture(thumb);
    else
        thumb_->SetImage(thumb, 1);
    if (thumb_ == nullptr)
        return;
    thumb_->SetDepth(fill_->GetDepth() + 0.01);
    if (IsShown()) {
        thumb_->Show();
        Animate(thumb_, kAnimateLoop, -1, 0, kThumbFrameInterval, nullptr);
    }
    thumb_->Invalidate();
    GetBody()->AddChild(thumb_, LINK_FULL);
    target_ = targetId;
    Redraw();
}

void ProgressSlider::SetValue(double value)
{
    if (dragging_)
        return;
    // Only the upper limit is applied here; a negative value or NaN passes through std::min and
    // becomes 0 in Redraw.
    value_ = std::min(value, 1.0);
    Redraw();
    // Dropping the completion means that an animation still under way ends without sending it.
    completion_ = EngineMessage();
}

void ProgressSlider::Redraw()
{
    // NaN would reach the pixel arithmetic: it counts as empty.
    if (!(value_ >= 0.0))
        value_ = 0.0;
    if (value_ > 1.0)
        value_ = 1.0;
    if (fill_ == nullptr)
        return;
    fill_->Clear();
    // Rounds down to whole pixels: a fill 150 wide at 0.25 gives 37.5, so 37 pixels are drawn. At
    // 0 pixels nothing is drawn and the canvas stays cleared.
    const int w = TruncToInt32(fillImage_.width * value_);
    if (w > 0 && fill_->GetSurfaceHeight() > 0)
        fill_->DrawImage(fillImage_, 0, 0, w, fill_->GetSurfaceHeight(), 0.0, 1.0);
    fill_->Invalidate();
    if (thumb_ != nullptr) {
        // The thumb follows the truncated width, so it stands exactly at the end of the drawn
        // fill.
        thumb_->SetPosition(fill_->GetLeft() + w, fill_->GetY());
        thumb_->Invalidate();
    }
}

// The sign of the step is ignored, as each step works out its direction from the target. A step of
// 0 or NaN would make no progress and becomes 0.01.
void ProgressSlider::AnimateTo(double target, double step, uint32_t intervalMs, const EngineMessage* completion)
{
    completion_ = completion ? *completion : EngineMessage();
    step = std::fabs(step);
    animationStep_ = (step == 0.0 || std::isnan(step)) ? 0.01 : step;
    // The value never leaves 0..1: a target outside would never be reached.
    animationTarget_ = std::isnan(target) ? 0.0 : std::clamp(target, 0.0, 1.0);
    animationInterval_ = intervalMs;
    // Makes the step still pending from an earlier animation stale. If that one waits with serial
    // 101, the new animation starts at 201 and the old message is dropped in OnMessage.
    animationSerial_ += 100;
    StartAnimationWait();
}

void ProgressSlider::StartAnimationWait()
{
    const EngineMessage step(GetId(), kAnimationStep, static_cast<uintptr_t>(animationSerial_), 0);
    Wait(animationInterval_, &step);
}

CanvasObject* ProgressSlider::GetLabel()
{
    if (label_ == nullptr)
        CreateLabel();
    return label_;
}

// Runs once, on the first GetLabel after the fill exists; without a fill the label stays null and
// SetLabelText draws nothing.
void ProgressSlider::CreateLabel()
{
    if (fill_ == nullptr || label_ != nullptr)
        return;
    label_ = CreateCanvas(fill_->GetSurfaceWidth(), fill_->GetSurfaceHeight(), kNoColour);
    if (label_ == nullptr)
        return;
    label_->ResizeTo(fill_->GetWidth(), fill_->GetHeight());
    label_->SetDepth(fill_->GetDepthAbove());
    label_->SetPosition(GetX(), GetY());
    int size = GetIntProperty(kFontSizeProperty);
    if (size <= 0)
        size = kDefaultFontSize;
    // The font takes at most two thirds of the label's height: a label 18 high limits the default
    // 14 to 12.
    size = std::min(size, TruncToInt32(label_->GetHeight() * 2 / 3));
    label_->SetFont(size, kLabelWeight, kLabelFace);
    if (fill_->IsShown())
        label_->Show();
    fill_->AddChild(label_, LINK_FULL);
}

void ProgressSlider::SetLabelText(const char* text, uint32_t colour, int size)
{
    CanvasObject* label = GetLabel();
    if (label == nullptr)
        return;
    const int kept = label->GetFontInfo().size;
    if (size != 0)
        label->SetFont(size, kLabelWeight, kLabelFace);
    label->SetTextColour(colour, 1.0);
    label->Clear();
    label->DrawTextCentred(TruncToInt32(label->GetWidth()) / 2, TruncToInt32(label->GetHeight()) / 2,
                           text ? text : "");
    label->SetFont(kept, kLabelWeight, kLabelFace);
    label->Invalidate();
}

// Call it after SetThumb, since without a thumb it changes nothing. Presses are heard on both the
// fill and the body, so the empty part of the bar reacts too.
void ProgressSlider::SetDraggable(int draggable)
{
    if (thumb_ == nullptr || fill_ == nullptr)
        return;
    EngineObject* body = GetBody();
    const uint32_t id = GetId();
    if (draggable) {
        thumb_->Listen(EV_LDRAG, id, kThumbDragged, 0, 0);
        thumb_->Listen(EV_CLICK, id, kThumbClicked, 0, 0);
        thumb_->Listen(EV_LBUTTON_UP, id, kThumbReleased, 0, 0);
        fill_->Listen(EV_LBUTTON_DOWN, id, kBarPressed, 0, 0);
        body->Listen(EV_LBUTTON_DOWN, id, kBarPressed, 0, 0);
    } else {
        thumb_->RemoveListener(EV_LDRAG);
        thumb_->RemoveListener(EV_CLICK);
        thumb_->RemoveListener(EV_LBUTTON_UP);
        fill_->RemoveListener(EV_LBUTTON_DOWN);
        body->RemoveListener(EV_LBUTTON_DOWN);
    }
}

// The caller makes sure that the fill exists. With the left edge at 100 and a width of 200, x =
// 150 gives 0.25, and x = 350 is first limited to 300 and gives 1. A width that is zero or NaN
// answers 0 instead of dividing.
double ProgressSlider::ValueAt(double x) const
{
    const double left = fill_->GetLeft();
    const double width = fill_->GetWidth();
    if (!(width > 0.0))
        return 0.0;
    x = std::clamp(x, left, fill_->GetRight());
    return (x - left) / width;
}

void ProgressSlider::NotifyReleased()
{
    // The param points to this local copy, which works because the message is delivered before the
    // method returns.
    double value = value_;
    SendMessage(EngineMessage(target_, EV_SLIDER_RELEASED, MessageData(&value), 0));
}

int ProgressSlider::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case kThumbDragged: {
        if (thumb_ == nullptr || fill_ == nullptr)
            return 1;
        dragging_ = 1;
        const InputMotion* motion = Motion(message);
        const double left = fill_->GetLeft();
        // The new place is the thumb's own position plus the movement, not the pointer's position.
        // With the fill from 100 to 300, the thumb at 150 and dx = 10, x is 160, the value 0.3 and
        // the report {60, 0, 200}.
        const double x = std::clamp(thumb_->GetX() + (motion ? motion->dx : 0), left, fill_->GetRight());
        value_ = ValueAt(x);
        Redraw();
        double report[3] = {x - left, 0.0, fill_->GetWidth()};
        SendMessage(EngineMessage(target_, EV_SCROLL_CHANGED, MessageData(report), 0));
        return 1;
    }
    case kThumbReleased:
        // Any release ends a drag, also one past either end of the bar.
        upEndedDrag_ = dragging_ != 0;
        dragging_ = 0;
        if (upEndedDrag_)
            NotifyReleased();
        return 1;
    // A click that follows the release of a drag is swallowed once, because the release has
    // already reported the value. A click without a drag reports here.
    case kThumbClicked:
        if (upEndedDrag_) {
            upEndedDrag_ = false;
            return 1;
        }
        dragging_ = 0;
        NotifyReleased();
        return 1;
    case kBarPressed: {
        if (fill_ == nullptr)
            return 1;
        const InputMotion* motion = Motion(message);
        if (motion == nullptr)
            return 1;
        value_ = ValueAt(motion->x);
        Redraw();
        NotifyReleased();
        return 1;
    }
    case kAnimationStep:
        // Only the newest wait counts; a step with any other serial belongs to an animation that
        // has been replaced.
        if (static_cast<uint64_t>(message.param) != static_cast<uint64_t>(static_cast<uintptr_t>(animationSerial_)))
            return 1;
        // The last partial step jumps to the target, so the value cannot swing around it. From 0
        // to 0.25 in steps of 0.1 it goes 0.1, 0.2 and then, with 0.05 left, straight to 0.25.
        if (std::fabs(value_ - animationTarget_) >= animationStep_) {
            value_ += value_ < animationTarget_ ? animationStep_ : -animationStep_;
            Redraw();
            animationSerial_ += 1;
            StartAnimationWait();
        } else {
            value_ = animationTarget_;
            Redraw();
            // The completion is copied and cleared before it is sent, so a receiver that starts a
            // new animation during the call keeps the completion it sets.
            const EngineMessage done = completion_;
            completion_ = EngineMessage();
            if (done.code != 0)
                SendMessage(EngineMessage(done));
        }
        return 1;
    default:
        return Widget::OnMessage(message);
    }
}

// SetThumb starts the thumb's animation only on a slider already shown, so it is started here for
// the other case and again after each Hide, which cancels it.
void ProgressSlider::Show()
{
    Widget::Show();
    if (thumb_ != nullptr)
        Animate(thumb_, kAnimateLoop, -1, 0, kThumbFrameInterval, nullptr);
}

void ProgressSlider::Hide()
{
    Widget::Hide();
    if (thumb_ != nullptr)
        CancelObjectEvents(thumb_->GetId());
}
