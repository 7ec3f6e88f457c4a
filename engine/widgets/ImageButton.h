#pragma once
// A picture button: the body is a picture showing frame 0 normal, 1 hover, 2 pressed and
// 3 disabled (modulo the image's frame count). It plays a sound on leave (0), enter (1)
// and press (2), may switch the cursor to a hand while hovered, sends its click message
// when clicked and can carry a caption drawn on a transparent canvas over the picture.

#include "engine/core/EngineMessage.h"
#include "engine/resources/ImageRecord.h"
#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>

class CanvasObject;
class PictureObject;

// Options of ImageButton::Create.
constexpr uint32_t IMAGE_BUTTON_LATCHED = 0x1;
constexpr uint32_t IMAGE_BUTTON_FIRE_ON_PRESS = 0x2;
constexpr uint32_t IMAGE_BUTTON_KEYBOARD = 0x4;

// Sound indexes of ImageButton::SetSound; index 3 is stored only.
constexpr int IMAGE_BUTTON_SOUND_LEAVE = 0;
constexpr int IMAGE_BUTTON_SOUND_ENTER = 1;
constexpr int IMAGE_BUTTON_SOUND_PRESS = 2;
constexpr int kImageButtonSoundCount = 4;

class ImageButton : public Widget {
public:
    static constexpr int kFrameNormal = 0;
    static constexpr int kFrameHover = 1;
    static constexpr int kFramePressed = 2;
    static constexpr int kFrameDisabled = 3;
    static constexpr int kEnterKey = 13;

    ImageButton() = default;
    ~ImageButton() override = default;

    int GetKind() override { return OBJECT_KIND_IMAGE_BUTTON; }
    int OnMessage(EngineMessage& message) override;

    // Attach the button first. `clickMessage` may be null; `pictureFlags` are added to
    // the picture's flags (OBJ_FLAG_PIXEL_HIT hits opaque pixels only).
    virtual void Create(const ImageFrameInfo& image, const EngineMessage* clickMessage, uint32_t options,
                        uint32_t pictureFlags);
    virtual void SetClickMessage(const EngineMessage& message) { click_ = message; }
    virtual void SetImage(const ImageFrameInfo& image, int resize);
    // Created on first call, the picture's size, transparent, just above the picture.
    virtual CanvasObject* GetCaptionCanvas();
    // Index 0 to 3; an empty or null name plays nothing.
    virtual void SetSound(int index, const char* name);
    virtual void OnEnter();
    virtual void OnLeave();
    virtual void OnPress();
    virtual void OnClick();
    virtual void ShowPressed() { SetFrame(kFramePressed); }
    virtual void ShowNormal() { SetFrame(kFrameNormal); }
    virtual int HitTestBody(int32_t x, int32_t y);
    virtual void SetFrame(uint16_t frame);
    virtual int GetFrame();
    // Sends the click message now, whatever the options and state.
    virtual void Click();
    // Drawn centred over what the caption canvas already shows.
    virtual void SetCaption(const char* text, uint32_t colour, int fontSize);
    virtual void SetFireOnPress() { options_ |= IMAGE_BUTTON_FIRE_ON_PRESS; }
    virtual void ClearFireOnPress() { options_ &= ~IMAGE_BUTTON_FIRE_ON_PRESS; }
    virtual void SetLatched(int latched);
    virtual int IsLatched() { return (options_ & IMAGE_BUTTON_LATCHED) ? 1 : 0; }
    virtual int IsHandOnHover() { return handOnHover_; }
    virtual void SetHandOnHover(int hand) { handOnHover_ = hand; }
    // Through the "object_cursor" object when there is one, else the system cursor.
    virtual void SetHandCursor();
    virtual void SetArrowCursor();

    PictureObject* GetPicture() const { return picture_; }
    const EngineMessage& GetClickMessage() const { return click_; }
    const std::string& GetSound(int index) const;
    uint32_t GetOptions() const { return options_; }

protected:
    void OnLinkDropped(EngineObject* child) override;

private:
    void PlayButtonSound(int index);
    // The cursor object's event, or the system cursor when no such object exists.
    void ShowCursor(uint32_t cursorEvent, bool hand);

    CanvasObject* caption_ = nullptr;
    PictureObject* picture_ = nullptr;
    EngineMessage click_{};
    std::string sounds_[kImageButtonSoundCount];
    uint32_t options_ = 0;
    int handOnHover_ = 0;
};
