/*
 * Reacts to the clicks and pointer movements that a rich text box passes to one of its links.
 * Create stores the link text and the box's id and may load a preview picture, which starts
 * hidden. Hovering looks the box up by that id and fades the preview in over its text canvas;
 * leaving hides it again.
 */
#include "engine/widgets/RichLinkElement.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/PictureObject.h"
#include "engine/widgets/CursorShape.h"
#include "engine/widgets/PostedText.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/RichTextBox.h"

namespace {

constexpr double kPreviewDepthAbove = 1e-7 + 1.0;
constexpr double kPreviewFadeStep = 0.1;

}  // namespace

RichLinkElement::~RichLinkElement()
{
    if (preview_ != nullptr && FindObjectById(preview_->GetId()) == preview_)
        RemoveObject(preview_, 1);
    preview_ = nullptr;
}

PictureObject* RichLinkElement::Create(const char* linkText, const char* previewName, uint32_t boxId)
{
    // Stored before the preview is tried, so a link without a preview image can still be clicked.
    linkText_ = linkText ? linkText : "";
    boxId_ = boxId;
    if (previewName == nullptr || previewName[0] == '\0')
        return nullptr;
    ImageFrameInfo image{};
    GetImage(&image, previewName, 0);
    if (image.record == nullptr)
        return nullptr;
    preview_ = CreatePicture(image);
    if (preview_ != nullptr)
        preview_->Hide();
    return preview_;
}

void RichLinkElement::OnClick(int, int)
{
    // An empty link text posts nothing.
    if (!linkText_.empty())
        PostTextMessage(*this, boxId_, RT_MSG_LINK_CLICKED, linkText_);
}

void RichLinkElement::OnHoverEnter(int, int)
{
    if (preview_ == nullptr)
        return;
    // The box is looked up on every hover, so an id that no longer leads to a rich text box simply
    // shows no preview.
    auto* box = dynamic_cast<RichTextBox*>(FindObjectById(boxId_));
    if (box == nullptr || box->GetTextCanvas() == nullptr)
        return;
    EngineObject* centre = box->GetTextCanvas();
    preview_->SetDepth(GetDepth() + kPreviewDepthAbove);
    // Starts fully transparent before being shown, so the picture does not flash at its former
    // alpha.
    preview_->SetAlpha(0);
    preview_->Show();
    preview_->SetPosition(centre->GetX(), centre->GetY());
    preview_->Invalidate();
    // Ends a fade left from an earlier hover before the new one starts, so that two do not run at
    // once.
    CancelObjectEvents(preview_->GetId());
    FadeTo(preview_, kPreviewFadeStep, 1.0, 0, nullptr);
}

void RichLinkElement::OnHoverLeave(int, int)
{
    if (preview_ == nullptr)
        return;
    preview_->Hide();
    preview_->Invalidate();
}

void RichLinkElement::OnHoverMove(int, int)
{
    ShowCursorShape(*this, true);
}
