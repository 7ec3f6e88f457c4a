/*
 * Feeds raw mouse, key and character calls to the input module and checks which events reach which
 * scene objects. The events are queued and reach the objects when a frame runs. The probes add
 * what they receive to one shared list, which Take hands over and empties after running a frame.
 * Presses go to the hovered object, so a test moves the mouse before it presses. Keys go to the
 * input target, which must be focusable.
 */
#include "engine/objects/InputModule.h"

#include "platform/headless/RecordingCursorHost.h"
#include "tests/engine/objects/SceneFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace objects_test {
namespace {

// One event as a probe saw it. The state is held by value because the copy in the message goes
// back to a pool once it has been handled.
struct Event {
    uint32_t object;
    uint32_t code;
    InputState state;  // the copy the event carried (zero without one)
};

class InputModuleTest : public SceneTest {
protected:
    InputModuleTest()
    {
        auto owned = std::make_unique<InputModule>(cursors);
        // LoadModule below takes over the ownership, so a plain pointer is kept for the tests.
        input = owned.get();
        core.LoadModule(std::move(owned), 1, 1);
        sink = Watch(Add(700, 500, 10, 10), {});
        input->SetInputSink(sink->GetId());
        // The two objects span x 75 to 125 and 175 to 225, so (100, 100) and (200, 100) each hit
        // one of them and (400, 400) hits neither.
        a = Watch(Add(100, 100, 50, 50), kPointerCodes);
        b = Watch(Add(200, 100, 50, 50), kPointerCodes);
        Frame();
    }

    // EV_DBLCLICK, EV_RCLICK and the wheel codes are absent, so a test that needs them adds the
    // listeners itself.
    static constexpr std::initializer_list<uint32_t> kPointerCodes = {
        EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_MOUSE_MOVE, EV_LBUTTON_DOWN, EV_LBUTTON_UP,  EV_CLICK,
        EV_LDRAG,       EV_MOUSE_REST,  EV_MOUSE_REST_END, EV_FIRST_LBUTTON_DOWN, EV_CHAR, EV_KEY_DOWN,
        EV_FOCUS_GAINED, EV_FOCUS_LOST, EV_APP_FOCUS_LOST};

    // Records what the object handles; it listens to itself for the codes.
    ProbeObject* Watch(ProbeObject* probe, std::initializer_list<uint32_t> codes)
    {
        for (uint32_t code : codes)
            probe->ListenSelf(code);
        probe->onMessage = [this, probe](EngineMessage& m) {
            Event e{probe->GetId(), m.code, {}};
            // Only input codes are read as carrying an InputState. Other messages may have a plain
            // number as their data, which must not be used as a pointer.
            if (IsInputEventCode(m.code) && m.data != 0)
                e.state = *MessagePointer<InputState>(m.data);
            events.push_back(e);
        };
        return probe;
    }
    // Delivers what was raised and clears the record.
    std::vector<Event> Take(int milliseconds = 20)
    {
        Frame(milliseconds);
        std::vector<Event> taken;
        // The swap leaves the shared list empty, so the next call returns only newer events.
        taken.swap(events);
        return taken;
    }
    static std::vector<uint32_t> Codes(const std::vector<Event>& list, ProbeObject* object)
    {
        std::vector<uint32_t> codes;
        for (const Event& e : list)
            if (e.object == object->GetId())
                codes.push_back(e.code);
        return codes;
    }
    static int Count(const std::vector<Event>& list, ProbeObject* object, uint32_t code)
    {
        int n = 0;
        for (const Event& e : list)
            n += e.object == object->GetId() && e.code == code;
        return n;
    }
    // Frames of 50 ms for `milliseconds`; the input module ticks every 150 ms of them.
    void Wait(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 50)
            Frame(50);
    }

    platform::RecordingCursorHost cursors;
    InputModule* input = nullptr;
    ProbeObject* sink = nullptr;
    ProbeObject* a = nullptr;
    ProbeObject* b = nullptr;
    std::vector<Event> events;
};

TEST_F(InputModuleTest, IdentityAndMessages)
{
    EXPECT_EQ(input->GetId(), CORVANE_MODULE_INPUT);
    EXPECT_STREQ(input->GetName(), "InputModule");
    EXPECT_EQ(input->GetMaxQueue(), 1024u);
    EXPECT_EQ(input->GetTickInterval(), 100u);
    InputState state;
    input->GetInputState(&state);
    EXPECT_NE(state.statePool, nullptr);
    // The answer is 1, so a send of them reports nobody took it.
    EXPECT_EQ(core.SendEngineMessage(CORVANE_MODULE_INPUT, CORVANE_MSG_INPUT_DISABLE, 0, 0), 0);
    EXPECT_FALSE(input->IsInputOn());
    input->OnMouseMove(100, 100, 0);
    input->OnLButtonDown(100, 100, 0);  // the first press still counts
    std::vector<Event> got = Take();
    EXPECT_EQ(Codes(got, a), std::vector<uint32_t>{});
    core.SendEngineMessage(CORVANE_MODULE_INPUT, CORVANE_MSG_INPUT_ENABLE, 0, 0);
    EXPECT_TRUE(input->IsInputOn());
}

TEST_F(InputModuleTest, UnloadingDropsTheEventRecordsStillOnTheirWay)
{
    // Waiting in the core's queue, and already pulled into the object module's ring
    // (a frame too soon for the object module's turn).
    for (bool pulled : {false, true}) {
        if (pulled) {
            auto owned = std::make_unique<InputModule>(cursors);
            input = owned.get();
            ASSERT_EQ(core.LoadModule(std::move(owned), 1, 1), CORVANE_RETURN_OK);
            Take();
        }
        input->OnMouseMove(100, 100, 0);
        input->OnLButtonDown(100, 100, 0);
        if (pulled) {
            Frame(1);
            ASSERT_GT(module->GetRing().GetSize(), 0u);
        }
        ASSERT_EQ(core.UnloadModule(CORVANE_MODULE_INPUT), CORVANE_RETURN_OK);
        // The core owned the module and has unloaded it, so the pointer is dead from here on.
        input = nullptr;
        // Nothing is delivered from the freed pools.
        EXPECT_TRUE(Take().empty()) << (pulled ? "pulled" : "queued");
    }
}

// However many events one frame raises, every record and copy returns to the pools.
TEST_F(InputModuleTest, EveryRecordReturnsHoweverManyArriveInOneFrame)
{
    input->OnMouseMove(100, 100, 0);
    Take();
    // The 1500 moves exceed the limit of 1024 that the module reports for its queue, and still no
    // event and no record may get lost.
    for (int i = 0; i < 1500; ++i)
        input->OnMouseMove(100 + i % 2, 100, 0);
    EXPECT_GT(input->GetRecordsInUse(), 1500u);
    std::vector<Event> got = Take();
    EXPECT_GE(Count(got, a, EV_MOUSE_MOVE), 1500);
    // Records are taken back on a tick of the input module. A tick comes every 150 ms here, so 200
    // ms are enough for one.
    Wait(200);
    EXPECT_EQ(input->GetRecordsInUse(), 0u);
}

TEST_F(InputModuleTest, HoverMovesBetweenObjectsUnlessAButtonIsHeld)
{
    input->OnMouseMove(100, 100, 0);
    std::vector<Event> got = Take();
    EXPECT_EQ(Codes(got, a), (std::vector<uint32_t>{EV_MOUSE_ENTER, EV_MOUSE_MOVE}));
    EXPECT_EQ(input->GetHovered(), a->GetId());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().state.x, 100);
    EXPECT_EQ(got.back().state.hovered, a->GetId());

    input->OnMouseMove(200, 100, 0);
    got = Take();
    EXPECT_EQ(Codes(got, a), std::vector<uint32_t>{EV_MOUSE_LEAVE});
    EXPECT_EQ(Codes(got, b), (std::vector<uint32_t>{EV_MOUSE_ENTER, EV_MOUSE_MOVE}));

    // With the left button held: a drag of the hovered object, no hover change.
    sink->ListenSelf(EV_LDRAG);
    input->OnLButtonDown(200, 100, 0);
    Take();
    // The held button keeps b hovered although the cursor is now over a. The drag therefore goes
    // to b, and to the sink as well because it listens for it. dx is 100 - 200 = -100.
    input->OnMouseMove(100, 100, 0);
    got = Take();
    EXPECT_EQ(Codes(got, b), std::vector<uint32_t>{EV_LDRAG});
    EXPECT_EQ(Count(got, sink, EV_LDRAG), 1);
    EXPECT_EQ(Codes(got, a), std::vector<uint32_t>{});
    EXPECT_EQ(input->GetHovered(), b->GetId());
    EXPECT_EQ(got.back().state.dx, -100);
}

TEST_F(InputModuleTest, AModalObjectKeepsTheHoverInsideIt)
{
    input->OnMouseMove(100, 100, 0);
    Take();
    input->SetModalObject(a->GetId());
    input->OnMouseMove(200, 100, 0);
    std::vector<Event> got = Take();
    // The cursor is over b, outside the modal object, so the modal one is told that the mouse left
    // but stays the hovered object, and b learns nothing.
    EXPECT_EQ(Codes(got, a), std::vector<uint32_t>{EV_MOUSE_LEAVE});
    EXPECT_EQ(Codes(got, b), std::vector<uint32_t>{});
    EXPECT_EQ(input->GetHovered(), a->GetId());

    a->Hide();  // a hidden modal object is dropped
    input->OnMouseMove(201, 100, 0);
    Take();
    EXPECT_EQ(input->GetModalObject(), 0u);
    EXPECT_EQ(input->GetHovered(), b->GetId());
}

TEST_F(InputModuleTest, ClickOnlyWhenReleasedOverTheHoveredObject)
{
    input->OnMouseMove(100, 100, 0);
    input->OnLButtonDown(100, 100, 0);
    input->OnLButtonUp(100, 100, 0);
    std::vector<Event> got = Take();
    EXPECT_EQ(Count(got, a, EV_CLICK), 1);

    input->OnLButtonDown(100, 100, 0);
    input->OnMouseMove(400, 400, 0);  // dragged off, still hovered
    input->OnLButtonUp(400, 400, 0);
    got = Take();
    // While the button is held the hover stays on the first object, so it gets the release. The
    // point (400, 400) lies outside it, which rules out a click, and only then is the hover
    // updated, giving one leave.
    EXPECT_EQ(Count(got, a, EV_LBUTTON_UP), 1);
    EXPECT_EQ(Count(got, a, EV_CLICK), 0);
    EXPECT_EQ(Count(got, a, EV_MOUSE_LEAVE), 1) << "the hover is updated after the release";
}

struct DoubleClickCase {
    int gap;  // ms between the presses
    int secondX;
    bool doubleClick;
};

TEST_F(InputModuleTest, DoubleClicks)
{
    a->ListenSelf(EV_DBLCLICK);  // b does not listen to double clicks
    // The second press must come soon enough and at the very same point. A gap of 300 ms passes
    // and 600 is too long; an offset of one pixel spoils it even at 300.
    const DoubleClickCase cases[] = {{300, 0, true}, {600, 0, false}, {300, 1, false}};
    for (ProbeObject* target : {a, b}) {
        for (const DoubleClickCase& c : cases) {
            SCOPED_TRACE(testing::Message() << target->GetId() << " gap " << c.gap << " dx " << c.secondX);
            const int x = int(target->GetX());
            input->OnMouseMove(x, 100, 0);
            Wait(600);  // forgets any earlier press
            Take();
            input->OnLButtonDown(x, 100, 0);
            input->OnLButtonUp(x, 100, 0);
            Wait(c.gap);
            input->OnMouseMove(x + c.secondX, 100, 0);
            input->OnLButtonDown(x + c.secondX, 100, 0);
            input->OnLButtonUp(x + c.secondX, 100, 0);
            std::vector<Event> got = Take();
            const bool listens = target == a;
            EXPECT_EQ(Count(got, target, EV_DBLCLICK), c.doubleClick && listens ? 1 : 0);
            // For an object that listens, the double click takes the place of the second press:
            // one EV_LBUTTON_DOWN and one EV_DBLCLICK. Otherwise both presses arrive as
            // EV_LBUTTON_DOWN, which makes two.
            EXPECT_EQ(Count(got, target, EV_LBUTTON_DOWN), c.doubleClick && listens ? 1 : 2);
        }
    }
}

TEST_F(InputModuleTest, CharactersAndKeys)
{
    input->OnMouseMove(100, 100, 0);
    input->OnLButtonDown(100, 100, 0);  // a is not focusable: no target
    EXPECT_EQ(input->GetInputTarget(), 0u);
    a->SetFocusable(1);
    input->OnLButtonDown(100, 100, 0);
    EXPECT_EQ(input->GetInputTarget(), a->GetId());
    EXPECT_TRUE(a->GetFlags() & OBJ_FLAG_FOCUSED);
    Take();

    // Four bytes give two events: 0xC4 is held as a lead until 0xE3 completes it, 0x0D raises no
    // EV_CHAR, and 'a' stands alone with a zero second byte.
    for (uint8_t byte : {uint8_t(0xC4), uint8_t(0xE3), uint8_t(0x0D), uint8_t('a')})
        input->OnChar(byte, 1, 0);
    std::vector<Event> got = Take();
    ASSERT_EQ(Count(got, a, EV_CHAR), 2);
    EXPECT_EQ(got[0].state.character[0], 0xC4);
    EXPECT_EQ(got[0].state.character[1], 0xE3);
    EXPECT_EQ(got[1].state.character[0], 'a');
    EXPECT_EQ(got[1].state.character[1], 0);

    // Only 0x81 to 0xFE lead a two-byte character: 0x7F is a control character, 0x80 and
    // 0xFF stand alone, and a lead followed by a byte that cannot trail is dropped.
    struct CharCase {
        std::vector<uint8_t> bytes;
        std::vector<std::pair<uint8_t, uint8_t>> characters;
    } charCases[] = {
        {{0x7F, 'a'}, {{'a', 0}}},
        {{0x80, 'b'}, {{0x80, 0}, {'b', 0}}},
        {{0xFF}, {{0xFF, 0}}},
        {{0xB0, 0x7F, 'c'}, {{'c', 0}}},
        {{0xB0, 0x20}, {{' ', 0}}},
        {{0xB0, 0x40}, {{0xB0, 0x40}}},
    };
    // Each row ends with no lead byte waiting, so the rows cannot affect each other. In {0xB0,
    // 0x20} the lead is dropped but the space still arrives, while 0x7F after a lead is dropped
    // with it.
    for (const CharCase& c : charCases) {
        for (uint8_t byte : c.bytes)
            input->OnChar(byte, 1, 0);
        got = Take();
        ASSERT_EQ(Count(got, a, EV_CHAR), static_cast<int>(c.characters.size())) << int(c.bytes[0]);
        for (size_t i = 0; i < c.characters.size(); ++i) {
            EXPECT_EQ(got[i].state.character[0], c.characters[i].first) << int(c.bytes[0]);
            EXPECT_EQ(got[i].state.character[1], c.characters[i].second) << int(c.bytes[0]);
        }
    }

    input->OnKeyDown(0x41, 1, 0x1E);
    input->OnKeyUp(0x41, 1, 0xC01E);
    got = Take();
    EXPECT_EQ(Count(got, a, EV_KEY_DOWN), 1);
    InputState state;
    input->GetInputState(&state);
    // The release clears the key bit and keyDown and leaves its own code and flags. The left
    // button bit remains because the presses above were never released.
    EXPECT_FALSE(state.state & INPUT_STATE_KEY_DOWN);
    EXPECT_TRUE(state.state & INPUT_STATE_LBUTTON);
    EXPECT_EQ(state.keyUp, 0x41u);
    EXPECT_EQ(state.keyDown, 0u);
    EXPECT_EQ(state.keyFlags, 0xC01Eu);
}

TEST_F(InputModuleTest, RestAfterStillnessEndsWithAMove)
{
    input->OnMouseMove(100, 100, 0);
    Take();
    // 800 ms of stillness are enough for a rest event. It is raised once per rest, and a move of a
    // single pixel ends it and makes a new one possible.
    Wait(800);
    std::vector<Event> got = Take();
    EXPECT_EQ(Count(got, a, EV_MOUSE_REST), 1);
    Wait(800);
    EXPECT_EQ(Count(Take(), a, EV_MOUSE_REST), 0) << "once";

    input->OnMouseMove(101, 100, 0);
    EXPECT_EQ(Count(Take(), a, EV_MOUSE_REST_END), 1);
    Wait(800);
    EXPECT_EQ(Count(Take(), a, EV_MOUSE_REST), 1);
    input->OnLButtonDown(101, 100, 0);  // no movement: the timer restarts
    input->OnLButtonUp(101, 100, 0);
    got = Take();
    EXPECT_EQ(Count(got, a, EV_MOUSE_REST_END), 0);
    Wait(800);
    EXPECT_EQ(Count(Take(), a, EV_MOUSE_REST), 1);
}

TEST_F(InputModuleTest, FocusLossResetsThePointerAndTheFirstPress)
{
    input->OnMouseMove(100, 100, 0);
    input->OnLButtonDown(100, 100, 0);
    std::vector<Event> got = Take();
    EXPECT_EQ(Count(got, a, EV_FIRST_LBUTTON_DOWN), 1);
    input->OnLButtonUp(100, 100, 0);
    input->OnLButtonDown(100, 100, 0);
    EXPECT_EQ(Count(Take(), a, EV_FIRST_LBUTTON_DOWN), 0);

    // Losing the focus while the button is down works like letting go of everything: the object
    // gets a release and a leave, and the position, buttons and hover are zeroed, while the pool
    // pointer is kept. The next press then counts as a first one again.
    input->OnKillFocus();
    got = Take();
    EXPECT_EQ(Count(got, a, EV_APP_FOCUS_LOST), 1);
    EXPECT_EQ(Count(got, a, EV_LBUTTON_UP), 1);
    EXPECT_GE(Count(got, a, EV_MOUSE_LEAVE), 1);
    InputState state;
    input->GetInputState(&state);
    EXPECT_EQ(state.state, 0u);
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.hovered, 0u);
    EXPECT_NE(state.statePool, nullptr);
    EXPECT_GE(cursors.displayCount, 0);

    input->OnMouseMove(100, 100, 0);
    input->OnLButtonDown(100, 100, 0);
    EXPECT_EQ(Count(Take(), a, EV_FIRST_LBUTTON_DOWN), 1);
}

TEST_F(InputModuleTest, RaiseEventAndTargets)
{
    // A code outside the input range reaches the object without a listener.
    EXPECT_EQ(input->RaiseEvent(EV_SHOW, b->GetId()), 1);
    EXPECT_EQ(input->RaiseEvent(EV_CLICK, sink->GetId()), 0);  // an input code needs a listener
    EXPECT_EQ(input->RaiseEvent(EV_SHOW, 9999), 0);
    EXPECT_EQ(input->RaiseEvent(EV_SHOW, 0), 0);
    std::vector<Event> got = Take();
    EXPECT_EQ(Codes(got, b), std::vector<uint32_t>{EV_SHOW});

    // A listener's own data is passed on instead of the state copy.
    a->Listen(EV_KEY_DOWN, b->GetId(), 80000001, 7, 42);
    a->SetFocusable(1);
    EXPECT_EQ(input->SetInputTarget(a->GetId()), 0u);
    input->OnKeyDown(0x20, 1, 0);
    // Replaces b's recorder before Take delivers the key. The count of 1 below proves that the
    // checks inside really ran.
    b->onMessage = [&](EngineMessage& m) {
        if (m.code == 80000001) {
            EXPECT_EQ(m.param, 7u);
            EXPECT_EQ(m.data, 42u);
            events.push_back(Event{b->GetId(), m.code, {}});
        }
    };
    got = Take();
    EXPECT_EQ(Count(got, b, 80000001), 1);

    // A target that is not focusable and has no focusable ancestor clears the focus.
    EXPECT_EQ(input->SetInputTarget(b->GetId()), a->GetId());
    EXPECT_EQ(input->GetInputTarget(), 0u);
    EXPECT_FALSE(a->GetFlags() & OBJ_FLAG_FOCUSED);
    EXPECT_EQ(Count(Take(), a, EV_FOCUS_LOST), 1);
    EXPECT_EQ(input->SetInputTarget(b->GetId()), 0u) << "nothing changed";

    // Every record and copy comes back once the input module has ticked.
    Wait(200);
    EXPECT_EQ(input->GetRecordsInUse(), 0u);
}

TEST_F(InputModuleTest, AMovedViewKeepsHoverAndClicks)
{
    module->SetViewCentre(500, 300);  // the view's left edge is scene x 100
    Frame();
    input->OnMouseMove(0, 100, 0);    // over a, at scene (100, 100)
    input->OnLButtonDown(0, 100, 0);
    input->OnLButtonUp(0, 100, 0);
    std::vector<Event> got = Take();
    EXPECT_EQ(input->GetHovered(), a->GetId());
    EXPECT_EQ(Count(got, a, EV_CLICK), 1);
    // A check that used the bare window point would find nothing at x 0, and one that added the
    // shift twice would find b at x 200; both would cost a its hover.
    Wait(600);  // the hover checks of the ticks replay the same point
    got = Take();
    EXPECT_EQ(Count(got, a, EV_MOUSE_LEAVE), 0);
    EXPECT_EQ(input->GetHovered(), a->GetId());
}

TEST_F(InputModuleTest, WheelGoesToTheTargetRightClicksToTheHovered)
{
    for (uint32_t code : {EV_WHEEL_UP, EV_WHEEL_DOWN, EV_RBUTTON_UP, EV_RCLICK})
        a->ListenSelf(code);
    b->ListenSelf(EV_RCLICK);
    a->SetFocusable(1);
    input->SetInputTarget(a->GetId());
    input->OnMouseMove(200, 100, 0);  // b hovered, a keeps the keys and the wheel
    input->OnMouseWheel(200, 100, 120, 0);
    input->OnMouseWheel(200, 100, -120, 0);
    // A turn of 0 has no direction and raises neither wheel event, so both counts stay at 1.
    input->OnMouseWheel(200, 100, 0, 0);
    input->OnRButtonDown(200, 100, 0);
    input->OnRButtonUp(200, 100, 0);
    std::vector<Event> got = Take();
    EXPECT_EQ(Count(got, a, EV_WHEEL_UP), 1);
    EXPECT_EQ(Count(got, a, EV_WHEEL_DOWN), 1);
    // Both objects listen for right clicks, but only the hovered one gets it; the input target
    // plays no part.
    EXPECT_EQ(Count(got, b, EV_RCLICK), 1);
    EXPECT_EQ(Count(got, a, EV_RCLICK), 0);
    InputState state;
    input->GetInputState(&state);
    EXPECT_FALSE(state.state & INPUT_STATE_RBUTTON);
}

TEST_F(InputModuleTest, TheHoverFollowsObjectsUnderAStillCursor)
{
    input->OnMouseMove(100, 100, 0);
    Take();
    a->SetPosition(400, 400);
    a->Invalidate();
    // The mouse is not touched: a tick of the module checks again what lies under the cursor, and
    // 200 ms include such a tick.
    Wait(200);
    std::vector<Event> got = Take();
    EXPECT_EQ(Count(got, a, EV_MOUSE_LEAVE), 1);
    EXPECT_EQ(input->GetHovered(), 0u);

    b->SetPosition(100, 100);
    b->Invalidate();
    Wait(200);
    got = Take();
    EXPECT_EQ(Count(got, b, EV_MOUSE_ENTER), 1);
    EXPECT_EQ(input->GetHovered(), b->GetId());
}

TEST_F(InputModuleTest, CursorEntersAndLeavesTheWindow)
{
    sink->ListenSelf(EV_CURSOR_IN_WINDOW);
    sink->ListenSelf(EV_CURSOR_OUT_WINDOW);
    cursors.inWindow = true;
    // The module notices on its ticks whether the cursor host reports the cursor inside, so a wait
    // has to follow the change.
    Wait(200);
    std::vector<Event> got = Take();
    EXPECT_EQ(Count(got, sink, EV_CURSOR_IN_WINDOW), 1);
    ASSERT_FALSE(cursors.setCursors.empty());
    EXPECT_EQ(cursors.setCursors.back(), platform::RecordingCursorHost::kArrow);
    cursors.inWindow = false;
    Wait(200);
    EXPECT_EQ(Count(Take(), sink, EV_CURSOR_OUT_WINDOW), 1);

    // A scene object named "object_cursor" draws the cursor instead.
    ProbeObject* drawn = Watch(Add(0, 0, 1, 1), {});
    drawn->SetName("object_cursor");
    // The count is taken to show that the host is not called: the new cursor goes to the scene
    // object as EV_SET_CURSOR instead.
    const size_t set = cursors.setCursors.size();
    input->SetCursorHandle(77);
    EXPECT_EQ(cursors.setCursors.size(), set);
    ASSERT_FALSE(drawn->received.empty());
    EXPECT_EQ(drawn->received.back().code, EV_SET_CURSOR);

    input->ShowSystemCursor(0);
    // The sign of the display count decides: below 0 the system cursor is hidden, at 0 or above it
    // is visible.
    EXPECT_LT(cursors.displayCount, 0);
    input->ShowSystemCursor(1);
    EXPECT_GE(cursors.displayCount, 0);
}

}  // namespace
}  // namespace objects_test
