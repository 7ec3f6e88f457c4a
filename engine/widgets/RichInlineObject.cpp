/*
 * Gives the object a picture as its body and, for a button, changes the picture's frame with the
 * mouse and enabled state. The three create methods share MakeBody and then differ in the
 * animation, the listeners and the plain text they set. Button events from the body are sent back
 * to this object, where OnMessage picks the frame and a click posts the link text.
 */
#include "engine/widgets/RichInlineObject.h"

#include "engine/objects/PictureObject.h"
#include "engine/widgets/CursorShape.h"
#include "engine/widgets/PostedText.h"

// Answers a sized body that is not yet attached, or null without an image; the caller prepares it
// and attaches it. Width and height fall back separately, so 50 by 0 on a 32 by 20 image gives 50
// by 20.
PictureObject* RichInlineObject::MakeBody(const ImageFrameInfo& image, int width, int height)
{
    if (image.record == nullptr)
        return nullptr;
    // The qualified call reaches the plain picture factory, not this class's own CreatePicture,
    // which would attach a body.
    PictureObject* body = ServiceObject::CreatePicture(image);
    if (body == nullptr)
        return nullptr;
    body->ResizeTo(width > 0 ? width : image.width, height > 0 ? height : image.height);
    body->Invalidate();
    return body;
}

uint32_t RichInlineObject::CreatePicture(const ImageFrameInfo& image, int width, int height)
{
    PictureObject* body = MakeBody(image, width, height);
    if (body == nullptr)
        return 0;
    AttachBody(body, LINK_FULL);
    SetPlainText("[图片]");
    return GetId();
}

uint32_t RichInlineObject::CreateAnimation(const char* imageName, int width, int height)
{
    ImageFrameInfo image{};
    GetImage(&image, imageName, 0);
    PictureObject* body = MakeBody(image, width, height);
    if (body == nullptr)
        return 0;
    Animate(body, 0, -1, 0, 0, nullptr);
    AttachBody(body, LINK_FULL);
    SetPlainText("[动画]");
    return GetId();
}

uint32_t RichInlineObject::CreateButton(const char* imageName, uint32_t target, int width, int height)
{
    ImageFrameInfo image{};
    GetImage(&image, imageName, 0);
    PictureObject* body = MakeBody(image, width, height);
    if (body == nullptr)
        return 0;
    target_ = target;
    // The body forwards each event under its own code, so OnMessage handles it as if this object
    // had been hit.
    for (uint32_t code : {EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_CLICK})
        body->Listen(code, GetId(), code, 0, 0);
    body->SetInputEnabled(1);
    AttachBody(body, LINK_FULL);
    SetPlainText("[按钮]");
    return GetId();
}

// Frame 0 is set when the pointer leaves, 1 when it enters or clicks, 2 on a press and 3 when
// disabled. An object without a separate body, or whose body is no picture, is left alone, as the
// cast below needs a picture.
void RichInlineObject::SetBodyFrame(int frame)
{
    EngineObject* body = GetBody();
    if (body == this || body->GetKind() != OBJECT_KIND_PICTURE)
        return;
    static_cast<PictureObject*>(body)->SetFrame(frame);
    body->Invalidate();
}

int RichInlineObject::OnMessage(EngineMessage& message)
{
    switch (message.code) {
    case EV_MOUSE_ENTER:
        ShowCursorShape(*this, true);
        SetBodyFrame(1);
        return 0;
    case EV_MOUSE_LEAVE:
        ShowCursorShape(*this, false);
        SetBodyFrame(0);
        return 0;
    case EV_LBUTTON_DOWN:
        SetBodyFrame(2);
        return 0;
    case EV_CLICK:
        SetBodyFrame(1);
        // A button with target 0 still changes its frame but posts nothing.
        if (target_ != 0)
            PostTextMessage(*this, target_, RT_MSG_LINK_CLICKED, linkText_);
        return 0;
    case EV_ENABLED:
        SetBodyFrame(1);
        SetInputEnabled(1);
        return 0;
    case EV_DISABLED:
        SetBodyFrame(3);
        SetInputEnabled(0);
        return 0;
    // Passes the width from param and the height from data to the hook, which derived classes can
    // override.
    case RT_MSG_AREA_SIZE:
        OnAreaSize(message.param, message.data);
        return 0;
    default:
        return Widget::OnMessage(message);
    }
}

void RichInlineObject::ShowInline()
{
    Show();
    Invalidate();
}

void RichInlineObject::HideInline()
{
    Hide();
    Invalidate();
}

void RichInlineObject::SetClipRect(const EngineRect& rect)
{
    EngineObject::SetClipRect(rect.left, rect.top, rect.right, rect.bottom);
    Invalidate();
}
