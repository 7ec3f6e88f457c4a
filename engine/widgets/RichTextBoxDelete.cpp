// The rich text box: editing deletions, removing inline objects, hiding and showing nodes.

#include "engine/widgets/RichTextBox.h"

#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"

// Takes nodes out of the box's chain, for the selection, Backspace, Delete and single objects, and
// switches the hidden flag of nodes. The deletions end in DeleteNodes, which works on the range
// from first up to but not including end: DetachFrom cuts the chain before it, FreeNodes frees the
// range, and AppendChain lays the remaining nodes out again from the cut. The caret then moves to
// the node after the gap, so it is set only once the chain is joined again.
void RichTextBox::DeleteNodes(RichTextNode* first, RichTextNode* end)
{
    if (first == nullptr || !InChain(first))
        return;
    // An empty range counts as a single node, so equal pointers still delete first.
    if (end == first)
        end = first->next;
    RichTextNode* previous = DetachFrom(first);
    RichTextNode* rest = FreeNodes(first, end);
    AppendChain(rest);
    caretNode_ = previous ? previous->next : firstNode_;
    InvalidateCache();
    Recount();
}

void RichTextBox::DeleteNode(RichTextNode* node)
{
    if (node != nullptr)
        DeleteNodes(node, node->next);
}

void RichTextBox::DeleteNodeAt(int index)
{
    DeleteNode(NodeAtIndex(index));
}

bool RichTextBox::DeleteSelection()
{
    if (!HasSelection()) {
        if (selectionStart_ != nullptr)
            ClearSelection();
        return false;
    }
    DeleteNodes(selectionStart_, selectionEnd_);
    ClearSelection();
    PlaceCaret(caretNode_);
    return true;
}

void RichTextBox::Backspace()
{
    if (firstNode_ == nullptr)
        return;
    if (!DeleteSelection()) {
        // A null caret node stands for the end of the text, where PrevNode gives the last node.
        if (!CaretShown() || caretNode_ == firstNode_)
            return;
        RichTextNode* previous = PrevNode(caretNode_);
        if (previous == nullptr)
            return;
        // The width is read before the node is freed; a scroll of 5 less a width of 8 ends at 0.
        if (scrollX_ > 0) {
            scrollX_ -= previous->width;
            if (scrollX_ < 1)
                scrollX_ = 0;
        }
        DeleteNodes(previous, previous->next);
    }
    Recount();
    RequestRedraw();
}

void RichTextBox::Delete()
{
    if (firstNode_ == nullptr)
        return;
    if (!DeleteSelection()) {
        if (!CaretShown() || caretNode_ == nullptr)
            return;
        DeleteNodes(caretNode_, caretNode_->next);
    }
    Recount();
    RequestRedraw();
}

void RichTextBox::RemoveInlineObject(uint32_t objectId, int remove)
{
    RichTextNode* node = firstNode_;
    while (node && !((node->flags & RTN_OBJECT) && node->ObjectId() == objectId))
        node = node->next;
    if (node == nullptr || objectId == 0)
        return;
    // With remove at 0 the object outlives its node: the id is cleared first, so FreeNode finds
    // nothing to remove.
    if (!remove) {
        node->SetObjectId(0);
        nodeLinks_.erase(node);
        // The object is no longer the box's: it leaves the text area.
        for (auto it = placedObjects_.begin(); it != placedObjects_.end(); ++it) {
            if (*it == objectId) {
                placedObjects_.erase(it);
                break;
            }
        }
        if (backgroundCanvas_ != nullptr)
            backgroundCanvas_->RemoveChild(objectId);
    }
    DeleteNodes(node, node->next);
}

void RichTextBox::HideNodeAt(int index)
{
    RichTextNode* node = NodeAtIndex(index);
    if (node == nullptr)
        return;
    node->flags |= RTN_HIDDEN;
    if (node->flags & RTN_OBJECT) {
        if (auto* object = dynamic_cast<RichInlineObject*>(FindObjectById(node->ObjectId())))
            object->HideInline();
    }
}

void RichTextBox::ShowNodeAt(int index)
{
    if (RichTextNode* node = NodeAtIndex(index))
        node->flags &= ~RTN_HIDDEN;
}

void RichTextBox::ShowAllNodes()
{
    for (RichTextNode* node = firstNode_; node; node = node->next)
        node->flags &= ~RTN_HIDDEN;
}
