// The object module's timed events and event groups.

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"

#include <new>

// Keeps timed events in one linked list in the order they were added, runs those that are due and
// lets groups hold some back until others end. Between BeginGroup and EndGroup, new events join
// the open group; NextGroup adds a step that waits for the previous one, and groups may be nested.
// Each step counts its unfinished events and subgroups in pending. When RunTimedEvents ends an
// event, EndEvent lowers that count, and at zero EndStep wakes the next step or passes the end up
// to the parent. Cancelling just marks events, which a later pass removes.
TimedEvent* ObjectModule::NewTimedEvent()
{
    if (!poolsReady_)
        return nullptr;
    void* piece = eventPool_.Alloc(sizeof(TimedEvent));
    if (piece == nullptr)
        return nullptr;
    TimedEvent* event = new (piece) TimedEvent{};
    // Events and groups draw on one counter, so an event and a group do not share an id.
    event->id = ++timedIdCounter_;
    return event;
}

EventGroup* ObjectModule::NewEventGroup()
{
    if (!poolsReady_)
        return nullptr;
    void* piece = groupPool_.Alloc(sizeof(EventGroup));
    if (piece == nullptr)
        return nullptr;
    EventGroup* group = new (piece) EventGroup{};
    group->id = ++timedIdCounter_;
    return group;
}

// Suspended events count as live; cancelled ones do not, although they stay in the list until a
// pass removes them.
int ObjectModule::CountLiveEvents() const
{
    int count = 0;
    for (const TimedEvent* e = firstEvent_; e; e = e->next)
        if (!e->finished)
            ++count;
    return count;
}

// Looks at the outer groups too: a step that waits on nothing itself is still held back while a
// group around it waits.
bool ObjectModule::IsWaiting(const EventGroup* step) const
{
    for (; step; step = step->parent)
        if (step->waitingOn)
            return true;
    return false;
}

// A group counts as inside itself; a null group is inside nothing.
bool ObjectModule::IsInside(const EventGroup* group, const EventGroup* ancestor)
{
    for (; group; group = group->parent)
        if (group == ancestor)
            return true;
    return false;
}

void ObjectModule::AddTimedEvent(TimedEvent* event)
{
    if (event == nullptr)
        return;
    event->next = nullptr;
    if (lastEvent_)
        lastEvent_->next = event;
    else
        firstEvent_ = event;
    lastEvent_ = event;
    event->group = openGroup_;
    if (openGroup_) {
        ++openGroup_->pending;
        // An event added to a waiting step starts suspended, so RunTimedEvents passes over it
        // until EndStep wakes the step.
        if (IsWaiting(openGroup_))
            event->suspended = 1;
    }
}

void ObjectModule::BeginGroup(EventGroup* group)
{
    if (group == nullptr)
        return;
    group->parent = openGroup_;
    group->waitingOn = nullptr;
    group->nextStep = nullptr;
    group->firstSub = nullptr;
    group->sibling = nullptr;
    group->pending = 0;
    // The first step's id names the whole chain, and later steps copy it. CancelGroup can
    // therefore still find the group by this id after the first step has ended.
    group->chain = group->id;
    if (openGroup_) {
        // A nested group counts as one pending item of its parent, however many steps it gets
        // later.
        ++openGroup_->pending;
        EventGroup** link = &openGroup_->firstSub;
        while (*link)
            link = &(*link)->sibling;
        *link = group;
    }
    liveGroups_.insert(group);
    chainSteps_[group->chain] = 1;
    chainHandle_[group->chain] = group;
    openGroup_ = group;
}

void ObjectModule::NextGroup(EventGroup* step)
{
    if (step == nullptr)
        return;
    EventGroup* open = openGroup_;
    if (open == nullptr) {
        PostNotice(kNextGroupNotice);
        groupPool_.Free(step);
        return;
    }
    if (open->pending > 0) {
        // The parent's pending is not raised: the chain was counted once in BeginGroup and is
        // counted off when its last step ends.
        step->parent = open->parent;
        step->waitingOn = open;
        step->nextStep = nullptr;
        step->firstSub = nullptr;
        step->sibling = nullptr;
        step->chain = open->chain;
        open->nextStep = step;
        liveGroups_.insert(step);
        ++chainSteps_[step->chain];
    } else {
        // Nothing to wait for: the new step takes the empty one's place (keeping its own id).
        const uint64_t stepId = step->id;
        *step = *open;
        // The copy above also took the old step's id, so the new one is put back; callers cancel
        // by it.
        step->id = stepId;
        // The earlier step must point to the record that stays, or its end would wake one already
        // given up.
        if (step->waitingOn)
            step->waitingOn->nextStep = step;
        UnlinkSubGroup(open, step);
        for (EventGroup* sub = step->firstSub; sub; sub = sub->sibling)
            sub->parent = step;
        for (TimedEvent* e = firstEvent_; e; e = e->next)
            if (e->group == open)
                e->group = step;
        liveGroups_.erase(open);
        liveGroups_.insert(step);
        // The chain's first record is kept until the whole chain ends; any other emptied record
        // goes straight back to the pool.
        if (chainHandle_[open->chain] == open)
            keptHandles_.insert(open);
        else
            groupPool_.Free(open);
    }
    step->pending = 0;
    openGroup_ = step;
}

void ObjectModule::EndGroup()
{
    EventGroup* open = openGroup_;
    if (open == nullptr) {
        PostNotice(kEndGroupNotice);
        return;
    }
    EventGroup* parent = open->parent;
    openGroup_ = parent;
    // Events are still outstanding, so the closed step lives on and EndStep settles it when the
    // last one ends.
    if (open->pending > 0)
        return;
    // An empty step is dropped.
    if (open->waitingOn) {
        // The step before becomes the last of its chain again, so its end is reported to the
        // parent.
        open->waitingOn->nextStep = nullptr;
    } else if (parent) {
        // Takes back the count added by BeginGroup. The parent is the open group now, so reaching
        // zero does not end it here.
        if (parent->pending > 0)
            --parent->pending;
    }
    ReleaseStep(open);
}

// Takes a step out of its parent's list of subgroups, or puts the replacement in the same place. A
// step without a parent is in no such list.
void ObjectModule::UnlinkSubGroup(EventGroup* step, EventGroup* replacement)
{
    if (step->parent == nullptr)
        return;
    for (EventGroup** link = &step->parent->firstSub; *link; link = &(*link)->sibling) {
        if (*link == step) {
            if (replacement) {
                replacement->sibling = step->sibling;
                *link = replacement;
            } else {
                *link = step->sibling;
            }
            return;
        }
    }
}

void ObjectModule::ReleaseStep(EventGroup* step)
{
    // The following step, if there is one, inherits the place among the parent's subgroups.
    UnlinkSubGroup(step, step->nextStep);
    if (openGroup_ == step)
        openGroup_ = step->parent;
    liveGroups_.erase(step);
    const uint64_t chain = step->chain;
    auto count = chainSteps_.find(chain);
    const int left = (count == chainSteps_.end()) ? 0 : --count->second;
    auto handle = chainHandle_.find(chain);
    EventGroup* handleStep = (handle == chainHandle_.end()) ? nullptr : handle->second;
    if (left > 0) {
        // The group goes on: its handle stays readable for cancelling.
        if (handleStep == step)
            keptHandles_.insert(step);
        else
            groupPool_.Free(step);
        return;
    }
    if (count != chainSteps_.end())
        chainSteps_.erase(count);
    if (handle != chainHandle_.end())
        chainHandle_.erase(handle);
    // The last step takes the chain's kept first record with it. The erase result guards the free,
    // so a record that was not being kept is not freed here.
    if (handleStep && handleStep != step && keptHandles_.erase(handleStep))
        groupPool_.Free(handleStep);
    keptHandles_.erase(step);
    groupPool_.Free(step);
}

void ObjectModule::WakeStep(EventGroup* step)
{
    for (TimedEvent* e = firstEvent_; e; e = e->next)
        if (IsInside(e->group, step))
            e->suspended = 0;
}

void ObjectModule::EndStep(EventGroup* step)
{
    if (step == openGroup_)
        return;  // still being filled; EndGroup or NextGroup settles it
    if (EventGroup* next = step->nextStep) {
        // Cleared before waking, so events added to this step from now on are not suspended by
        // AddTimedEvent.
        next->waitingOn = nullptr;
        WakeStep(next);
        ReleaseStep(step);
        return;
    }
    // Read before ReleaseStep, which returns the step's record to the pool.
    EventGroup* parent = step->parent;
    ReleaseStep(step);
    // The last step of a chain counts as one finished item for the parent, which may end in turn,
    // and so on outward.
    if (parent && parent->pending > 0 && --parent->pending == 0)
        EndStep(parent);
}

void ObjectModule::EndEvent(TimedEvent* event, bool done)
{
    if (event->completion.code != 0) {
        // A cancelled event does not deliver its completion message, but NotifyMessageEnd is
        // called for it in both cases.
        if (done)
            DeliverMessage(event->completion);
        NotifyMessageEnd(event->completion);
    }
    // Runs after the completion has been delivered, so the handler is called before the next step
    // wakes.
    if (EventGroup* step = event->group) {
        if (step->pending > 0 && --step->pending == 0)
            EndStep(step);
    }
    eventPool_.Free(event);
}

void ObjectModule::RunTimedEvents()
{
    GameCore* core = GetCore();
    const uint32_t now = core ? core->GetTime() : 0;
    TimedEvent* previous = nullptr;
    for (TimedEvent* e = firstEvent_; e;) {
        // Tested before finished, so a cancelled event in a waiting step stays in the list until
        // its step wakes.
        if (e->suspended) {
            previous = e;
            e = e->next;
            continue;
        }
        bool ended = false;
        bool done = false;
        if (e->finished) {
            ended = true;
        } else {
            bool run = false;
            // The first run comes at once, without waiting for the interval, and sets the zero
            // point of elapsed time.
            if (!e->started) {
                e->started = 1;
                e->firstRunTime = now;
                e->lastRunTime = now;
                run = true;
            } else if (now - e->lastRunTime >= e->interval) {
                // Set to now, so missed runs are not made up: with interval 20 and last run 100, a
                // pass at 130 makes the next one due at 150.
                e->lastRunTime = now;
                run = true;
            }
            if (run && e->callback && e->callback(e->target, e->params, core, e->lastRunTime - e->firstRunTime)) {
                ended = true;
                done = true;
            }
            // Cancelled during its own run (its object removed): ended at the next pass.
        }
        // Read after the callback, which may have appended an event behind this one.
        TimedEvent* next = e->next;
        if (!ended) {
            previous = e;
            e = next;
            continue;
        }
        if (previous)
            previous->next = next;
        else
            firstEvent_ = next;
        if (lastEvent_ == e)
            lastEvent_ = previous;
        // The event is out of the list by now, because EndEvent frees its record and can run
        // handlers that add events.
        EndEvent(e, done);
        // Ending may have added events after the previous one.
        e = previous ? previous->next : firstEvent_;
    }
}

void ObjectModule::CancelEvent(uint32_t lowId)
{
    const uint64_t id = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(lowId)));
    for (TimedEvent* e = firstEvent_; e; e = e->next) {
        if (e->id == id) {
            // Marks the event and leaves the list intact, so this can be called from a callback
            // while RunTimedEvents walks the list.
            e->finished = 1;
            return;
        }
    }
}

void ObjectModule::CancelGroup(uint64_t groupId)
{
    if (groupId == 0)
        return;
    // A live step of that id and the steps after it; else, for the id a group began
    // with, every live step of that group. Records are reused, ids are not.
    std::set<const EventGroup*> steps;
    EventGroup* named = nullptr;
    for (EventGroup* s : liveGroups_)
        if (s->id == groupId)
            named = s;
    if (named) {
        // With steps 10, 14 and 17, cancelling 14 takes 14 and 17 and leaves the events of 10
        // running.
        for (EventGroup* s = named; s; s = s->nextStep)
            steps.insert(s);
    } else {
        for (EventGroup* s : liveGroups_)
            if (s->chain == groupId)
                steps.insert(s);
    }
    if (steps.empty())
        return;  // every step has ended
    for (TimedEvent* e = firstEvent_; e; e = e->next) {
        if (e->finished)
            continue;
        // Climbs through the parents, so events in groups nested inside a cancelled step are
        // cancelled as well.
        for (const EventGroup* g = e->group; g; g = g->parent) {
            if (steps.count(g)) {
                e->finished = 1;
                break;
            }
        }
    }
}

void ObjectModule::CancelObjectEvents(uint32_t objectId)
{
    // The finished test comes first, so the target of an already cancelled event, which may be
    // gone, is not read. Events without a target are left alone.
    for (TimedEvent* e = firstEvent_; e; e = e->next)
        if (!e->finished && e->target && e->target->GetId() == objectId)
            e->finished = 1;
}

void ObjectModule::PostNotice(const char* text)
{
    // A result of 0 from the notice module sends the text to the log instead.
    if (SendEngineMessage(CORVANE_MODULE_NOTICE, CORVANE_NOTICE_MODULE_FAULT, MessageData(text), 0) == 0)
        WriteEngineLog("%s", text);
}

// Forgets all events and groups without delivering completions. The id counter is not reset, so an
// id handed out earlier does not match a later event.
void ObjectModule::DropAllEvents()
{
    // Records live in the pools; they go with them.
    firstEvent_ = nullptr;
    lastEvent_ = nullptr;
    openGroup_ = nullptr;
    liveGroups_.clear();
    chainSteps_.clear();
    chainHandle_.clear();
    keptHandles_.clear();
}
