/*
 * Holds messages in a circular array, with head_ at the oldest and tail_ at the next free slot.
 * Pop hands a message out with its release still pending, so whoever takes it must run that; Clear
 * and the two Remove methods do so for what they drop.
 */
#include "engine/core/MessageRing.h"

namespace {

constexpr uint32_t kInitialCapacity = 16;

}  // namespace

MessageRing::MessageRing() : storage_(kInitialCapacity, ModuleMessage{}) {}

MessageRing::~MessageRing()
{
    Clear();
}

void MessageRing::Push(const ModuleMessage& message)
{
    // One slot stays empty: with 16 slots, the 16th message makes the ring grow to 32.
    if (count_ + 1 >= GetCapacity())
        Grow();
    storage_[tail_] = message;
    tail_ = (tail_ + 1) % GetCapacity();
    ++count_;
}

bool MessageRing::Pop(ModuleMessage& out)
{
    if (count_ == 0)
        return false;
    out = storage_[head_];
    head_ = (head_ + 1) % GetCapacity();
    --count_;
    return true;
}

void MessageRing::Clear()
{
    ModuleMessage message;
    while (Pop(message))
        ReleaseMessage(message);
    head_ = tail_ = count_ = 0;
}

void MessageRing::MoveMatching(uint32_t id, std::list<ModuleMessage>& queued)
{
    for (auto it = queued.begin(); it != queued.end();) {
        if (it->target == id) {
            // The copy carries the release along, so erasing the original must not run it.
            Push(*it);
            it = queued.erase(it);
        } else {
            ++it;
        }
    }
}

uint32_t MessageRing::RemoveType(uint32_t type)
{
    // One full turn of the ring: types 5, 7, 5, 9 without 5 become 7, 9.
    const uint32_t count = count_;
    uint32_t removed = 0;
    ModuleMessage message;
    for (uint32_t i = 0; i < count && Pop(message); ++i) {
        if (message.type == type) {
            ReleaseMessage(message);
            ++removed;
        } else {
            Push(message);
        }
    }
    return removed;
}

uint32_t MessageRing::RemoveOwnedBy(const void* owner)
{
    const uint32_t count = count_;
    uint32_t removed = 0;
    ModuleMessage message;
    for (uint32_t i = 0; i < count && Pop(message); ++i) {
        if (message.release && message.owner == owner) {
            ReleaseMessage(message);
            ++removed;
        } else {
            Push(message);
        }
    }
    return removed;
}

void MessageRing::Grow()
{
    // The messages keep their order from the start of the new storage, also when they
    // wrapped around the end of the old one.
    std::vector<ModuleMessage> bigger(storage_.size() * 2, ModuleMessage{});
    // Must run before the swap, while GetCapacity still gives the old size. With head_ at 12 of
    // 16, slots 12 to 15 and then 0 to 10 become 0 to 14.
    for (uint32_t i = 0; i < count_; ++i)
        bigger[i] = storage_[(head_ + i) % GetCapacity()];
    storage_.swap(bigger);
    head_ = 0;
    tail_ = count_;
}
