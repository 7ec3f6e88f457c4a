/*
 * Paints a clickable box on a canvas and turns engine mouse messages into faces and a click
 * message. Create builds the canvas body and subscribes the button to its events; OnMessage routes
 * them to the enter, leave, press and click handlers, which end in SetState. SetState redraws the
 * face from the stored border and caption, and no state value is kept, so the last call decides
 * what is seen. MenuItem reuses this routing, replaces the painting and reports its own
 * destruction to its menu.
 */
#include "engine/widgets/TextButton.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/PopupMenu.h"

namespace {

// The tint weights of the pressed and disabled faces (toward black).
constexpr double kPressedShade = 0.5;
constexpr double kDisabledShade = 0.2;

}  // namespace

CanvasObject* TextButton::Create(const char* text, int width, int height, int fontSize, uint32_t background,
                                 uint32_t border, const EngineMessage* clickMessage)
{
    // Stored before the canvas exists because SetState at the end paints from these members.
    background_ = background;
    border_ = border;
    caption_ = text ? text : "";
    fontSize_ = fontSize;

    CanvasObject* canvas = CreateCanvas(width, height, background);
    if (canvas == nullptr)
        return nullptr;
    canvas_ = canvas;
    canvas->DrawBorder(border_, 1);
    canvas->BringToTop();
    canvas->SetInputEnabled(1);
    canvas->Invalidate();
    AttachBody(canvas, LINK_FULL);

    // Each canvas event is requested under its own code with this button's id, so OnMessage can
    // switch on the same constants.
    for (uint32_t code : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_CLICK})
        canvas->Listen(code, GetId(), code, 0, 0);

    if (clickMessage)
        clickMessage_ = *clickMessage;
    // Has to follow the assignment of canvas_, since SetState returns at once while it is null.
    // The call is virtual, so a MenuItem paints its own face here.
    SetState(kNormal);
    return canvas;
}

int TextButton::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_MOUSE_ENTER:
        OnEnter();
        return 0;
    case EV_MOUSE_LEAVE:
        OnLeave();
        return 0;
    case EV_LBUTTON_DOWN:
        OnPress();
        return 0;
    case EV_CLICK:
        // A click carries the input state; without one there is no point to test.
        if (message.data != 0) {
            const InputMotion* point = MessagePointer<const InputMotion>(message.data);
            // A click whose point misses the body, or that comes while input is off, is dropped
            // without a repaint.
            if (HitTestBody(point->x, point->y) && IsInputEnabled())
                OnClick();
        }
        return 0;
    case EV_ENABLED: {
        if (canvas_ == nullptr)
            return 0;
        InputState state{};
        GetInputState(&state);
        // The cursor may already rest on the button when it is enabled, so the face is chosen from
        // the hovered id instead of waiting for an enter event. The test for nonzero keeps
        // "nothing hovered" from matching an id of 0.
        SetState(state.hovered != 0 && state.hovered == canvas_->GetId() ? kHover : kNormal);
        canvas_->SetInputEnabled(1);
        canvas_->Invalidate();
        return 0;
    }
    case EV_DISABLED:
        if (canvas_ == nullptr)
            return 0;
        canvas_->SetInputEnabled(0);
        SetState(kDisabled);
        canvas_->Invalidate();
        return 0;
    default:
        return EngineObject::OnMessage(message);
    }
}

void TextButton::OnEnter()
{
    // Without this check, moving the cursor over a disabled button would paint the hover face over
    // the disabled one.
    if (!IsInputEnabled())
        return;
    SetState(kHover);
    if (handOnHover_)
        SetHandCursor();
}

void TextButton::OnLeave()
{
    if (!IsInputEnabled())
        return;
    SetState(kNormal);
    if (handOnHover_)
        SetArrowCursor();
}

void TextButton::OnPress()
{
    if (IsInputEnabled())
        SetState(kPressed);
}

void TextButton::OnClick()
{
    // The cursor is still over the body, so the face returns to hover, not normal. The repaint
    // comes before the send because no member may be touched once the receiver has run.
    SetState(kHover);
    // A copy: the receiver may remove the button, and the message with it.
    EngineMessage message = clickMessage_;
    // A message with code 0 counts as no message, so such a button only repaints.
    if (message.code != 0)
        SendMessage(message);
}

void TextButton::DrawCaption()
{
    canvas_->FitText(caption_.c_str(), fontSize_, 0, 0);
}

void TextButton::SetState(int state)
{
    // Calls made before Create has succeeded paint nothing.
    if (canvas_ == nullptr)
        return;
    switch (state) {
    case kNormal:
        canvas_->Clear();
        canvas_->DrawBorder(border_, 1);
        DrawCaption();
        break;
    case kHover:
        canvas_->Clear();
        // With border_ 0x102030 the inverted border is 0xefdfcf.
        canvas_->DrawBorder(InvertedBorder(), 1);
        DrawCaption();
        break;
    case kPressed:
        canvas_->Clear();
        DrawCaption();
        // The order of drawing matters: the tint darkens the caption already on the canvas, and
        // the border drawn after it keeps its full inverted colour. The disabled face draws its
        // border before the tint, so there the border is dimmed too.
        canvas_->Tint(0, kPressedShade);
        canvas_->DrawBorder(InvertedBorder(), 1);
        break;
    case kDisabled:
        canvas_->Clear();
        DrawCaption();
        canvas_->DrawBorder(border_, 1);
        canvas_->Tint(0, kDisabledShade);
        break;
    default:
        break;
    }
    canvas_->Invalidate();
}

int TextButton::HitTestBody(int32_t x, int32_t y)
{
    return canvas_ ? canvas_->HitTest(x, y) : 0;
}

void TextButton::SetTextColour(uint32_t colour)
{
    if (canvas_ == nullptr)
        return;
    canvas_->SetTextColour(colour, 1.0);
    SetState(kNormal);
}

void TextButton::SetText(const char* text)
{
    caption_ = text ? text : "";
    SetState(kNormal);
}

void TextButton::SetCursorShape(uint32_t cursorEvent, bool hand)
{
    // The drawn cursor uses only cursorEvent and the system cursor only `hand`, so a caller must
    // pass a pair that means the same shape.
    if (EngineObject* drawn = FindObjectByName("object_cursor")) {
        drawn->SendMessage(EngineMessage(drawn->GetId(), cursorEvent, 0, 0));
        return;
    }
    if (InputModule* input = GetInputModule()) {
        platform::CursorHost& host = input->GetCursorHost();
        SetCursor(hand ? host.GetHandCursor() : host.GetArrowCursor());
    }
}

void TextButton::SetHandCursor()
{
    SetCursorShape(EV_CURSOR_HAND, true);
}

void TextButton::SetArrowCursor()
{
    SetCursorShape(EV_CURSOR_ARROW, false);
}

// ---- MenuItem ----

namespace {

constexpr const char* kMenuFace = "宋体";
constexpr uint32_t kHighlightTint = 0xff0000;
constexpr uint32_t kHighlightBorder = 0xbb5b6c;
constexpr double kHighlightWeight = 0.2;
constexpr double kDisabledAlpha = 0.3;

}  // namespace

MenuItem::~MenuItem()
{
    // The chain holds plain pointers, so the menu has to drop this one before the item is gone. A
    // menu destroyed first must have reset menu_ through SetMenu(nullptr).
    if (menu_)
        menu_->ForgetItem(this);
}

void MenuItem::SetState(int state)
{
    CanvasObject* canvas = GetLabel();
    if (canvas == nullptr)
        return;
    // The text is centred on whole pixels; a width of 75 gives 37.
    const int cx = TruncToInt32(GetWidth() / 2);
    const int cy = TruncToInt32(GetHeight() / 2);
    switch (state) {
    case kNormal:
        canvas->Clear();
        canvas->SetAlpha(1.0);
        // Font and alpha stay set on the canvas between calls, so each face that draws text sets
        // both again; otherwise the bold hover font or the 0.3 disabled alpha would carry over.
        canvas->SetFont(GetFontSize(), 400, kMenuFace);
        canvas->DrawTextCentred(cx, cy, Caption().c_str());
        break;
    case kHover:
        canvas->SetFont(GetFontSize(), 700, kMenuFace);
        canvas->Clear();
        canvas->SetAlpha(1.0);
        canvas->DrawTextCentred(cx, cy, Caption().c_str());
        canvas->Tint(kHighlightTint, kHighlightWeight);
        canvas->DrawBorder(kHighlightBorder, 1);
        break;
    case kPressed:
        canvas->SetAlpha(1.0);
        // Inverts the picture already on the canvas instead of drawing a new one, so the result
        // depends on the face before it, and a second kPressed in a row would invert it back.
        canvas->InvertRect(0, 0, canvas->GetSurfaceWidth(), canvas->GetSurfaceHeight());
        break;
    case kDisabled:
        canvas->Clear();
        canvas->SetFont(GetFontSize(), 400, kMenuFace);
        canvas->SetAlpha(kDisabledAlpha);
        canvas->DrawTextCentred(cx, cy, Caption().c_str());
        break;
    default:
        break;
    }
    canvas->Invalidate();
}
