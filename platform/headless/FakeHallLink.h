/*
 * Keeps what the client posts and sends for the test to read back, and plays the hall's side by
 * putting copy-data records on thread queues. Deliver picks the queue from the window routes,
 * falling back on the default queue. The records and routes are shared between threads under one
 * mutex; the default queue and the two switches are atomics and are read without it.
 */
#pragma once
// An in-process hall link for tests: records what the client sends and delivers what
// the test hands it to the registered queues, as the real link's reader does.

#include "platform/HallLink.h"
#include "platform/ThreadQueue.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

class FakeHallLink final : public HallLink {
public:
    struct Post {
        uint32_t target;
        uint32_t message;
        int32_t wParam;
        int32_t lParam;
    };
    struct Copy {
        uint32_t target;
        uint32_t kind;
        int32_t wParam;
        std::string bytes;
    };

    bool IsConnected() const override { return connected.load(); }
    bool Post(uint32_t target, uint32_t message, int32_t wParam, int32_t lParam) override
    {
        // A refused message leaves no record, so Posts lists just the accepted ones.
        if (!connected)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        posts_.push_back({target, message, wParam, lParam});
        return true;
    }
    // Answers at once and ignores the time limit. With failSends set, this call fails while Post
    // still works, which imitates a live link whose copy-data send does not succeed.
    bool SendCopyData(uint32_t target, uint32_t kind, int32_t wParam, std::string_view bytes,
                      std::chrono::milliseconds) override
    {
        if (!connected || failSends)
            return false;
        std::lock_guard<std::mutex> guard(lock_);
        copies_.push_back({target, kind, wParam, std::string(bytes)});
        return true;
    }
    void RegisterWindow(uint32_t window, uint32_t queueId) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        routes_[window] = queueId;
    }
    void UnregisterWindow(uint32_t window) override
    {
        std::lock_guard<std::mutex> guard(lock_);
        routes_.erase(window);
    }
    void SetDefaultQueue(uint32_t queueId) override { defaultQueue_ = queueId; }
    int32_t PeerProcessId() const override { return 0; }
    void Close() override { connected = false; }

    // A copy-data record from the hall to a window, delivered as the real link does.
    bool Deliver(uint32_t target, uint32_t kind, int32_t wParam, std::string bytes)
    {
        // With default queue 7 and window 5 routed to queue 9, a record for window 5 goes to 9 and
        // one for window 6 goes to 7.
        uint32_t queue = defaultQueue_;
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto found = routes_.find(target);
            if (found != routes_.end())
                queue = found->second;
        }
        // Zero means that neither a route nor a default queue is set, so nothing is posted.
        if (queue == 0)
            return false;
        CopyData record;
        record.number = kind;
        record.bytes.assign(bytes.begin(), bytes.end());
        // The target window travels with the record, so a receiver can tell apart windows that
        // share a queue. The mutex is already released here.
        return PostToQueue(queue, kCopyDataMessage, wParam, target, MakePayload(std::move(record)));
    }

    // The word struct is needed because the method Post hides the type of the same name. The list
    // is copied under the lock, so the caller can walk it while other threads add to it.
    std::vector<struct Post> Posts() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return posts_;
    }
    std::vector<Copy> Copies() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return copies_;
    }

    std::atomic<bool> connected{true};
    std::atomic<bool> failSends{false};

private:
    mutable std::mutex lock_;
    std::vector<struct Post> posts_;
    std::vector<Copy> copies_;
    std::map<uint32_t, uint32_t> routes_;
    std::atomic<uint32_t> defaultQueue_{0};
};

}  // namespace platform
