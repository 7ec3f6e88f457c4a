/*
 * Passes messages between threads through queues addressed by number. Each ThreadQueue shares its
 * QueueState with a registry that maps ids to states. A post looks up the id, appends under the
 * state's mutex, then notifies a waiter and calls the wake handler with no lock held. Close marks
 * the state, empties it and withdraws the id, after which posts fail and waiting takers return
 * false.
 */
#include "platform/ThreadQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {

namespace detail {

// The mutex guards the other fields. Posters hold the state by shared_ptr, so one that found it
// before Close can still lock it after the ThreadQueue itself is gone.
struct QueueState {
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<QueuedMessage> messages;
    // Shared so that a poster can copy the pointer under the lock and call the function
    // afterwards. A replaced or cleared handler may therefore still run once more for a post
    // already under way.
    std::shared_ptr<const std::function<void()>> wake;
    bool closed = false;
};

}  // namespace detail

namespace {

using detail::QueueState;

// The ids of the open queues.
class Registry {
public:
    uint32_t Add(const std::shared_ptr<QueueState>& state)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Ids are handed out in turn and skip 0 and those still open, so a stale id
        // is not soon given to a new queue.
        do {
            // After 4294967295 the counter wraps to 0, which stands for "no queue" in the posting
            // functions.
            ++next_;
        } while (next_ == 0 || queues_.count(next_) != 0);
        queues_.emplace(next_, state);
        return next_;
    }

    void Remove(uint32_t id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queues_.erase(id);
    }

    // The returned pointer keeps the state alive once the registry is unlocked. The registry's
    // mutex and a state's mutex are never held together, so there is no lock order to keep.
    std::shared_ptr<QueueState> Find(uint32_t id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = queues_.find(id);
        return it == queues_.end() ? nullptr : it->second;
    }

private:
    std::mutex mutex_;
    std::unordered_map<uint32_t, std::shared_ptr<QueueState>> queues_;
    uint32_t next_ = 0;
};

Registry& Queues()
{
    static Registry registry;
    return registry;
}

}  // namespace

bool PostToQueue(uint32_t queueId, QueuedMessage message)
{
    std::shared_ptr<QueueState> state = queueId == 0 ? nullptr : Queues().Find(queueId);
    if (!state)
        return false;  // the message and its payload are freed here
    std::shared_ptr<const std::function<void()>> wake;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // Close may have run between the lookup and this lock; without the test the message would
        // land in a queue that has already been emptied.
        if (state->closed)
            return false;
        state->messages.push_back(std::move(message));
        wake = state->wake;
    }
    // One message can satisfy only one taker, so one waiter is enough.
    state->arrived.notify_one();
    // Runs on the posting thread and outside the lock, so the handler may itself take from or post
    // to this queue.
    if (wake && *wake)
        (*wake)();
    return true;
}

bool PostToQueue(uint32_t queueId, uint32_t message, int64_t param1, int64_t param2,
                 std::unique_ptr<QueuePayload> payload)
{
    QueuedMessage posted;
    posted.message = message;
    posted.param1 = param1;
    posted.param2 = param2;
    posted.payload = std::move(payload);
    return PostToQueue(queueId, std::move(posted));
}

bool IsQueueOpen(uint32_t queueId)
{
    std::shared_ptr<QueueState> state = queueId == 0 ? nullptr : Queues().Find(queueId);
    if (!state)
        return false;
    std::lock_guard<std::mutex> lock(state->mutex);
    return !state->closed;
}

ThreadQueue::ThreadQueue() : state_(std::make_shared<QueueState>())
{
    id_ = Queues().Add(state_);
}

ThreadQueue::~ThreadQueue()
{
    Close();
}

void ThreadQueue::Close()
{
    // Declared outside the locked block so that payload destructors run unlocked; one that used
    // this queue would otherwise deadlock.
    std::deque<QueuedMessage> dropped;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Makes a repeated Close harmless, such as the destructor's after an explicit one.
        if (state_->closed)
            return;
        state_->closed = true;
        dropped.swap(state_->messages);
        state_->wake.reset();
    }
    Queues().Remove(id_);
    // Every waiter has to wake up and see the closed flag, hence all rather than one.
    state_->arrived.notify_all();
    // The dropped payloads are freed here, outside the queue's lock.
}

bool ThreadQueue::IsClosed() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->closed;
}

bool ThreadQueue::TryTake(QueuedMessage& out)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->messages.empty())
        return false;
    out = std::move(state_->messages.front());
    state_->messages.pop_front();
    return true;
}

bool ThreadQueue::WaitTake(QueuedMessage& out, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    // The predicate is checked before sleeping and after each wake-up, so an earlier post is not
    // missed and a spurious wake-up does not end the wait. False means the time ran out.
    if (!state_->arrived.wait_for(lock, timeout, [this] { return state_->closed || !state_->messages.empty(); }))
        return false;
    if (state_->messages.empty())
        return false;
    out = std::move(state_->messages.front());
    state_->messages.pop_front();
    return true;
}

bool ThreadQueue::WaitTake(QueuedMessage& out)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->arrived.wait(lock, [this] { return state_->closed || !state_->messages.empty(); });
    // Empty here means that the queue was closed, the only way this overload returns false.
    if (state_->messages.empty())
        return false;
    out = std::move(state_->messages.front());
    state_->messages.pop_front();
    return true;
}

std::vector<QueuedMessage> ThreadQueue::Drain()
{
    std::deque<QueuedMessage> taken;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The swap keeps the lock short; moving the messages into the vector happens without it,
        // in arrival order.
        taken.swap(state_->messages);
    }
    std::vector<QueuedMessage> out;
    out.reserve(taken.size());
    for (auto& m : taken)
        out.push_back(std::move(m));
    return out;
}

size_t ThreadQueue::Size() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->messages.size();
}

void ThreadQueue::SetWakeHandler(std::function<void()> wake)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    // An empty function removes the handler. A new one is not called for messages already queued,
    // so those have to be taken separately.
    if (state_->closed || !wake)
        state_->wake.reset();
    else
        state_->wake = std::make_shared<const std::function<void()>>(std::move(wake));
}

}  // namespace platform
