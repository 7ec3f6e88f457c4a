/*
 * Turns mouse, keyboard and enable events into frames, sounds, cursor changes and a click message
 * for a button whose body is one picture. Create makes the picture and has it report its mouse
 * events to the button's id, so they arrive in OnMessage, which routes them to the virtual
 * handlers. The handlers change the look through SetFrame and send through Click; options_ decides
 * whether the press or the click sends, and whether hovering is ignored. The caption canvas is a
 * child of the picture, so the two pointers are dropped together.
 */
#include "engine/widgets/ImageButton.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/PictureObject.h"

namespace {

constexpr uint32_t kTransparentCanvas = 0xff00ff;
// Lifts the caption just above the picture, so the picture does not cover the text.
constexpr double kCaptionDepthStep = 0.01;
constexpr int kCaptionWeight = 400;
constexpr const char* kCaptionFace = "宋体";
constexpr const char* kCursorObjectName = "object_cursor";

// The data field holds the address of the input state. Zero gives null, which callers have to test
// before reading.
const InputState* EventState(const EngineMessage& message)
{
    return message.data ? MessagePointer<InputState>(message.data) : nullptr;
}

} // namespace

// A second call keeps the existing picture and ignores `image` and `pictureFlags`. It still adds
// the new options to the old ones, and replaces the click message only when one is given.
void ImageButton::Create(const ImageFrameInfo& image, const EngineMessage* clickMessage, uint32_t options,
                         uint32_t pictureFlags)
{
    if (picture_ == nullptr) {
        picture_ = CreatePicture(image);
        // Leaves before options and click message are stored, so a failed call changes neither and
        // Create can be called again.
        if (picture_ == nullptr)
            return;
        picture_->SetFrame(kFrameNormal);
        picture_->BringToTop();
        picture_->AddFlags(pictureFlags);
        AttachBody(picture_, LINK_FULL);
        // The pointer meets the picture, not the button, so the picture passes these events on to
        // the button's id under the same codes.
        for (uint32_t code : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_CLICK})
            picture_->Listen(code, GetId(), code, 0, 0);
    }
    if (options & IMAGE_BUTTON_KEYBOARD) {
        SetFocusable(1);
        ListenSelf(EV_KEY_DOWN);
    }
    options_ |= options;
    if (clickMessage)
        click_ = *clickMessage;
}

int ImageButton::OnMessage(EngineMessage& message)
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
    case EV_CLICK: {
        const InputState* state = EventState(message);
        // OnClick does not test for enabled input itself, so both of its callers here do. A mouse
        // click must also lie on the body by the picture's own hit test.
        if (state && HitTestBody(state->x, state->y) && IsInputEnabled())
            OnClick();
        return 0;
    }
    case EV_KEY_DOWN: {
        const InputState* state = EventState(message);
        if (state && state->keyDown == static_cast<uint32_t>(kEnterKey) && IsInputEnabled())
            OnClick();
        return 0;
    }
    case EV_ENABLED:
        if (picture_) {
            InputState state{};
            GetInputState(&state);
            // A button enabled while the pointer already rests on it gets no new enter event, so
            // the frame is chosen from the hovered id. The zero test keeps "nothing hovered" from
            // counting as a match.
            picture_->SetFrame(state.hovered != 0 && state.hovered == picture_->GetId() ? kFrameHover
                                                                                        : kFrameNormal);
            picture_->SetInputEnabled(1);
            picture_->Invalidate();
        }
        return 0;
    case EV_DISABLED:
        if (picture_) {
            picture_->SetInputEnabled(0);
            picture_->SetFrame(kFrameDisabled);
            picture_->Invalidate();
        }
        return 0;
    default:
        return Widget::OnMessage(message);
    }
}

void ImageButton::SetImage(const ImageFrameInfo& image, int resize)
{
    if (picture_)
        picture_->SetImage(image, resize);
}

CanvasObject* ImageButton::GetCaptionCanvas()
{
    // Returns the canvas made earlier, or null as long as there is no picture to take size, place
    // and depth from.
    if (caption_ != nullptr || picture_ == nullptr)
        return caption_;
    caption_ = CreateCanvas(TruncToInt32(picture_->GetWidth()), TruncToInt32(picture_->GetHeight()),
                            kTransparentCanvas);
    if (caption_ == nullptr)
        return nullptr;
    caption_->BringToTop();
    caption_->SetPosition(picture_->GetX(), picture_->GetY());
    caption_->SetDepth(picture_->GetDepth() + kCaptionDepthStep);
    // Hung under the picture rather than the button: OnLinkDropped relies on this when it clears
    // both pointers at once.
    picture_->AddChild(caption_, LINK_FULL);
    return caption_;
}

void ImageButton::SetSound(int index, const char* name)
{
    if (index < 0 || index >= kImageButtonSoundCount)
        return;
    sounds_[index] = name ? name : "";
}

const std::string& ImageButton::GetSound(int index) const
{
    // Static, so the reference returned for an index out of range stays valid after the call.
    static const std::string kNone;
    return (index >= 0 && index < kImageButtonSoundCount) ? sounds_[index] : kNone;
}

// The index is not checked here, so pass only the IMAGE_BUTTON_SOUND constants. An empty name is
// silent.
void ImageButton::PlayButtonSound(int index)
{
    if (!sounds_[index].empty())
        PlaySound(sounds_[index].c_str(), 1, nullptr);
}

void ImageButton::OnEnter()
{
    // A latched button keeps its pressed frame: hovering brings no frame change, no sound and no
    // hand cursor. OnLeave has the same test.
    if (!IsInputEnabled() || IsLatched())
        return;
    SetFrame(kFrameHover);
    PlayButtonSound(IMAGE_BUTTON_SOUND_ENTER);
    if (handOnHover_)
        SetHandCursor();
}

void ImageButton::OnLeave()
{
    if (!IsInputEnabled() || IsLatched())
        return;
    SetFrame(kFrameNormal);
    PlayButtonSound(IMAGE_BUTTON_SOUND_LEAVE);
    if (handOnHover_)
        SetArrowCursor();
}

void ImageButton::OnPress()
{
    if (!IsInputEnabled())
        return;
    SetFrame(kFramePressed);
    PlayButtonSound(IMAGE_BUTTON_SOUND_PRESS);
    // This condition and the one in OnClick exclude each other, so a press followed by a click
    // sends one message, not two. A click message with code 0 counts as not set.
    if ((options_ & IMAGE_BUTTON_FIRE_ON_PRESS) && click_.code != 0)
        Click();
}

void ImageButton::OnClick()
{
    SetFrame(kFrameHover);
    if (!(options_ & IMAGE_BUTTON_FIRE_ON_PRESS) && click_.code != 0)
        Click();
}

int ImageButton::HitTestBody(int32_t x, int32_t y)
{
    return picture_ ? picture_->HitTest(x, y) : 0;
}

void ImageButton::SetFrame(uint16_t frame)
{
    if (picture_ == nullptr)
        return;
    picture_->SetFrame(frame);
    picture_->Invalidate();
}

int ImageButton::GetFrame()
{
    return picture_ ? picture_->GetCurrentFrame() : 0;
}

void ImageButton::Click()
{
    // A copy: the receiver may change the message it is handed.
    EngineMessage message = click_;
    SendMessage(message);
}

// Makes the caption canvas on first use. Before Create there is no picture, hence no canvas, and
// the text is dropped rather than kept for later.
void ImageButton::SetCaption(const char* text, uint32_t colour, int fontSize)
{
    CanvasObject* canvas = GetCaptionCanvas();
    if (canvas == nullptr)
        return;
    canvas->SetTextColour(colour, 1.0);
    canvas->SetFont(fontSize, kCaptionWeight, kCaptionFace);
    canvas->DrawTextCentred(canvas->GetSurfaceWidth() / 2, canvas->GetSurfaceHeight() / 2, text ? text : "");
    canvas->Invalidate();
}

void ImageButton::SetLatched(int latched)
{
    if (latched) {
        options_ |= IMAGE_BUTTON_LATCHED;
        SetFrame(kFramePressed);
        return;
    }
    // The flag is cleared first, then the frame is worked out from the current pointer position,
    // because enter and leave events were ignored while the button was latched.
    options_ &= ~IMAGE_BUTTON_LATCHED;
    InputState state{};
    GetInputState(&state);
    SetFrame(HitTestBody(state.x, state.y) ? kFrameHover : kFrameNormal);
}

void ImageButton::SetHandCursor()
{
    ShowCursor(EV_CURSOR_HAND, true);
}

void ImageButton::SetArrowCursor()
{
    ShowCursor(EV_CURSOR_ARROW, false);
}

void ImageButton::ShowCursor(uint32_t cursorEvent, bool hand)
{
    // An existing cursor object takes over completely: it is sent the event and the system cursor
    // is left as it is.
    if (EngineObject* cursor = FindObjectByName(kCursorObjectName)) {
        SendMessage(EngineMessage(cursor->GetId(), cursorEvent, 0, 0));
        return;
    }
    if (InputModule* input = GetInputModule()) {
        platform::CursorHost& host = input->GetCursorHost();
        SetCursor(hand ? host.GetHandCursor() : host.GetArrowCursor());
    }
}

void ImageButton::OnLinkDropped(EngineObject* child)
{
    if (child == picture_) {
        picture_ = nullptr;
        caption_ = nullptr; // a child of the picture
    }
    Widget::OnLinkDropped(child);
}
