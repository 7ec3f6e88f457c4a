// The rich text box: the view's position, steps and jumps, following the end or the
// caret, growing with the content, and the scroll bars.

#include "engine/widgets/RichTextBox.h"

#include "engine/objects/CanvasObject.h"

#include <algorithm>

namespace {

constexpr int kLinesPerStep = 3;
constexpr int kFollowMargin = 2;

}  // namespace

void RichTextBox::ScrollTo(int position)
{
    if (style_ & RTB_SINGLE_LINE) {
        scrollX_ = std::max(position, 0);
        if (contentWidth_ < textWidth_)
            scrollX_ = 0;
        else if (contentWidth_ < scrollX_ + textWidth_)
            scrollX_ = contentWidth_ - textWidth_;
    } else {
        scrollY_ = std::max(position, contentTop_);
        if (contentHeight_ < textHeight_)
            scrollY_ = contentTop_;
        else if (contentTop_ + contentHeight_ <= scrollY_ + textHeight_)
            scrollY_ = contentTop_ + contentHeight_ - textHeight_;
    }
    RequestRedraw();
    if (HasSelection())
        SelectRange(selectionStart_, selectionEnd_);
}

void RichTextBox::ScrollBack()
{
    if (style_ & RTB_SINGLE_LINE) {
        if (scrollX_ > 0)
            ScrollTo(scrollX_ - textWidth_);
        return;
    }
    if (scrollY_ <= contentTop_)
        return;
    if (RichTextNode* top = FindNodeAtY(scrollY_))
        ScrollTo(std::max(scrollY_ - kLinesPerStep * (top->Bottom() - top->lineTop), contentTop_));
}

void RichTextBox::ScrollForward()
{
    if (style_ & RTB_SINGLE_LINE) {
        if (textWidth_ <= contentWidth_)
            ScrollTo(scrollX_ + textWidth_);
        return;
    }
    if (contentHeight_ < textHeight_)
        return;
    if (RichTextNode* top = FindNodeAtY(scrollY_))
        ScrollTo(std::min(scrollY_ + kLinesPerStep * (top->Bottom() - top->lineTop),
                          contentTop_ + contentHeight_ - textHeight_));
}

void RichTextBox::ScrollToStart()
{
    if (scrollY_ == contentTop_)
        return;
    scrollY_ = contentTop_;
    RequestRedraw();
}

void RichTextBox::ScrollToEnd()
{
    if (style_ & RTB_SINGLE_LINE) {
        if (contentWidth_ < textWidth_)
            return;
        scrollX_ = contentWidth_ - textWidth_;
    } else {
        if (contentHeight_ < textHeight_)
            return;
        scrollY_ = contentTop_ + contentHeight_ - textHeight_;
    }
    RequestRedraw();
}

void RichTextBox::AutoScroll()
{
    if (style_ & RTB_GROW) {
        if (contentHeight_ < GetScreenHeight() - GetHeight() && contentHeight_ != textHeight_ && contentHeight_ > 0) {
            const int top = static_cast<int>(GetTop());
            SetSize(textWidth_, contentHeight_);
            // The background grows with the text area, so the box's edges are the text's.
            SetBackgroundSize(static_cast<int>(GetWidth()), textHeight_);
            SetPosition(GetX(), top + textHeight_ / 2);
            Invalidate();
        }
        return;
    }
    if (!(style_ & RTB_FOLLOW))
        return;
    if (!(style_ & RTB_SINGLE_LINE)) {
        if (caretNode_ == nullptr) {
            ScrollToEnd();
        } else if (caretNode_->lineTop + caretNode_->height >= scrollY_ + textHeight_ || caretNode_->lineTop < scrollY_) {
            ScrollTo(caretNode_->lineTop);
        }
        return;
    }
    const int right = caretNode_ ? caretNode_->x + caretNode_->width : contentWidth_;
    if (right - scrollX_ >= textWidth_)
        scrollX_ = right - textWidth_ + kFollowMargin;
}

// The scroll bars are made by the scroll bar widget; until a box has one, a shown bar
// takes no room.
void RichTextBox::CreateScrollBars() {}

void RichTextBox::UpdateScrollBars() {}

void RichTextBox::PlaceTextArea(int width, int height)
{
    textWidth_ = width;
    textHeight_ = height;
    textCanvas_->SetPosition(GetX() + textOffsetX_, GetY() + textOffsetY_);
}
