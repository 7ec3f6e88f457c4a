// The rich text box: its message handler, hit tests, the mouse, link hovering and
// clicking, and opening addresses.

#include "engine/widgets/RichTextBox.h"

#include "engine/core/NumericCast.h"
#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/widgets/CursorShape.h"
#include "engine/widgets/RichInlineObject.h"
#include "engine/widgets/RichLinkElement.h"
#include "engine/widgets/TextFieldServices.h"
#include "engine/widgets/WebAddress.h"
#include "platform/Shell.h"

#include <algorithm>

namespace {

// Handles the box's messages and turns pointer positions into nodes, links, a caret and a
// selection. OnMessage passes input messages on to handlers, and those that need a place in the
// text convert the scene point with ToTextPoint, because nodes store their places in text
// coordinates. NodeAt finds the node under the pointer for links and words, while CaretNodeAt and
// SelectionEndAt go by node halves to find a place between two nodes. A press sets the anchor,
// drags move the end, and selecting_ marks the time between press and release. Link text reaches
// the platform shell through OpenLinkText and OpenUrl.
const InputState* StateOf(const EngineMessage& message)
{
    return reinterpret_cast<const InputState*>(message.data);
}

}  // namespace

int RichTextBox::OnMessage(EngineMessage& message)
{
    const InputState* state = StateOf(message);
    switch (message.code) {
    case EV_MOUSE_MOVE:
        if (state)
            OnMouseMove(state->x, state->y);
        return 1;
    case EV_LBUTTON_DOWN:
        if (state)
            OnButtonDown(state->x, state->y);
        return 1;
    case EV_LBUTTON_UP:
        // The release is handled even without input state, so that selecting_ is reset.
        OnButtonUp(state ? state->x : 0, state ? state->y : 0);
        return 1;
    case EV_LDRAG:
        if (state && (style_ & RTB_SELECT))
            OnMouseDrag(state->x, state->y);
        return 1;
    case EV_DBLCLICK:
        if (state)
            OnDoubleClick(state->x, state->y);
        return 1;
    case EV_WHEEL_UP:
    case EV_SCROLL_UP:
        ScrollUp();
        return 1;
    case EV_WHEEL_DOWN:
    case EV_SCROLL_DOWN:
        ScrollDown();
        return 1;
    case EV_KEY_DOWN:
        if (state)
            CopyKey(state->keyDown, state->keyFlags);
        return 1;
    case EV_FOCUS_LOST:
        OnFocusLost();
        return 1;
    case EV_SCROLL_CHANGED:
        if (const auto* values = reinterpret_cast<const double*>(message.param))
            ScrollTo(contentTop_ + TruncToInt32(values[0]));
        return 0;
    case EV_FREE_PARAM:
    case RT_MSG_ADD_TEXT: {
        auto* block = reinterpret_cast<MessageParamBlock*>(message.param);
        if (auto* text = dynamic_cast<TextParamBlock*>(block))
            AddText(text->text.c_str());
        // The handler owns the block: it is deleted here even when it is not a TextParamBlock.
        delete block;
        return 1;
    }
    case RT_MSG_REDRAW:
        Redraw(1);
        return 1;
    case RT_MSG_COPY:
        CopySelection();
        return 1;
    case RT_MSG_POINT:
        if (const auto* point = reinterpret_cast<const int32_t*>(message.data))
            OnPointMessage(point[0], point[1]);
        return 1;
    case RT_MSG_CLEAR:
        Clear();
        return 1;
    case RT_MSG_OPEN_LINK_TEXT: {
        // Only a node of this box's chain is followed.
        auto* node = reinterpret_cast<RichTextNode*>(message.param);
        if (node != nullptr && InChain(node))
            OpenLinkText(node);
        return 0;
    }
    case RT_MSG_LINK_CLICKED:
        OpenUrl(reinterpret_cast<const char*>(message.param));
        return 0;
    default:
        return Widget::OnMessage(message);
    }
}

// ---- hit tests ----

void RichTextBox::ToTextPoint(int& x, int& y)
{
    if (textCanvas_ == nullptr)
        return;
    // A scene x of 130 with the canvas at 100 and a scroll of 20 becomes 50.
    x = TruncToInt32(x - textCanvas_->GetLeft() + scrollX_);
    y = TruncToInt32(y - textCanvas_->GetTop() + scrollY_);
}

RichTextNode* RichTextBox::NodeAt(int x, int y)
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (node->IsHidden())
            continue;
        // The hit area runs from the top of the line to the end of the gap below it, whatever the
        // node's own height. A line from 40 to 56 with a gap of 4 takes y 40 to 59.
        const int gap = LineGap(node->Bottom() - node->lineTop);
        if (node->x <= x && x < node->Right() && node->lineTop <= y && y < node->Bottom() + gap)
            return node;
    }
    return nullptr;
}

// Sets the node before which the caret belongs: the node itself for its left half, the next one
// for its right half. With x 10 and width 9 the halves meet at 14. A true return with a null
// result means the end of the text, so callers must test the return value.
bool RichTextBox::HalfHit(RichTextNode* node, int x, int y, RichTextNode** result) const
{
    const int gap = LineGap(node->Bottom() - node->lineTop);
    if (node->lineTop > y || y >= node->Bottom() + gap)
        return false;
    const int middle = node->x + node->width / 2;
    if (node->x <= x && x < middle) {
        *result = node;
        return true;
    }
    if (middle <= x && x < node->Right()) {
        *result = node->next;
        return true;
    }
    return false;
}

RichTextNode* RichTextBox::CaretNodeAt(int x, int y)
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (node->IsHidden())
            continue;
        RichTextNode* hit = nullptr;
        if (HalfHit(node, x, y, &hit))
            return hit;
        // A point beside the line's characters falls on its break node, so the caret stays on that
        // line instead of going to the end of the text.
        if (!(style_ & RTB_SINGLE_LINE) && (node->flags & RTN_BREAK) && node->Bottom() > y)
            return node;
    }
    return nullptr;
}

RichTextNode* RichTextBox::SelectionEndAt(int x, int y)
{
    for (RichTextNode* node = firstNode_; node; node = node->next) {
        if (node->IsHidden())
            continue;
        // A point past the end of a line gives the first shown node of the next line. The end node
        // itself is not part of the selection, so the rest of the line is covered.
        if (node->lineTop > y)
            return node;
        RichTextNode* hit = nullptr;
        if (HalfHit(node, x, y, &hit))
            return hit;
    }
    return nullptr;
}

// ---- mouse ----

RichLinkElement* RichTextBox::HoveredLink()
{
    // Only the id is kept, so a link object that has been removed gives null here.
    return hoveredLink_ ? dynamic_cast<RichLinkElement*>(FindObjectById(hoveredLink_)) : nullptr;
}

void RichTextBox::OnMouseMove(int x, int y)
{
    // ToTextPoint changes x and y in place, but the link handlers take the scene point.
    const int sceneX = x;
    const int sceneY = y;
    ToTextPoint(x, y);
    RichTextNode* node = NodeAt(x, y);
    if (node != nullptr && (node->flags & RTN_LINK_TEXT)) {
        SetHandCursor();
    } else if (node != nullptr && (node->flags & RTN_LINK)) {
        RichLinkElement* link = FindLinkOfNode(node);
        if (link == nullptr)
            return;
        RichLinkElement* hovered = HoveredLink();
        if (link != hovered) {
            if (hovered != nullptr)
                hovered->OnHoverLeave(sceneX, sceneY);
            link->OnHoverEnter(sceneX, sceneY);
        }
        link->OnHoverMove(sceneX, sceneY);
        hoveredLink_ = link->GetId();
        return;
    } else {
        SetArrowCursor();
    }
    // Reached when the pointer is on no link object, so the last one is told that it was left.
    if (RichLinkElement* hovered = HoveredLink())
        hovered->OnHoverLeave(sceneX, sceneY);
    hoveredLink_ = 0;
}

void RichTextBox::OnButtonDown(int x, int y)
{
    const int sceneX = x;
    const int sceneY = y;
    SetFocus(GetId());
    ToTextPoint(x, y);
    // Links are found under the pointer; the caret goes by the halves of the characters.
    if (RichTextNode* hit = NodeAt(x, y)) {
        if (hit->flags & RTN_LINK_TEXT) {
            OpenLinkText(hit);
        } else if (hit->flags & RTN_LINK) {
            if (RichLinkElement* link = FindLinkOfNode(hit))
                link->OnClick(sceneX, sceneY);
        }
    }
    if (!(style_ & RTB_SELECT))
        return;
    if (selectionStart_ != nullptr)
        ClearSelection();
    PlaceCaret(CaretNodeAt(x, y));
    selecting_ = 1;
    anchorX_ = endX_ = x;
    anchorY_ = endY_ = y;
}

void RichTextBox::OnButtonUp(int, int)
{
    selecting_ = 0;
}

void RichTextBox::OnMouseDrag(int x, int y)
{
    if (!(style_ & RTB_SELECT) || !selecting_)
        return;
    const EngineRect rect = GetTextRect();
    // A pointer above or below the box is moved to the first or last pixel of the text area,
    // aiming at the edge rows tested below, so the text keeps scrolling.
    if (y < rect.top) {
        x = rect.left;
        y = rect.top;
    } else if (y >= rect.bottom) {
        x = rect.right - 1;
        y = rect.bottom - 1;
    }
    // std::clamp needs its upper bound not below the lower one, which the inner max ensures for an
    // empty rectangle.
    x = std::clamp(x, rect.left, std::max(rect.left, rect.right - 1));
    ToTextPoint(x, y);
    if (y == scrollY_) {
        ScrollBack();
        y = scrollY_;
    } else if (y == scrollY_ + textHeight_ - 1) {
        ScrollForward();
        y = scrollY_ + textHeight_ - 1;
    }
    const int step = format_.size / 2;
    if (x == scrollX_ && scrollX_ > 0) {
        scrollX_ = std::max(scrollX_ - step, 0);
        RequestRedraw();
    } else if (x == scrollX_ + textWidth_ - 1 && scrollX_ + textWidth_ < contentWidth_) {
        // Stops where the right edge of the view meets the content: 300 wide content in a 200 wide
        // view scrolls to 100 at most.
        scrollX_ = std::min(scrollX_ + step, contentWidth_ - textWidth_);
        RequestRedraw();
    }
    endX_ = x;
    endY_ = y;
    RefreshSelection();
}

void RichTextBox::OnDoubleClick(int x, int y)
{
    if (!(style_ & RTB_SELECT))
        return;
    ToTextPoint(x, y);
    if (selecting_)
        ClearSelection();
    RichTextNode* node = NodeAt(x, y);
    if (node == nullptr)
        return;
    selecting_ = 1;
    // A two-byte node is selected by itself, from its own place to that of the next node; for
    // other nodes the selection grows to a word.
    if (node->flags & RTN_DOUBLE) {
        anchorX_ = node->x;
        anchorY_ = node->y;
        RichTextNode* end = node->next;
        if (end != nullptr) {
            endX_ = end->x;
            endY_ = end->y;
        } else {
            endX_ = node->Right();
            endY_ = node->y;
        }
        RefreshSelection();
    } else {
        SelectWordAt(x, y);
    }
    selecting_ = 0;
}

void RichTextBox::SetMouseSelection(int enable)
{
    if (enable) {
        style_ |= RTB_SELECT;
        for (uint32_t code : {EV_LBUTTON_DOWN, EV_LBUTTON_UP, EV_LDRAG, EV_DBLCLICK, EV_KEY_DOWN}) {
            RemoveListener(code);
            ListenSelf(code);
        }
    } else {
        style_ &= ~RTB_SELECT;
        for (uint32_t code : {EV_LBUTTON_DOWN, EV_LDRAG, EV_DBLCLICK, EV_KEY_DOWN})
            RemoveListener(code);
    }
}

void RichTextBox::OnFocusLost()
{
    caretNode_ = nullptr;
    HideCaret();
    if (style_ & RTB_HIDE_ON_BLUR) {
        Hide();
        Invalidate();
    }
}

void RichTextBox::SetHandCursor()
{
    ShowCursorShape(*this, true);
}

void RichTextBox::SetArrowCursor()
{
    ShowCursorShape(*this, false);
}

// ---- links ----

RichLinkElement* RichTextBox::GetLinkObject(RichTextNode* node)
{
    const uint32_t id = GetNodeLink(node);
    return id ? dynamic_cast<RichLinkElement*>(FindObjectById(id)) : nullptr;
}

RichLinkElement* RichTextBox::FindLinkOfNode(RichTextNode* node)
{
    RichTextNode* start = nullptr;
    bool reached = false;
    for (RichTextNode* n = firstNode_; n; n = n->next) {
        // Testing the start before the node and the end after it lets one node be all three. The
        // link object is stored under the start node, and if no RTN_LINK_END follows the result is
        // null.
        if (n->flags & RTN_LINK_START)
            start = n;
        if (n == node)
            reached = true;
        if (reached && (n->flags & RTN_LINK_END))
            return start ? GetLinkObject(start) : nullptr;
    }
    return nullptr;
}

void RichTextBox::OpenLinkText(RichTextNode* node)
{
    if (node == nullptr || !(node->flags & RTN_LINK_TEXT))
        return;
    std::string text;
    bool inRun = false;
    for (RichTextNode* n = firstNode_; n; n = n->next) {
        // Text of earlier runs is dropped until the run that holds the node is reached. With abc
        // and xyz marked in "abc or xyz", a press on y collects abc, drops it at the space and
        // opens xyz.
        if (!(n->flags & RTN_LINK_TEXT)) {
            if (inRun)
                break;
            text.clear();
            continue;
        }
        text.append(reinterpret_cast<const char*>(n->data), (n->flags & RTN_DOUBLE) ? 2 : 1);
        if (n == node)
            inRun = true;
    }
    if (inRun)
        OpenUrl(text.c_str());
}

int RichTextBox::OpenUrl(const char* text)
{
    if (text == nullptr)
        return 0;
    platform::Shell* shell = GetTextFieldServices().shell;
    // Text that SafeWebAddress turns down gives no address and does not reach the shell.
    const std::optional<std::string> address = SafeWebAddress(text);
    if (shell == nullptr || !address)
        return 0;
    return shell->OpenWebPage(*address) ? 1 : 0;
}
