/*
 * Drives an engine window against a scripted host and checks what comes out at the far end:
 * layouts, input state, focus and capture calls, timers and presented pixels. Most tests go
 * through a fixture that creates the window, starts the engine with a recording root object and
 * then feeds events by hand. The order matters: the window has to exist before the engine starts,
 * and the modules can be looked up once it has started. Time moves when a test advances the fake
 * clock, so frames don't depend on real waiting. The last test runs the same path on a desktop
 * host with a real message loop and reads the window's pixels back.
 */
#include "engine/host/CCorvaneWnd.h"

#include "engine/objects/CanvasObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/paint/GdiPaintModule.h"
#include "engine/sound/MusicModule.h"
#include "platform/headless/FakeClock.h"
#include "platform/headless/ScriptedWindowHost.h"
#include "platform/media/SystemMedia.h"
#include "tests/support/HeadlessBackends.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::WindowEventKind;

// A root that records its hooks and, when asked, fills the view with one colour.
class ProbeRoot : public AreaObject {
public:
    // With no fill colour set, no canvas is made and the pointer stays null. A caller that wants
    // pixels therefore sets the colour before handing the root to the engine, because this hook
    // runs during the start.
    int OnCreate() override
    {
        ++creations;
        if (fillColour) {
            canvas = CreateCanvas(40, 30, *fillColour);
            canvas->Clear();
            // The position is the canvas's centre, not its corner. A 40 x 30 canvas at (20, 15)
            // spans x 0 to 39 and y 0 to 29, which is why the pixel tests probe (39, 29) as inside
            // and (41, 31) as outside.
            canvas->SetPosition(20, 15);
            canvas->Show();
            canvas->Invalidate();
        }
        return 0;
    }
    int Layout() override
    {
        layouts.push_back({GetScreenWidth(), GetScreenHeight()});
        return 1;
    }
    void OnCopyData(const CopyDataRecord& record) override
    {
        const auto* bytes = static_cast<const char*>(record.data);
        // The string is built from pointer and length, so zero bytes inside the record are kept
        // instead of ending the text.
        copies.push_back({record.number, std::string(bytes, record.length)});
    }

    struct Size {
        int width;
        int height;
        friend bool operator==(const Size&, const Size&) = default;
    };
    int creations = 0;
    std::vector<Size> layouts;
    std::vector<std::pair<uintptr_t, std::string>> copies;
    std::optional<uint32_t> fillColour;
    CanvasObject* canvas = nullptr;
};

class CCorvaneWndTest : public ::testing::Test {
protected:
    CCorvaneWndTest() : host(801, 601), window(host, testing_support::HeadlessBackends(&clock)) {}

    // The rectangle has the same 801 x 601 size as the scripted host. Both sides are odd, so the
    // tests also see how halves are rounded.
    bool Create() { return window.CreateEngineWindow("测试", ENGINE_WS_THICKFRAME, 0, {0, 0, 801, 601}, nullptr) != 0; }

    // Creates the window and starts the engine with a probe root.
    ProbeRoot* Start(std::optional<uint32_t> fill = std::nullopt)
    {
        // EXPECT is used here because the ASSERT macros return without a value and can't be used
        // in a function that returns a pointer. A failed start is reported, but the test goes on.
        EXPECT_TRUE(Create());
        auto owned = std::make_unique<ProbeRoot>();
        owned->fillColour = fill;
        // The raw pointer is taken before the move, since the unique_ptr is null afterwards. The
        // engine window takes over ownership, so the pointer must not be used once the window has
        // let go of its root.
        ProbeRoot* root = owned.get();
        EXPECT_NE(window.StartEngine(std::move(owned), nullptr), 0u);
        return root;
    }

    // One timer expiry, 20 ms after the previous one.
    void Frame()
    {
        // The clock moves before the timer fires, so the frame sees the new time. The step of 20
        // ms is longer than the engine's 5 ms timer period.
        clock.AdvanceMilliseconds(20);
        host.FireTimer(window.GetEngineTimerId());
    }

    // The cast gives null both when the module isn't loaded and when it has another type, so
    // callers need a started engine before they dereference the result.
    InputModule* Input() { return dynamic_cast<InputModule*>(window.GetCore().FindModule(CORVANE_MODULE_INPUT)); }
    ObjectModule* Objects()
    {
        return dynamic_cast<ObjectModule*>(window.GetCore().FindModule(CORVANE_MODULE_OBJECT));
    }
    GdiPaintModule* Paint()
    {
        return dynamic_cast<GdiPaintModule*>(window.GetCore().FindModule(CORVANE_MODULE_PAINT));
    }

    // Declaration order matters: the window is built with a reference to the host and a pointer to
    // the clock. Members are destroyed in reverse, so the window goes first while both still
    // exist.
    platform::FakeClock clock{5000000};
    platform::ScriptedWindowHost host;
    CCorvaneWnd window;
};

TEST_F(CCorvaneWndTest, CreateTakesTheFirstSizeAndTheMinimalWindowClass)
{
    EXPECT_EQ(window.GetClientWidth(), 0);
    ASSERT_TRUE(Create());
    EXPECT_EQ(window.GetClientWidth(), 801);
    EXPECT_EQ(window.GetClientHeight(), 601);
    EXPECT_EQ(host.title, "测试");
    EXPECT_TRUE(host.created.resizable);
    EXPECT_FALSE(host.created.doubleClicks) << "the base class registers no double clicks";
    EXPECT_EQ(CCorvaneWnd::FromHandle(host.GetHandle()), &window);
    EXPECT_EQ(window.CreateEngineWindow("again", 0, 0, {0, 0, 10, 10}, nullptr), 0) << "one window per host";
}

TEST(CCorvaneWndAlone, NoChildWindows)
{
    platform::ScriptedWindowHost host;
    CCorvaneWnd window(host);
    int parent = 0;
    // Any non-null parent is refused, so the address of a plain int is enough here. The refusal
    // comes before the host creates anything.
    EXPECT_EQ(window.CreateEngineWindow("child", 0, 0, {0, 0, 10, 10}, &parent), 0);
    EXPECT_FALSE(host.IsCreated());
}

// The program's start-up window, which no engine window lives in.
struct StartUpWindow final : platform::WindowHandler {
    bool OnWindowEvent(const platform::WindowEvent& event) override
    {
        ++events;
        (void)event;
        return true;
    }
    // Counts each event delivered to this handler, so a test can tell whether the host still sends
    // events here after a takeover.
    int events = 0;
};

TEST(CCorvaneWndAlone, TakesOverAWindowThatNoEngineWindowLivesIn)
{
    platform::ScriptedWindowHost host;
    StartUpWindow startUp;
    platform::WindowCreateParams small;
    // A 310 x 68 rectangle, hidden and without a border. It differs from the engine window's 1280
    // x 994 in place, size and visibility, so a takeover that skipped the move or the show would
    // be noticed.
    small.rectangle = {485, 478, 795, 546};
    small.borderless = true;
    small.hidden = true;
    ASSERT_TRUE(host.Create(small, startUp));
    void* const handle = host.GetHandle();
    // Taken after creation, because creating the window may itself send events. Only what arrives
    // from here on counts against the takeover.
    const int startUpEvents = startUp.events;

    CCorvaneWnd window(host);
    ASSERT_NE(window.CreateEngineWindow("main", 0, 0, {0, 0, 1280, 994}, nullptr), 0);
    EXPECT_EQ(host.createdWindows, 1) << "the same window";
    EXPECT_EQ(host.GetHandle(), handle);
    EXPECT_EQ(host.rectangle, (platform::WindowRect{0, 0, 1280, 994}));
    EXPECT_TRUE(host.IsVisible());
    EXPECT_EQ(window.GetClientWidth(), 1280);
    EXPECT_EQ(window.GetClientHeight(), 994);
    EXPECT_EQ(CCorvaneWnd::FromHandle(handle), &window);
    host.Send(platform::WindowEventKind::MouseMove, 1, 1);
    EXPECT_EQ(startUp.events, startUpEvents) << "the start-up handler hears nothing more";

    CCorvaneWnd second(host);
    EXPECT_EQ(second.CreateEngineWindow("second", 0, 0, {0, 0, 10, 10}, nullptr), 0) << "an engine window lives there";
    // The host window is destroyed while its handler still exists. At the end of the scope the
    // locals go in reverse order, which would remove the engine window before the host.
    host.Destroy();
}

TEST_F(CCorvaneWndTest, StartLoadsTheFiveModulesWithTheirFlagsAndAttachesTheRoot)
{
    // Read before the start, which takes this id and moves the counter on. The counter is shared
    // by all engine windows in the process, so an absolute value would depend on which tests ran
    // earlier.
    const uint32_t expectedTimer = CCorvaneWnd::PeekNextTimerId();
    ProbeRoot* root = Start();
    struct Expected {
        uint32_t id;
        int trapped;
    };
    for (const Expected& e : {Expected{CORVANE_MODULE_RESOURCE, 1}, Expected{CORVANE_MODULE_OBJECT, 0},
                              Expected{CORVANE_MODULE_PAINT, 1}, Expected{CORVANE_MODULE_MUSIC, 0},
                              Expected{CORVANE_MODULE_INPUT, 1}}) {
        EngineModule* module = window.GetCore().FindModule(e.id);
        ASSERT_NE(module, nullptr) << e.id;
        EXPECT_TRUE(module->IsActive()) << e.id;
        EXPECT_EQ(module->IsFaultTrapped(), e.trapped) << e.id;
    }
    EXPECT_EQ(window.GetCore().GetHostWindow(), host.GetHandle());
    EXPECT_EQ(window.GetRootObject(), root);
    EXPECT_EQ(root->creations, 1);
    ASSERT_EQ(root->layouts.size(), 1u) << "laid out once after it was added";
    EXPECT_EQ(root->layouts[0], (ProbeRoot::Size{801, 601}));
    // Odd sizes: integer halves toward zero.
    EXPECT_EQ(Objects()->GetViewCentre().x, 400);
    EXPECT_EQ(Objects()->GetViewCentre().y, 300);
    EXPECT_EQ(Objects()->GetViewRect().right - Objects()->GetViewRect().left, 801);
    EXPECT_EQ(Paint()->GetWidth(), 801);
    EXPECT_EQ(Paint()->GetHeight(), 601);

    EXPECT_EQ(window.GetEngineTimerId(), expectedTimer);
    ASSERT_EQ(host.timers.count(expectedTimer), 1u);
    EXPECT_EQ(host.timers[expectedTimer].milliseconds, 5u);
    // Zero means that the start was refused. The second root is owned by the call, so it needs no
    // clean-up here.
    EXPECT_EQ(window.StartEngine(std::make_unique<ProbeRoot>(), nullptr), 0u) << "the engine runs already";
}

TEST(CCorvaneWndAlone, EveryEngineWindowTakesTheNextTimerId)
{
    EXPECT_EQ(kFirstEngineTimerId, 19840323u);
    platform::ScriptedWindowHost hostA(10, 10);
    platform::ScriptedWindowHost hostB(10, 10);
    CCorvaneWnd a(hostA);
    CCorvaneWnd b(hostB);
    ASSERT_TRUE(a.CreateEngineWindow("a", 0, 0, {}, nullptr));
    ASSERT_TRUE(b.CreateEngineWindow("b", 0, 0, {}, nullptr));
    // Ids are compared relative to this value, because earlier tests in the same process may
    // already have used some. Creating the two windows takes no id; starting their engines does.
    const uint32_t first = CCorvaneWnd::PeekNextTimerId();
    EXPECT_EQ(a.StartEngine(std::make_unique<AreaObject>(), nullptr), first);
    EXPECT_EQ(b.StartEngine(std::make_unique<AreaObject>(), nullptr), first + 1);
    EXPECT_EQ(CCorvaneWnd::PeekNextTimerId(), first + 2);
}

TEST_F(CCorvaneWndTest, StartNeedsARootAndAWindow)
{
    EXPECT_EQ(window.StartEngine(std::make_unique<ProbeRoot>(), nullptr), 0u) << "no window yet";
    ASSERT_TRUE(Create());
    EXPECT_EQ(window.StartEngine(nullptr, nullptr), 0u);
    // A refused start leaves no trace: no object module is loaded and no timer is set.
    EXPECT_EQ(window.GetCore().FindModule(CORVANE_MODULE_OBJECT), nullptr);
    EXPECT_TRUE(host.timers.empty());
}

TEST_F(CCorvaneWndTest, AGivenResourceModuleIsUsed)
{
    ASSERT_TRUE(Create());
    auto resources = std::make_unique<ResourceModule>();
    // Kept to compare identity later: the lookup must return this very object, not a second
    // resource module made by the engine.
    ResourceModule* given = resources.get();
    ASSERT_NE(window.StartEngine(std::make_unique<ProbeRoot>(), std::move(resources)), 0u);
    EXPECT_EQ(window.GetCore().FindModule(CORVANE_MODULE_RESOURCE), given);
}

TEST_F(CCorvaneWndTest, SizeEventsRelayoutOnlyForANewNonzeroSize)
{
    ProbeRoot* root = Start();
    struct Case {
        int width;
        int height;
        bool relayout;
        ProbeRoot::Size stored;
    };
    // The rows run in order on one window and each builds on the size stored by the row before.
    // After 640 x 480, for example, the event 640 x 0 must leave 640 x 480 in place.
    const Case cases[] = {
        {801, 601, false, {801, 601}},  // the stored size
        {0, 601, false, {801, 601}},    // minimised: a zero side
        {0, 0, false, {801, 601}},
        {640, 480, true, {640, 480}},
        {640, 0, false, {640, 480}},
        {641, 481, true, {641, 481}},
    };
    for (const Case& c : cases) {
        const size_t before = root->layouts.size();
        host.Send(WindowEventKind::Size, c.width, c.height);
        EXPECT_EQ(root->layouts.size() - before, c.relayout ? 1u : 0u) << c.width << "x" << c.height;
        EXPECT_EQ(window.GetClientWidth(), c.stored.width);
        EXPECT_EQ(window.GetClientHeight(), c.stored.height);
        // The back buffer keeps the stored size, also while minimised.
        EXPECT_EQ(Paint()->GetWidth(), c.stored.width);
        EXPECT_EQ(Paint()->GetHeight(), c.stored.height);
        EXPECT_EQ(host.presenter.GetWidth(), c.stored.width);
    }
    EXPECT_EQ(root->layouts.back(), (ProbeRoot::Size{641, 481}));
    // Integer halves again: 641 / 2 is 320 and 481 / 2 is 240.
    EXPECT_EQ(Objects()->GetViewCentre().x, 320);
    EXPECT_EQ(Objects()->GetViewCentre().y, 240);
}

TEST_F(CCorvaneWndTest, ASceneReachesThePresenterThroughTimerAndPaint)
{
    Start(0x0000FF);  // red
    // The timer expiry only marks rectangles as needing repaint. The pixels reach the presenter in
    // the paint step that follows, so both steps are needed, in this order.
    Frame();
    ASSERT_TRUE(host.presenter.NeedsRepaint()) << "the frame invalidated its rectangles";
    host.PaintIfNeeded();
    EXPECT_EQ(host.presenter.Presents(), 1);
    // Object colours are 0x00BBGGRR, while the screen holds red in the higher byte, so 0x0000FF
    // comes out as 0xFF0000. The mask drops the top byte, which isn't part of the colour.
    EXPECT_EQ(host.presenter.ScreenPixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(host.presenter.ScreenPixel(39, 29) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(host.presenter.ScreenPixel(41, 31) & 0xFFFFFF, 0u) << "outside the canvas";
    EXPECT_FALSE(host.presenter.NeedsRepaint());
    EXPECT_TRUE(host.Send(WindowEventKind::EraseBackground)) << "the background is never erased";
}

TEST_F(CCorvaneWndTest, CopyDataReachesTheRootOnlyOnceItIsAttached)
{
    ASSERT_TRUE(Create());
    // Posting succeeds whether or not a root exists, because the record is merely queued. It is
    // delivered when the loop runs, which is why the loop has to run before the engine starts for
    // this record to count as early.
    EXPECT_TRUE(host.PostCopyData({7, {'e', 'a', 'r', 'l', 'y'}}));
    host.RunLoop();  // no root yet: default processing only
    auto owned = std::make_unique<ProbeRoot>();
    ProbeRoot* root = owned.get();
    ASSERT_NE(window.StartEngine(std::move(owned), nullptr), 0u);
    EXPECT_TRUE(root->copies.empty());

    EXPECT_TRUE(host.PostCopyData({0x4D2, {'h', 'i', '\0', '!'}}));
    host.RunLoop();
    ASSERT_EQ(root->copies.size(), 1u);
    EXPECT_EQ(root->copies[0].first, 0x4D2u);
    // The explicit length of 4 is needed: without it the expected string would stop at the
    // embedded zero and hold just "hi".
    EXPECT_EQ(root->copies[0].second, std::string("hi\0!", 4));
}

TEST_F(CCorvaneWndTest, PostedMessagesOtherThanCopyDataGoToThePostedHandler)
{
    // A derived window is needed to override the handler, so this test uses its own host and
    // leaves the fixture's window uncreated.
    struct Window : CCorvaneWnd {
        using CCorvaneWnd::CCorvaneWnd;
        void OnPostedMessage(platform::QueuedMessage& message) override { numbers.push_back(message.message); }
        std::vector<uint32_t> numbers;
    };
    platform::ScriptedWindowHost own(10, 10);
    Window posted(own);
    ASSERT_TRUE(posted.CreateEngineWindow("posted", 0, 0, {}, nullptr));
    ASSERT_TRUE(platform::PostToQueue(own.GetQueueId(), 0x7E9, 1, 2));
    // A copy-data number with a payload that is not a record is an ordinary message.
    ASSERT_TRUE(platform::PostToQueue(own.GetQueueId(), platform::kCopyDataMessage, 0, 0, platform::MakePayload(5)));
    own.RunLoop();
    // Both numbers arrive in the order they were posted. The second shows that the message number
    // alone doesn't make a copy-data record; the payload's type decides too.
    EXPECT_EQ(posted.numbers, (std::vector<uint32_t>{0x7E9, platform::kCopyDataMessage}));
}

TEST_F(CCorvaneWndTest, ButtonsTakeFocusAndCaptureAsTheirMessagesDo)
{
    Start();
    struct Case {
        WindowEventKind kind;
        int focus;
        int capture;
        int release;
    };
    // The numbers are how many calls each event adds. The left button takes focus and capture, the
    // right button takes capture only, and the middle button and the double click take neither;
    // releasing the left or right button gives capture back.
    const Case cases[] = {
        {WindowEventKind::LButtonDown, 1, 1, 0}, {WindowEventKind::LButtonUp, 0, 0, 1},
        {WindowEventKind::RButtonDown, 0, 1, 0}, {WindowEventKind::RButtonUp, 0, 0, 1},
        {WindowEventKind::MButtonDown, 0, 0, 0}, {WindowEventKind::MButtonUp, 0, 0, 0},
        {WindowEventKind::LButtonDblClk, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The host's counters keep running through the loop, so each row compares against the
        // values from just before its own event.
        const int focus = host.focusCalls, capture = host.captureCalls, release = host.releaseCalls;
        EXPECT_TRUE(host.Send(c.kind, 10, 10, platform::MOUSE_FLAG_LBUTTON));
        EXPECT_EQ(host.focusCalls - focus, c.focus) << static_cast<int>(c.kind);
        EXPECT_EQ(host.captureCalls - capture, c.capture) << static_cast<int>(c.kind);
        EXPECT_EQ(host.releaseCalls - release, c.release) << static_cast<int>(c.kind);
    }
    InputState state{};
    Input()->GetInputState(&state);
    EXPECT_EQ(state.x, 10 - Objects()->GetViewRect().left) << "a client point";
}

TEST_F(CCorvaneWndTest, TheWheelPointIsTurnedFromScreenToClient)
{
    Start();
    // The wheel event carries a screen point. With the client area at (100, 50), the point (150,
    // 80) becomes (50, 30) in the client area.
    host.clientOriginX = 100;
    host.clientOriginY = 50;
    platform::WindowEvent wheel;
    wheel.kind = WindowEventKind::MouseWheel;
    wheel.x = 150;
    wheel.y = 80;
    wheel.wheelDelta = -platform::kWheelStep;
    host.Send(wheel);
    InputState state{};
    Input()->GetInputState(&state);
    // The input module takes client points and subtracts the view's corner.
    EXPECT_EQ(state.x, 50 - Objects()->GetViewRect().left);
    EXPECT_EQ(state.y, 30 - Objects()->GetViewRect().top);
}

TEST_F(CCorvaneWndTest, KeysCharactersCursorAndFocusReachTheInputModule)
{
    Start();
    platform::WindowEvent key;
    key.kind = WindowEventKind::KeyDown;
    key.key = 'A';
    key.repeat = 1;
    key.flags = 0x1E;
    EXPECT_TRUE(host.Send(key));
    InputState state{};
    Input()->GetInputState(&state);
    EXPECT_EQ(state.keyDown, uint32_t('A'));
    EXPECT_EQ(state.repeat, 1u);
    EXPECT_EQ(state.keyFlags, 0x1Eu);

    // Starting the engine may already have set a cursor, so the test looks for growth of the list
    // rather than for a fixed count.
    const size_t cursorsSet = host.cursors.setCursors.size();
    EXPECT_TRUE(host.Send(WindowEventKind::SetCursor)) << "no default processing";
    EXPECT_GT(host.cursors.setCursors.size(), cursorsSet);
    EXPECT_FALSE(host.Send(WindowEventKind::KillFocus)) << "then default processing";
    Input()->GetInputState(&state);
    EXPECT_EQ(state.keyDown, 0u) << "focus loss clears the state";
}

TEST_F(CCorvaneWndTest, InputWithoutTheInputModuleIsDropped)
{
    Start();
    // The module is unloaded from a running engine, so the window has to look it up again for each
    // event instead of keeping a pointer from the start.
    ASSERT_EQ(window.GetCore().UnloadModule(CORVANE_MODULE_INPUT), CORVANE_RETURN_OK);
    for (WindowEventKind kind :
         {WindowEventKind::MouseMove, WindowEventKind::MouseWheel, WindowEventKind::LButtonDown,
          WindowEventKind::LButtonUp, WindowEventKind::LButtonDblClk, WindowEventKind::RButtonDown,
          WindowEventKind::RButtonUp, WindowEventKind::MButtonDown, WindowEventKind::MButtonUp,
          WindowEventKind::KeyDown, WindowEventKind::KeyUp, WindowEventKind::Char, WindowEventKind::KillFocus,
          WindowEventKind::SetCursor})
        host.Send(kind, 5, 5);
    EXPECT_EQ(host.focusCalls, 0);
    EXPECT_EQ(host.captureCalls, 0) << "focus and capture only with the input module";
    EXPECT_EQ(host.releaseCalls, 0);
    // A frame must also run with the module gone. There is nothing to compare; the test passes by
    // getting through it.
    Frame();
}

TEST_F(CCorvaneWndTest, DestroyUnloadsTheEngineClearsTheRootAndKillsTheTimer)
{
    Start();
    // The id is read while the engine still runs, so it can be compared with the list of killed
    // timers after destruction.
    const uint32_t timer = window.GetEngineTimerId();
    host.Destroy();
    EXPECT_EQ(window.GetRootObject(), nullptr);
    for (uint32_t id : {CORVANE_MODULE_RESOURCE, CORVANE_MODULE_OBJECT, CORVANE_MODULE_PAINT, CORVANE_MODULE_MUSIC,
                        CORVANE_MODULE_INPUT})
        EXPECT_EQ(window.GetCore().FindModule(id), nullptr) << id;
    EXPECT_EQ(host.killedTimers, std::vector<uint32_t>{timer});
    EXPECT_EQ(CCorvaneWnd::FromHandle(&host), nullptr);
    // Whatever still arrives does nothing.
    EXPECT_FALSE(host.Send(WindowEventKind::LButtonDown, 1, 1));
    // These calls go straight to the window, past the host, to show that the window itself copes
    // with events once its modules are gone.
    window.OnWindowEvent(platform::WindowEvent{WindowEventKind::LButtonDown});
    window.OnWindowEvent(platform::WindowEvent{WindowEventKind::Paint});
    EXPECT_EQ(host.captureCalls, 0);
}

TEST_F(CCorvaneWndTest, PaintWithoutThePaintModuleDoesNothing)
{
    Start();
    ASSERT_EQ(window.GetCore().UnloadModule(CORVANE_MODULE_PAINT), CORVANE_RETURN_OK);
    // False hands the event to default processing, since there is no back buffer to present.
    EXPECT_FALSE(host.Send(WindowEventKind::Paint));
    EXPECT_EQ(host.presenter.Presents(), 0);
    host.Send(WindowEventKind::Size, 300, 200);  // relayout without a paint module
    EXPECT_EQ(window.GetClientWidth(), 300);
    Frame();
}

// A global, because the timer callback is a plain function that can't carry state. It has to be
// set before the timer starts.
int g_framesLeft = 0;
void CountDown(void* window, uint32_t)
{
    // Quits exactly once, on the step from 1 to 0. Later expiries make the count negative and do
    // nothing.
    if (--g_framesLeft == 0)
        CCorvaneWnd::FromHandle(window)->GetHost().Quit(0);
}

TEST(CCorvaneWndOnTheDesktop, ASceneReachesTheWindowSurface)
{
    // The last argument of 0 keeps a driver already chosen in the environment. The variable is set
    // before the host is created because SDL reads it when its video part starts.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::unique_ptr<platform::WindowHost> host = platform::CreateDesktopWindowHost();
    EngineBackends backends;
    // The music module gets recording backends, so the test needs no sound or MIDI device.
    backends.makeMusicModule = [] {
        return std::make_unique<MusicModule>(std::make_unique<platform::RecordingAudioBackend>(),
                                             std::make_unique<platform::RecordingMidiDevice>());
    };
    // The host is declared before the window and so outlives it, as the window refers to it by
    // reference.
    CCorvaneWnd window(*host, std::move(backends));
    if (!window.CreateEngineWindow("desktop", 0, 0, {0, 0, 120, 90}, nullptr))
        GTEST_SKIP() << "no desktop window here";
    auto root = std::make_unique<ProbeRoot>();
    root->fillColour = 0x00FF00;  // green
    ASSERT_NE(window.StartEngine(std::move(root), nullptr), 0u);
    // Ten expiries at 5 ms leave roughly 50 ms, enough for the engine's own 5 ms timer to draw and
    // paint before the loop ends.
    g_framesLeft = 10;
    // Timer 1 can't collide with the engine's timer, whose ids start at kFirstEngineTimerId and go
    // up.
    host->SetTimer(1, 5, CountDown);
    EXPECT_EQ(host->RunLoop(), 0);

    std::vector<uint32_t> shown;
    // An assertion, because the lines below index into the buffer and would read past its end if
    // it had not been filled.
    ASSERT_TRUE(platform::ReadWindowPixels(host->GetHandle(), 120, 90, shown));
    EXPECT_EQ(shown[10 * 120 + 10] & 0xFFFFFF, 0x00FF00u) << "inside the canvas";
    // Pixels are stored row by row, so (x, y) is at y * 120 + x. Here (39, 29) gives 3519, the
    // canvas's last pixel, while (100, 60) gives 7300, well outside it.
    EXPECT_EQ(shown[29 * 120 + 39] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(shown[60 * 120 + 100] & 0xFFFFFF, 0u) << "the untouched base layer";
}

}  // namespace
