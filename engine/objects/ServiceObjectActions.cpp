// The timed actions of ServiceObject: each creator fills one record of the object
// module and posts it; the step functions below run inside the module's frames.
#include "engine/objects/ServiceObject.h"

#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"

#include <cstring>

uint64_t ServiceObject::PostTimedEvent(EngineObject* target, uint32_t interval, TimedCallback callback,
                                       const void* params, size_t size, const EngineMessage* completion)
{
    GameCore* core = GetCore();
    ObjectModule* objects = GetObjectModule();
    if (core == nullptr || objects == nullptr || size > sizeof(TimedEvent::params))
        return 0;
    TimedEvent* event = objects->NewTimedEvent();
    if (event == nullptr)
        return 0;
    event->target = target;
    if (completion)
        event->completion = *completion;
    event->callback = callback;
    event->interval = interval;
    if (params && size)
        std::memcpy(event->params, params, size);
    const uint64_t id = event->id;
    core->PostEngineMessage(CORVANE_MODULE_OBJECT, OM_ADD_TIMED_EVENT, MessageData(event), 0);
    return id;
}

namespace {

int RemoveStep(EngineObject* target, uintptr_t*, GameCore* core, uint32_t)
{
    if (target && core)
        core->PostEngineMessage(CORVANE_MODULE_OBJECT, OM_REMOVE_OBJECT, MessageData(target), 0);
    return 1;
}

}  // namespace

uint64_t ServiceObject::RemoveLater(EngineObject* target, const EngineMessage* completion)
{
    return PostTimedEvent(target, kMinTimedInterval, RemoveStep, nullptr, 0, completion);
}
