// The rich text box: the blinking caret, the input method's window at it, and moving it.

#include "engine/widgets/RichTextBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/TextFieldServices.h"
#include "platform/TextInput.h"

#include <algorithm>

namespace {

// Moves the caret through the node chain and draws it as a blinking one-pixel canvas. caretNode_
// is the node the caret stands before, and null means after the last one. The four moves first
// collapse a selection to one of its edges; otherwise they pick a target node and scroll when it
// lies outside the view. PlaceCaret turns a node into a scene position, restarts the blink and
// tells the input method where to compose.
constexpr uint32_t kBlinkInterval = 500;

}  // namespace

bool RichTextBox::CaretShown() const
{
    return caretCanvas_ != nullptr && caretCanvas_->IsShown();
}

void RichTextBox::PlaceCaret(RichTextNode* node)
{
    // Stored before the canvas check, because insertion uses this node even when no caret can be
    // drawn.
    caretNode_ = node;
    if (caretCanvas_ == nullptr || textCanvas_ == nullptr)
        return;
    int x = TruncToInt32(textCanvas_->GetLeft());
    int y = TruncToInt32(textCanvas_->GetTop());
    int h = 0;
    RichTextNode* last = LastNode();
    if (node != nullptr) {
        // Layout coordinates become scene ones by adding the canvas corner and taking off the
        // scroll: corner 100, node x 40 and scroll 10 give 130.
        x += node->x - scrollX_;
        y += node->lineTop - scrollY_;
        h = node->Bottom() - node->lineTop;
    } else if (last == nullptr) {
        x += 1;
        y += contentTop_ - scrollY_;
        // An empty chain has no line to measure, so the height comes from the area or the font
        // size.
        h = (style_ & RTB_SINGLE_LINE) ? textHeight_ : format_.size;
    } else if ((last->flags & RTN_BREAK) && !(style_ & RTB_SINGLE_LINE)) {
        x += 1;
        // After a final break the caret belongs on a line that has no nodes yet, so its top is
        // calculated and its height borrowed from the line above.
        y += NextLineTop(last->lineTop, last->Bottom() - last->lineTop) - scrollY_;
        h = last->Bottom() - last->lineTop;
    } else {
        x += last->x + last->width - scrollX_;
        y += last->lineTop - scrollY_;
        h = last->Bottom() - last->lineTop;
    }
    h = std::max(h, 1);
    caretCanvas_->Resize(1, h);
    caretCanvas_->ResizeTo(1, h);
    caretCanvas_->Clear();
    caretCanvas_->Show();
    // The position is the canvas centre, with the half height rounded up: h of 15 gives y + 8.
    caretCanvas_->SetPosition(x + 1, y + h - h / 2);
    caretCanvas_->Invalidate();
    // Ends the previous blink first, so that repeated placing does not stack pulses on the caret.
    CancelObjectEvents(caretCanvas_->GetId());
    PulseAlpha(caretCanvas_, 1.0, -1, kBlinkInterval, 1.0, 0.0, nullptr);
    if (platform::TextInput* input = GetTextFieldServices().textInput)
        input->SetCompositionRect(TruncToInt32(caretCanvas_->GetLeft()), TruncToInt32(caretCanvas_->GetTop()),
                                  1, h);
}

void RichTextBox::HideCaret()
{
    if (caretCanvas_ == nullptr)
        return;
    CancelObjectEvents(caretCanvas_->GetId());
    caretCanvas_->Hide();
    caretCanvas_->Invalidate();
}

bool RichTextBox::CaretToSelectionEdge(RichTextNode* edge)
{
    if (!HasSelection())
        return false;
    // The edge was passed by value, so it survives the clearing of the selection members.
    ClearSelection();
    PlaceCaret(edge);
    return true;
}

void RichTextBox::MoveCaretLeft()
{
    if (selecting_)
        return;
    if (CaretToSelectionEdge(selectionStart_))
        return;
    if (!CaretShown() || caretNode_ == firstNode_ || firstNode_ == nullptr)
        return;
    // From the end position, where the node is null, one step left lands on the last node.
    caretNode_ = caretNode_ ? PrevNode(caretNode_) : LastNode();
    if (caretNode_ == nullptr)
        return;
    if (caretNode_->x < scrollX_) {
        scrollX_ = caretNode_->x;
        RequestRedraw();
    } else if (caretNode_->y < scrollY_) {
        ScrollBack();
    } else {
        PlaceCaret(caretNode_);
    }
}

void RichTextBox::MoveCaretRight()
{
    if (selecting_)
        return;
    if (CaretToSelectionEdge(selectionEnd_))
        return;
    if (!CaretShown() || caretNode_ == nullptr)
        return;
    caretNode_ = caretNode_->next;
    RichTextNode* node = caretNode_;
    // Stepping past the last node is valid and leaves the caret at the end of the text.
    if (node == nullptr) {
        ScrollToEnd();
        PlaceCaret(nullptr);
    } else if (style_ & RTB_SINGLE_LINE) {
        if (scrollX_ + textWidth_ < node->x + node->width + 2) {
            scrollX_ = node->x + node->width - 1 - textWidth_;
            RequestRedraw();
        } else {
            PlaceCaret(node);
        }
    } else if (scrollY_ + textHeight_ < node->Bottom()) {
        ScrollForward();
    } else {
        PlaceCaret(node);
    }
}

void RichTextBox::MoveCaretUp()
{
    if (selecting_ || firstNode_ == nullptr)
        return;
    if (CaretToSelectionEdge(selectionStart_))
        return;
    if (!CaretShown())
        return;
    RichTextNode* last = LastNode();
    int x = 0;
    int y = 0;
    // Here the caret is on the empty line after a final break, so the line above is the one that
    // holds the break.
    if (caretNode_ == nullptr && (last->flags & RTN_BREAK)) {
        x = 0;
        y = last->lineTop;
    } else {
        RichTextNode* line = caretNode_ ? caretNode_ : last;
        x = caretNode_ ? caretNode_->x : last->Right();
        if (line->lineTop <= contentTop_ || line == firstNode_ || line->lineTop == firstNode_->lineTop)
            return;
        RichTextNode* lineStart = FindNodeAtY(line->lineTop);
        y = line->lineTop;
        // Steps up a pixel at a time until another node is found, which crosses a line gap of any
        // height; contentTop_ stops the walk.
        while (FindNodeAtY(y) == lineStart && y > contentTop_)
            --y;
    }
    RichTextNode* target = CaretNodeAt(x, y);
    // The line above may be too short to reach x, in which case its end node is used.
    if (target == nullptr) {
        RichTextNode* row = FindNodeAtY(y);
        target = row ? LineEndNode(row) : nullptr;
    }
    if (target == nullptr)
        return;
    if (target->lineTop < scrollY_)
        ScrollBack();
    // Tested again because ScrollBack may not have brought the line into view; the caret is placed
    // only once it has.
    if (target->lineTop >= scrollY_)
        PlaceCaret(target);
}

void RichTextBox::MoveCaretDown()
{
    if (selecting_ || firstNode_ == nullptr)
        return;
    if (CaretToSelectionEdge(selectionEnd_))
        return;
    if (!CaretShown() || caretNode_ == nullptr)
        return;
    RichTextNode* v = caretNode_->next;
    // Nodes of one line share lineTop, so the first different value marks the start of the next
    // line.
    while (v && v->lineTop == caretNode_->lineTop)
        v = v->next;
    // With no line below, moving down goes to the end of the text.
    if (v == nullptr) {
        ScrollToEnd();
        PlaceCaret(nullptr);
        return;
    }
    RichTextNode* target = CaretNodeAt(caretNode_->x, v->lineTop);
    if (target == nullptr)
        target = LineEndNode(v);
    if (target == nullptr)
        return;
    if (scrollY_ + textHeight_ <= target->Bottom())
        ScrollForward();
    PlaceCaret(target);
}
