#pragma once
// A picture, an endlessly animated picture or a picture button that stands inside a line
// of rich text as one unit. It has a plain-text form for copying and, as a button, a
// link text that a click posts to its target (code 80000007).

#include "engine/core/NumericCast.h"
#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>

class PictureObject;
struct ImageFrameInfo;

// Posted by a clicked inline button and a clicked link: param = the link text.
constexpr uint32_t RT_MSG_LINK_CLICKED = 80000007;
// Sent to an inline object with the text area's width and height.
constexpr uint32_t RT_MSG_AREA_SIZE = 1050;

class RichInlineObject : public Widget {
public:
    RichInlineObject() = default;
    ~RichInlineObject() override = default;

    int OnMessage(EngineMessage& message) override;

    // Each answers the object's own id, or 0 when there is no image or no body could be made.
    // A width or height of 0 means the image's frame size.
    virtual uint32_t CreatePicture(const ImageFrameInfo& image, int width, int height);
    using Widget::CreatePicture;
    virtual uint32_t CreateAnimation(const char* imageName, int width, int height);
    virtual uint32_t CreateButton(const char* imageName, uint32_t target, int width, int height);
    // The text area's size, whenever the box is sized; nothing here.
    virtual void OnAreaSize(uintptr_t, uintptr_t) {}
    virtual void SetLinkText(const char* text) { linkText_ = text ? text : ""; }
    virtual void ShowInline();
    virtual void HideInline();
    virtual void SetClipRect(const EngineRect& rect);
    using Widget::SetClipRect;
    virtual void SetPlainText(const char* text) { plainText_ = text ? text : ""; }
    virtual const char* GetPlainText() { return plainText_.c_str(); }
    virtual uint32_t GetBodyId() { return GetBody()->GetId(); }
    virtual int GetWidthPx() { return TruncToInt32(GetWidth()); }
    virtual int GetHeightPx() { return TruncToInt32(GetHeight()); }
    virtual void ReservedHook() {}

    const std::string& GetLinkText() const { return linkText_; }
    uint32_t GetTarget() const { return target_; }

private:
    PictureObject* MakeBody(const ImageFrameInfo& image, int width, int height);
    void SetBodyFrame(int frame);

    std::string plainText_ = "[未知物体]";
    std::string linkText_;
    uint32_t target_ = 0;
};
