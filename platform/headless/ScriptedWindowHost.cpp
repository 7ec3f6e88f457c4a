/*
 * Stands in for a desktop window by calling the window's handler directly. Create stores the
 * handler, opens the message queue and hooks the host into long GUI waits; until then, and again
 * after Destroy, events have nowhere to go. Events the test makes go through Send, which drops or
 * holds some of them while waiting_ is set. DuringWait sets that flag around the test's callback,
 * and RunLoop later settles a held close and empties the queue.
 */
#include "platform/headless/ScriptedWindowHost.h"

#include "platform/GuiWait.h"

namespace platform {

namespace {

// Close is not listed because Send holds it instead of losing it; kinds such as Size and Paint
// pass straight through.
bool IsDroppedDuringWait(WindowEventKind kind)
{
    switch (kind) {
    case WindowEventKind::MouseWheel:
    case WindowEventKind::LButtonDown:
    case WindowEventKind::LButtonUp:
    case WindowEventKind::LButtonDblClk:
    case WindowEventKind::RButtonDown:
    case WindowEventKind::RButtonUp:
    case WindowEventKind::MButtonDown:
    case WindowEventKind::MButtonUp:
    case WindowEventKind::KeyDown:
    case WindowEventKind::KeyUp:
    case WindowEventKind::Char:
        return true;
    default:
        return false;
    }
}

}  // namespace

ScriptedWindowHost::~ScriptedWindowHost()
{
    // The hook captures this, so it must not outlive the host. After Destroy it is already gone,
    // and clearing it again could remove one that another host has installed since.
    if (handler_ != nullptr)
        InstallGuiWaitHook({});
}

bool ScriptedWindowHost::Create(const WindowCreateParams& params, WindowHandler& handler)
{
    if (handler_ != nullptr)
        return false;
    created = params;
    title = params.title;
    handler_ = &handler;
    ++createdWindows;
    visible = !params.hidden;
    rectangle = params.rectangle;
    queue_ = std::make_unique<ThreadQueue>();
    // Installed before the first Size, so a handler that waits while handling it is already
    // pumped.
    InstallGuiWaitHook([this] { DuringWait(); });
    WindowEvent size;
    size.kind = WindowEventKind::Size;
    // Each dimension falls back on its own: with clientWidth_ 0 and a rectangle from 100 to 900,
    // the width is 800.
    size.x = clientWidth_ > 0 ? clientWidth_ : params.rectangle.right - params.rectangle.left;
    size.y = clientHeight_ > 0 ? clientHeight_ : params.rectangle.bottom - params.rectangle.top;
    sizeWidth_ = size.x;
    sizeHeight_ = size.y;
    handler.OnWindowEvent(size);
    return true;
}

bool ScriptedWindowHost::Adopt(const WindowCreateParams& params, WindowHandler& handler)
{
    if (handler_ == nullptr)
        return false;
    // Swaps the handler on a living window: queue, hook and timers carry over, and the
    // constructor's client size is not used.
    created = params;
    title = params.title;
    handler_ = &handler;
    visible = !params.hidden;
    rectangle = params.rectangle;
    WindowEvent size;
    size.kind = WindowEventKind::Size;
    size.x = params.rectangle.right - params.rectangle.left;
    size.y = params.rectangle.bottom - params.rectangle.top;
    Send(size);
    return true;
}

void ScriptedWindowHost::SetWindowRect(const WindowRect& to)
{
    if (handler_ == nullptr)
        return;
    rectangle = to;
    WindowEvent size;
    size.kind = WindowEventKind::Size;
    size.x = to.right - to.left;
    size.y = to.bottom - to.top;
    Send(size);
}

void ScriptedWindowHost::Minimize()
{
    if (handler_ == nullptr || minimized)
        return;
    // rectangle keeps its value, which is what Restore sends again.
    minimized = true;
    WindowEvent size;
    size.kind = WindowEventKind::Size;
    Send(size);
}

void ScriptedWindowHost::Restore()
{
    if (handler_ == nullptr || !minimized)
        return;
    minimized = false;
    SetWindowRect(rectangle);
}

void ScriptedWindowHost::Destroy()
{
    if (handler_ == nullptr)
        return;
    // Unhooked first, so a wait inside the Destroy handler does not come back here. handler_ must
    // stay set until Send has delivered the event.
    InstallGuiWaitHook({});
    Send(WindowEventKind::Destroy);
    handler_ = nullptr;
    visible = false;
    queue_.reset();
    timers.clear();
    ++destroyed;
}

uint32_t ScriptedWindowHost::SetTimer(uint32_t id, uint32_t milliseconds, TimerProc proc)
{
    if (handler_ == nullptr || id == 0 || proc == nullptr)
        return 0;
    timers[id] = Timer{milliseconds, proc};
    return id;
}

bool ScriptedWindowHost::KillTimer(uint32_t id)
{
    killedTimers.push_back(id);
    return timers.erase(id) != 0;
}

int ScriptedWindowHost::RunLoop()
{
    if (heldClose && handler_) {
        // Cleared before sending, so a nested RunLoop does not deliver the same close twice.
        heldClose = false;
        if (!Send(WindowEventKind::Close))
            Destroy();
    }
    if (queue_ && handler_)
        for (QueuedMessage& message : queue_->Drain())
            if (handler_)
                DeliverQueuedMessage(*handler_, message);
    return quitCode;
}

bool ScriptedWindowHost::DeliverNextPosted(std::chrono::milliseconds timeout)
{
    QueuedMessage message;
    if (!queue_ || !handler_ || !queue_->WaitTake(message, timeout))
        return false;
    DeliverQueuedMessage(*handler_, message);
    RunLoop();
    return true;
}

bool ScriptedWindowHost::Send(const WindowEvent& event)
{
    if (handler_ == nullptr)
        return false;
    if (waiting_ && IsDroppedDuringWait(event.kind)) {
        ++droppedDuringWait;
        return false;
    }
    if (waiting_ && event.kind == WindowEventKind::Close) {
        // True counts as handled, so the sender does not go on to the default of destroying the
        // window.
        heldClose = true;
        return true;
    }
    if (event.kind == WindowEventKind::Size) {
        sizeWidth_ = event.x;
        sizeHeight_ = event.y;
    }
    return handler_->OnWindowEvent(event);
}

bool ScriptedWindowHost::Send(WindowEventKind kind, int32_t x, int32_t y, uint32_t flags)
{
    WindowEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.flags = flags;
    return Send(event);
}

bool ScriptedWindowHost::FireTimer(uint32_t id)
{
    auto it = timers.find(id);
    if (it == timers.end())
        return false;
    // The timer stays set afterwards and can fire again until KillTimer or Destroy.
    it->second.proc(GetHandle(), id);
    return true;
}

void ScriptedWindowHost::DuringWait()
{
    if (handler_ == nullptr)
        return;
    ++waitSlices;
    waiting_ = true;
    if (onWaitSlice)
        onWaitSlice();
    // Only what onWaitSlice sends is filtered. The callback may also destroy the window, which
    // PaintIfNeeded checks for.
    waiting_ = false;
    PaintIfNeeded();
}

void ScriptedWindowHost::PaintIfNeeded()
{
    if (handler_ == nullptr)
        return;
    RefreshOverlay(sizeWidth_, sizeHeight_);
    if (presenter.NeedsRepaint())
        Send(WindowEventKind::Paint);
}

}  // namespace platform
