#pragma once
// The desktop window the engine lives in, and the GUI thread's event loop around it. The
// host turns the desktop's events into window events in the shapes the engine's input
// takes (client points, mouse key flags, virtual keys with repeat counts and key flags,
// GBK character bytes), runs its window timers on the GUI thread between events, shows
// the engine's picture through its presenter, and drains the GUI thread's queue: what
// other threads post to the window, copy-data records among them, reaches the handler on
// the GUI thread. While the window exists, long waits on the GUI thread go through the
// host's wait pump (platform/GuiWait.h): between the slices the window is drawn again
// with its overlay and follows size changes, a close request is kept for the loop, and
// mouse buttons, wheel and keys are dropped, since nothing can act on them during the
// wait; timers and posted messages wait for the loop. GUI thread only, apart from posts
// to the queue and Quit.

#include "platform/CursorHost.h"
#include "platform/Presenter.h"
#include "platform/ThreadQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Mouse key flags: the buttons and modifier keys held during a mouse event.
constexpr uint32_t MOUSE_FLAG_LBUTTON = 0x0001;
constexpr uint32_t MOUSE_FLAG_RBUTTON = 0x0002;
constexpr uint32_t MOUSE_FLAG_SHIFT = 0x0004;
constexpr uint32_t MOUSE_FLAG_CONTROL = 0x0008;
constexpr uint32_t MOUSE_FLAG_MBUTTON = 0x0010;

// Key flags of key and character events: the scan code in the low byte, then these.
constexpr uint32_t KEY_FLAG_EXTENDED = 0x0100;  // a key of the extended block (arrows, keypad Enter)
constexpr uint32_t KEY_FLAG_ALT = 0x2000;       // Alt held
constexpr uint32_t KEY_FLAG_REPEAT = 0x4000;    // the key was already down (auto-repeat)
constexpr uint32_t KEY_FLAG_RELEASE = 0x8000;   // a key release

// One notch of the mouse wheel.
constexpr int32_t kWheelStep = 120;

enum class WindowEventKind : uint32_t {
    Paint,             // the window must show its picture
    EraseBackground,   // before a paint; the engine never erases
    Size,              // width, height: the new client size (0 x 0 while minimised)
    WindowPosChanged,  // the window moved or changed its size
    Close,             // the user asks to close; default processing destroys the window
    Destroy,           // the window is going away; the loop ends after it
    SetCursor,         // the pointer moved over the window: set the cursor
    MouseMove,
    MouseWheel,  // x, y in screen coordinates; delta in kWheelStep units, positive away from the user
    LButtonDown,
    LButtonUp,
    LButtonDblClk,  // only for a window created with doubleClicks
    RButtonDown,
    RButtonUp,
    MButtonDown,
    MButtonUp,
    KeyDown,  // key: virtual key; repeat; flags: key flags
    KeyUp,
    Char,  // key: one byte of GBK text (a two-byte character comes as two events)
    KillFocus,
    CopyData,  // copyData: the record, valid for the call
};

// The message number of a copy-data record (a CopyData payload) on the window's queue.
constexpr uint32_t kCopyDataMessage = 0x004A;

// A copy-data record: a number the sender chooses and its bytes.
struct CopyData {
    uintptr_t number = 0;
    std::vector<uint8_t> bytes;
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Paint;
    int32_t x = 0;  // mouse: the point; Size: the width
    int32_t y = 0;  // Size: the height
    int32_t wheelDelta = 0;
    uint32_t key = 0;
    uint32_t repeat = 0;
    uint32_t flags = 0;  // mouse: MOUSE_FLAG_*; keys and characters: KEY_FLAG_* and the scan code
    const CopyData* copyData = nullptr;
};

// What the host calls on the GUI thread.
class WindowHandler {
public:
    virtual ~WindowHandler() = default;
    // True when the event was handled completely, so the host's default processing
    // (destroying the window on Close) does not follow.
    virtual bool OnWindowEvent(const WindowEvent& event) = 0;
    // A message posted to the window's queue (other than a copy-data record), in posting
    // order; its payload is freed after the call unless the handler takes it.
    virtual void OnPostedMessage(QueuedMessage& message) { (void)message; }
    // The size a maximised window takes; false leaves it to the desktop.
    virtual bool OnGetMaxSize(int32_t& width, int32_t& height)
    {
        (void)width;
        (void)height;
        return false;
    }
};

// A window timer's callback: the host's window handle and the timer id.
using TimerProc = void (*)(void* window, uint32_t timerId);

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

struct WindowCreateParams {
    std::string title;  // GBK
    WindowRect rectangle;  // the outer rectangle on the screen
    bool resizable = true;
    // Two quick presses of the left button give a LButtonDblClk event for the second.
    bool doubleClicks = false;
    bool borderless = false;  // no caption and no frame
    bool hidden = false;      // created without showing it
    uint32_t clearColour = 0;  // 0xRRGGBB where the picture does not reach yet
};

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // Creates the window and sends its first Size event; false when it cannot be made.
    // The handler must outlive the window.
    virtual bool Create(const WindowCreateParams& params, WindowHandler& handler) = 0;
    // Sends Destroy, then closes the window; nothing without a window.
    virtual void Destroy() = 0;
    virtual bool IsCreated() const = 0;
    // Takes the existing window over for another handler (the program's one window
    // passing from its start-up use to the main window): the window gets the params'
    // title, rectangle, frame and double clicks, is shown unless hidden, and the new
    // handler gets its first Size event. False without a window. The old handler hears
    // nothing more.
    virtual bool Adopt(const WindowCreateParams& params, WindowHandler& handler) = 0;
    // Shows or hides the window.
    virtual void ShowWindow(bool shown) = 0;
    virtual bool IsVisible() const = 0;
    // Moves and sizes the window to the outer rectangle on the screen.
    virtual void SetWindowRect(const WindowRect& rectangle) = 0;
    // The window's opaque handle (what the cursor host and the engine core take), or null.
    virtual void* GetHandle() const = 0;
    virtual void SetTitle(const std::string& gbkTitle) = 0;

    // The window's picture: valid while the window exists.
    virtual Presenter* GetPresenter() = 0;
    virtual CursorHost& GetCursorHost() = 0;

    // Starts or restarts timer `id`: `proc` runs on the GUI thread every `milliseconds`.
    // A late timer runs once and then keeps its period from that run; it never runs twice
    // to catch up. Answers `id` (nonzero) on success, 0 without a window.
    virtual uint32_t SetTimer(uint32_t id, uint32_t milliseconds, TimerProc proc) = 0;
    virtual bool KillTimer(uint32_t id) = 0;

    virtual void SetFocus() = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    // Screen point to client point, in place.
    virtual void ScreenToClient(int32_t& x, int32_t& y) const = 0;

    // The part of the screen that windows may take (without the desktop's panels).
    virtual WindowRect GetUsableScreen() const = 0;

    // ---- window controls (a host that cannot do one leaves it undone) ----
    // The outer rectangle on the screen; empty without a window.
    virtual WindowRect GetWindowRect() const { return {}; }
    virtual void Minimize() {}
    virtual void Restore() {}
    // Brings the window to the front and gives it the keyboard.
    virtual void Raise() {}
    // Asks the desktop to draw the user's attention to the window once.
    virtual void Flash() {}
    // True while the window has the keyboard focus of the desktop.
    virtual bool IsForeground() const { return true; }
    // The client rectangle by which the desktop itself drags the window, where a client
    // cannot place its own window (an empty one clears it).
    virtual void SetDragArea(const WindowRect& area) { (void)area; }
    // The pointer in client coordinates, also when it is outside the window; false
    // when the host cannot tell.
    virtual bool GetCursorClientPoint(int32_t& x, int32_t& y) const
    {
        (void)x;
        (void)y;
        return false;
    }
    // The height of a window's caption bar on this desktop.
    virtual int32_t GetCaptionHeight() const = 0;

    // The id of the GUI thread's queue (0 without a window). Any thread may post to it; a
    // kCopyDataMessage with a CopyData payload reaches the handler as a CopyData event.
    virtual uint32_t GetQueueId() const = 0;
    // Any thread: posts a copy-data record to the window's queue; false (the record
    // dropped) when there is no window.
    bool PostCopyData(CopyData record)
    {
        const uint32_t queue = GetQueueId();
        return queue != 0 && PostToQueue(queue, kCopyDataMessage, 0, 0, MakePayload(std::move(record)));
    }

    // What draws over the picture (a status bar): called on the GUI thread before every
    // paint and between the slices of a long wait, with the presenter and the client
    // size; it sets or clears the presenter's overlay. Empty removes it.
    using OverlaySource = std::function<void(Presenter& presenter, int32_t width, int32_t height)>;
    void SetOverlaySource(OverlaySource source) { overlaySource_ = std::move(source); }

    // Runs the GUI thread's loop until the window is destroyed or Quit is called: events,
    // timers, posted messages and repaints. Answers the Quit code (0 after a destroy).
    virtual int RunLoop() = 0;
    // Ends RunLoop after the current event; any thread.
    virtual void Quit(int code) = 0;

protected:
    void RefreshOverlay(int32_t width, int32_t height)
    {
        Presenter* presenter = GetPresenter();
        if (overlaySource_ && presenter)
            overlaySource_(*presenter, width, height);
    }

private:
    OverlaySource overlaySource_;
};

// Hands a message taken from a window's queue to its handler: a copy-data record as a
// CopyData event, anything else to OnPostedMessage.
void DeliverQueuedMessage(WindowHandler& handler, QueuedMessage& message);

// The desktop's window host, on SDL; the SDL video system starts with the first host.
std::unique_ptr<WindowHost> CreateDesktopWindowHost();

}  // namespace platform
