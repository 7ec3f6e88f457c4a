/*
 * Keeps a record per object under its id, with the geometry last accounted for, and a separate
 * back-to-front list of the records now visible. Adding, updating or removing an object doesn't
 * draw; it collects dirty rectangles in scene coordinates, and BuildDrawList turns them into one
 * view-relative draw list. Work arrives by direct call or through OnMessage, where most payloads
 * are pointers whose ownership depends on the message type. Init has to run before PostMessageCopy
 * accepts anything, and ClearScene closes the pools again. The object lock covers the draw order
 * and dirty list while they are rebuilt or read for drawing and hit tests.
 */
#include "engine/objects/ObjectModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/paint/PaintModule.h"
#include "engine/objects/HitGeometry.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kPoolItems = 64;

// Holds the lock for a scope, so early returns release it too. Copying is deleted because a second
// destructor would unlock once too often.
class ObjectLockGuard {
public:
    explicit ObjectLockGuard(SectionLock& lock) : lock_(lock) { lock_.Lock(); }
    ~ObjectLockGuard() { lock_.Unlock(); }
    ObjectLockGuard(const ObjectLockGuard&) = delete;
    ObjectLockGuard& operator=(const ObjectLockGuard&) = delete;

private:
    SectionLock& lock_;
};

}  // namespace

ObjectModule::ObjectModule() : ObjectModule(std::make_unique<TextRenderer>()) {}

ObjectModule::ObjectModule(std::unique_ptr<TextRenderer> textRenderer) : textRenderer_(std::move(textRenderer)) {}

// Records hold plain object pointers, so destroying the map alone would leave the objects behind.
// The members are still alive here, including the text renderer that canvases were given.
ObjectModule::~ObjectModule()
{
    ClearScene();
}

int ObjectModule::Init()
{
    messagePool_.Init(sizeof(EngineMessage), kPoolItems);
    nodePool_.Init(sizeof(DrawNode), kPoolItems);
    groupPool_.Init(sizeof(EventGroup), kPoolItems);
    eventPool_.Init(sizeof(TimedEvent), kPoolItems);
    poolsReady_ = true;
    return 1;
}

void ObjectModule::Release()
{
    ClearScene();
}

// Events go first because they point at objects. The dirty list is emptied only after the
// removals, since each removal can add to it, and clearing poolsReady_ makes later posts answer 0.
void ObjectModule::ClearScene()
{
    DropAllEvents();
    for (auto& entry : records_)
        entry.second->object->EngineObject::RemoveAllChildren();
    // Starts again from begin() each turn, because RemoveObject erases the entry and an iterator
    // held across the call would be invalid.
    while (!records_.empty())
        RemoveObject(records_.begin()->first);
    drawOrder_.clear();
    dirty_.clear();
    messagePool_.FreeAll();
    nodePool_.FreeAll();
    groupPool_.FreeAll();
    eventPool_.FreeAll();
    poolsReady_ = false;
}

// Drawing comes last so that changes made by this tick's messages and timed events reach this
// tick's draw list.
int ObjectModule::RunObjectModule()
{
    DispatchQueuedMessages();
    RunTimedEvents();
    BuildDrawList();
    return 1;
}

int32_t ObjectModule::OnMessage(uint32_t type, uintptr_t data, uint32_t extra)
{
    switch (type) {
    case OM_REMOVE_OBJECT:
        // By id: a removal posted twice, or after the object went, finds nothing.
        RemoveObject(static_cast<uint32_t>(data));
        return 0;
    // The payload is a copy that PostMessageCopy placed in messagePool_; it goes back there once
    // the receiver has seen it.
    case OM_DELIVER_QUEUED: {
        EngineMessage* copy = MessagePointer<EngineMessage>(data);
        if (copy == nullptr)
            return 1;
        DeliverMessage(*copy);
        messagePool_.Free(copy);
        return 1;
    }
    // Sending delivers at once and returns the receiver's answer; posting copies the message for
    // later and returns whether a copy was made.
    case OM_SEND:
        return data ? DeliverMessage(*MessagePointer<EngineMessage>(data)) : 0;
    case OM_POST:
        return data ? PostMessageCopy(*MessagePointer<const EngineMessage>(data)) : 0;
    case OM_DELIVER_AND_FREE:
        if (data == 0)
            return 0;
        // The extra value decides which type the pointer is cast to, so it must match what the
        // sender allocated. A record without a release function is deleted, and so has to come
        // from new.
        if (extra == OM_FREE_WITH_RELEASER) {
            ReleasableMessage* record = MessagePointer<ReleasableMessage>(data);
            DeliverMessage(record->message);
            if (record->release)
                record->release(0, record, 0);
            else
                delete record;
        } else {
            EngineMessage* record = MessagePointer<EngineMessage>(data);
            DeliverMessage(*record);
            delete record;
        }
        return 0;
    case OM_INPUT_EVENT:
        if (data == 0)
            return 0;
        // The record belongs to its sender: the message's release returns it.
        DeliverMessage(*MessagePointer<EngineMessage>(data));
        return 0;
    case OM_UPDATE_OBJECT:
        UpdateObject(MessagePointer<EngineObject>(data));
        return 0;
    case OM_ADD_TIMED_EVENT:
        AddTimedEvent(MessagePointer<TimedEvent>(data));
        return 0;
    case OM_BEGIN_GROUP:
        BeginGroup(MessagePointer<EventGroup>(data));
        return 0;
    case OM_NEXT_GROUP:
        NextGroup(MessagePointer<EventGroup>(data));
        return 0;
    case OM_END_GROUP:
        EndGroup();
        return 0;
    case OM_CANCEL_EVENT:
        CancelEvent(static_cast<uint32_t>(data));
        return 0;
    case OM_CANCEL_GROUP:
        CancelGroup(static_cast<uint64_t>(data));
        return 0;
    case OM_CANCEL_OBJECT_EVENTS:
        CancelObjectEvents(static_cast<uint32_t>(data));
        return 0;
    case OM_REDRAW_ALL:
        RedrawAll();
        return 0;
    default:
        return 0;
    }
}

// ---- objects ----

ObjectModule::Record* ObjectModule::FindRecord(uint32_t id)
{
    auto it = records_.find(id);
    return it == records_.end() ? nullptr : it->second.get();
}

// The result is in scene coordinates like viewRect_, not relative to the view.
EngineRect ObjectModule::ScreenRect(const GeometryBlock& g) const
{
    EngineRect r = GetBoundingRect(g);
    if (g.flags & OBJ_FLAG_CLIP)
        r = IntersectRects(r, g.clip);
    return r;
}

bool ObjectModule::IsVisible(const GeometryBlock& g) const
{
    return g.shown != 0 && !(g.flags & OBJ_FLAG_HIDDEN) && RectsMeet(ScreenRect(g), viewRect_);
}

// On 0 from the first check the object was not taken and still belongs to the caller; a 0 from
// OnCreate comes after it was registered.
int ObjectModule::AddObject(EngineObject* object, EngineObject* creator)
{
    if (object == nullptr || object->IsAttached())
        return 0;
    auto record = std::make_unique<Record>();
    record->object = object;
    record->inDrawOrder = false;
    // Counting up before use makes the first id 1, which leaves 0 free to mean no object.
    ++idCounter_;
    const uint32_t id = idCounter_;
    object->Init(GetCore(), id);
    // Later objects start in front of earlier ones in the same layer: id 3 gets depth -9997 and id
    // 4 gets -9996. The geometry is recorded after this so that it includes the depth.
    object->SetDepth(static_cast<double>(id) - 10000.0);
    record->geometry = object->GetGeometry();
    Record* r = record.get();
    records_.emplace(id, std::move(record));
    if (IsVisible(r->geometry)) {
        ObjectLockGuard lock(objectLock_);
        AddDirtyRect(ScreenRect(r->geometry));
        InsertInDrawOrder(r);
    }
    if (creator != nullptr && creator->GetOwner() != nullptr)
        object->SetOwner(creator->GetOwner());
    return object->OnCreate();
}

EngineObject* ObjectModule::CreateObject(EngineObject* creator)
{
    EngineObject* object = new EngineObject();
    AddObject(object, creator);
    return object;
}

PictureObject* ObjectModule::CreatePicture(const ImageFrameInfo& info, EngineObject* creator)
{
    PictureObject* picture = new PictureObject();
    // The image is set before registration, so the first recorded geometry and dirty rectangle
    // already reflect it.
    picture->SetImage(info, 1);
    AddObject(picture, creator);
    return picture;
}

CanvasObject* ObjectModule::CreateCanvas(int width, int height, uint32_t background, EngineObject* creator)
{
    CanvasObject* canvas = new CanvasObject();
    canvas->Create(width, height, background, textRenderer_.get());
    AddObject(canvas, creator);
    return canvas;
}

// Runs the event pass even for an unknown id. Matching events stay linked but are marked finished
// and lose their target, so no event keeps a pointer to the deleted object.
void ObjectModule::RemoveObject(uint32_t id)
{
    for (TimedEvent* e = firstEvent_; e; e = e->next) {
        if (!e->finished && e->target && e->target->GetId() == id) {
            e->finished = 1;
            e->target = nullptr;
        }
    }
    auto it = records_.find(id);
    if (it == records_.end())
        return;
    // The record leaves the map before the object is deleted, so lookups made during destruction
    // no longer find it and a repeated removal of the same id returns early.
    std::unique_ptr<Record> record = std::move(it->second);
    records_.erase(it);
    {
        ObjectLockGuard lock(objectLock_);
        // The rectangle last drawn, whatever the object changed since without an update.
        const GeometryBlock& g = record->geometry;
        if (g.shown && !(g.flags & OBJ_FLAG_HIDDEN))
            AddDirtyRect(ScreenRect(g));
        RemoveFromDrawOrder(record.get());
    }
    // Runs after the lock is released, with the object already out of the draw order.
    delete record->object;
}

// The pointer is read before it is checked, so it must be null or a live object. An object that
// isn't registered here is ignored.
void ObjectModule::UpdateObject(EngineObject* object)
{
    if (object == nullptr)
        return;
    Record* r = FindRecord(object->GetId());
    if (r == nullptr || r->object != object)
        return;
    ObjectLockGuard lock(objectLock_);
    const GeometryBlock current = object->GetGeometry();
    const EngineRect rect = ScreenRect(current);
    // A moved object needs its old place repainted as well as its new one. With unchanged geometry
    // the new rectangle alone is enough, and it is always added because the content may differ.
    if (!IsSameGeometry(r->geometry, current))
        AddDirtyRect(ScreenRect(r->geometry));
    AddDirtyRect(rect);
    r->geometry = current;
    // Taken out and put back even when it stays visible, since its layer or depth may have
    // changed.
    RemoveFromDrawOrder(r);
    if (IsVisible(current))
        InsertInDrawOrder(r);
}

// Scans from the back to the first record that belongs in front. With ids 1 and 3 at default
// depths -9999 and -9997, id 2 at -9998 passes the first and stops at the second, landing between
// them.
void ObjectModule::InsertInDrawOrder(Record* record)
{
    const GeometryBlock own = record->object->GetGeometry();
    const uint32_t id = record->object->GetId();
    auto it = drawOrder_.begin();
    for (; it != drawOrder_.end(); ++it) {
        const GeometryBlock g = (*it)->object->GetGeometry();
        if (g.layer > own.layer)
            break;
        if (g.layer == own.layer) {
            if (g.depth > own.depth)
                break;
            if (g.depth == own.depth && (*it)->object->GetId() > id)
                break;
        }
    }
    // List iterators survive other insertions and removals, so the stored position lets
    // RemoveFromDrawOrder erase without searching.
    record->drawPosition = drawOrder_.insert(it, record);
    record->inDrawOrder = true;
}

void ObjectModule::RemoveFromDrawOrder(Record* record)
{
    if (!record->inDrawOrder)
        return;
    drawOrder_.erase(record->drawPosition);
    record->inDrawOrder = false;
}

// Parts outside the view are dropped. A rectangle that contains a stored one replaces it, and one
// already covered adds nothing; the first match ends the search, so stored rectangles may still
// overlap.
void ObjectModule::AddDirtyRect(const EngineRect& rect)
{
    const EngineRect r = IntersectRects(rect, viewRect_);
    if (RectIsEmpty(r))
        return;
    for (EngineRect& stored : dirty_) {
        const EngineRect u = UnionRects(stored, r);
        if (u == r) {
            stored = r;
            return;
        }
        if (u == stored)
            return;
        // Rectangles sharing both side edges, or both top and bottom, are joined even across a
        // gap: {0,0,10,10} and {0,20,10,30} become {0,0,10,30}. That repaints a little more but
        // keeps the list short.
        if ((stored.left == r.left && stored.right == r.right) || (stored.top == r.top && stored.bottom == r.bottom)) {
            stored = u;
            return;
        }
    }
    dirty_.push_back(r);
}

void ObjectModule::BuildDrawList()
{
    // While minimized the dirty rectangles are kept, so they are drawn after the window returns.
    if (dirty_.empty() || minimized_)
        return;
    DrawList* list = nullptr;
    {
        ObjectLockGuard lock(objectLock_);
        const int32_t viewWidth = viewRect_.right - viewRect_.left;
        const int32_t viewHeight = viewRect_.bottom - viewRect_.top;
        // A full redraw sends one rectangle for the whole view, but still happens only when
        // something is dirty.
        const int32_t count = fullRedraw_ ? 1 : static_cast<int32_t>(dirty_.size());
        list = NewDrawList(&nodePool_, viewCentre_.x, viewCentre_.y, count);
        if (fullRedraw_) {
            list->rectangles[0] = EngineRect{0, 0, viewWidth, viewHeight};
        } else {
            for (int32_t i = 0; i < count; ++i) {
                const EngineRect& d = dirty_[static_cast<size_t>(i)];
                list->rectangles[i] = EngineRect{d.left - viewRect_.left, d.top - viewRect_.top,
                                                 d.right - viewRect_.left, d.bottom - viewRect_.top};
            }
        }
        DrawNode* last = nullptr;
        for (Record* r : drawOrder_) {
            ImageHandle* drawable = r->object->GetDrawable();
            if (drawable == nullptr)
                continue;
            GeometryBlock g = r->object->GetGeometry();
            if (!fullRedraw_) {
                bool meets = false;
                for (const EngineRect& d : dirty_)
                    if (HitTestRotatedRect(d, g)) {
                        meets = true;
                        break;
                    }
                if (!meets)
                    continue;
            }
            // Shifts a local copy to view coordinates; the object's own geometry stays in the
            // scene.
            g.x -= viewRect_.left;
            g.y -= viewRect_.top;
            // A failed append leaves the tail as it was, so the next node still links to the last
            // good one.
            if (DrawNode* node = AppendDrawNode(list, last, g, drawable))
                last = node;
        }
        dirty_.clear();
    }
    // The list is handed over after the lock is released. It is freed here only when there is no
    // paint module to receive it.
    if (EngineModule* paint = FindModule(CORVANE_MODULE_PAINT))
        paint->OnMessage(CORVANE_MSG_PAINT_DRAW_LIST, MessageData(list), 0);
    else
        FreeDrawList(list);
}

// Draws immediately instead of waiting for the next tick.
void ObjectModule::RedrawAll()
{
    AddDirtyRect(viewRect_);
    BuildDrawList();
}

// Searches only the draw order, so hidden objects and those outside the view at their last update
// can't be hit.
EngineObject* ObjectModule::HitTestObjects(int32_t x, int32_t y)
{
    x += viewRect_.left;
    y += viewRect_.top;
    ObjectLockGuard lock(objectLock_);
    uint32_t bestLayer = 0;
    // In layer 0 an object must lie above the hit floor: with a floor of -9998.5, id 1 at -9999 is
    // passed over. Higher layers win whatever their depth.
    double bestDepth = hitFloor_;
    EngineObject* result = nullptr;
    for (Record* r : drawOrder_) {
        EngineObject* o = r->object;
        if (!o->IsInputEnabled() || o->IsHitTransparent() || !o->HitTest(x, y))
            continue;
        const GeometryBlock g = o->GetGeometry();
        if (g.layer > bestLayer || (g.layer == bestLayer && g.depth > bestDepth)) {
            bestLayer = g.layer;
            bestDepth = g.depth;
            result = o;
        }
    }
    return result;
}

// Starts with the object itself and climbs its parents; 0 means an unknown id or no focusable
// object on the way.
uint32_t ObjectModule::FindFocusTarget(uint32_t id)
{
    for (EngineObject* o = FindById(id); o; o = o->GetParent())
        if (o->IsFocusable())
            return o->GetId();
    return 0;
}

// Records are walked in id order, so of several objects with the same name the oldest is found.
EngineObject* ObjectModule::FindByName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (auto& entry : records_) {
        const char* own = entry.second->object->GetName();
        if (own && std::strcmp(own, name) == 0)
            return entry.second->object;
    }
    return nullptr;
}

EngineObject* ObjectModule::FindById(uint32_t id)
{
    Record* r = FindRecord(id);
    return r ? r->object : nullptr;
}

void ObjectModule::SetViewSize(int32_t width, int32_t height)
{
    // An odd size puts the extra pixel on the left or top: width 801 around centre 0 spans -401 to
    // 400.
    viewRect_.left = viewCentre_.x - (width + 1) / 2;
    viewRect_.top = viewCentre_.y - (height + 1) / 2;
    viewRect_.right = viewRect_.left + width;
    viewRect_.bottom = viewRect_.top + height;
    ReEvaluateAll();
}

void ObjectModule::SetViewCentre(int32_t x, int32_t y)
{
    const int32_t dx = x - viewCentre_.x;
    const int32_t dy = y - viewCentre_.y;
    viewCentre_ = EnginePoint{x, y};
    viewRect_ = EngineRect{viewRect_.left + dx, viewRect_.top + dy, viewRect_.right + dx, viewRect_.bottom + dy};
    ReEvaluateAll();
}

// Rebuilds the order from live geometry, because a changed view can bring objects in or push them
// out without their being updated.
void ObjectModule::ReEvaluateAll()
{
    ObjectLockGuard lock(objectLock_);
    drawOrder_.clear();
    for (auto& entry : records_) {
        Record* r = entry.second.get();
        // Clearing the list invalidated the stored positions; a flag left set would make
        // RemoveFromDrawOrder erase through a dead iterator.
        r->inDrawOrder = false;
        r->geometry = r->object->GetGeometry();
        if (IsVisible(r->geometry)) {
            InsertInDrawOrder(r);
            AddDirtyRect(ScreenRect(r->geometry));
        }
    }
}

// The search starts at 0, so a layer that is empty or has only negative depths answers 0.
double ObjectModule::MaxDepthInLayer(uint32_t layer)
{
    double best = 0;
    for (auto& entry : records_) {
        const GeometryBlock g = entry.second->object->GetGeometry();
        if (g.layer == layer && g.depth > best)
            best = g.depth;
    }
    return best;
}

// Counts from the back; -1 means the object is unknown or not currently in the draw order.
int ObjectModule::IndexInDrawOrder(uint32_t id)
{
    int index = 0;
    for (Record* r : drawOrder_) {
        if (r->object->GetId() == id)
            return index;
        ++index;
    }
    return -1;
}

// Compares live geometry, so it answers 0 when an object's depth or layer changed out of order
// without an UpdateObject. Equal depths pass without a look at ids.
int ObjectModule::CheckDrawOrder()
{
    uint32_t layer = 0;
    double depth = -9999999.0;
    for (Record* r : drawOrder_) {
        const GeometryBlock g = r->object->GetGeometry();
        if (g.layer < layer || (g.layer == layer && g.depth < depth))
            return 0;
        layer = g.layer;
        depth = g.depth;
    }
    return 1;
}

// The receiver is looked up by id at delivery time, so a message that outlives its object finds
// nobody and answers 0.
int ObjectModule::DeliverMessage(EngineMessage& message)
{
    EngineObject* receiver = FindById(message.receiver);
    return receiver ? receiver->OnMessage(message) : 0;
}

// The copy lets the caller's message go out of scope before delivery. Answers 0 before Init, after
// ClearScene or when the pool gives no memory.
int ObjectModule::PostMessageCopy(const EngineMessage& message)
{
    if (!poolsReady_)
        return 0;
    void* piece = messagePool_.Alloc(sizeof(EngineMessage));
    if (piece == nullptr)
        return 0;
    EngineMessage* copy = new (piece) EngineMessage(message);
    PostEngineMessage(CORVANE_MODULE_OBJECT, OM_DELIVER_QUEUED, MessageData(copy), 0);
    return 1;
}

int ObjectModule::NotifyMessageEnd(const EngineMessage& message)
{
    EngineObject* receiver = FindById(message.receiver);
    return receiver ? receiver->QueryMessage(message) : 0;
}
