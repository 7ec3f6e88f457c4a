// The rich text box: the view's position, steps and jumps, following the end or the
// caret, growing with the content, and the scroll bars.

#include "engine/widgets/RichTextBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/ScrollBar.h"

#include <algorithm>

namespace {

// Multiplied by the height of the line at the top of the view, so the step grows with large text.
constexpr int kLinesPerStep = 3;
// Pixels left free to the right of the caret when a single-line box follows it.
constexpr int kFollowMargin = 2;

}  // namespace

// Position is a horizontal offset from 0 in a single-line box, otherwise a content coordinate that
// starts at contentTop_. It is limited from below first, then from above. With contentTop_ 0,
// content 500 high and a view of 200, ScrollTo(450) ends at 300. Content smaller than the view is
// pinned to its start.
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
    // The highlight rectangles are drawn relative to the scroll offset, so they must be drawn
    // again after it changes.
    if (HasSelection())
        SelectRange(selectionStart_, selectionEnd_);
}

// A single-line box moves by a whole view width and leaves the lower limit to ScrollTo.
void RichTextBox::ScrollBack()
{
    if (style_ & RTB_SINGLE_LINE) {
        if (scrollX_ > 0)
            ScrollTo(scrollX_ - textWidth_);
        return;
    }
    if (scrollY_ <= contentTop_)
        return;
    // The step is measured on the line now at the top of the view. When no node lies there, the
    // view stays where it is.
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
    // The last full view is the limit: content 500 high from 0, a view of 200, scrollY_ 280 and a
    // 20 pixel line ask for 340 and get 300.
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

// Content smaller than the view has no end to jump to, so the offset is left untouched.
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

// RTB_GROW is tested first and returns, so a growing box never follows its text or caret, even
// with RTB_FOLLOW set.
void RichTextBox::AutoScroll()
{
    if (style_ & RTB_GROW) {
        // The comparison with textHeight_ stops the resizing once the area fits the content. The
        // screen limit keeps the box from growing past what can be shown.
        if (contentHeight_ < GetScreenHeight() - GetHeight() && contentHeight_ != textHeight_ && contentHeight_ > 0) {
            // Read before SetSize so that the top edge can be held in place. Positions are
            // centres: with top at 100, growing from 40 to 60 pixels moves the centre from 120 to
            // 130.
            const int top = TruncToInt32(GetTop());
            SetSize(textWidth_, contentHeight_);
            // The background grows with the text area, so the box's edges are the text's.
            SetBackgroundSize(TruncToInt32(GetWidth()), textHeight_);
            SetPosition(GetX(), top + textHeight_ / 2);
            Invalidate();
        }
        return;
    }
    if (!(style_ & RTB_FOLLOW))
        return;
    if (!(style_ & RTB_SINGLE_LINE)) {
        // Without a caret the view follows the end. With one it moves only when the caret's line
        // touches the bottom edge or starts above the view, and that line is then brought to the
        // top as far as the limits allow.
        if (caretNode_ == nullptr) {
            ScrollToEnd();
        } else if (caretNode_->lineTop + caretNode_->height >= scrollY_ + textHeight_ || caretNode_->lineTop < scrollY_) {
            ScrollTo(caretNode_->lineTop);
        }
        return;
    }
    // Follows the caret's right edge, or the content's when there is no caret. With right 350, a
    // width of 200 and scrollX_ 100, the offset becomes 152. This step only ever moves the view
    // rightward.
    const int right = caretNode_ ? caretNode_->x + caretNode_->width : contentWidth_;
    if (right - scrollX_ >= textWidth_)
        scrollX_ = right - textWidth_ + kFollowMargin;
}

namespace {

// The engine's string properties that name the bars' skins, in the order the bar takes
// them: track, thumb, grip, first arrow, second arrow.
constexpr uint32_t kVerticalSkins = 22;
constexpr uint32_t kHorizontalSkins = 27;
constexpr uint32_t kBarLinks = 0x190A3;
constexpr double kBarAboveBackground = 0.2;

}  // namespace

ImageFrameInfo RichTextBox::BarSkin(uint32_t property)
{
    ImageFrameInfo image{};
    const char* name = GetStringProperty(property);
    GetImage(&image, name ? name : "", 0);
    return image;
}

// Makes at most one bar per call and needs the background canvas, because the bar becomes its
// child.
void RichTextBox::CreateScrollBars()
{
    if (backgroundCanvas_ == nullptr)
        return;
    const bool horizontal = (style_ & RTB_SINGLE_LINE) && horizontalBar_ == nullptr;
    if (!horizontal && verticalBar_ != nullptr)
        return;
    auto* bar = new ScrollBar();
    AddObject(bar);
    // A bar that could not be attached still belongs to this method, so it is deleted here.
    if (!bar->IsAttached()) {
        delete bar;
        return;
    }
    const uint32_t skins = horizontal ? kHorizontalSkins : kVerticalSkins;
    // The track image gives the bar its thickness, at least one pixel. The length of 100 holds
    // only until PlaceTextArea fits the bar to the text area.
    const ImageFrameInfo track = BarSkin(skins);
    if (horizontal)
        bar->Create(GetId(), 100, std::max(track.height, 1), 0);
    else
        bar->Create(GetId(), std::max(track.width, 1), 100, 1);
    backgroundCanvas_->AddChild(bar, kBarLinks);
    bar->SetTrackImage(track);
    bar->SetThumbImage(BarSkin(skins + 1));
    bar->SetGripImage(BarSkin(skins + 2));
    if (horizontal) {
        bar->AddLeftButton(BarSkin(skins + 3));
        bar->AddRightButton(BarSkin(skins + 4));
        horizontalBar_ = bar;
    } else {
        bar->AddUpButton(BarSkin(skins + 3));
        bar->AddDownButton(BarSkin(skins + 4));
        verticalBar_ = bar;
    }
    // The bar stays hidden until UpdateScrollBars finds more content than the text area holds.
    bar->Hide();
    bar->Invalidate();
}

void RichTextBox::UpdateScrollBars()
{
    if (!(style_ & RTB_SCROLLBARS) || updatingBars_)
        return;
    // Showing or hiding a bar sizes the text area again, which redraws and comes back here.
    updatingBars_ = true;
    if (verticalBar_ != nullptr) {
        const bool needed = contentHeight_ > textHeight_;
        if (needed && !verticalBarShown_) {
            verticalBar_->SetDepth((backgroundCanvas_ ? backgroundCanvas_->GetDepth() : GetDepth()) + kBarAboveBackground);
            // PlaceTextArea gives room to the bar only while this flag is set, so it must change
            // before SetSize.
            verticalBarShown_ = 1;
            verticalBar_->Show();
            verticalBar_->Invalidate();
            SetSize(textWidth_, textHeight_);
        } else if (!needed && verticalBarShown_) {
            verticalBarShown_ = 0;
            verticalBar_->Hide();
            verticalBar_->Invalidate();
            // textWidth_ was reduced by the bar's width, so that width is added back: 284 plus a
            // bar of 16 restores 300.
            SetSize(static_cast<int>(textWidth_ + verticalBar_->GetWidth()), textHeight_);
        }
        // Compared again because the resize above may have changed both heights. When everything
        // fits, the visible part is passed as equal to the whole.
        const bool shown = contentHeight_ > textHeight_;
        verticalBar_->SetRange(scrollY_ - contentTop_, shown ? textHeight_ : contentHeight_, contentHeight_);
    }
    if (horizontalBar_ != nullptr) {
        const bool needed = contentWidth_ > textWidth_;
        if (needed && !horizontalBarShown_) {
            horizontalBar_->SetDepth((backgroundCanvas_ ? backgroundCanvas_->GetDepth() : GetDepth()) +
                                     kBarAboveBackground);
            horizontalBarShown_ = 1;
            horizontalBar_->Show();
            horizontalBar_->Invalidate();
            SetSize(textWidth_, textHeight_);
        } else if (!needed && horizontalBarShown_) {
            horizontalBarShown_ = 0;
            horizontalBar_->Hide();
            horizontalBar_->Invalidate();
            SetSize(textWidth_, static_cast<int>(textHeight_ + horizontalBar_->GetHeight()));
        }
        const bool shown = contentWidth_ > textWidth_;
        horizontalBar_->SetRange(scrollX_, shown ? textWidth_ : contentWidth_, contentWidth_);
    }
    updatingBars_ = false;
}

// Width and height cover the text and the bar together. Positions are centres, so with offsets 0,
// width 300 and a bar of 16, the text is 284 wide and centred 8 left of the box's centre. The
// bar's centre lies 142 right of it, which puts its outer edge at 150.
void RichTextBox::PlaceTextArea(int width, int height)
{
    const bool bars = (style_ & RTB_SCROLLBARS) != 0;
    if (bars && verticalBar_ != nullptr && verticalBarShown_) {
        const double bw = verticalBar_->GetWidth();
        textWidth_ = std::max(static_cast<int>(width - bw), 1);
        textHeight_ = height;
        textCanvas_->SetPosition(GetX() + textOffsetX_ - bw / 2, GetY() + textOffsetY_);
        verticalBar_->SetPosition(textCanvas_->GetX() + static_cast<unsigned>(textWidth_) / 2 + bw / 2,
                                  textCanvas_->GetY());
        verticalBar_->ResizeTo(bw, height);
        verticalBar_->Invalidate();
    } else if (bars && horizontalBar_ != nullptr && horizontalBarShown_) {
        const double bh = horizontalBar_->GetHeight();
        textWidth_ = width;
        // Kept at one pixel or more when the bar is as high as the whole area.
        textHeight_ = std::max(static_cast<int>(height - bh), 1);
        textCanvas_->SetPosition(GetX(), GetY() - bh / 2);
        horizontalBar_->SetPosition(textCanvas_->GetX(),
                                    textCanvas_->GetY() + static_cast<unsigned>(textHeight_) / 2 + bh / 2);
        horizontalBar_->ResizeTo(width, bh);
        horizontalBar_->Invalidate();
    } else {
        textWidth_ = width;
        textHeight_ = height;
        textCanvas_->SetPosition(GetX() + textOffsetX_, GetY() + textOffsetY_);
    }
}
