// The rich text box: the selection and its highlight, copying and pasting.

#include "engine/widgets/RichTextBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/TextFieldServices.h"
#include "platform/Clipboard.h"
#include "platform/TextInput.h"

namespace {

constexpr uint32_t kCopyKey = 67;  // 'C'

// Only breaks and single-byte spaces part words; punctuation and inline objects count as part of a
// word.
bool IsSeparator(const RichTextNode* node)
{
    return (node->flags & RTN_BREAK) || ((node->flags & RTN_SINGLE) && node->data[0] == 0x20);
}

bool ControlDown()
{
    platform::TextInput* input = GetTextFieldServices().textInput;
    return input != nullptr && input->IsControlDown();
}

}  // namespace

// The end node is not included, and a null end means up to the last node. A null first leaves the
// present selection as it is. The two ends are stored even without a canvas to draw on.
void RichTextBox::SelectRange(RichTextNode* first, RichTextNode* end)
{
    if (first == nullptr)
        return;
    HideCaret();
    selectionStart_ = first;
    selectionEnd_ = end;
    if (selectionCanvas_ == nullptr)
        return;
    selectionCanvas_->Show();
    selectionCanvas_->Clear();
    selectionCanvas_->Invalidate();
    for (RichTextNode* node = first; node && node != end; node = node->next) {
        if (node->IsHidden())
            continue;
        // Each rectangle takes in the node's spacing and the line gap, so that neighbouring nodes
        // and lines join up.
        const int gap = LineGap(node->Bottom() - node->lineTop);
        selectionCanvas_->DrawRect(node->x - scrollX_, node->lineTop - scrollY_,
                                   node->x - scrollX_ + node->width + node->spacing, node->Bottom() + gap - scrollY_, 1);
    }
}

void RichTextBox::RefreshSelection()
{
    if (!selecting_)
        return;
    RichTextNode* a = CaretNodeAt(anchorX_, anchorY_);
    RichTextNode* b = SelectionEndAt(endX_, endY_);
    // Whichever node comes first in the list becomes the start, so a drag in either direction
    // works: anchor at the fourth node and end at the second selects from the second up to the
    // fourth.
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (node == a) {
            SelectRange(a, b);
            return;
        }
        if (node == b) {
            SelectRange(b, a);
            return;
        }
    }
}

void RichTextBox::ClearSelection()
{
    if (selectionCanvas_ != nullptr) {
        selectionCanvas_->Hide();
        selectionCanvas_->Clear();
        selectionCanvas_->Invalidate();
    }
    selectionStart_ = selectionEnd_ = nullptr;
    selecting_ = 0;
}

// Finds the word in one pass. In "say hello" with the hit on an "l", the space drops "say" and "h"
// becomes the new start. A hit on a separator selects nothing.
void RichTextBox::SelectWordAt(int x, int y)
{
    RichTextNode* hit = NodeAt(x, y);
    if (firstNode_ == nullptr || hit == nullptr)
        return;
    RichTextNode* wordStart = nullptr;
    bool holdsHit = false;
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (IsSeparator(node)) {
            if (holdsHit) {
                SelectRange(wordStart, node);
                return;
            }
            wordStart = nullptr;
            continue;
        }
        if (wordStart == nullptr) {
            wordStart = node;
            // The points are moved along with the word because CopySelection works from them, not
            // from the selected nodes.
            anchorX_ = node->x;
            anchorY_ = node->y;
        }
        endX_ = node->Right();
        endY_ = node->y;
        if (node == hit)
            holdsHit = true;
    }
    // The last word has no separator after it, so its range is left open.
    if (holdsHit)
        SelectRange(wordStart, nullptr);
}

void RichTextBox::SelectAll()
{
    RichTextNode* last = LastNode();
    if (last == nullptr)
        return;
    anchorX_ = firstNode_->x;
    anchorY_ = firstNode_->y;
    endX_ = last->Right();
    endY_ = last->y;
    SelectRange(firstNode_, nullptr);
}

// Finds the nodes again from the anchor and end points. Nothing is copied from a password box or
// while a selection is still being made.
void RichTextBox::CopySelection()
{
    if ((style_ & RTB_PASSWORD) || selecting_)
        return;
    RichTextNode* start = CaretNodeAt(anchorX_, anchorY_);
    RichTextNode* end = SelectionEndAt(endX_, endY_);
    int bound = endY_;
    // On one line x decides the direction, otherwise y does. After the swap the bound must be the
    // anchor's y, which is then the far end.
    const bool backwards = endY_ < anchorY_ || (endY_ == anchorY_ && endX_ < anchorX_);
    if (start == nullptr || backwards) {
        std::swap(start, end);
        bound = anchorY_;
    }
    if (start == nullptr)
        return;
    std::string text;
    for (RichTextNode* node = start; node && node != end; node = node->next) {
        // With no end node the walk stops at the first line that starts below the bound, instead
        // of running to the end of the text.
        if (end == nullptr && node->lineTop > bound)
            break;
        if (node->flags & RTN_OBJECT) {
            // An id that no longer leads to an inline object adds nothing to the text.
            if (auto* object = dynamic_cast<RichInlineObject*>(FindObjectById(node->ObjectId())))
                text += object->GetPlainText();
        } else {
            text.append(reinterpret_cast<const char*>(node->data), (node->flags & RTN_DOUBLE) ? 2 : 1);
        }
    }
    if (platform::Clipboard* clipboard = GetTextFieldServices().clipboard)
        clipboard->SetText(text);
}

void RichTextBox::CopyKey(uint32_t key, uint32_t)
{
    if (!selecting_ && key == kCopyKey && ControlDown())
        CopySelection();
}

void RichTextBox::PasteText()
{
    platform::Clipboard* clipboard = GetTextFieldServices().clipboard;
    std::string text;
    if (clipboard != nullptr && clipboard->GetText(text))
        AddText(text.c_str());
}
