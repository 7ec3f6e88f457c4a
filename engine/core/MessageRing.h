#pragma once
// A module's queue of incoming messages: a ring that doubles when it fills, drained
// whole or cleared by its module, so that a message inside it costs no allocation.

#include "engine/core/ModuleMessage.h"

#include <cstdint>
#include <list>
#include <vector>

class MessageRing {
public:
    MessageRing();
    // Releases what the messages still queued own.
    ~MessageRing();
    MessageRing(const MessageRing&) = delete;
    MessageRing& operator=(const MessageRing&) = delete;

    void Push(const ModuleMessage& message);
    // Takes the oldest message; false when the ring is empty.
    bool Pop(ModuleMessage& out);
    uint32_t GetSize() const { return count_; }
    uint32_t GetCapacity() const { return static_cast<uint32_t>(storage_.size()); }
    // Drops every message, releasing what each owns.
    void Clear();
    // Moves every queued message for `id`, in posting order, to the tail.
    void MoveMatching(uint32_t id, std::list<ModuleMessage>& queued);
    // Drops (and releases) every message of the type, keeping the order of the rest;
    // answers how many.
    uint32_t RemoveType(uint32_t type);
    // Drops (and releases) every message whose data the owner gave; answers how many.
    uint32_t RemoveOwnedBy(const void* owner);

private:
    void Grow();

    std::vector<ModuleMessage> storage_;
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
    uint32_t count_ = 0;
};
