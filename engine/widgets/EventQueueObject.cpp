#include "engine/widgets/EventQueueObject.h"

#include "engine/objects/ObjectModule.h"

#include <cstdint>
#include <cstring>

EventQueueObject::~EventQueueObject()
{
    for (const EngineMessage& message : queue_)
        FreeData(message);
    queue_.clear();
}

void EventQueueObject::FreeData(const EngineMessage& message)
{
    if (message.data > 0 && message.param != 0)
        delete[] reinterpret_cast<uint8_t*>(message.param);
}

int EventQueueObject::Post(uint32_t receiver, uint32_t code, const void* block, size_t length)
{
    EngineMessage message(receiver, code, 0, 0);
    if (length > 0 && block != nullptr) {
        auto* copy = new uint8_t[length];
        std::memcpy(copy, block, length);
        message.param = reinterpret_cast<uintptr_t>(copy);
        message.data = length;
    }
    if (busy_) {
        queue_.push_back(message);
        return 1;
    }
    busy_ = Dispatch(message);
    return 1;
}

int EventQueueObject::Next()
{
    busy_ = false;
    while (!queue_.empty()) {
        EngineMessage message = queue_.front();
        queue_.pop_front();
        if (Dispatch(message)) {
            busy_ = true;
            return 1;
        }
    }
    return 0;
}

EventQueueObject* EventQueueObject::SetBusy()
{
    busy_ = true;
    return this;
}

bool EventQueueObject::Dispatch(const EngineMessage& message)
{
    ObjectModule* module = GetObjectModuleRef();
    // A message that cannot reach its receiver would never be acknowledged and its copy
    // would never be freed: drop it here and let the queue move on.
    if (module == nullptr || message.code == 0 || module->FindById(message.receiver) == nullptr ||
        PostMessage(message) == 0) {
        FreeData(message);
        return false;
    }
    return true;
}
