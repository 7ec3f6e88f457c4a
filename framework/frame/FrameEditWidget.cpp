/*
 * Builds the parts that the frame's boxes share and hands edit operations on to the edit among
 * them. CreateParts fills edit_ and background_; either can stay null when its piece could not be
 * made or attached. The forwarding methods therefore check edit_ first and do nothing, or return
 * null, without it.
 */
#include "framework/frame/FrameEditWidget.h"

#include "engine/objects/CanvasObject.h"
#include "framework/frame/GameEditBox.h"

#include <algorithm>

namespace {

constexpr uint32_t kTransparent = 0xFF00FF;
// Owned, so the pieces go with the box (rotate, invalidate, size, depth, move, show, hide).
constexpr uint32_t kPieceLinks = 0x1980A3;

}  // namespace

bool FrameEditWidget::CreateParts(int width, int height, int editWidth, int editHeight)
{
    CanvasObject* body = CreateCanvas(std::max(width, 1), std::max(height, 1), kTransparent);
    if (body == nullptr)
        return false;
    AttachBody(body, LINK_FULL);
    background_ = CreateCanvas(std::max(width, 1), std::max(height, 1), kTransparent);
    if (background_ != nullptr) {
        background_->SetDepth(body->GetDepth() + 0.1);
        body->AddChild(background_, kPieceLinks);
    }
    auto* edit = new GameEditBox();
    AddObject(edit);
    // An edit that was not attached has no owner and is deleted here. The box still counts as
    // created, with edit_ left null.
    if (!edit->IsAttached()) {
        delete edit;
        return true;
    }
    // A narrow skin can give a negative size: a width of 10 less the combo box's 20 for its button
    // is -10, raised to 1 here.
    edit->Create(std::max(editWidth, 1), std::max(editHeight, 1), kFrameEditStyle);
    edit->SetBackgroundColour(kFrameEditBackground);
    edit->SetTextColour(0);
    edit->SetDepth(body->GetDepth() + 0.2);
    edit->Activate();
    body->AddChild(edit, kPieceLinks);
    edit_ = edit;
    return true;
}

void FrameEditWidget::Activate()
{
    if (edit_ != nullptr)
        edit_->Activate();
}

void FrameEditWidget::Clear()
{
    if (edit_ != nullptr)
        edit_->Clear();
}

void FrameEditWidget::AddText(const char* text)
{
    if (edit_ == nullptr)
        return;
    edit_->AddText(text);
    edit_->Activate();
}

std::unique_ptr<char[]> FrameEditWidget::GetText()
{
    return edit_ ? edit_->GetText() : nullptr;
}

void FrameEditWidget::SetMaxLength(int bytes)
{
    if (edit_ != nullptr)
        edit_->SetMaxLength(bytes);
}
