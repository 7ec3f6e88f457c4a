#pragma once
// A window host without a desktop: the test sends the window events itself, fires the
// timers, and reads back what the window asked of its host (focus, capture, timers,
// titles). The picture goes to a memory presenter, the cursor to a recording cursor host.
// Long waits on the test's thread go through the host's wait pump, which calls the
// test's onWaitSlice at every slice; what the test sends from there is filtered as the
// desktop host filters it.

#include "platform/WindowHost.h"
#include "platform/headless/MemoryPresenter.h"
#include "platform/headless/RecordingCursorHost.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ScriptedWindowHost final : public WindowHost {
public:
    struct Timer {
        uint32_t milliseconds;
        TimerProc proc;
    };

    // The client size reported by Create (the rectangle's size when 0).
    explicit ScriptedWindowHost(int32_t clientWidth = 0, int32_t clientHeight = 0)
        : clientWidth_(clientWidth), clientHeight_(clientHeight)
    {
    }
    ~ScriptedWindowHost() override;

    bool Create(const WindowCreateParams& params, WindowHandler& handler) override;
    void Destroy() override;
    bool IsCreated() const override { return handler_ != nullptr; }
    bool Adopt(const WindowCreateParams& params, WindowHandler& handler) override;
    void ShowWindow(bool shown) override
    {
        if (handler_)
            visible = shown;
    }
    bool IsVisible() const override { return handler_ != nullptr && visible; }
    void SetWindowRect(const WindowRect& rectangle) override;
    void* GetHandle() const override { return handler_ ? const_cast<ScriptedWindowHost*>(this) : nullptr; }
    void SetTitle(const std::string& gbkTitle) override { title = gbkTitle; }
    Presenter* GetPresenter() override { return handler_ ? &presenter : nullptr; }
    CursorHost& GetCursorHost() override { return cursors; }
    uint32_t SetTimer(uint32_t id, uint32_t milliseconds, TimerProc proc) override;
    bool KillTimer(uint32_t id) override;
    void SetFocus() override { ++focusCalls; }
    void SetCapture() override
    {
        ++captureCalls;
        captured = true;
    }
    void ReleaseCapture() override
    {
        ++releaseCalls;
        captured = false;
    }
    bool HasCapture() const override { return captured; }
    // The window's client area starts at `clientOrigin` on the screen.
    void ScreenToClient(int32_t& x, int32_t& y) const override
    {
        x -= clientOriginX;
        y -= clientOriginY;
    }
    WindowRect GetUsableScreen() const override { return usableScreen; }
    int32_t GetCaptionHeight() const override { return captionHeight; }
    WindowRect GetWindowRect() const override { return handler_ ? rectangle : WindowRect{}; }
    // Minimising sends a 0 x 0 size; restoring sends the rectangle's size again.
    void Minimize() override;
    void Restore() override;
    void Raise() override
    {
        ++raiseCalls;
        foreground = true;
    }
    void Flash() override { ++flashCalls; }
    void SetDragArea(const WindowRect& area) override { dragArea = area; }
    bool IsForeground() const override { return foreground; }
    bool GetCursorClientPoint(int32_t& x, int32_t& y) const override
    {
        x = cursorX - clientOriginX;
        y = cursorY - clientOriginY;
        return true;
    }
    // What the handler answers for a maximised window (false: nothing).
    bool AskMaxSize(int32_t& width, int32_t& height) { return handler_ && handler_->OnGetMaxSize(width, height); }
    uint32_t GetQueueId() const override { return queue_ ? queue_->Id() : 0; }
    // Delivers a close request held during a wait (destroying the window when the handler
    // leaves it to the default), then what was posted to the window's queue; answers the
    // Quit code.
    int RunLoop() override;
    void Quit(int code) override { quitCode = code; }
    // Waits up to the timeout for a message posted to the window, then delivers it and
    // everything queued behind it; false when none came (or there is no window).
    bool DeliverNextPosted(std::chrono::milliseconds timeout);

    // Sends one event to the window; answers the handler's result (false without one).
    // Inside a wait slice mouse buttons, wheel and keys are dropped and a close request
    // is held for RunLoop.
    bool Send(const WindowEvent& event);
    bool Send(WindowEventKind kind, int32_t x = 0, int32_t y = 0, uint32_t flags = 0);
    // Runs the timer's callback once, as its expiry would; false when it is not set.
    bool FireTimer(uint32_t id);
    // Refreshes the overlay, then sends Paint when the presenter has marked rectangles.
    void PaintIfNeeded();
    // The current client size (the last Size event sent).
    int32_t ClientWidth() const { return sizeWidth_; }
    int32_t ClientHeight() const { return sizeHeight_; }

    // Called at every slice of a long wait on the test's thread, before the repaint.
    std::function<void()> onWaitSlice;
    int waitSlices = 0;
    int droppedDuringWait = 0;
    bool heldClose = false;

    MemoryPresenter presenter;
    RecordingCursorHost cursors;
    WindowCreateParams created;  // what the last Create was given
    std::string title;
    std::map<uint32_t, Timer> timers;
    std::vector<uint32_t> killedTimers;
    int focusCalls = 0;
    int captureCalls = 0;
    int releaseCalls = 0;
    bool captured = false;
    int32_t clientOriginX = 0;
    int32_t clientOriginY = 0;
    WindowRect usableScreen{0, 0, 1280, 1024};
    int32_t captionHeight = 24;
    int quitCode = 0;
    int raiseCalls = 0;
    int flashCalls = 0;
    bool foreground = true;
    bool minimized = false;
    WindowRect dragArea;
    int32_t cursorX = 0;  // the pointer on the screen
    int32_t cursorY = 0;
    int destroyed = 0;
    int createdWindows = 0;
    bool visible = false;
    WindowRect rectangle;  // of the last Create, Adopt or SetWindowRect

private:
    void DuringWait();

    WindowHandler* handler_ = nullptr;
    bool waiting_ = false;
    int32_t sizeWidth_ = 0;
    int32_t sizeHeight_ = 0;
    int32_t clientWidth_;
    int32_t clientHeight_;
    std::unique_ptr<ThreadQueue> queue_;  // open while the window exists
};

}  // namespace platform
