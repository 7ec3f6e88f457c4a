#pragma once
// A recursive lock with a held counter: the core's frame lock and each module's lock.
// Lock adds one to the counter and enters; Unlock leaves once and sets the counter to 0.
// Leaving a lock the calling thread does not hold does nothing, and the lock may be
// destroyed while held.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class SectionLock {
public:
    SectionLock() = default;
    ~SectionLock();
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

    void Lock();
    void Unlock();
    int32_t GetHeldCount() const { return heldCount_.load(); }
    // How many times the calling thread has entered without leaving (0 when another
    // thread, or none, holds the lock).
    int GetDepth() const;
    bool IsHeldByCurrentThread() const { return GetDepth() > 0; }

private:
    void Enter();
    void Leave();

    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
    std::atomic<int32_t> heldCount_{0};
};
