// The rich text box: line layout, the node chain and its queries, and the steps that
// take nodes out of the chain (the line limit, emptying the box).

#include "engine/widgets/RichTextBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/widgets/RichInlineObject.h"

#include <algorithm>

// Keeps the node chain and gives its nodes their places in lines. AppendChain links nodes behind
// lastNode_ and LayoutRun sets them from the layout cursor, so text can be added without placing
// the earlier lines again; DetachFrom puts the cursor back to a cut for the opposite step.
// cursorX_, cursorY_, currentLineHeight_ and openLineHasNodes_ describe the open last line and
// must change together. Recount and SettleContentHeight derive the totals from the placed nodes. A
// lineSpacing_ of 0 or more is a share of the line height, and a negative one is a fixed distance.
int RichTextBox::LineGap(int lineHeight) const
{
    return lineSpacing_ >= 0 ? TruncToInt32(lineHeight * lineSpacing_) : TruncToInt32(-lineSpacing_);
}

// With a line at 100 that is 20 high, a spacing of 0.5 puts the next line at 130 and a spacing of
// -4 at 124.
int RichTextBox::NextLineTop(int lineTop, int lineHeight) const
{
    if (lineSpacing_ >= 0)
        return TruncToInt32(lineTop + lineHeight + lineHeight * lineSpacing_);
    return TruncToInt32(lineTop + lineHeight - lineSpacing_);
}

RichTextNode* RichTextBox::LineStartNode(int lineTop)
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (!node->IsHidden() && node->lineTop == lineTop)
            return node;
    }
    return nullptr;
}

// Places the nodes up to and including the last one given, aligned at the bottom of the line: in a
// line at 40 that is 20 high, a node 12 high gets y 48. Hidden nodes take up no room and get the
// place of the last shown node, or the line start if there is none.
void RichTextBox::PlaceLine(RichTextNode* from, RichTextNode* to, int startX, int lineTop, int lineHeight)
{
    int x = startX;
    const RichTextNode* shown = nullptr;
    for (RichTextNode* node = from; node; node = node->next) {
        if (node->IsHidden()) {
            node->x = shown ? shown->x : x;
            node->y = shown ? shown->y : lineTop;
        } else {
            node->x = x;
            node->y = lineTop + lineHeight - node->height;
            x += node->width + node->spacing;
            shown = node;
        }
        node->lineTop = lineTop;
        if (node == to)
            break;
    }
}

// Places up to count nodes from the given cursor and returns the cursor behind them. The nodes
// must already be linked into the chain, since finishLine may go back to the line's first node and
// walk on from there.
std::pair<int, int> RichTextBox::LayoutRun(int cursorX, int cursorY, RichTextNode* first, int count)
{
    if (first == nullptr)
        return {cursorX, cursorY};

    // A single line does not wrap; this branch places everything from first to the end of the
    // chain, whatever count says.
    if (style_ & RTB_SINGLE_LINE) {
        currentLineHeight_ = textHeight_;
        int runX = cursorX;
        const RichTextNode* shown = nullptr;
        for (RichTextNode* node = first; node; node = node->next) {
            if (node->IsHidden()) {
                node->x = shown ? shown->x : runX;
                node->y = shown ? shown->y : cursorY;
            } else {
                node->x = runX;
                runX += node->width + node->spacing;
                // Leaves one pixel below the node: a text height of 24 and a node 16 high give y 7
                // on a line at 0.
                node->y = std::max(0, cursorY + textHeight_ - node->height - 1);
                shown = node;
                if (!openLineHasNodes_) {
                    ++lineCount_;
                    openLineHasNodes_ = true;
                }
            }
            node->lineTop = cursorY;
            contentWidth_ = std::max(contentWidth_, runX);
        }
        return {runX, cursorY};
    }

    const int savedLineHeight = currentLineHeight_;
    int runX = cursorX;
    int lineStartX = cursorX;
    int lineTop = cursorY;
    int lineHeight = currentLineHeight_;
    bool lineHasNodes = openLineHasNodes_;
    RichTextNode* lineFirst = nullptr;  // first node of the line placed by this call
    RichTextNode* previous = nullptr;   // the node handled last

    // Places the line's nodes up to `last`; with `advance` the next line begins.
    auto finishLine = [&](RichTextNode* last, bool advance) {
        // True only for a line begun by an earlier call that a taller node has now raised. Its
        // earlier nodes are aligned to the old height, so the whole line is placed again from x 0.
        if (lineStartX != 0 && savedLineHeight < lineHeight) {
            // The part laid out by an earlier call goes down to the line's new bottom.
            if (RichTextNode* start = LineStartNode(lineTop)) {
                lineFirst = start;
                lineStartX = 0;
                // Pulls the drawn limits above this line, so that DrawNode does not copy its nodes
                // from their old places.
                drawnLimitX_ = 0;
                drawnLimitY_ = lineTop - 1;
                InvalidateCache();
            }
        }
        if (lineFirst != nullptr && last != nullptr)
            PlaceLine(lineFirst, last, lineStartX, lineTop, lineHeight);
        if (!advance)
            return;
        lineTop = NextLineTop(lineTop, lineHeight);
        runX = lineStartX = lineHeight = 0;
        lineFirst = nullptr;
        lineHasNodes = false;
    };

    int index = 0;
    for (RichTextNode* node = first; node && index < count; node = node->next, ++index) {
        if (node->IsHidden()) {
            node->x = previous ? previous->x : runX;
            node->y = previous ? previous->y : lineTop;
            node->lineTop = previous ? previous->lineTop : lineTop;
            previous = node;
            continue;
        }
        const int advance = node->width + node->spacing;
        // Only the line carried over from an earlier call can be full here; a node wider
        // than the text area then gets a line of its own.
        if (lineHasNodes && runX + advance > textWidth_)
            finishLine(previous, true);
        if (lineFirst == nullptr)
            lineFirst = node;
        if (!lineHasNodes) {
            ++lineCount_;
            lineHasNodes = true;
        }
        runX += advance;
        lineHeight = std::max(lineHeight, static_cast<int>(node->height));
        previous = node;

        // Looks past hidden nodes to the next shown one in the run, because that one decides
        // whether this line is full.
        RichTextNode* next = node->next;
        int nextIndex = index + 1;
        while (next && nextIndex < count && next->IsHidden()) {
            next = next->next;
            ++nextIndex;
        }
        if (nextIndex >= count)
            next = nullptr;
        // With a text width of 100 and runX at 90, a next node of 10 still fits and one of 12
        // closes the line.
        const bool finished = (node->flags & RTN_BREAK) || (next && runX + next->width + next->spacing > textWidth_);
        if (finished)
            finishLine(node, true);
    }
    // The last line is placed but stays open, so the next call can continue it at runX.
    if (lineFirst != nullptr)
        finishLine(previous, false);
    contentWidth_ = std::max(contentWidth_, runX);
    currentLineHeight_ = lineHeight;
    openLineHasNodes_ = lineHasNodes;
    return {runX, lineTop};
}

// ---- queries ----

bool RichTextBox::InChain(const RichTextNode* node) const
{
    for (const RichTextNode* n = firstNode_; n; n = n->next) {
        if (n == node)
            return true;
    }
    return false;
}

RichTextNode* RichTextBox::NodeAtIndex(int index)
{
    if (index < 0 || index >= nodeCount_)
        return nullptr;
    RichTextNode* node = firstNode_;
    for (int i = 0; node && i < index; ++i)
        node = node->next;
    return node;
}

RichTextNode* RichTextBox::FindNodeAtY(int y)
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (!node->IsHidden() && node->Bottom() > y)
            return node;
    }
    return nullptr;
}

RichTextNode* RichTextBox::LastNode()
{
    RichTextNode* node = firstNode_;
    while (node && node->next)
        node = node->next;
    return node;
}

// Null stands for the end of the text and gives the last node. The first node gives itself, so a
// caller that needs a real predecessor must test for it, as Backspace does.
RichTextNode* RichTextBox::PrevNode(RichTextNode* node)
{
    if (node == nullptr)
        return LastNode();
    if (node == firstNode_)
        return node;
    for (RichTextNode* n = firstNode_; n; n = n->next) {
        if (n->next == node)
            return n;
    }
    return nullptr;
}

RichTextNode* RichTextBox::LineEndNode(RichTextNode* node)
{
    if (node == nullptr)
        return nullptr;
    RichTextNode* end = node;
    while (end->next && end->next->lineTop == node->lineTop)
        end = end->next;
    return end;
}

// Hidden nodes passed on the way get the place of the given node, so this call also writes to the
// chain.
RichTextNode* RichTextBox::NextVisibleNode(RichTextNode* node)
{
    if (node == nullptr)
        return nullptr;
    RichTextNode* before = node;
    RichTextNode* next = node->next;
    while (next && next->IsHidden()) {
        next->x = before->x;
        next->y = before->y;
        next->lineTop = before->lineTop;
        before = next;
        next = next->next;
    }
    return next;
}

// ---- taking nodes out ----

RichTextNode* RichTextBox::DetachFrom(RichTextNode* node)
{
    if (firstNode_ == nullptr || node == nullptr || !InChain(node))
        return nullptr;
    // Everything from node on leaves the count here; AppendChain adds back what is kept.
    for (RichTextNode* n = node; n; n = n->next)
        --nodeCount_;
    InvalidateCache();
    // Null is returned here too, as nothing is left before the node, so the caller must hold its
    // own pointer to the cut part.
    if (node == firstNode_) {
        cursorX_ = 0;
        cursorY_ = contentTop_;
        currentLineHeight_ = 0;
        openLineHasNodes_ = false;
        firstNode_ = lastNode_ = nullptr;
        return nullptr;
    }
    RichTextNode* previous = nullptr;
    RichTextNode* shown = nullptr;  // the last shown node before `node`
    for (RichTextNode* n = firstNode_; n && n != node; n = n->next) {
        previous = n;
        if (!n->IsHidden())
            shown = n;
    }
    if (previous == nullptr || previous->next != node)
        return nullptr;
    if (shown == nullptr || (shown->flags & RTN_BREAK)) {
        // The rest starts a line of its own.
        cursorX_ = 0;
        cursorY_ = shown ? NextLineTop(shown->lineTop, shown->Bottom() - shown->lineTop) : contentTop_;
        currentLineHeight_ = 0;
        openLineHasNodes_ = false;
    } else {
        // The rest continues the line of the node before it.
        cursorX_ = shown->Right();
        cursorY_ = shown->lineTop;
        // PlaceLine aligns nodes at the line's bottom, so one shown node is enough to give the
        // height of the line.
        currentLineHeight_ = shown->Bottom() - shown->lineTop;
        openLineHasNodes_ = true;
    }
    lastNode_ = previous;
    previous->next = nullptr;
    return previous;
}

RichTextNode* RichTextBox::FreeNodes(RichTextNode* first, RichTextNode* end)
{
    RichTextNode* node = first;
    while (node && node != end) {
        RichTextNode* next = node->next;
        FreeNode(node);
        node = next;
    }
    return node;
}

void RichTextBox::AppendChain(RichTextNode* chain)
{
    if (chain == nullptr)
        return;
    int count = 0;
    RichTextNode* last = chain;
    for (RichTextNode* n = chain; n; n = n->next) {
        ++count;
        last = n;
    }
    // The link comes before the layout, which walks the chain from firstNode_ when an open line
    // grows.
    if (lastNode_ != nullptr)
        lastNode_->next = chain;
    else
        firstNode_ = chain;
    lastNode_ = last;
    const auto cursor = LayoutRun(cursorX_, cursorY_, chain, count);
    cursorX_ = cursor.first;
    cursorY_ = cursor.second;
    nodeCount_ += count;
    InvalidateCache();
    Recount();
}

void RichTextBox::Recount()
{
    lineCount_ = 0;
    nodeCount_ = 0;
    contentWidth_ = 0;
    bool seen = false;
    int seenTop = 0;
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        ++nodeCount_;
        if (node->IsHidden())
            continue;
        if (!seen || node->lineTop != seenTop) {
            ++lineCount_;
            seenTop = node->lineTop;
            seen = true;
        }
        contentWidth_ = std::max(contentWidth_, node->Right());
    }
    SettleContentHeight();
}

void RichTextBox::SettleContentHeight()
{
    const RichTextNode* shown = nullptr;
    for (const RichTextNode* node = firstNode_; node; node = node->next) {
        if (!node->IsHidden())
            shown = node;
    }
    contentHeight_ = shown ? shown->Bottom() - contentTop_ : 0;
    if (shown != nullptr && contentHeight_ > textHeight_) {
        int room = bottomRoom_;
        if (style_ & RTB_EDIT) {
            const int lineHeight = shown->Bottom() - shown->lineTop;
            room = std::max(room, lineHeight + LineGap(lineHeight));
        }
        contentHeight_ += room;
    } else if (contentHeight_ < textHeight_) {
        scrollY_ = contentTop_;
    }
}

void RichTextBox::RemoveNodeObject(uint32_t id)
{
    if (id == 0)
        return;
    if (EngineObject* object = FindObjectById(id))
        RemoveObject(object, 1);
}

void RichTextBox::FreeNode(RichTextNode* node)
{
    if (node == nullptr)
        return;
    if (node->flags & RTN_OBJECT)
        RemoveNodeObject(node->ObjectId());
    auto link = nodeLinks_.find(node);
    if (link != nodeLinks_.end()) {
        if (hoveredLink_ == link->second)
            hoveredLink_ = 0;
        // Only the start node of a link removes the link object; other nodes just lose their
        // entry.
        if ((node->flags & RTN_LINK) && (node->flags & RTN_LINK_START))
            RemoveNodeObject(link->second);
        nodeLinks_.erase(link);
    }
    // Nothing may keep pointing at a node that goes back to the pool.
    if (caretNode_ == node)
        caretNode_ = node->next;
    if (selectionStart_ == node || selectionEnd_ == node)
        selectionStart_ = selectionEnd_ = nullptr;
    if (pendingHead_ == node || pendingTail_ == node) {
        pendingHead_ = pendingTail_ = nullptr;
        pendingCount_ = 0;
    }
    nodePool_.Free(node);
}

void RichTextBox::DropFirstLine()
{
    RichTextNode* first = firstNode_;
    if (first == nullptr)
        return;
    RichTextNode* shown = first;
    while (shown && shown->IsHidden())
        shown = shown->next;
    const int lineTop = shown ? shown->lineTop : first->lineTop;
    int bottom = contentTop_;
    RichTextNode* node = first;
    while (node && node->lineTop == lineTop) {
        RichTextNode* next = node->next;
        if (!node->IsHidden())
            bottom = std::max(bottom, node->Bottom());
        firstNode_ = next;
        if (lastNode_ == node)
            lastNode_ = nullptr;
        FreeNode(node);
        --nodeCount_;
        node = next;
    }
    if (caretNode_ != nullptr && firstNode_ == nullptr)
        caretNode_ = nullptr;
    // The remaining nodes keep their places; the top of the content moves down instead. Dropping a
    // line of 20 from a content top of 0 sets contentTop_ to 20 and moves a view at 0 to 20.
    contentHeight_ -= bottom - contentTop_;
    contentTop_ = bottom;
    scrollY_ = std::max(scrollY_, contentTop_);
    --lineCount_;
}

void RichTextBox::ApplyLineLimit()
{
    // The last line stays even with a limit of 0.
    while (lineCount_ > maxLines_ && lineCount_ > 1)
        DropFirstLine();
    // An empty chain must not leave the cursor on a line that is gone.
    if (firstNode_ == nullptr) {
        lastNode_ = nullptr;
        cursorX_ = 0;
        cursorY_ = contentTop_;
        currentLineHeight_ = 0;
        openLineHasNodes_ = false;
    }
    SettleContentHeight();
}

void RichTextBox::ReleaseNodeObjects()
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (node->flags & RTN_OBJECT)
            RemoveNodeObject(node->ObjectId());
    }
    for (RichTextNode* node = pendingHead_; node; node = node->next) {
        if (node->flags & RTN_OBJECT)
            RemoveNodeObject(node->ObjectId());
    }
    for (const auto& entry : nodeLinks_) {
        // The keys are nodes whose flags are read here, so this must run before nodePool_ is
        // reset.
        if ((entry.first->flags & RTN_LINK_START))
            RemoveNodeObject(entry.second);
    }
    nodeLinks_.clear();
}

void RichTextBox::Clear()
{
    // The placed objects are hidden first, while ReleaseNodeObjects has not yet removed them.
    ClearTextCanvas();
    ClearSelection();
    ReleaseNodeObjects();
    cursorX_ = cursorY_ = 0;
    contentTop_ = 0;
    scrollX_ = scrollY_ = 0;
    contentWidth_ = contentHeight_ = 0;
    currentLineHeight_ = 0;
    openLineHasNodes_ = false;
    lineCount_ = 0;
    nodeCount_ = 0;
    cacheScrollY_ = kNoCacheScroll;
    caretNode_ = firstNode_ = lastNode_ = nullptr;
    pendingHead_ = pendingTail_ = nullptr;
    pendingCount_ = 0;
    hoveredLink_ = 0;
    faceCount_ = 2;
    if (textCanvas_ != nullptr) {
        textCanvas_->Clear();
        textCanvas_->Invalidate();
    }
    // The chain, caret and pending pointers are cleared above because the nodes become invalid
    // here.
    nodePool_.Reset();
    UpdateScrollBars();
    if (CaretShown())
        PlaceCaret(nullptr);
}
