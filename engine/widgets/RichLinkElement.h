#pragma once
// One link of marked-up text: an invisible widget that the rich text box maps its link
// characters to. A click posts the link text to the box (code 80000007), hovering fades
// in the optional preview picture over the box and shows the hand cursor.

#include "engine/objects/Widget.h"

#include <cstdint>
#include <string>

class PictureObject;

class RichLinkElement : public Widget {
public:
    RichLinkElement() = default;
    // The preview goes with the element (hidden now, deleted on a later frame).
    ~RichLinkElement() override;

    // With a non-empty name the preview is that image at frame 0, not shown. The preview,
    // or null.
    virtual PictureObject* Create(const char* linkText, const char* previewName, uint32_t boxId);
    virtual void OnClick(int x, int y);
    virtual void OnHoverEnter(int x, int y);
    virtual void OnHoverLeave(int x, int y);
    virtual void OnHoverMove(int x, int y);

    const std::string& GetLinkText() const { return linkText_; }
    PictureObject* GetPreview() const { return preview_; }
    uint32_t GetBoxId() const { return boxId_; }

private:
    std::string linkText_;
    PictureObject* preview_ = nullptr;
    uint32_t boxId_ = 0;
};
