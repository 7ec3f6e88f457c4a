#pragma once
// A two-state picture switch: the body shows frame 0 off and 1 on; each press flips it
// and posts the on- or off-message (a message goes out only with a receiver and a code).

#include "engine/core/EngineMessage.h"
#include "engine/resources/ImageRecord.h"
#include "engine/objects/Widget.h"

#include <cstdint>

class PictureObject;

class CheckBox : public Widget {
public:
    CheckBox() = default;
    ~CheckBox() override = default;

    int GetKind() override { return OBJECT_KIND_CHECK_BOX; }
    // A press toggles the box and answers 1.
    int OnMessage(EngineMessage& message) override;

    // Attach the box first. Shows the initial state (nonzero is on) without posting;
    // answers it.
    virtual int Create(const ImageFrameInfo& image, int initialState);
    virtual int IsChecked() { return state_; }
    // Stores the flag and posts its message, even when the state does not change.
    virtual void SetChecked(int checked);
    virtual void SetOnMessage(const EngineMessage& message) { onMessage_ = message; }
    virtual void SetOffMessage(const EngineMessage& message) { offMessage_ = message; }
    // Flips the state and posts the new state's message.
    virtual void Toggle();

    PictureObject* GetPicture() const { return picture_; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    void ShowFrame(int frame);

    int state_ = 0;
    EngineMessage onMessage_{};
    EngineMessage offMessage_{};
    PictureObject* picture_ = nullptr;
};
