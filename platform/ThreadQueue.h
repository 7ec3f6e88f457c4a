#pragma once
// Thread queues: what a thread or window receives by posted message. Each queue is
// registered under a 32-bit id (never 0) for as long as it is open; a post carries the
// message number as its identity, two integers and one owned payload. A post to an id
// with no open queue fails and frees its payload; a closed queue frees what it held.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// The owned block of a post; the receiver takes it back as its own type.
class QueuePayload {
public:
    virtual ~QueuePayload() = default;
};

template <class T>
class PayloadOf final : public QueuePayload {
public:
    explicit PayloadOf(T v) : value(std::move(v)) {}
    T value;
};

template <class T>
std::unique_ptr<QueuePayload> MakePayload(T value)
{
    return std::make_unique<PayloadOf<T>>(std::move(value));
}

// The payload's value when it holds a T, else null.
template <class T>
T* PayloadValue(QueuePayload* payload)
{
    auto* typed = dynamic_cast<PayloadOf<T>*>(payload);
    return typed ? &typed->value : nullptr;
}

struct QueuedMessage {
    uint32_t message = 0;
    int64_t param1 = 0;
    int64_t param2 = 0;
    std::unique_ptr<QueuePayload> payload;  // may be null
};

// Posts to the open queue registered under queueId; false (the payload freed) when
// there is none.
bool PostToQueue(uint32_t queueId, QueuedMessage message);
bool PostToQueue(uint32_t queueId, uint32_t message, int64_t param1, int64_t param2,
                 std::unique_ptr<QueuePayload> payload = nullptr);
// Whether an open queue is registered under queueId.
bool IsQueueOpen(uint32_t queueId);

namespace detail {
struct QueueState;
}

// A queue owned by the thread that drains it. Any thread may post to its id and
// close it; the owner takes messages in posting order.
class ThreadQueue {
public:
    ThreadQueue();  // open, under an id no other open queue has
    ~ThreadQueue(); // closes
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;

    uint32_t Id() const { return id_; }
    // Unregisters the id, frees what is queued and wakes a waiting owner; later posts
    // fail. Closing twice is harmless.
    void Close();
    bool IsClosed() const;

    // The oldest message, without waiting; false when none is queued.
    bool TryTake(QueuedMessage& out);
    // Waits up to the timeout for a message; false on timeout or when the queue closes.
    bool WaitTake(QueuedMessage& out, std::chrono::milliseconds timeout);
    // Waits until a message comes or the queue closes.
    bool WaitTake(QueuedMessage& out);
    // Everything queued now, oldest first.
    std::vector<QueuedMessage> Drain();
    size_t Size() const;

    // Called on the posting thread after every successful post, outside the queue's
    // lock: lets an event loop that sleeps elsewhere wake up. Empty removes it.
    void SetWakeHandler(std::function<void()> wake);

private:
    std::shared_ptr<detail::QueueState> state_;
    uint32_t id_ = 0;
};

}  // namespace platform
