#pragma once
// Hands messages with a data block to their receivers one at a time: the next message is
// posted only after the receiver of the previous one has called Next. Never shown.
//
// A message that came through the queue carries a heap copy of the caller's block in
// `param` (0 when the block was empty) and its length in bytes in `data`. The receiver owns
// the copy and frees it with EventQueueObject::FreeData. The message is sent to the
// receiver in the frame after it is posted, when the queue's delivery step runs; a
// receiver that has gone by then costs nothing: the copy is freed and the next message
// goes out.

#include "engine/objects/Widget.h"

#include <cstddef>
#include <deque>

class EventQueueObject : public Widget {
public:
    EventQueueObject() = default;
    ~EventQueueObject() override;

    // Copies the block (when length is nonzero) and posts the message at once when idle,
    // otherwise queues it. Always 1.
    virtual int Post(uint32_t receiver, uint32_t code, const void* block, size_t length);
    // Clears busy; posts the oldest queued message when there is one (1) or stays idle (0).
    virtual int Next();
    // Later Posts queue their messages until the next Next.
    virtual EventQueueObject* SetBusy();

    // Frees the data copy of a message that came through a queue.
    static void FreeData(const EngineMessage& message);
    // The queue's own delivery step (private code).
    int OnMessage(EngineMessage& message) override;
    static constexpr uint32_t kDeliver = 80000201;

    bool IsBusy() const { return busy_; }
    size_t GetQueuedCount() const { return queue_.size(); }

private:
    // Holds the message and posts the queue its delivery step; a receiver that does not
    // exist gets nothing and the copy is freed.
    bool Dispatch(const EngineMessage& message);

    std::deque<EngineMessage> queue_;
    // The message on its way: handed over at the delivery step, or freed there (and the
    // queue moves on) when its receiver has gone meanwhile, or freed with the queue.
    EngineMessage inFlight_{};
    bool hasInFlight_ = false;
    bool busy_ = false;
};
