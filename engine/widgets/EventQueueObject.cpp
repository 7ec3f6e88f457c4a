/*
 * Delivers messages one at a time: Post starts one at once or queues it while another is
 * outstanding, and Next, called once that one is handled, moves on. Dispatch parks the message in
 * inFlight_ and posts kDeliver to the queue itself; OnMessage then sends it to the receiver.
 * Blocks are copied on posting. The queue frees a copy when its message is dropped or the queue is
 * destroyed first, and after delivery the copy belongs to the receiver.
 */
#include "engine/widgets/EventQueueObject.h"

#include "engine/objects/ObjectModule.h"

#include <cstdint>
#include <cstring>

EventQueueObject::~EventQueueObject()
{
    if (hasInFlight_)
        FreeData(inFlight_);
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
    // Holds back later posts until Next is called.
    busy_ = true;
    return this;
}

bool EventQueueObject::Dispatch(const EngineMessage& message)
{
    ObjectModule* module = GetObjectModuleRef();
    // A message that cannot reach its receiver would never be acknowledged and its copy
    // would never be freed: drop it here and let the queue move on.
    if (module == nullptr || message.code == 0 || module->FindById(message.receiver) == nullptr ||
        PostMessage(EngineMessage(GetId(), kDeliver, 0, 0)) == 0) {
        FreeData(message);
        return false;
    }
    inFlight_ = message;
    hasInFlight_ = true;
    return true;
}

int EventQueueObject::OnMessage(EngineMessage& message)
{
    if (message.code != kDeliver)
        return Widget::OnMessage(message);
    if (!hasInFlight_)
        return 1;
    EngineMessage delivered = inFlight_;
    // Cleared before sending, since a receiver that calls Next may fill inFlight_ with the
    // following message, and the destructor must not free a block already handed over.
    hasInFlight_ = false;
    ObjectModule* module = GetObjectModuleRef();
    EngineObject* receiver = module ? module->FindById(delivered.receiver) : nullptr;
    if (receiver == nullptr) {
        FreeData(delivered);
        Next();
        return 1;
    }
    // The receiver may call Next (or remove the queue) while it handles the message.
    SendMessage(delivered);
    return 1;
}
