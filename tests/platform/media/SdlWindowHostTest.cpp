/*
 * Drives the desktop window host with SDL events pushed by hand and checks what reaches its
 * handler. Tests queue events, run the host's loop until a timer or the window's end stops it, and
 * then read what Recorder stored. The loop's return value tells how it ended: 7 from QuitNow, 3
 * from SleepInsideTheLoop, 0 when there is no window. Timer callbacks are plain functions, so they
 * find the host through g_quitHost, which must be set before the loop runs. The key translation
 * functions are tested directly, without a window.
 */
#include "platform/GuiWait.h"
#include "platform/VirtualKeys.h"
#include "platform/ThreadQueue.h"
#include "platform/WindowHost.h"
#include "platform/media/SdlKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using platform::WindowEvent;
using platform::WindowEventKind;

// Stores what the host reports, in order of arrival, and lets a test hook in through onEvent. A
// true result is given only for Close, and only while vetoClose is set; it makes the host keep its
// window.
struct Recorder : platform::WindowHandler {
    bool OnWindowEvent(const WindowEvent& event) override
    {
        events.push_back(event);
        // The event merely points at the data, so the value is copied while the call runs; tests
        // read copies afterwards.
        if (event.kind == WindowEventKind::CopyData && event.copyData)
            copies.push_back(*event.copyData);
        // The hook runs after the event is stored and on the thread that delivers it.
        if (onEvent)
            onEvent(event);
        return event.kind == WindowEventKind::Close ? vetoClose : false;
    }
    void OnPostedMessage(platform::QueuedMessage& message) override { posted.push_back(message.message); }

    // Without the repaints, which come whenever the picture needs them.
    std::vector<WindowEventKind> InputKinds() const
    {
        std::vector<WindowEventKind> kinds;
        for (const WindowEvent& e : events)
            if (e.kind != WindowEventKind::Paint && e.kind != WindowEventKind::EraseBackground)
                kinds.push_back(e.kind);
        return kinds;
    }
    std::vector<WindowEvent> Of(WindowEventKind kind) const
    {
        std::vector<WindowEvent> found;
        for (const WindowEvent& e : events)
            if (e.kind == kind)
                found.push_back(e);
        return found;
    }

    std::vector<WindowEvent> events;
    std::vector<platform::CopyData> copies;
    std::vector<uint32_t> posted;
    std::function<void(const WindowEvent&)> onEvent;
    bool vetoClose = false;
};

// The host that the timer callbacks act on. It must be the one whose loop is running.
platform::WindowHost* g_quitHost = nullptr;
void QuitNow(void*, uint32_t)
{
    // The 7 becomes RunLoop's result, so a test can tell a loop ended by this timer from one that
    // ended with its window, which returns 0.
    g_quitHost->Quit(7);
}

// Gives each test a created window of 320 x 200 with double clicks enabled. By the time a test
// body starts, recorder already holds the events of the creation; most tests clear them first.
class SdlWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        host = platform::CreateDesktopWindowHost();
        platform::WindowCreateParams params;
        params.title = "窗口";
        // The rectangle is given by its edges: 350 - 30 = 320 wide and 240 - 40 = 200 high.
        params.rectangle = {30, 40, 350, 240};
        params.doubleClicks = true;
        if (!host->Create(params, recorder))
            GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        window = static_cast<SDL_Window*>(host->GetHandle());
        g_quitHost = host.get();
    }
    void TearDown() override { host.reset(); }

    // Runs the loop over what is queued now; a timer due at once ends it.
    int RunQueued()
    {
        // Events must be pushed before this call. The timer is killed afterwards so that a later
        // loop, run without it, is not ended by it.
        host->SetTimer(99, 0, QuitNow);
        const int code = host->RunLoop();
        host->KillTimer(99);
        return code;
    }

    // SDL copies the event into its queue, so a local one will do. The result 1 means it was
    // queued; 0 would mean that an event filter dropped it. A failed assertion leaves only this
    // helper, not the calling test.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // The window ID ties the event to the host's window. clicks is SDL's count of presses in quick
    // succession; 2 marks the second press of a double click.
    SDL_Event Button(bool down, Uint8 button, Uint8 clicks, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // sym is the key's meaning in the layout, scancode its position on the keyboard; the host's
    // translation uses both. A nonzero repeat marks auto-repeat.
    SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = 0, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        return e;
    }
    // data1 and data2 carry the new width and height for a size change; the other changes pushed
    // here leave them 0. The SDL window itself is not altered by such an event.
    SDL_Event WindowChange(Uint8 change, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = change;
        e.window.data1 = data1;
        e.window.data2 = data2;
        return e;
    }

    // The host reports its destruction to the recorder, so the recorder must live longer. Members
    // are destroyed in reverse order, and TearDown releases the host before that anyway.
    Recorder recorder;
    std::unique_ptr<platform::WindowHost> host;
    SDL_Window* window = nullptr;
};

TEST_F(SdlWindowHostTest, CreateReportsTheSizeAndDestroyEndsEverything)
{
    ASSERT_FALSE(recorder.events.empty());
    // The size comes before anything else, so a handler can lay itself out before its first paint.
    EXPECT_EQ(recorder.events[0].kind, WindowEventKind::Size);
    EXPECT_EQ(recorder.events[0].x, 320);
    EXPECT_EQ(recorder.events[0].y, 200);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "\xE7\xAA\x97\xE5\x8F\xA3") << "the title in UTF-8";
    ASSERT_NE(host->GetPresenter(), nullptr);
    EXPECT_NE(host->GetQueueId(), 0u);
    EXPECT_TRUE(platform::HasGuiWaitHook());

    // After Destroy the host object stays usable but empty: the wait hook is gone, posts are
    // refused, and a timer gets id 0.
    host->Destroy();
    EXPECT_EQ(recorder.events.back().kind, WindowEventKind::Destroy);
    EXPECT_FALSE(host->IsCreated());
    EXPECT_EQ(host->GetPresenter(), nullptr);
    EXPECT_FALSE(platform::HasGuiWaitHook());
    EXPECT_FALSE(host->PostCopyData({1, {}}));
    EXPECT_EQ(host->SetTimer(5, 5, QuitNow), 0u);
    EXPECT_EQ(host->RunLoop(), 0) << "no window: the loop ends at once";
}

TEST_F(SdlWindowHostTest, MouseEventsCarryClientPointsAndKeyFlags)
{
    // The creation events have to go, because the checks below index events directly and not only
    // through InputKinds.
    recorder.events.clear();
    Push(Button(true, SDL_BUTTON_LEFT, 1, 10, 20));
    Push(Button(false, SDL_BUTTON_LEFT, 1, 10, 20));
    Push(Button(true, SDL_BUTTON_LEFT, 2, 11, 20));  // a double click's second press
    Push(Button(false, SDL_BUTTON_LEFT, 2, 11, 20));
    Push(Button(true, SDL_BUTTON_RIGHT, 1, 5, 6));
    Push(Button(true, SDL_BUTTON_MIDDLE, 1, 5, 6));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = 40;
    motion.motion.y = 50;
    motion.motion.state = SDL_BUTTON_RMASK | SDL_BUTTON_MMASK;
    Push(motion);
    EXPECT_EQ(RunQueued(), 7);

    using K = WindowEventKind;
    EXPECT_EQ(recorder.InputKinds(), (std::vector<K>{K::LButtonDown, K::LButtonUp, K::LButtonDblClk, K::LButtonUp,
                                               K::RButtonDown, K::MButtonDown, K::SetCursor, K::MouseMove}));
    EXPECT_EQ(recorder.events[0].x, 10);
    EXPECT_EQ(recorder.events[0].y, 20);
    EXPECT_EQ(recorder.events[0].flags, platform::MOUSE_FLAG_LBUTTON) << "the pressed button is held";
    EXPECT_EQ(recorder.events[1].flags, 0u);
    // An SDL button event names only its own button. The right button in these flags must come
    // from the host's memory of the earlier press, which had no release.
    EXPECT_EQ(recorder.events[5].flags, platform::MOUSE_FLAG_RBUTTON | platform::MOUSE_FLAG_MBUTTON);
    // Index 7 is the move itself; the SetCursor event sent ahead of it takes index 6.
    EXPECT_EQ(recorder.events[7].x, 40);
    EXPECT_EQ(recorder.events[7].flags, platform::MOUSE_FLAG_RBUTTON | platform::MOUSE_FLAG_MBUTTON);
}

TEST(SdlWindowHostClicks, WithoutDoubleClicksTheSecondPressIsAPress)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Recorder recorder;  // outlives the window, which reports its destruction
    auto host = platform::CreateDesktopWindowHost();
    if (!host->Create(platform::WindowCreateParams{"plain", {0, 0, 50, 50}, true, false}, recorder))
        GTEST_SKIP() << "no SDL video";
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(host->GetHandle()));
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    SDL_PushEvent(&e);
    g_quitHost = host.get();
    host->SetTimer(99, 0, QuitNow);
    host->RunLoop();
    // The click count of 2 is ignored for a window created without double clicks, and the press
    // arrives as an ordinary one.
    EXPECT_EQ(recorder.Of(WindowEventKind::LButtonDown).size(), 1u);
    EXPECT_TRUE(recorder.Of(WindowEventKind::LButtonDblClk).empty());
}

TEST_F(SdlWindowHostTest, TheWheelComesInNotchesOf120AtAScreenPoint)
{
    recorder.events.clear();
    int left = 0;
    int top = 0;
    // Wheel points are reported in screen coordinates, so the window's position is needed to work
    // out the expected values.
    SDL_GetWindowPosition(window, &left, &top);
    for (int notches : {1, -2, 0}) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(window);
        e.wheel.y = notches;
        e.wheel.mouseX = 12;
        e.wheel.mouseY = 34;
        Push(e);
    }
    SDL_Event flipped{};
    flipped.type = SDL_MOUSEWHEEL;
    flipped.wheel.windowID = SDL_GetWindowID(window);
    flipped.wheel.y = 1;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    Push(flipped);
    RunQueued();
    const auto wheels = recorder.Of(WindowEventKind::MouseWheel);
    ASSERT_EQ(wheels.size(), 3u) << "no event for a zero turn";
    // One notch is 120, so -2 notches give -240. The flipped event turns by 1 but counts the other
    // way: -120.
    EXPECT_EQ(wheels[0].wheelDelta, 120);
    EXPECT_EQ(wheels[1].wheelDelta, -240);
    EXPECT_EQ(wheels[2].wheelDelta, -120);
    int x = wheels[0].x;
    int y = wheels[0].y;
    EXPECT_EQ(x, 12 + left);
    EXPECT_EQ(y, 34 + top);
    // ScreenToClient changes both values in place and must lead back to the 12, 34 that was
    // pushed.
    host->ScreenToClient(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
}

TEST_F(SdlWindowHostTest, KeysBecomeVirtualKeysAndTextBecomesGbkBytes)
{
    recorder.events.clear();
    Push(Key(true, SDLK_a, SDL_SCANCODE_A));
    Push(Key(true, SDLK_a, SDL_SCANCODE_A, 0, 1));  // auto-repeat
    Push(Key(false, SDLK_a, SDL_SCANCODE_A));
    Push(Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN));
    Push(Key(true, SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL));
    Push(Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LALT));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(window);
    // The literal is split because a hex escape takes in as many hex digits as follow; an 'a'
    // directly after \xA0 would become part of it.
    std::strcpy(text.text.text, "\xE4\xBD\xA0" "a");  // a two-byte character, then 'a'
    Push(text);
    RunQueued();

    const auto downs = recorder.Of(WindowEventKind::KeyDown);
    // Five presses, the auto-repeat included. The text event adds none.
    ASSERT_EQ(downs.size(), 5u);
    EXPECT_EQ(downs[0].key, uint32_t('A'));
    EXPECT_EQ(downs[0].repeat, 1u);
    // The first press has a count of 1 but no repeat flag; only the second, auto-repeated one
    // carries the flag.
    EXPECT_EQ(downs[0].flags & platform::KEY_FLAG_REPEAT, 0u);
    EXPECT_NE(downs[1].flags & platform::KEY_FLAG_REPEAT, 0u);
    EXPECT_EQ(downs[2].key, platform::VKEY_RETURN);
    EXPECT_EQ(downs[3].key, uint32_t('C'));
    EXPECT_EQ(downs[4].key, platform::VKEY_LEFT);
    // The arrow keys count as extended keys, and Alt comes from the modifier pushed with the
    // event.
    EXPECT_NE(downs[4].flags & platform::KEY_FLAG_EXTENDED, 0u);
    EXPECT_NE(downs[4].flags & platform::KEY_FLAG_ALT, 0u);
    const auto ups = recorder.Of(WindowEventKind::KeyUp);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_NE(ups[0].flags & platform::KEY_FLAG_RELEASE, 0u);

    std::vector<uint32_t> characters;
    for (const WindowEvent& e : recorder.Of(WindowEventKind::Char))
        characters.push_back(e.key);
    // Enter and Ctrl+C type control characters; the text comes one GBK byte at a time.
    EXPECT_EQ(characters, (std::vector<uint32_t>{0x0D, 0x03, 0xC4, 0xE3, 'a'}));
}

TEST_F(SdlWindowHostTest, WindowChangesBecomeSizeFocusAndPaintEvents)
{
    recorder.events.clear();
    // The window is still 320 x 200, so the 500 x 300 expected below can only come from the
    // event's own data.
    Push(WindowChange(SDL_WINDOWEVENT_SIZE_CHANGED, 500, 300));
    Push(WindowChange(SDL_WINDOWEVENT_MINIMIZED));
    Push(WindowChange(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowChange(SDL_WINDOWEVENT_EXPOSED));
    RunQueued();
    const auto sizes = recorder.Of(WindowEventKind::Size);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].x, 500);
    EXPECT_EQ(sizes[0].y, 300);
    // Minimising is reported as a size of 0 x 0, not as an event kind of its own.
    EXPECT_EQ(sizes[1].x, 0) << "minimised";
    EXPECT_EQ(sizes[1].y, 0);
    EXPECT_EQ(recorder.Of(WindowEventKind::KillFocus).size(), 1u);
    ASSERT_EQ(recorder.Of(WindowEventKind::Paint).size(), 1u) << "one paint after the turn's events";
    EXPECT_EQ(recorder.events.back().kind, WindowEventKind::Paint);
}

TEST_F(SdlWindowHostTest, CloseDestroysTheWindowUnlessTheHandlerKeepsIt)
{
    // With the veto the window survives the close and the loop goes on until the timer ends it
    // with 7.
    recorder.vetoClose = true;
    Push(WindowChange(SDL_WINDOWEVENT_CLOSE));
    EXPECT_EQ(RunQueued(), 7);
    EXPECT_TRUE(host->IsCreated());
    recorder.vetoClose = false;
    Push(WindowChange(SDL_WINDOWEVENT_CLOSE));
    // RunLoop is called without a timer here: only the window's destruction can end it, hence the
    // 0.
    EXPECT_EQ(host->RunLoop(), 0) << "the loop ends with the window";
    EXPECT_FALSE(host->IsCreated());
    EXPECT_EQ(recorder.events.back().kind, WindowEventKind::Destroy);
}

TEST_F(SdlWindowHostTest, PostsFromOtherThreadsArriveOnTheLoopsThread)
{
    const std::thread::id loopThread = std::this_thread::get_id();
    std::thread::id seenOn;
    recorder.onEvent = [&](const WindowEvent& e) {
        if (e.kind == WindowEventKind::CopyData)
            seenOn = std::this_thread::get_id();
    };
    // The queue id is read on the loop's thread and handed over as a plain number, so the poster
    // needs no access to the host for PostToQueue.
    const uint32_t queue = host->GetQueueId();
    platform::WindowHost* shared = host.get();
    std::thread poster([shared, queue] {
        EXPECT_TRUE(shared->PostCopyData({0x11, {1, 2, 3}}));
        EXPECT_TRUE(platform::PostToQueue(queue, 0x7E9, 4, 5));
    });
    // Joining first makes sure that both posts are queued before the loop runs, so one RunQueued
    // is enough to deliver them.
    poster.join();
    RunQueued();
    ASSERT_EQ(recorder.copies.size(), 1u);
    EXPECT_EQ(recorder.copies[0].number, 0x11u);
    EXPECT_EQ(recorder.copies[0].bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(seenOn, loopThread);
    // A message from PostToQueue arrives through OnPostedMessage and not as a window event.
    EXPECT_EQ(recorder.posted, std::vector<uint32_t>{0x7E9});
}

// True exactly while GuiSleep runs below, so that an event hook can tell what was delivered during
// the wait.
bool g_waiting = false;
// Called from a timer, so the wait happens inside a running loop. Quit with 3 then ends that loop
// and shows that the wait did return, as QuitNow would give 7.
void SleepInsideTheLoop(void*, uint32_t)
{
    g_waiting = true;
    platform::GuiSleep(std::chrono::milliseconds(120));
    g_waiting = false;
    g_quitHost->Quit(3);
}

TEST_F(SdlWindowHostTest, ALongWaitRepaintsButDeliversNoInput)
{
    recorder.events.clear();
    std::vector<WindowEventKind> duringWait;
    // The hook stays set after the test's body has ended, so it touches the local vector only
    // while g_waiting is true.
    recorder.onEvent = [&](const WindowEvent& e) {
        if (g_waiting)
            duringWait.push_back(e.kind);
    };
    // The timer sleeps; the press and the exposure are queued meanwhile.
    host->SetTimer(42, 0, [](void*, uint32_t) {
        // The lambda captures nothing, as a timer callback must convert to a plain function
        // pointer; the window is reached through g_quitHost.
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(g_quitHost->GetHandle()));
        press.button.button = SDL_BUTTON_LEFT;
        press.button.clicks = 1;
        SDL_PushEvent(&press);
        SDL_Event exposed{};
        exposed.type = SDL_WINDOWEVENT;
        exposed.window.windowID = press.button.windowID;
        exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&exposed);
        // A timer with interval 0 is due again at once, so it is removed before the sleep to run
        // its body only once.
        g_quitHost->KillTimer(42);
        SleepInsideTheLoop(nullptr, 0);
    });
    EXPECT_EQ(host->RunLoop(), 3);
    // Without this check the loop below would pass even if nothing had been repainted.
    EXPECT_FALSE(duringWait.empty());
    for (WindowEventKind kind : duringWait)
        EXPECT_EQ(kind, WindowEventKind::Paint) << "only repaints during the wait";
    // Nothing could act on the press during the wait: it is dropped, not kept for later.
    RunQueued();
    EXPECT_EQ(recorder.Of(WindowEventKind::LButtonDown).size(), 0u);
}

TEST_F(SdlWindowHostTest, ACloseDuringAWaitComesAfterItAndTheOverlayIsShown)
{
    int overlays = 0;
    // The host calls the source with its presenter and the client size. The source hands over a 4
    // x 2 overlay, whose pixel vector must hold 4 x 2 = 8 values.
    host->SetOverlaySource([&](platform::Presenter& presenter, int32_t w, int32_t h) {
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 200);
        platform::PresentOverlay overlay;
        overlay.width = 4;
        overlay.height = 2;
        overlay.pixels.assign(8, 0xFF00FF00u);
        EXPECT_TRUE(presenter.SetOverlay(&overlay));
        ++overlays;
    });
    // The close is vetoed so that the window and its presenter are still there for the checks
    // after the loop.
    recorder.vetoClose = true;
    recorder.events.clear();
    std::vector<WindowEventKind> duringWait;
    recorder.onEvent = [&](const WindowEvent& e) {
        if (g_waiting)
            duringWait.push_back(e.kind);
    };
    host->SetTimer(43, 0, [](void*, uint32_t) {
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(g_quitHost->GetHandle()));
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&close);
        g_quitHost->KillTimer(43);
        SleepInsideTheLoop(nullptr, 0);
    });
    EXPECT_EQ(host->RunLoop(), 3);
    EXPECT_GT(overlays, 0);
    EXPECT_TRUE(host->GetPresenter()->HasOverlay());
    for (WindowEventKind kind : duringWait)
        EXPECT_NE(kind, WindowEventKind::Close);
    RunQueued();
    // The count covers both runs of the loop: unlike a mouse press, a close that comes during a
    // wait is kept, and it is delivered once.
    EXPECT_EQ(recorder.Of(WindowEventKind::Close).size(), 1u);
    // The source refers to the local counter, so it is taken off before the counter goes out of
    // scope.
    host->SetOverlaySource({});
}

// Checks the translation tables without a window. The result depends on the key code, except on
// the number pad, where the scancode decides: SDLK_HOME at the position of KP_7 still gives
// NUMPAD0 + 7. Left and right modifiers share one virtual key, the function keys run on from
// VKEY_F1, and 0 means that a key has no virtual key.
TEST(SdlKeys, VirtualKeysOfSdlKeys)
{
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        uint32_t virtualKey;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_9, SDL_SCANCODE_9, '9'},
        {SDLK_F1, SDL_SCANCODE_F1, platform::VKEY_F1},
        {SDLK_F12, SDL_SCANCODE_F12, platform::VKEY_F1 + 11},
        {SDLK_F13, SDL_SCANCODE_F13, platform::VKEY_F1 + 12},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, platform::VKEY_ESCAPE},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, platform::VKEY_BACK},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, platform::VKEY_DELETE},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, platform::VKEY_NEXT},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, platform::VKEY_SHIFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, platform::VKEY_CONTROL},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, platform::VKEY_OEM_1},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, platform::VKEY_OEM_7},
        // The keypad by position, whatever Num Lock made of its code.
        {SDLK_KP_7, SDL_SCANCODE_KP_7, platform::VKEY_NUMPAD0 + 7},
        {SDLK_HOME, SDL_SCANCODE_KP_7, platform::VKEY_NUMPAD0 + 7},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, platform::VKEY_RETURN},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::VirtualKeyOf(c.key, c.scancode), c.virtualKey) << SDL_GetKeyName(c.key);

    EXPECT_EQ(platform::ControlCharacterOf(SDLK_TAB, 0), 0x09);
    EXPECT_EQ(platform::ControlCharacterOf(SDLK_ESCAPE, 0), 0x1B);
    // Ctrl with a letter gives the letter's place in the alphabet: Z is 26 and, in the key test
    // above, C is 3. With Alt held, Enter gives no character.
    EXPECT_EQ(platform::ControlCharacterOf(SDLK_z, KMOD_RCTRL), 26);
    EXPECT_EQ(platform::ControlCharacterOf(SDLK_z, 0), 0) << "typed by the text input";
    EXPECT_EQ(platform::ControlCharacterOf(SDLK_RETURN, KMOD_LALT), 0);
    // With no modifiers the flags are just the scancode.
    EXPECT_EQ(platform::KeyFlagsOf(SDL_SCANCODE_A, 0), uint32_t(SDL_SCANCODE_A));
}

}  // namespace

namespace {

// Counts how often its content is freed. Declaring the move constructor rules out copies, and a
// moved-from object holds null and counts nothing, so however often the value is moved, the count
// rises by one when the last holder is destroyed.
struct Counted {
    explicit Counted(int* freed) : freed_(freed) {}
    Counted(Counted&& other) noexcept : freed_(std::exchange(other.freed_, nullptr)) {}
    ~Counted()
    {
        if (freed_)
            ++*freed_;
    }
    int* freed_;
};

// Answers the maximised size with fixed numbers, smaller than the window's earlier size, so that
// the test can tell them from anything it set itself.
struct MaxSizeRecorder : Recorder {
    bool OnGetMaxSize(int32_t& width, int32_t& height) override
    {
        width = 260;
        height = 150;
        return true;
    }
};

}  // namespace

TEST(SdlWindowHostControls, PlaceMeasureMaximiseAndPostsAfterTheWindowIsGone)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::unique_ptr<platform::WindowHost> host = platform::CreateDesktopWindowHost();
    MaxSizeRecorder recorder;
    platform::WindowCreateParams params;
    // The usable screen can be asked for before there is a window, and here it becomes the
    // window's rectangle.
    params.rectangle = host->GetUsableScreen();
    params.borderless = true;
    if (!host->Create(params, recorder))
        GTEST_SKIP() << "no SDL video";
    auto* window = static_cast<SDL_Window*>(host->GetHandle());
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u);
    const platform::WindowRect work = host->GetUsableScreen();
    platform::WindowRect rect = host->GetWindowRect();
    // Without borders the window must cover the work area exactly. Only width and height are
    // compared, not the position.
    EXPECT_EQ(rect.right - rect.left, work.right - work.left);
    EXPECT_EQ(rect.bottom - rect.top, work.bottom - work.top);

    host->SetWindowRect({10, 20, 410, 320});
    rect = host->GetWindowRect();
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    int32_t x = -1;
    int32_t y = -1;
    // The point itself depends on where the cursor is, so only success is checked. Raise and Flash
    // below merely have to return.
    EXPECT_TRUE(host->GetCursorClientPoint(x, y));
    host->Raise();
    host->Flash();

    // A maximised window takes the size its handler answers.
    SDL_Event maximised{};
    maximised.type = SDL_WINDOWEVENT;
    maximised.window.windowID = SDL_GetWindowID(window);
    maximised.window.event = SDL_WINDOWEVENT_MAXIMIZED;
    ASSERT_EQ(SDL_PushEvent(&maximised), 1);
    g_quitHost = host.get();
    host->SetTimer(99, 0, QuitNow);
    host->RunLoop();
    // The maximise event was only pushed, so the 260 x 150 must have been set by the host after it
    // asked the handler.
    rect = host->GetWindowRect();
    EXPECT_EQ(rect.right - rect.left, 260);
    EXPECT_EQ(rect.bottom - rect.top, 150);

    // The id is saved first, since the point is to post to a queue whose window is gone.
    const uint32_t queue = host->GetQueueId();
    // The window is destroyed here by hand while recorder still lives: recorder is declared after
    // host and so would be destroyed before it.
    host->Destroy();
    EXPECT_EQ(host->GetWindowRect(), platform::WindowRect{});
    int freed = 0;
    // PostToQueue takes over the payload even when it refuses the message, so the content must be
    // freed exactly once and not left to the caller.
    EXPECT_FALSE(platform::PostToQueue(queue, 0x8617, 0, 0, platform::MakePayload(Counted(&freed))));
    EXPECT_EQ(freed, 1);
}
