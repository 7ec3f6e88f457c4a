/*
 * Routes a widget's calls either to its attached body or to its own EngineObject state. Child
 * operations and state such as flags, layer and input go to the body whenever there is one;
 * position, size, visibility and the like go there only when the widget's link to it carries the
 * matching flags. AttachBody sets the pointer that decides this, and OnLinkDropped clears it. The
 * explicit EngineObject:: calls reach the widget's own state and bypass these overrides.
 */
#include "engine/objects/Widget.h"

EngineObject* Widget::LinkedBody(uint32_t flags)
{
    if (body_ == nullptr)
        return nullptr;
    // Reads the widget's own link; the virtual GetChildFlags would ask the body first. All
    // requested flags must be present: a link with LINK_MOVE but no LINK_SIZE serves GetX yet
    // gives null to HitTest.
    return (EngineObject::GetChildFlags(body_->GetId()) & flags) == flags ? body_ : nullptr;
}

// Without this reset, every forwarder would keep using a body that is no longer linked.
void Widget::OnLinkDropped(EngineObject* child)
{
    if (child == body_)
        body_ = nullptr;
}

// Children added before a body is attached stay on the widget; AttachBody does not move them.
int Widget::AddChild(EngineObject* child, uint32_t linkFlags)
{
    return body_ ? body_->AddChild(child, linkFlags) : EngineObject::AddChild(child, linkFlags);
}

uint32_t Widget::GetChildFlags(uint32_t childId)
{
    if (body_ && body_->HasChild(childId))
        return body_->GetChildFlags(childId);
    // Reached with a body too, so the widget's link to the body itself can still be queried.
    return EngineObject::GetChildFlags(childId);
}

void Widget::SetChildFlags(uint32_t childId, uint32_t linkFlags)
{
    if (body_)
        body_->SetChildFlags(childId, linkFlags);
    else
        EngineObject::SetChildFlags(childId, linkFlags);
}

// With a body, the id goes to the body, so the body's own link is not dropped here; AttachBody
// with null does that.
void Widget::RemoveChild(uint32_t childId)
{
    if (body_)
        body_->RemoveChild(childId);
    else
        EngineObject::RemoveChild(childId);
}

void Widget::RemoveAllChildren()
{
    if (body_)
        body_->RemoveAllChildren();
    else
        EngineObject::RemoveAllChildren();
}

void Widget::SetInputEnabled(int enabled)
{
    if (body_)
        body_->SetInputEnabled(enabled);
    else
        EngineObject::SetInputEnabled(enabled);
}

void Widget::SetDraggable(int draggable)
{
    if (body_)
        body_->SetDraggable(draggable);
    else
        EngineObject::SetDraggable(draggable);
}

void Widget::SetFlags(uint32_t flags)
{
    if (body_)
        body_->SetFlags(flags);
    else
        EngineObject::SetFlags(flags);
}

void Widget::AddFlags(uint32_t flags)
{
    if (body_)
        body_->AddFlags(flags);
    else
        EngineObject::AddFlags(flags);
}

void Widget::ClearFlags(uint32_t flags)
{
    if (body_)
        body_->ClearFlags(flags);
    else
        EngineObject::ClearFlags(flags);
}

void Widget::SetLayer(uint32_t layer)
{
    if (body_)
        body_->SetLayer(layer);
    else
        EngineObject::SetLayer(layer);
}

void Widget::BringToTop()
{
    if (body_)
        body_->BringToTop();
    else
        EngineObject::BringToTop();
}

int Widget::IsInputEnabled()
{
    return body_ ? body_->IsInputEnabled() : EngineObject::IsInputEnabled();
}

int Widget::HasFocus()
{
    return body_ ? body_->HasFocus() : EngineObject::HasFocus();
}

// While a body is attached, the widget's own OBJ_FLAG_HIT_TRANSPARENT does not show here.
uint32_t Widget::GetFlags()
{
    return body_ ? body_->GetFlags() : EngineObject::GetFlags();
}

uint32_t Widget::GetLayer()
{
    return body_ ? body_->GetLayer() : EngineObject::GetLayer();
}

int Widget::HitTest(int32_t x, int32_t y)
{
    EngineObject* b = LinkedBody(LINK_SIZE | LINK_MOVE);
    return b ? b->HitTest(x, y) : EngineObject::HitTest(x, y);
}

int Widget::IsShown()
{
    EngineObject* b = LinkedBody(LINK_SHOW | LINK_HIDE);
    return b ? b->IsShown() : EngineObject::IsShown();
}

double Widget::GetX()
{
    EngineObject* b = LinkedBody(LINK_MOVE);
    return b ? b->GetX() : EngineObject::GetX();
}

double Widget::GetY()
{
    EngineObject* b = LinkedBody(LINK_MOVE);
    return b ? b->GetY() : EngineObject::GetY();
}

double Widget::GetDepth()
{
    EngineObject* b = LinkedBody(LINK_DEPTH);
    return b ? b->GetDepth() : EngineObject::GetDepth();
}

double Widget::GetDepthAbove()
{
    EngineObject* b = LinkedBody(LINK_DEPTH);
    return b ? b->GetDepthAbove() : EngineObject::GetDepthAbove();
}

double Widget::GetWidth()
{
    EngineObject* b = LinkedBody(LINK_SIZE);
    return b ? b->GetWidth() : EngineObject::GetWidth();
}

double Widget::GetHeight()
{
    EngineObject* b = LinkedBody(LINK_SIZE);
    return b ? b->GetHeight() : EngineObject::GetHeight();
}

double Widget::GetAlpha()
{
    EngineObject* b = LinkedBody(LINK_ALPHA);
    return b ? b->GetAlpha() : EngineObject::GetAlpha();
}

double Widget::GetAngle()
{
    EngineObject* b = LinkedBody(LINK_ROTATE);
    return b ? b->GetAngle() : EngineObject::GetAngle();
}

EngineRect Widget::GetClipRect()
{
    EngineObject* b = LinkedBody(LINK_CLIP);
    return b ? b->GetClipRect() : EngineObject::GetClipRect();
}

// Left and top depend on LINK_SCALE, right and bottom on LINK_SIZE, so a link may supply one pair
// and not the other.
double Widget::GetLeft()
{
    EngineObject* b = LinkedBody(LINK_SCALE | LINK_MOVE);
    return b ? b->GetLeft() : EngineObject::GetLeft();
}

double Widget::GetTop()
{
    EngineObject* b = LinkedBody(LINK_SCALE | LINK_MOVE);
    return b ? b->GetTop() : EngineObject::GetTop();
}

double Widget::GetRight()
{
    EngineObject* b = LinkedBody(LINK_SIZE | LINK_MOVE);
    return b ? b->GetRight() : EngineObject::GetRight();
}

double Widget::GetBottom()
{
    EngineObject* b = LinkedBody(LINK_SIZE | LINK_MOVE);
    return b ? b->GetBottom() : EngineObject::GetBottom();
}

void Widget::AttachBody(EngineObject* child, uint32_t linkFlags)
{
    if (body_) {
        EngineObject* old = body_;
        // Cleared before the removal, so calls made back into the widget meanwhile use its own
        // state.
        body_ = nullptr;
        EngineObject::RemoveChild(old->GetId());
    }
    // A widget as its own body would make the forwarders call themselves without end; like null,
    // it only detaches.
    if (child == nullptr || child == this) {
        Invalidate();
        return;
    }
    EngineObject::AddChild(child, linkFlags | LINK_LISTENERS);
    EngineObject::AddFlags(OBJ_FLAG_HIT_TRANSPARENT);
    body_ = child;
    Invalidate();
}

// Input goes through the forwarder to the body, but the message carries the widget's id and goes
// to its own OnMessage, whose result is returned. Repeating the same state sends the message
// again.
int Widget::SetEnabled(int enabled)
{
    SetInputEnabled(enabled);
    Invalidate();
    EngineMessage message(GetId(), enabled ? EV_ENABLED : EV_DISABLED, 0, 0);
    return OnMessage(message);
}
