/*
 * Keeps a 0 or 1 state in step with the frame its picture shows. Create makes the picture and has
 * its presses reported to the box's id, where OnMessage turns each into a Toggle. Toggle and
 * SetChecked also post the message of the new state, while Create only shows it.
 */
#include "engine/widgets/CheckBox.h"

#include "engine/objects/PictureObject.h"

int CheckBox::Create(const ImageFrameInfo& image, int initialState)
{
    // A later call keeps the picture it has, ignoring the new image, and only sets the state
    // again.
    if (picture_ == nullptr) {
        picture_ = CreatePicture(image);
        if (picture_ == nullptr)
            return state_;
        picture_->BringToTop();
        picture_->SetInputEnabled(1);
        picture_->Invalidate();
        AttachBody(picture_, LINK_FULL);
        picture_->Listen(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, 0, 0);
    }
    state_ = initialState ? 1 : 0;
    ShowFrame(state_);
    return state_;
}

int CheckBox::OnMessage(EngineMessage& message)
{
    if (message.code == EV_LBUTTON_DOWN) {
        Toggle();
        return 1;
    }
    return Widget::OnMessage(message);
}

void CheckBox::SetChecked(int checked)
{
    // Any nonzero flag is on: a state other than 0 or 1 could never be toggled.
    state_ = checked ? 1 : 0;
    ShowFrame(state_);
    PostMessage(checked ? onMessage_ : offMessage_);
}

void CheckBox::Toggle()
{
    if (state_ == 1) {
        ShowFrame(0);
        state_ = 0;
        PostMessage(offMessage_);
    } else if (state_ == 0) {
        ShowFrame(1);
        state_ = 1;
        PostMessage(onMessage_);
    }
}

void CheckBox::ShowFrame(int frame)
{
    if (picture_ == nullptr)
        return;
    picture_->SetFrame(frame);
    picture_->Invalidate();
}

void CheckBox::OnLinkDropped(EngineObject* child)
{
    if (child == picture_)
        picture_ = nullptr;
    Widget::OnLinkDropped(child);
}
