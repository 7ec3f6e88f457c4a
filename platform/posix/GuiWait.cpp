/*
 * Blocks the calling thread until a condition holds or a timeout ends, and lets a hook run at
 * intervals if that same thread installed it. The process has one hook, kept in Slot() with its
 * thread. Both wait functions ask HookForThisThread() first: without a hook they wait in one go,
 * with one they wait slice by slice and run it in between.
 */
#include "platform/GuiWait.h"

#include <algorithm>
#include <memory>
#include <thread>

namespace platform {

namespace {

struct HookSlot {
    std::mutex mutex;
    std::shared_ptr<const std::function<void()>> hook;
    std::thread::id thread;
};

HookSlot& Slot()
{
    static HookSlot slot;
    return slot;
}

// Set while the hook runs, so that a wait made inside it is a plain one and the hook does not
// enter itself.
thread_local bool insideHook = false;

// The hook for a wait on this thread, or null.
std::shared_ptr<const std::function<void()>> HookForThisThread()
{
    if (insideHook)
        return nullptr;
    HookSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (!slot.hook || slot.thread != std::this_thread::get_id())
        return nullptr;
    // The shared pointer keeps the function alive if the hook removes or replaces itself while it
    // runs.
    return slot.hook;
}

void RunHook(const std::function<void()>& hook)
{
    insideHook = true;
    try {
        hook();
    } catch (...) {
        insideHook = false;
        throw;
    }
    insideHook = false;
}

}  // namespace

void InstallGuiWaitHook(std::function<void()> hook)
{
    HookSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (hook) {
        slot.hook = std::make_shared<const std::function<void()>>(std::move(hook));
        slot.thread = std::this_thread::get_id();
    } else {
        slot.hook.reset();
        slot.thread = std::thread::id();
    }
}

bool HasGuiWaitHook()
{
    return HookForThisThread() != nullptr;
}

bool GuiWaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                std::chrono::milliseconds timeout, const std::function<bool()>& done)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    if (!HookForThisThread())
        return condition.wait_until(lock, deadline, done);
    for (;;) {
        if (done())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // If the slice were 20 ms and the hook took no time, a timeout of 50 ms would be waited as
        // 20, 20 and 10, with the hook run after the first two.
        const Clock::time_point sliceEnd = std::min(deadline, now + kGuiWaitSlice);
        if (condition.wait_until(lock, sliceEnd, done))
            return true;
        if (Clock::now() >= deadline)
            return done();
        // Looked up again each slice: the host may remove its hook while we wait.
        if (auto hook = HookForThisThread()) {
            // The caller's lock is dropped so that the hook and other threads can change what
            // done() reads; it is held again on each way out, a throw included.
            lock.unlock();
            try {
                RunHook(*hook);
            } catch (...) {
                lock.lock();
                throw;
            }
            lock.lock();
        }
    }
}

bool GuiWaitSliced(std::chrono::milliseconds timeout,
                   const std::function<bool(std::chrono::milliseconds slice)>& waitSlice)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    if (!HookForThisThread())
        return waitSlice(std::max(timeout, std::chrono::milliseconds(0)));
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left < std::chrono::milliseconds(0))
            left = std::chrono::milliseconds(0);
        // Called at least once, with a slice of 0 when no time is left.
        if (waitSlice(std::min(left, kGuiWaitSlice)))
            return true;
        if (Clock::now() >= deadline)
            return false;
        if (auto hook = HookForThisThread())
            RunHook(*hook);
    }
}

void GuiSleep(std::chrono::milliseconds duration)
{
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    // Nothing notifies this condition, so the full duration passes while the hook still gets its
    // turns.
    GuiWaitFor(never, lock, duration, [] { return false; });
}

}  // namespace platform
