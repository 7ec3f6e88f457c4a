#pragma once
// Long waits on the GUI thread. The window host installs a hook on its own thread;
// a wait on that thread then sleeps in slices of at most 30 ms and calls the hook
// between them (to keep the windows drawn and answer the window manager; the hook
// delivers no input, timers or posted messages). Waits on other threads, waits
// without a hook and waits made from inside the hook are plain waits.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform {

constexpr std::chrono::milliseconds kGuiWaitSlice{30};

// Installs the hook for waits on the calling thread; an empty hook removes it.
void InstallGuiWaitHook(std::function<void()> hook);
// Whether waits on the calling thread call a hook.
bool HasGuiWaitHook();

// Waits on the condition (the lock held on entry and on return) until done() holds or
// the timeout passes; answers done(). The lock is released while the hook runs.
bool GuiWaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                std::chrono::milliseconds timeout, const std::function<bool()>& done);
// For waits on something other than a condition (a socket, a descriptor): calls
// waitSlice, which waits at most the length it is given and answers whether the wait
// is over, until it answers true or the timeout passes; answers the last result.
bool GuiWaitSliced(std::chrono::milliseconds timeout,
                   const std::function<bool(std::chrono::milliseconds slice)>& waitSlice);
// Sleeps for the duration, calling the hook as any GUI wait does.
void GuiSleep(std::chrono::milliseconds duration);

}  // namespace platform
