// The desktop window host: one SDL window, its presenter, and the GUI thread's loop that
// waits for SDL events no longer than the next timer is due.
#include "platform/WindowHost.h"

#include "platform/GuiWait.h"
#include "platform/TextCodec.h"
#include "platform/VirtualKeys.h"
#include "platform/media/SdlKeys.h"
#include "platform/media/SystemMedia.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Runs one SDL window and turns SDL's events into WindowEvents for a single WindowHandler. Create
// builds the window, presenter and posted-message queue; RunLoop then repeats four steps: take
// events, deliver posted messages, run due timers, paint. Handler calls and timer callbacks may
// destroy the window in mid-step, so code that goes on after them checks window_ or handler_
// again. Paint requests gather in needsPaint_ and the presenter's own flag, and during long waits
// DuringWait stands in for the loop.
constexpr int32_t kDefaultCaptionHeight = 24;
// The longest wait without a due timer: posted records and Quit wake the loop anyway.
constexpr int kIdleWaitMs = 100;
// Events taken in one turn before the timers get their go.
constexpr int kEventsPerTurn = 256;

// The handler is borrowed, not owned: it must outlive the window or be replaced through Adopt.
// Quit works through atomics and a pushed event, while the other members have no locking and
// belong to the GUI thread.
class SdlWindowHost final : public WindowHost {
public:
    SdlWindowHost()
    {
        // Windows' double-click box is four pixels wide; a first click on an inactive
        // window is a click too.
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // A failure here is remembered rather than reported: Create then returns false, and the
        // destructor does not shut down what never started.
        videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (videoReady_)
            wakeEvent_ = SDL_RegisterEvents(1);
    }

    ~SdlWindowHost() override
    {
        // The window must go while SDL's video part is still running.
        Destroy();
        if (videoReady_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Create(const WindowCreateParams& params, WindowHandler& handler) override
    {
        if (!videoReady_ || window_ != nullptr)
            return false;
        // An empty or inverted rectangle still gives a window of at least one pixel each way.
        const int width = std::max(1, params.rectangle.right - params.rectangle.left);
        const int height = std::max(1, params.rectangle.bottom - params.rectangle.top);
        Uint32 flags = params.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        if (params.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        if (params.borderless)
            flags |= SDL_WINDOW_BORDERLESS;
        window_ = SDL_CreateWindow(GbkToUtf8(params.title).c_str(), params.rectangle.left, params.rectangle.top,
                                   width, height, flags);
        if (window_ == nullptr)
            return false;
        presenter_ = CreateWindowPresenter(window_);
        // A window without a presenter is of no use to the loop, so it is taken down again and
        // Create can be retried.
        if (!presenter_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        presenter_->SetClearColour(params.clearColour);
        windowId_ = SDL_GetWindowID(window_);
        handler_ = &handler;
        queue_ = std::make_unique<ThreadQueue>();
        // The poster may still run this after the host is gone: it holds no pointer to it.
        queue_->SetWakeHandler([type = wakeEvent_] { PushWake(type); });
        // Long waits on this thread keep the window drawn.
        InstallGuiWaitHook([this] { DuringWait(); });
        doubleClicks_ = params.doubleClicks;
        // SDL sends SDL_TEXTINPUT, the source of HandleText, only while text input is on.
        SDL_StartTextInput();
        int w = 0;
        int h = 0;
        // The desktop may grant another size than asked, so the real one is read back. The handler
        // gets its first Size event here, before Create returns.
        SDL_GetWindowSize(window_, &w, &h);
        SendSize(w, h);
        needsPaint_ = true;
        return true;
    }

    // Takes the window down in a fixed order. The handler hears of it while window and presenter
    // still exist, so it can use them one last time; only then do timers, presenter and window go.
    void Destroy() override
    {
        if (window_ == nullptr || destroying_)
            return;
        // A handler that calls Destroy again from its Destroy event returns at the test above
        // instead of tearing down twice.
        destroying_ = true;
        // The hook captured this host and must not run during or after the teardown.
        InstallGuiWaitHook({});
        // Later posts fail; what is queued is freed.
        queue_->Close();
        Send(Event(WindowEventKind::Destroy));
        if (captured_)
            SDL_CaptureMouse(SDL_FALSE);
        captured_ = false;
        timers_.clear();
        // The presenter's renderer draws on the window, so it goes first.
        presenter_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        handler_ = nullptr;
        queue_.reset();
        destroying_ = false;
    }

    bool IsCreated() const override { return window_ != nullptr; }

    // Hands the existing window to another handler and restyles it. Presenter, queue and running
    // timers carry over, and the new handler at once learns the size through ReportPlacedSize. The
    // hidden flag only withholds the show call: a window already visible stays so.
    bool Adopt(const WindowCreateParams& params, WindowHandler& handler) override
    {
        if (window_ == nullptr || destroying_)
            return false;
        handler_ = &handler;
        doubleClicks_ = params.doubleClicks;
        SDL_SetWindowTitle(window_, GbkToUtf8(params.title).c_str());
        SDL_SetWindowBordered(window_, params.borderless ? SDL_FALSE : SDL_TRUE);
        SDL_SetWindowResizable(window_, params.resizable ? SDL_TRUE : SDL_FALSE);
        if (presenter_)
            presenter_->SetClearColour(params.clearColour);
        PlaceWindow(params.rectangle);
        if (!params.hidden)
            SDL_ShowWindow(window_);
        ReportPlacedSize();
        return true;
    }

    void ShowWindow(bool shown) override
    {
        if (window_ == nullptr || shown == IsVisible())
            return;
        if (shown)
            SDL_ShowWindow(window_);
        else
            SDL_HideWindow(window_);
        // Showing asks for a paint; hiding drops one still waiting.
        needsPaint_ = shown;
    }

    bool IsVisible() const override
    {
        return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    }

    void SetWindowRect(const WindowRect& rectangle) override
    {
        if (window_ == nullptr)
            return;
        PlaceWindow(rectangle);
        ReportPlacedSize();
    }
    void* GetHandle() const override { return window_; }

    void SetTitle(const std::string& gbkTitle) override
    {
        if (window_)
            SDL_SetWindowTitle(window_, GbkToUtf8(gbkTitle).c_str());
    }

    Presenter* GetPresenter() override { return presenter_.get(); }
    CursorHost& GetCursorHost() override { return SdlCursorHostInstance(); }

    // Starts a timer, or restarts the one with the same id: its interval, callback and due time
    // are replaced, so an id stands in the list once. Returns the id, or 0 without a window, id or
    // callback.
    uint32_t SetTimer(uint32_t id, uint32_t milliseconds, TimerProc proc) override
    {
        if (window_ == nullptr || id == 0 || proc == nullptr)
            return 0;
        const uint64_t due = SDL_GetTicks64() + milliseconds;
        for (Timer& timer : timers_)
            if (timer.id == id) {
                timer = Timer{id, milliseconds, proc, due};
                return id;
            }
        timers_.push_back(Timer{id, milliseconds, proc, due});
        return id;
    }

    bool KillTimer(uint32_t id) override
    {
        const auto before = timers_.size();
        std::erase_if(timers_, [id](const Timer& timer) { return timer.id == id; });
        // True only if a timer with this id was there.
        return timers_.size() != before;
    }

    void SetFocus() override
    {
        if (window_ && SDL_GetKeyboardFocus() != window_)
            SDL_SetWindowInputFocus(window_);
    }
    void SetCapture() override
    {
        if (window_ == nullptr)
            return;
        SDL_CaptureMouse(SDL_TRUE);  // not every video driver can; the flag stands anyway
        captured_ = true;
    }
    void ReleaseCapture() override
    {
        if (captured_)
            SDL_CaptureMouse(SDL_FALSE);
        captured_ = false;
    }
    bool HasCapture() const override { return captured_; }

    void ScreenToClient(int32_t& x, int32_t& y) const override
    {
        int left = 0;
        int top = 0;
        if (window_)
            SDL_GetWindowPosition(window_, &left, &top);
        // With the window at 100, 50 the screen point 130, 60 becomes 30, 10.
        x -= left;
        y -= top;
    }

    WindowRect GetUsableScreen() const override
    {
        SDL_Rect bounds{0, 0, 0, 0};
        // Without usable bounds for the first display, a 1024 x 768 screen at the origin is
        // assumed.
        if (!videoReady_ || SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
            return WindowRect{0, 0, 1024, 768};
        return WindowRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    }

    WindowRect GetWindowRect() const override
    {
        if (window_ == nullptr)
            return {};
        int left = 0;
        int top = 0;
        int w = 0;
        int h = 0;
        SDL_GetWindowPosition(window_, &left, &top);
        SDL_GetWindowSize(window_, &w, &h);
        // Right and bottom lie one past the last pixel, so right minus left is the width.
        return WindowRect{left, top, left + w, top + h};
    }

    void Minimize() override
    {
        if (window_)
            SDL_MinimizeWindow(window_);
    }
    void Restore() override
    {
        if (window_)
            SDL_RestoreWindow(window_);
    }
    void Raise() override
    {
        if (window_)
            SDL_RaiseWindow(window_);
    }
    void Flash() override
    {
        if (window_)
            SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
    }
    bool IsForeground() const override
    {
        return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    }
    void SetDragArea(const WindowRect& area) override
    {
        dragArea_ = area;
        if (window_ == nullptr)
            return;
        // Only where the client cannot move its own window does the desktop drag it.
        const char* driver = SDL_GetCurrentVideoDriver();
        const bool desktopDrags = driver != nullptr && std::strcmp(driver, "wayland") == 0;
        const bool empty = area.right <= area.left || area.bottom <= area.top;
        // SDL keeps this host as the callback's data and HitTest reads dragArea_ at each query. A
        // null callback takes the test off again.
        SDL_SetWindowHitTest(window_, desktopDrags && !empty ? &SdlWindowHost::HitTest : nullptr, this);
    }

    bool GetCursorClientPoint(int32_t& x, int32_t& y) const override
    {
        if (window_ == nullptr)
            return false;
        int px = 0;
        int py = 0;
        // SDL's window-relative position is used while the mouse is over this window. Otherwise
        // the screen position is converted, and the point may be negative or lie beyond the client
        // area.
        if (SDL_GetMouseFocus() == window_) {
            SDL_GetMouseState(&px, &py);
        } else {
            int left = 0;
            int top = 0;
            SDL_GetGlobalMouseState(&px, &py);
            SDL_GetWindowPosition(window_, &left, &top);
            px -= left;
            py -= top;
        }
        x = px;
        y = py;
        return true;
    }

    int32_t GetCaptionHeight() const override
    {
        int top = 0;
        // Borderless windows, and desktops that do not tell their border sizes, get the default
        // height.
        if (window_ && SDL_GetWindowBordersSize(window_, &top, nullptr, nullptr, nullptr) == 0 && top > 0)
            return top;
        return kDefaultCaptionHeight;
    }

    uint32_t GetQueueId() const override { return queue_ ? queue_->Id() : 0; }

    int RunLoop() override
    {
        quit_ = false;
        while (window_ != nullptr && !quit_) {
            SDL_Event event;
            // The wait ends with the first event; up to 255 more that are already queued follow
            // without waiting. The limit keeps a flood of mouse moves from starving timers and
            // painting.
            if (SDL_WaitEventTimeout(&event, WaitTime())) {
                Handle(event);
                for (int n = 1; n < kEventsPerTurn && window_ && SDL_PollEvent(&event); ++n)
                    Handle(event);
            }
            // Posted messages and timers come before painting, so the changes they make show in
            // the same turn.
            DeliverPosted();
            RunDueTimers();
            PaintIfNeeded();
        }
        // A loop that ended because the window was destroyed, with no Quit, returns 0.
        return quit_ ? quitCode_.load() : 0;
    }

    void Quit(int code) override
    {
        // The code is stored before the flag, so a loop that sees the flag also reads the matching
        // code. The wake event then cuts a running wait short.
        quitCode_ = code;
        quit_ = true;
        Wake();
    }

private:
    static SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* point, void* data)
    {
        const WindowRect& area = static_cast<SdlWindowHost*>(data)->dragArea_;
        // Left and top are inside, right and bottom outside, so neighbouring areas would not share
        // a pixel.
        const bool inside =
            point->x >= area.left && point->x < area.right && point->y >= area.top && point->y < area.bottom;
        return inside ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
    }

    struct Timer {
        uint32_t id;
        uint32_t interval;
        TimerProc proc;
        // In milliseconds on the SDL_GetTicks64 clock.
        uint64_t due;
    };

    // The size the desktop gave the placed window goes to the handler; a paint follows.
    void ReportPlacedSize()
    {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        SendSize(w, h);
        needsPaint_ = true;
    }

    void PlaceWindow(const WindowRect& rectangle)
    {
        SDL_SetWindowPosition(window_, rectangle.left, rectangle.top);
        SDL_SetWindowSize(window_, std::max(1, rectangle.right - rectangle.left),
                          std::max(1, rectangle.bottom - rectangle.top));
    }

    static WindowEvent Event(WindowEventKind kind)
    {
        WindowEvent event;
        event.kind = kind;
        return event;
    }

    // The handler's answer, or false when there is no handler; Close relies on that to destroy the
    // window.
    bool Send(const WindowEvent& event) { return handler_ ? handler_->OnWindowEvent(event) : false; }

    void SendSize(int width, int height)
    {
        // A Size event carries the width in x and the height in y, and WindowPosChanged follows
        // it.
        WindowEvent size = Event(WindowEventKind::Size);
        size.x = width;
        size.y = height;
        Send(size);
        Send(Event(WindowEventKind::WindowPosChanged));
    }

    static void PushWake(Uint32 type)
    {
        // This value means that SDL had no event number to give or video never started; the loop
        // then notices posts when its wait runs out, within kIdleWaitMs.
        if (type == static_cast<Uint32>(-1))
            return;
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    }
    void Wake() { PushWake(wakeEvent_); }

    // Milliseconds the loop may sleep: 0 with a paint pending, else the time to the nearest timer,
    // capped at kIdleWaitMs. Timers due in 40 and 250 give 40, an overdue one gives 0, and none
    // gives 100. The comparison before the subtraction keeps the unsigned difference from
    // wrapping.
    int WaitTime() const
    {
        if (needsPaint_ || (presenter_ && presenter_->NeedsRepaint()))
            return 0;
        const uint64_t now = SDL_GetTicks64();
        uint64_t wait = kIdleWaitMs;
        for (const Timer& timer : timers_)
            wait = std::min(wait, timer.due > now ? timer.due - now : 0);
        return static_cast<int>(wait);
    }

    void RunDueTimers()
    {
        // A callback may set or kill timers: walk a copy of the ids.
        std::vector<uint32_t> ids;
        for (const Timer& timer : timers_)
            ids.push_back(timer.id);
        for (uint32_t id : ids) {
            if (window_ == nullptr)
                return;
            // Each id is looked up afresh, as an earlier callback may have killed the timer or
            // moved the list. Timers with new ids set by a callback wait for the next turn.
            auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
            const uint64_t now = SDL_GetTicks64();
            if (it == timers_.end() || it->due > now)
                continue;
            // Late or not, one run; the next expiry counts from now.
            it->due = now + it->interval;
            it->proc(window_, id);
        }
    }

    void DeliverPosted()
    {
        if (!queue_)
            return;
        for (QueuedMessage& message : queue_->Drain()) {
            // A message may destroy the window, which clears the handler; the rest of the batch is
            // then not delivered.
            if (handler_ == nullptr)
                return;
            DeliverQueuedMessage(*handler_, message);
        }
    }

    // Between the slices of a long wait: follow exposes and size changes and draw the
    // window again with its overlay; drop mouse buttons, wheel and keys; leave the close
    // request, timers and posted messages for the loop.
    void DuringWait()
    {
        if (window_ == nullptr)
            return;
        SDL_PumpEvents();
        // The range covers key presses, releases and typed text. The next line takes mouse buttons
        // and wheel, while mouse moves stay queued for the loop.
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTEDITING_EXT);
        SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL);
        SDL_Event pending[64];
        // At most 64 window events are taken off the queue at once; more wait for the next slice.
        // A failure returns a negative count, and the loop is skipped.
        const int count = SDL_PeepEvents(pending, 64, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < count; ++i) {
            const SDL_WindowEvent& event = pending[i].window;
            if (event.windowID == windowId_ && event.event == SDL_WINDOWEVENT_EXPOSED) {
                needsPaint_ = true;
            } else if (event.windowID == windowId_ && event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SendSize(event.data1, event.data2);
                needsPaint_ = true;
            } else {
                // The batch was taken out beforehand, so events pushed back are not met again in
                // this pass.
                SDL_PushEvent(&pending[i]);  // the close request among them, for the loop
            }
            // The Size event may have led the handler to destroy the window.
            if (window_ == nullptr)
                return;
        }
        RefreshClientOverlay();
        if (needsPaint_ || (presenter_ && presenter_->NeedsRepaint())) {
            // Cleared before the handler paints, so a repaint it asks for meanwhile is kept for
            // the next round. Unlike the loop's paint, no EraseBackground is sent here.
            needsPaint_ = false;
            Send(Event(WindowEventKind::Paint));
        }
    }

    void RefreshClientOverlay()
    {
        if (window_ == nullptr)
            return;
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        RefreshOverlay(w, h);
    }

    void PaintIfNeeded()
    {
        // The overlay is refreshed before the test, since one set on the presenter marks it for
        // repaint and then shows in this same turn.
        RefreshClientOverlay();
        if (window_ == nullptr || !(needsPaint_ || (presenter_ && presenter_->NeedsRepaint())))
            return;
        needsPaint_ = false;
        Send(Event(WindowEventKind::EraseBackground));
        Send(Event(WindowEventKind::Paint));
    }

    // Combines the buttons tracked in buttons_ with the modifier keys as SDL reports them now.
    // Callers update buttons_ first.
    uint32_t MouseFlags() const
    {
        uint32_t flags = 0;
        if (buttons_ & SDL_BUTTON_LMASK)
            flags |= MOUSE_FLAG_LBUTTON;
        if (buttons_ & SDL_BUTTON_RMASK)
            flags |= MOUSE_FLAG_RBUTTON;
        if (buttons_ & SDL_BUTTON_MMASK)
            flags |= MOUSE_FLAG_MBUTTON;
        const SDL_Keymod mods = SDL_GetModState();
        if (mods & KMOD_SHIFT)
            flags |= MOUSE_FLAG_SHIFT;
        if (mods & KMOD_CTRL)
            flags |= MOUSE_FLAG_CONTROL;
        return flags;
    }

    void Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_QUIT:
            // Quitting takes the same path as the window's close button, so the handler can refuse
            // it too.
            Close();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId_)
                HandleWindowEvent(event.window);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID == windowId_)
                HandleMotion(event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID == windowId_)
                HandleButton(event.button);
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.windowID == windowId_)
                HandleWheel(event.wheel);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.windowID == windowId_)
                HandleKey(event.key);
            break;
        case SDL_TEXTINPUT:
            if (event.text.windowID == windowId_)
                HandleText(event.text.text);
            break;
        default:
            break;  // the wake-up event only ends the wait
        }
    }

    void Close()
    {
        // True from the handler means it dealt with the request and the window stays; false
        // destroys the window.
        if (window_ && !Send(Event(WindowEventKind::Close)))
            Destroy();
    }

    void HandleWindowEvent(const SDL_WindowEvent& event)
    {
        switch (event.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            needsPaint_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SendSize(event.data1, event.data2);
            needsPaint_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A minimized window is reported as 0 by 0, with no paint; the restore event brings
            // the real size.
            SendSize(0, 0);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            int w = 0;
            int h = 0;
            int32_t maxWidth = 0;
            int32_t maxHeight = 0;
            // A handler can cap the maximized size. The window then leaves the maximized state and
            // takes that size instead. A cap that is zero or negative in either direction is
            // ignored.
            if (event.event == SDL_WINDOWEVENT_MAXIMIZED && handler_ &&
                handler_->OnGetMaxSize(maxWidth, maxHeight) && maxWidth > 0 && maxHeight > 0) {
                SDL_RestoreWindow(window_);
                SDL_SetWindowSize(window_, maxWidth, maxHeight);
            }
            // The size is read back, as the desktop may not grant what was asked.
            SDL_GetWindowSize(window_, &w, &h);
            SendSize(w, h);
            needsPaint_ = true;
            break;
        }
        case SDL_WINDOWEVENT_MOVED:
            Send(Event(WindowEventKind::WindowPosChanged));
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Releases that happen in another window may not arrive here, so held buttons are
            // forgotten and the capture ends before the handler hears of the lost focus.
            buttons_ = 0;
            if (captured_)
                ReleaseCapture();
            Send(Event(WindowEventKind::KillFocus));
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Close();
            break;
        default:
            break;
        }
    }

    void HandleMotion(const SDL_MouseMotionEvent& motion)
    {
        buttons_ = motion.state;
        // While the mouse is captured the cursor stays as it is; otherwise the handler gets to set
        // it before each move.
        if (!captured_)
            Send(Event(WindowEventKind::SetCursor));
        WindowEvent event = Event(WindowEventKind::MouseMove);
        event.x = motion.x;
        event.y = motion.y;
        event.flags = MouseFlags();
        Send(event);
    }

    void HandleButton(const SDL_MouseButtonEvent& button)
    {
        const bool down = button.type == SDL_MOUSEBUTTONDOWN;
        const Uint32 mask = SDL_BUTTON(button.button);
        // The mask changes before MouseFlags reads it, so a press carries its own button's flag
        // and a release no longer does.
        if (down)
            buttons_ |= mask;
        else
            buttons_ &= ~mask;
        WindowEvent event;
        event.x = button.x;
        event.y = button.y;
        event.flags = MouseFlags();
        // Left clicks alternate: with counts 1, 2, 3, 4 in quick succession, presses 2 and 4
        // become double clicks in place of LButtonDown. Their releases are still plain LButtonUp
        // events.
        switch (button.button) {
        case SDL_BUTTON_LEFT:
            // The second press of a double click, for a window that asks for them.
            if (down && doubleClicks_ && button.clicks >= 2 && button.clicks % 2 == 0)
                event.kind = WindowEventKind::LButtonDblClk;
            else
                event.kind = down ? WindowEventKind::LButtonDown : WindowEventKind::LButtonUp;
            break;
        case SDL_BUTTON_RIGHT:
            event.kind = down ? WindowEventKind::RButtonDown : WindowEventKind::RButtonUp;
            break;
        case SDL_BUTTON_MIDDLE:
            event.kind = down ? WindowEventKind::MButtonDown : WindowEventKind::MButtonUp;
            break;
        default:
            // Side buttons have no event kind here; they change just the tracked mask.
            return;
        }
        Send(event);
    }

    void HandleWheel(const SDL_MouseWheelEvent& wheel)
    {
        int32_t notches = wheel.y;
        // A flipped wheel reports its direction reversed, so the sign is turned back.
        if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // Purely horizontal scrolling has no vertical notches and sends nothing.
        if (notches == 0)
            return;
        // The wheel's point is a screen point.
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(window_, &left, &top);
        WindowEvent event = Event(WindowEventKind::MouseWheel);
        // A cursor at 10, 20 in a window at 100, 50 gives 110, 70.
        event.x = wheel.mouseX + left;
        event.y = wheel.mouseY + top;
        event.wheelDelta = notches * kWheelStep;
        event.flags = MouseFlags();
        Send(event);
    }

    void HandleKey(const SDL_KeyboardEvent& key)
    {
        const bool down = key.type == SDL_KEYDOWN;
        const uint32_t virtualKey = VirtualKeyOf(key.keysym.sym, key.keysym.scancode);
        // A key without a virtual key code sends neither a key event nor a character.
        if (virtualKey == 0)
            return;
        uint32_t flags = KeyFlagsOf(key.keysym.scancode, key.keysym.mod);
        // A release carries the repeat flag too, as in Windows, where that bit tells that the key
        // was down before.
        if (!down)
            flags |= KEY_FLAG_RELEASE | KEY_FLAG_REPEAT;
        else if (key.repeat)
            flags |= KEY_FLAG_REPEAT;
        WindowEvent event = Event(down ? WindowEventKind::KeyDown : WindowEventKind::KeyUp);
        event.key = virtualKey;
        event.repeat = 1;
        event.flags = flags;
        Send(event);
        // Keys that type a control character, which the desktop's text input leaves out.
        if (down && window_) {
            // The character follows its KeyDown, the order Windows programs expect: Ctrl with C
            // sends KeyDown, then Char 3. The window is tested first, since the KeyDown may have
            // destroyed it.
            if (const uint8_t control = ControlCharacterOf(key.keysym.sym, key.keysym.mod)) {
                WindowEvent character = Event(WindowEventKind::Char);
                character.key = control;
                character.repeat = 1;
                character.flags = flags;
                Send(character);
            }
        }
    }

    void HandleText(const char* utf8)
    {
        // Each GBK byte becomes its own Char event, so a Chinese character arrives as two, lead
        // byte first. The UTF-8 bytes E4 B8 AD, for instance, become 0xD6 and then 0xD0.
        const std::string gbk = Utf8ToGbk(utf8);
        // Unsigned bytes keep values above 0x7F from turning into huge key codes.
        for (unsigned char byte : gbk) {
            if (window_ == nullptr)
                return;
            WindowEvent event = Event(WindowEventKind::Char);
            event.key = byte;
            event.repeat = 1;
            Send(event);
        }
    }

    bool videoReady_ = false;
    Uint32 wakeEvent_ = static_cast<Uint32>(-1);
    SDL_Window* window_ = nullptr;
    Uint32 windowId_ = 0;
    std::unique_ptr<Presenter> presenter_;
    WindowHandler* handler_ = nullptr;
    bool doubleClicks_ = false;
    // Set while Destroy runs; it blocks a nested Destroy and an Adopt.
    bool destroying_ = false;
    bool captured_ = false;
    // In client coordinates, compared directly with the point SDL hands to HitTest.
    WindowRect dragArea_;
    bool needsPaint_ = false;
    // An SDL button mask, taken whole from motion events and changed bit by bit on presses and
    // releases.
    Uint32 buttons_ = 0;
    std::vector<Timer> timers_;
    std::unique_ptr<ThreadQueue> queue_;  // open while the window exists
    std::atomic<bool> quit_{false};
    std::atomic<int> quitCode_{0};
};

}  // namespace

std::unique_ptr<WindowHost> CreateDesktopWindowHost()
{
    // The host is returned even if SDL video failed to start; its Create then reports false.
    return std::make_unique<SdlWindowHost>();
}

}  // namespace platform
