/*
 * Holds an object's geometry, flags, child links and listeners, and passes changes on to the
 * children whose link flags ask for them. Position, depth and angle setters work out a difference
 * and hand it to the relative method, so linked children shift by the same amount instead of
 * landing on the same value. AddChild and SetParent work as a pair that takes a child out of its
 * old parent's links before the new link is stored. Init must run first for adding objects,
 * messages and redraw requests, which go through the object module. Messages that arrive end in
 * OnMessage, which handles dragging, showing, hiding and cursor confinement.
 */
#include "engine/objects/EngineObject.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleMessage.h"
#include "engine/core/NumericCast.h"
#include "engine/objects/ObjectModule.h"

#include <algorithm>
#include <cmath>

EngineObject::EngineObject()
{
    // Starts far outside the usual screen range until a position is set.
    geometry_.x = -100000.0;
    geometry_.y = -100000.0;
    geometry_.alpha = 1.0;
}

EngineObject::~EngineObject()
{
    listeners_.clear();
    name_.clear();
    // The parent must lose its link now, or it would keep a pointer to a destroyed object. The
    // qualified name states that this class's version runs, as derived parts are already gone.
    EngineObject::SetParent(nullptr);
    // One link at a time: removing an owned child may change the links.
    while (!links_.empty()) {
        const ChildLink link = links_.front();
        links_.erase(links_.begin());
        link.child->ClearParent();
        // Children that are not owned are merely unlinked and live on. The same goes for owned
        // ones when this object is not attached.
        if ((link.flags & LINK_OWNED) && IsAttached())
            objectModule_->OnMessage(OM_REMOVE_OBJECT, link.child->GetId(), 0);
    }
}

void EngineObject::Init(GameCore* core, uint32_t id)
{
    core_ = core;
    // A null core, or a module of another class, leaves objectModule_ null.
    objectModule_ = core ? dynamic_cast<ObjectModule*>(core->FindModule(CORVANE_MODULE_OBJECT)) : nullptr;
    id_ = id;
}

int EngineObject::AddObject(EngineObject* object)
{
    if (!IsAttached() || object == nullptr || object->IsAttached())
        return 0;
    return objectModule_->AddObject(object, this);
}

void EngineObject::SetPosition(double x, double y)
{
    // Linked children travel by the full difference. An object still at -100000 that is set to 50
    // shifts them by 100050, so position it before linking children that already have their
    // places.
    MoveBy(x - geometry_.x, y - geometry_.y);
}

void EngineObject::MoveBy(double dx, double dy)
{
    geometry_.x += dx;
    geometry_.y += dy;
    // Both flags are needed. A clip without OBJ_FLAG_CLIP_FOLLOWS stays where it is while the
    // object moves under it.
    if ((geometry_.flags & OBJ_FLAG_CLIP) && (geometry_.flags & OBJ_FLAG_CLIP_FOLLOWS)) {
        EngineRect& c = geometry_.clip;
        c.left = TruncToInt32(c.left + dx);
        c.top = TruncToInt32(c.top + dy);
        c.right = TruncToInt32(c.right + dx);
        c.bottom = TruncToInt32(c.bottom + dy);
    }
    // Indexed, with the size read again each time, because a child's virtual method may change
    // links_ and would invalidate iterators. The other child loops rely on this too.
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_MOVE)
            links_[i].child->MoveBy(dx, dy);
}

void EngineObject::SetSize(double width, double height)
{
    geometry_.width = width;
    geometry_.height = height;
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_SIZE)
            links_[i].child->SetSize(width, height);
}

void EngineObject::SetDepth(double depth)
{
    MoveDepth(depth - geometry_.depth);
}

void EngineObject::MoveDepth(double delta)
{
    geometry_.depth += delta;
    // Only the upper end is limited, and children receive the delta as it was given.
    if (geometry_.depth > kMaxDepth)
        geometry_.depth = kMaxDepth;
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_DEPTH)
            links_[i].child->MoveDepth(delta);
}

int EngineObject::BringToFront()
{
    if (!IsAttached())
        return 0;
    // One above the highest depth the module reports for the layer, capped by MoveDepth. Children
    // with LINK_DEPTH rise by the same difference.
    SetDepth(objectModule_->MaxDepthInLayer(geometry_.layer) + 1);
    return 1;
}

void EngineObject::Show()
{
    geometry_.shown = 1;
    for (size_t i = 0; i < links_.size(); ++i) {
        ChildLink& link = links_[i];
        if (link.flags & LINK_SHOW) {
            link.child->Show();
        } else if ((link.flags & LINK_HIDE_WITH_PARENT) && (link.flags & LINK_WAS_SHOWN)) {
            link.flags &= ~LINK_WAS_SHOWN;
            link.child->Show();
        }
    }
}

void EngineObject::Hide()
{
    geometry_.shown = 0;
    for (size_t i = 0; i < links_.size(); ++i) {
        ChildLink& link = links_[i];
        if (link.flags & LINK_HIDE) {
            link.child->Hide();
        } else if ((link.flags & LINK_HIDE_WITH_PARENT) && link.child->IsShown()) {
            // Set only while the child is shown, so a second Hide in a row does not lose the mark
            // from the first.
            link.flags |= LINK_WAS_SHOWN;
            link.child->Hide();
        }
    }
}

void EngineObject::SetAlpha(double alpha)
{
    geometry_.alpha = alpha;
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_ALPHA)
            links_[i].child->SetAlpha(alpha);
}

void EngineObject::SetAngle(double degrees)
{
    RotateBy(degrees - geometry_.angle);
}

void EngineObject::RotateBy(double delta)
{
    geometry_.angle += delta;
    // Children circle this object's position and also turn by the same angle.
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_ROTATE)
            links_[i].child->RotateAbout(geometry_.x, geometry_.y, delta);
}

void EngineObject::RotateAbout(double cx, double cy, double delta)
{
    double x = geometry_.x;
    double y = geometry_.y;
    if (delta != 0) {
        const double dx = x - cx;
        // Screen y grows downward, so dy is flipped here and flipped back below. When r is a right
        // angle, a point at (cx + 10, cy) ends at (cx, cy - 10).
        const double dy = cy - y;
        const double r = EngineRadians(delta);
        x = cx + dx * std::cos(r) - dy * std::sin(r);
        y = cy - (dy * std::cos(r) + dx * std::sin(r));
    }
    SetPosition(x, y);
    RotateBy(delta);
}

void EngineObject::Scale(double sx, double sy)
{
    // Size alone changes; neither this object nor its scaled children move.
    geometry_.width *= sx;
    geometry_.height *= sy;
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_SCALE)
            links_[i].child->Scale(sx, sy);
}

void EngineObject::ResizeTo(double width, double height)
{
    // Written as a negation so that NaN becomes 0 as well as negative sizes.
    if (!(width >= 0))
        width = 0;
    if (!(height >= 0))
        height = 0;
    const double oldWidth = geometry_.width;
    const double oldHeight = geometry_.height;
    for (size_t i = 0; i < links_.size(); ++i) {
        if (!(links_[i].flags & LINK_SCALE))
            continue;
        // Scales children by the ratio: going from 100x50 to 200x25 turns a 40x40 child into
        // 80x20. If either old side is 0 there is no ratio, and the children take the new size
        // itself.
        if (oldWidth != 0 && oldHeight != 0)
            links_[i].child->Scale(width / oldWidth, height / oldHeight);
        else
            links_[i].child->ResizeTo(width, height);
    }
    geometry_.width = width;
    geometry_.height = height;
}

void EngineObject::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    geometry_.clip = EngineRect{left, top, right, bottom};
    AddFlags(OBJ_FLAG_CLIP);
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_CLIP)
            links_[i].child->SetClipRect(left, top, right, bottom);
}

void EngineObject::SetVisible(int visible)
{
    // OBJ_FLAG_HIDDEN is separate from the shown state of Show and Hide and is not passed to
    // children. Unlike those two, this method asks for the redraw itself.
    if (visible)
        geometry_.flags &= ~OBJ_FLAG_HIDDEN;
    else
        geometry_.flags |= OBJ_FLAG_HIDDEN;
    Invalidate();
}

void EngineObject::SetGeometry(const GeometryBlock& geometry)
{
    // Replaces everything at once, flags and layer included, without telling children or applying
    // the depth and layer limits.
    geometry_ = geometry;
}

void EngineObject::SetOwner(EngineObject* owner)
{
    owner_ = owner;
    if (owner != nullptr && owner != this)
        owner->OnOwnerSet(this);
}

EngineObject::ChildLink* EngineObject::FindLink(uint32_t childId)
{
    // The pointer it returns is good only until links_ next changes.
    for (ChildLink& link : links_)
        if (link.child->GetId() == childId)
            return &link;
    return nullptr;
}

int EngineObject::AddChild(EngineObject* child, uint32_t linkFlags)
{
    if (child == nullptr || child == this)
        return 0;
    for (ChildLink& link : links_) {
        if (link.child == child) {
            // Linking a child again replaces its flags yet returns 0, the same answer as a
            // refusal. The new flags overwrite LINK_WAS_SHOWN too.
            link.flags = linkFlags;
            return 0;
        }
    }
    // Comes before the push so that the old parent has let go first and the child stays in one
    // list. The result is the new number of links.
    child->SetParent(this);
    if ((geometry_.flags & OBJ_FLAG_TOPMOST) && geometry_.layer == kTopLayer)
        child->BringToTop();
    links_.push_back(ChildLink{child, linkFlags});
    return static_cast<int>(links_.size());
}

uint32_t EngineObject::GetChildFlags(uint32_t childId)
{
    ChildLink* link = FindLink(childId);
    return link ? link->flags : 0;
}

void EngineObject::SetChildFlags(uint32_t childId, uint32_t linkFlags)
{
    if (ChildLink* link = FindLink(childId))
        link->flags = linkFlags;
}

void EngineObject::DropLink(uint32_t childId)
{
    for (auto it = links_.begin(); it != links_.end(); ++it) {
        if (it->child->GetId() == childId) {
            EngineObject* child = it->child;
            // Erased before the hook runs, so OnLinkDropped sees the list without the child. The
            // iterator is dead from here on, hence the return.
            links_.erase(it);
            OnLinkDropped(child);
            return;
        }
    }
}

void EngineObject::RemoveChild(uint32_t childId)
{
    ChildLink* link = FindLink(childId);
    if (link == nullptr)
        return;
    // The child survives, even with LINK_OWNED; only the link ends. ClearParent must come first,
    // since DropLink erases the entry that link points to.
    link->child->ClearParent();
    DropLink(childId);
}

int EngineObject::HasChild(uint32_t id)
{
    return FindLink(id) ? 1 : 0;
}

int EngineObject::Contains(uint32_t id)
{
    if (id_ == id)
        return 1;
    // Searches the whole tree below, whereas HasChild looks at direct children only.
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].child->Contains(id))
            return 1;
    return 0;
}

void EngineObject::RemoveAllChildren()
{
    std::vector<ChildLink> links;
    // The list is emptied first, so a hook that adds or drops links cannot disturb the loop.
    links.swap(links_);
    for (const ChildLink& link : links) {
        link.child->ClearParent();
        OnLinkDropped(link.child);
    }
}

void EngineObject::SetParent(EngineObject* parent)
{
    // The old parent's own links, so that leaving a widget drops the body link itself.
    if (parent_ != nullptr && parent_ != parent) {
        EngineObject* old = parent_;
        // Cleared before the old parent is called, so a hook that sets the parent again does not
        // drop the link twice.
        parent_ = nullptr;
        old->DropLink(id_);
    }
    parent_ = parent;
}

void EngineObject::Broadcast(const EngineMessage& message)
{
    for (size_t i = 0; i < links_.size(); ++i) {
        if (links_[i].flags & LINK_MESSAGES) {
            // OnMessage may alter its message, so each child gets a fresh copy.
            EngineMessage copy = message;
            links_[i].child->OnMessage(copy);
        }
    }
}

void EngineObject::SetName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return;
    name_ = name;
}

void EngineObject::SetInputEnabled(int enabled)
{
    if (enabled)
        geometry_.flags |= OBJ_FLAG_INPUT;
    else
        geometry_.flags &= ~OBJ_FLAG_INPUT;
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_INPUT)
            links_[i].child->SetInputEnabled(enabled);
}

void EngineObject::SetDraggable(int draggable)
{
    if (draggable) {
        // Button down and up are listened for so that OnMessage can confine and release the
        // cursor; the drag itself comes back as EV_DRAG_MOVE and moves the object. Repeated calls
        // add nothing, because AddListener skips duplicates.
        AddListener(EV_LBUTTON_DOWN, EngineMessage(id_, EV_LBUTTON_DOWN, 0, 0));
        AddListener(EV_LBUTTON_UP, EngineMessage(id_, EV_LBUTTON_UP, 0, 0));
        AddListener(EV_LDRAG, EngineMessage(id_, EV_DRAG_MOVE, 0, 0));
    } else {
        // Removes every EV_LDRAG listener, other receivers' included, and leaves those for button
        // down and up.
        RemoveListener(EV_LDRAG);
    }
}

void EngineObject::SetFocusable(int focusable)
{
    if (focusable)
        geometry_.flags |= OBJ_FLAG_FOCUSABLE;
    else
        geometry_.flags &= ~OBJ_FLAG_FOCUSABLE;
}

void EngineObject::SetLayer(uint32_t layer)
{
    // The cap keeps callers from reaching kTopLayer here: 1000100 becomes 1000000.
    // OBJ_FLAG_TOPMOST is not cleared, and AddChild checks the layer along with it.
    geometry_.layer = std::min(layer, kMaxLayer);
}

void EngineObject::BringToTop()
{
    geometry_.layer = kTopLayer;
    geometry_.flags |= OBJ_FLAG_TOPMOST;
    // Children follow whatever their link flags say, unlike in most other operations.
    for (size_t i = 0; i < links_.size(); ++i)
        links_[i].child->BringToTop();
}

void EngineObject::Invalidate()
{
    if (IsAttached())
        objectModule_->OnMessage(OM_UPDATE_OBJECT, MessageData(this), 0);
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].flags & LINK_INVALIDATE)
            links_[i].child->Invalidate();
}

void EngineObject::ConfineCursor()
{
    CursorConfinement* host = objectModule_ ? objectModule_->GetCursorConfinement() : nullptr;
    if (host == nullptr)
        return;
    // Kept for RestoreCursor, which hands back this rectangle, or null when there was none.
    cursorWasClipped_ = host->GetCursorClip(&savedCursorClip_);
    const EnginePoint origin = host->GetClientOrigin();
    const EngineRect& c = geometry_.clip;
    // The clip is in client coordinates and the cursor works in screen ones: a left edge of 10
    // with the client origin at 300 becomes 310.
    const EngineRect screen{c.left + origin.x, c.top + origin.y, c.right + origin.x, c.bottom + origin.y};
    host->SetCursorClip(&screen);
}

void EngineObject::RestoreCursor()
{
    CursorConfinement* host = objectModule_ ? objectModule_->GetCursorConfinement() : nullptr;
    if (host == nullptr)
        return;
    host->SetCursorClip(cursorWasClipped_ ? &savedCursorClip_ : nullptr);
}

int EngineObject::OnMessage(EngineMessage& message)
{
    const uint32_t confine = OBJ_FLAG_CLIP | OBJ_FLAG_CONFINE_CURSOR;
    switch (message.code) {
    case EV_LBUTTON_DOWN:
        // Needs both bits. EV_LBUTTON_UP makes the same test, so the flags should not change
        // between press and release, or the cursor's former clip is not restored.
        if ((geometry_.flags & confine) == confine)
            ConfineCursor();
        break;
    case EV_LBUTTON_UP:
        if ((geometry_.flags & confine) == confine)
            RestoreCursor();
        break;
    case EV_LDRAG:
    case EV_DRAG_MOVE:
        // The data points to the motion since the last step; a message without it moves nothing.
        if (message.data != 0) {
            const InputMotion* motion = MessagePointer<const InputMotion>(message.data);
            MoveBy(motion->dx, motion->dy);
            Invalidate();
        }
        break;
    case EV_SHOW:
        Show();
        Invalidate();
        break;
    case EV_HIDE:
        Hide();
        Invalidate();
        break;
    case EV_FREE_PARAM:
    case EV_FREE_PARAM_2:
        delete MessagePointer<MessageParamBlock>(message.param);
        // Handling this same message again then deletes nothing, as deleting null has no effect.
        // Copies of it still hold the old pointer.
        message.param = 0;
        break;
    default:
        break;
    }
    return 1;
}

int EngineObject::HitTest(int32_t x, int32_t y)
{
    const GeometryBlock& g = geometry_;
    if ((g.flags & OBJ_FLAG_CLIP) && !RectContains(g.clip, x, y))
        return 0;
    const bool pixel = (g.flags & OBJ_FLAG_PIXEL_HIT) != 0;
    ImageHandle* drawable = nullptr;
    if (pixel) {
        drawable = GetDrawable();
        if (drawable == nullptr)
            return 0;
    }
    if (g.angle == 0) {
        // For an unturned object the rectangle settles the answer, unless pixel hits are asked
        // for; then it only rules out points before the image is consulted.
        const bool inside = RectContains(GetBoundingRect(g), x, y);
        if (!pixel)
            return inside ? 1 : 0;
        if (!inside)
            return 0;
    }
    const EnginePoint p = RotatePoint(x, y, TruncToInt32(g.x), TruncToInt32(g.y), g.angle, 0);
    // The object's position is its middle, so half the size is added to measure from the top left
    // corner. With width 10, a point 5 left of the middle gives 0.5.
    const double lx = p.x - g.x + (g.width + 1) / 2;
    const double ly = p.y - g.y + (g.height + 1) / 2;
    if (!pixel)
        return (lx >= 0 && lx < g.width && ly >= 0 && ly <= g.height) ? 1 : 0;
    const int fw = drawable->GetWidth();
    const int fh = drawable->GetHeight();
    if (fw == 0 || fh == 0)
        return 0;
    const double sx = g.width / fw;
    const double sy = g.height / fh;
    if (sx == 0 || sy == 0)
        return 0;
    // Dividing by the scale leads back to image pixels: a 100-pixel image shown 200 wide has sx 2,
    // so lx 50 reads column 25.
    return drawable->HitTestPixel(TruncToInt32(lx / sx), TruncToInt32(ly / sy)) ? 1 : 0;
}

int EngineObject::HasFocus()
{
    if (geometry_.flags & OBJ_FLAG_FOCUSED)
        return 1;
    // Focus anywhere in the tree below counts, whatever the link flags.
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].child->HasFocus())
            return 1;
    return 0;
}

int EngineObject::SendMessage(EngineMessage& message)
{
    // A zero receiver or code is refused here and never reaches the module.
    if (!IsAttached() || message.receiver == 0 || message.code == 0)
        return 0;
    return objectModule_->OnMessage(OM_SEND, MessageData(&message), 0);
}

int EngineObject::PostMessage(const EngineMessage& message)
{
    if (!IsAttached() || message.receiver == 0 || message.code == 0)
        return 0;
    return objectModule_->OnMessage(OM_POST, MessageData(&message), 0);
}

void EngineObject::AddListener(uint32_t code, const EngineMessage& message)
{
    // Param and data are not compared: registering again with other values is ignored and the
    // first ones stay.
    for (const Listener& l : listeners_)
        if (l.code == code && l.message.receiver == message.receiver && l.message.code == message.code)
            return;
    listeners_.push_back(Listener{code, message});
    if (IsInputEventCode(code)) {
        // Input codes also switch input on, and go to children with LINK_LISTENERS carrying the
        // same message, so events on a child reach the same receiver. Other codes stay on this
        // object.
        SetInputEnabled(1);
        Invalidate();
        for (size_t i = 0; i < links_.size(); ++i)
            if (links_[i].flags & LINK_LISTENERS)
                links_[i].child->AddListener(code, message);
    }
}

void EngineObject::Listen(uint32_t code, uint32_t receiver, uint32_t messageCode, uintptr_t param, uintptr_t data)
{
    AddListener(code, EngineMessage(receiver, messageCode, param, data));
}

void EngineObject::ListenSelf(uint32_t code)
{
    // The id is read now, so Init must already have given the object its own.
    AddListener(code, EngineMessage(id_, code, 0, 0));
}

void EngineObject::RemoveListener(uint32_t code)
{
    // Only this object's list is cleared. Children keep what AddListener passed them, and input
    // stays enabled.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [code](const Listener& l) { return l.code == code; }),
                     listeners_.end());
}

const EngineMessage* EngineObject::FindListener(uint32_t code) const
{
    size_t index = 0;
    return FindNextListener(code, index);
}

const EngineMessage* EngineObject::FindNextListener(uint32_t code, size_t& index) const
{
    for (size_t i = index; i < listeners_.size(); ++i) {
        if (listeners_[i].code == code) {
            // Moves past the match so the caller can go on from there, starting at 0. When nothing
            // is found index stays as it was. The returned pointer lasts until the list changes.
            index = i + 1;
            return &listeners_[i].message;
        }
    }
    return nullptr;
}

void EngineObject::LockEngine()
{
    // Without a core both lock calls do nothing, so pairs stay balanced as long as Init does not
    // run between them.
    if (core_)
        core_->Lock();
}

void EngineObject::UnlockEngine()
{
    if (core_)
        core_->Unlock();
}
