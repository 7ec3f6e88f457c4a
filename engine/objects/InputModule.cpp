/*
 * Turns mouse, keyboard and focus calls into event messages for engine objects. Handlers update
 * one shared input state, then raise events to the sink object and to either the hovered object or
 * the keyboard target. Raising copies the matching listener's message and usually a snapshot of
 * the state into pool records, which travel through the object module's queue and come back
 * through a release callback. Init must succeed before events can be raised, and Update must run
 * regularly to track resting, hover, focus and the cursor entering or leaving the window.
 */
#include "engine/objects/InputModule.h"

#include "engine/core/GameCore.h"
#include "engine/objects/ObjectModule.h"

#include <new>

namespace {

// Enough for any display count a desktop keeps; stops a host that never answers.
constexpr int kMaxShowCursorCalls = 256;

}  // namespace

InputModule::InputModule(platform::CursorHost& cursors) : cursors_(cursors), cursor_(cursors.GetArrowCursor()) {}

InputModule::~InputModule() = default;

int InputModule::Init()
{
    // A repeated Init keeps the existing pools, since records may still be in use. A failure
    // leaves poolsReady_ false, and RaiseEvent then posts nothing.
    if (!poolsReady_) {
        if (!statePool_.Init(sizeof(InputState), 64) || !recordPool_.Init(sizeof(EngineMessage), 64))
            return 0;
        poolsReady_ = true;
    }
    state_.statePool = &statePool_;
    if (cursor_ == 0)
        cursor_ = cursors_.GetArrowCursor();
    SetTickInterval(100);
    return 1;
}

void InputModule::Release()
{
    // Event records still on their way point into the pools freed below: they come back
    // first (the core does so too before it destroys a module).
    if (GameCore* core = GetCore())
        core->ReleaseMessagesOwnedBy(this);
    statePool_.Reset();
    statePool_.FreeAll();
    recordPool_.Reset();
    recordPool_.FreeAll();
    poolsReady_ = false;
}

uint32_t InputModule::GetRecordsInUse() const
{
    // Counts pieces, not events: an event carrying a state copy takes one piece from each pool and
    // counts as two.
    return (recordPool_.GetTotal() - recordPool_.GetFree()) + (statePool_.GetTotal() - statePool_.GetFree());
}

ObjectModule* InputModule::Objects() const
{
    // The lookup is repeated on each call instead of being cached, and gives null when the module
    // is absent or of another type, so callers check the result.
    return dynamic_cast<ObjectModule*>(FindModule(CORVANE_MODULE_OBJECT));
}

EngineObject* InputModule::FindObject(uint32_t id) const
{
    if (id == 0)
        return nullptr;
    ObjectModule* objects = Objects();
    return objects ? objects->FindById(id) : nullptr;
}

int32_t InputModule::OnMessage(uint32_t type, uintptr_t data, uint32_t extra)
{
    (void)extra;
    // The enable flag only gates the handlers that test it; Update and OnKillFocus run regardless.
    // Switching it leaves the recorded buttons, hover and target as they were. Unknown types also
    // return 1.
    switch (type) {
    case CORVANE_MSG_INPUT_FREE_EVENT:
        FreeEventRecord(MessagePointer<EngineMessage>(data));
        break;
    case CORVANE_MSG_INPUT_ENABLE:
        inputOn_ = true;
        break;
    case CORVANE_MSG_INPUT_DISABLE:
        inputOn_ = false;
        break;
    default:
        break;
    }
    return 1;
}

int InputModule::RaiseEvent(uint32_t code, uint32_t id)
{
    EngineObject* object = FindObject(id);
    if (object == nullptr || !poolsReady_)
        return 0;
    // Codes outside the input range skip the listeners: one record goes to the object itself,
    // without a state copy, and the result is 1 even if nobody listens.
    if (!IsInputEventCode(code)) {
        void* piece = recordPool_.Alloc(sizeof(EngineMessage));
        if (piece == nullptr)
            return 0;
        EngineMessage* record = new (piece) EngineMessage(id, code, 0, 0);
        PostOwnedMessage(CORVANE_MODULE_OBJECT, OM_INPUT_EVENT, MessageData(record), 0, &ReleaseEventRecord);
        return 1;
    }
    int posted = 0;
    size_t index = 0;
    // Each matching listener gets its own message. FindNextListener moves index past the entry it
    // returns, which is what ends the loop.
    while (const EngineMessage* entry = object->FindNextListener(code, index)) {
        void* recordPiece = recordPool_.Alloc(sizeof(EngineMessage));
        void* statePiece = statePool_.Alloc(sizeof(InputState));
        // A message needs both pieces, so when one is lacking the other goes back. Listeners
        // already served keep their events, the rest miss this one, and the result still tells
        // whether anything was posted.
        if (recordPiece == nullptr || statePiece == nullptr) {
            recordPool_.Free(recordPiece);
            statePool_.Free(statePiece);
            break;
        }
        EngineMessage* record = new (recordPiece) EngineMessage(*entry);
        InputState* copy = new (statePiece) InputState(state_);
        // Data stored with the listener takes precedence; only an entry without data receives the
        // state copy. Being a snapshot, it still shows the state at the time of raising when
        // state_ has since moved on.
        if (record->data == 0)
            record->data = MessageData(copy);
        else
            statePool_.Free(copy);
        PostOwnedMessage(CORVANE_MODULE_OBJECT, OM_INPUT_EVENT, MessageData(record), 0, &ReleaseEventRecord);
        posted = 1;
    }
    return posted;
}

void InputModule::RaiseToSinkAnd(uint32_t code, uint32_t other)
{
    // The sink is served first. An id of 0 raises nothing, and an object that is both sink and
    // other gets the event twice.
    RaiseEvent(code, sink_);
    RaiseEvent(code, other);
}

void InputModule::ReleaseEventRecord(const ModuleMessage& message)
{
    if (auto* input = static_cast<InputModule*>(message.owner))
        input->FreeEventRecord(MessagePointer<EngineMessage>(message.data));
}

void InputModule::FreeEventRecord(EngineMessage* record)
{
    if (record == nullptr)
        return;
    // Data that is not one of our state copies is ignored by the pool.
    statePool_.Free(MessagePointer<void>(record->data));
    recordPool_.Free(record);
}

void InputModule::CursorToScene(int32_t x, int32_t y)
{
    // The raw client position is kept so that RefreshHover and Update can use it again after the
    // view has moved.
    clientX_ = x;
    clientY_ = y;
    if (ObjectModule* objects = Objects()) {
        const EngineRect view = objects->GetViewRect();
        x -= view.left;
        y -= view.top;
    }
    restTimer_ = 0;
    // The movement must be taken before x and y are overwritten. It becomes 0 when the same
    // position is reported again, which the drag and rest checks rely on.
    state_.dx = x - state_.x;
    state_.dy = y - state_.y;
    state_.x = x;
    state_.y = y;
    // Only real movement ends a rest with an event. It is raised before the bit is cleared, so the
    // snapshots still show the resting state; callers that clear the bit themselves do so after
    // this call for the same reason.
    if ((state_.dx != 0 || state_.dy != 0) && (state_.state & INPUT_STATE_RESTING)) {
        RaiseToSinkAnd(EV_MOUSE_REST_END, state_.hovered);
        state_.state &= ~INPUT_STATE_RESTING;
    }
}

void InputModule::OnMouseMove(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (!inputOn_)
        return;
    CursorToScene(x, y);
    const bool moved = state_.dx != 0 || state_.dy != 0;
    // The left button takes precedence when both are held. Drags need actual movement, while the
    // plain move below reaches the sink even at an unchanged position.
    if (state_.state & INPUT_STATE_LBUTTON) {
        // The hover stays while the left button is held.
        if (moved)
            RaiseToSinkAnd(EV_LDRAG, state_.hovered);
    } else if (state_.state & INPUT_STATE_RBUTTON) {
        if (moved)
            RaiseToSinkAnd(EV_RDRAG, state_.hovered);
    } else {
        RaiseEvent(EV_MOUSE_MOVE, sink_);
        UpdateHover(x, y);
    }
}

void InputModule::UpdateHover(int32_t x, int32_t y)
{
    ObjectModule* objects = Objects();
    if (objects == nullptr)
        return;
    EngineObject* under = objects->HitTestObjects(x, y);
    if (under == nullptr) {
        if (state_.hovered != 0) {
            RaiseEvent(EV_MOUSE_LEAVE, state_.hovered);
            state_.hovered = 0;
        }
        return;
    }
    const uint32_t id = under->GetId();
    if (id == state_.hovered) {
        RaiseEvent(EV_MOUSE_MOVE, id);
        return;
    }
    // A held button keeps the hover on its object, even when the cursor is now over another one.
    if (state_.state & (INPUT_STATE_LBUTTON | INPUT_STATE_RBUTTON))
        return;
    pressRemembered_ = false;  // no double click across objects
    RaiseEvent(EV_MOUSE_LEAVE, state_.hovered);
    if (ModalAllows(id)) {
        // The hover is set before raising, so the enter and move snapshots name the new object,
        // while the leave snapshot above still names the old one.
        state_.hovered = id;
        RaiseEvent(EV_MOUSE_ENTER, id);
        RaiseEvent(EV_MOUSE_MOVE, id);
    }
}

int InputModule::ModalAllows(uint32_t id)
{
    if (modal_ == 0)
        return 1;
    if (Objects() == nullptr)
        return 0;
    EngineObject* modal = FindObject(modal_);
    // While the modal object is shown and visible, its Contains decides which ids may be hovered.
    // Once it is gone or hidden it is forgotten, so showing it again does not restore the
    // restriction.
    if (modal && modal->IsShown() && modal->IsVisible())
        return modal->Contains(id) ? 1 : 0;
    modal_ = 0;
    return 1;
}

int InputModule::HitTestObject(int32_t x, int32_t y, uint32_t id)
{
    EngineObject* object = FindObject(id);
    return object && object->HitTest(x, y) ? 1 : 0;
}

void InputModule::OnLButtonDown(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    // This stands before the enabled check, so the first press is reported even while input is
    // off. OnKillFocus rearms it.
    if (!firstPressSeen_) {
        RaiseToSinkAnd(EV_FIRST_LBUTTON_DOWN, state_.hovered);
        firstPressSeen_ = true;
    }
    if (!inputOn_)
        return;
    CursorToScene(x, y);
    state_.state &= ~INPUT_STATE_RESTING;
    state_.state |= INPUT_STATE_LBUTTON;
    const uint32_t now = GetLastTickTime();
    // A double click needs the same client pixel and a short enough gap. The unsigned difference
    // survives a timer wrap: from 0xFFFFFFFB to 5 is 10. Forgetting the press afterwards makes a
    // third press start a new pair.
    if (pressRemembered_ && now - lastPressTime_ < doubleClickTime_ && x == lastPressX_ && y == lastPressY_) {
        pressRemembered_ = false;
        for (uint32_t id : {sink_, state_.hovered})
            if (RaiseEvent(EV_DBLCLICK, id) == 0)
                RaiseEvent(EV_LBUTTON_DOWN, id);
    } else {
        pressRemembered_ = true;
        lastPressTime_ = now;
        lastPressX_ = x;
        lastPressY_ = y;
        RaiseToSinkAnd(EV_LBUTTON_DOWN, state_.hovered);
    }
    // A left press moves the keyboard focus to the hovered object (or drops it).
    SetInputTarget(state_.hovered);
}

void InputModule::OnLButtonUp(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (!inputOn_)
        return;
    ReleaseButton(x, y, INPUT_STATE_LBUTTON, EV_LBUTTON_UP, EV_CLICK);
    // The hover was held in place during the press, so it is brought up to date only after the
    // release and click have gone to the old object.
    UpdateHover(x, y);
}

void InputModule::OnLButtonDblClk(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (!inputOn_)
        return;
    CursorToScene(x, y);
    // With the left bit cleared, later moves are not taken as a left drag. Unlike the pair
    // detected in OnLButtonDown, both events are raised for each receiver here.
    state_.state &= ~(INPUT_STATE_RESTING | INPUT_STATE_LBUTTON);
    for (uint32_t id : {sink_, state_.hovered}) {
        RaiseEvent(EV_DBLCLICK, id);
        RaiseEvent(EV_LBUTTON_DOWN, id);
    }
}

void InputModule::OnRButtonDown(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (!inputOn_)
        return;
    CursorToScene(x, y);
    state_.state &= ~INPUT_STATE_RESTING;
    state_.state |= INPUT_STATE_RBUTTON;
    // A right press changes neither the keyboard target nor the remembered left press.
    RaiseToSinkAnd(EV_RBUTTON_DOWN, state_.hovered);
}

void InputModule::OnRButtonUp(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (!inputOn_)
        return;
    ReleaseButton(x, y, INPUT_STATE_RBUTTON, EV_RBUTTON_UP, EV_RCLICK);
}

void InputModule::ReleaseButton(int32_t x, int32_t y, uint32_t bit, uint32_t upCode, uint32_t clickCode)
{
    CursorToScene(x, y);
    // The bit is cleared before raising, so the snapshots already show the button as up. The sink
    // gets its release events wherever the cursor is; the click below goes to the hovered object
    // alone.
    state_.state &= ~(INPUT_STATE_RESTING | bit);
    RaiseEvent(upCode, sink_);
    RaiseEvent(EV_BUTTON_RELEASED, sink_);
    RaiseEvent(upCode, state_.hovered);
    // A click only when the button comes up over the object it went down on.
    const EnginePoint scene = ClientToScene(clientX_, clientY_);
    if (HitTestObject(scene.x, scene.y, state_.hovered)) {
        RaiseEvent(clickCode, state_.hovered);
        RaiseEvent(EV_BUTTON_RELEASED, state_.hovered);
    }
}

void InputModule::OnMButtonDown(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (inputOn_)
        MiddleButton(x, y, true);
}

void InputModule::OnMButtonUp(int32_t x, int32_t y, uint32_t flags)
{
    (void)flags;
    if (inputOn_)
        MiddleButton(x, y, false);
}

void InputModule::MiddleButton(int32_t x, int32_t y, bool down)
{
    CursorToScene(x, y);
    state_.state &= ~INPUT_STATE_RESTING;
    // Press and release share one event code, so receivers tell them apart by the button bit in
    // the snapshot, which must be set before raising.
    if (down)
        state_.state |= INPUT_STATE_MBUTTON;
    else
        state_.state &= ~INPUT_STATE_MBUTTON;
    RaiseToSinkAnd(EV_MBUTTON, state_.hovered);
}

void InputModule::OnMouseWheel(int32_t x, int32_t y, int32_t delta, uint32_t flags)
{
    (void)flags;
    if (!inputOn_)
        return;
    CursorToScene(x, y);
    // The wheel follows the keyboard target, not the hovered object. Only the direction is passed
    // on; a delta of 0 just updates the position.
    if (delta < 0)
        RaiseToSinkAnd(EV_WHEEL_DOWN, state_.target);
    else if (delta > 0)
        RaiseToSinkAnd(EV_WHEEL_UP, state_.target);
}

void InputModule::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags)
{
    if (!inputOn_)
        return;
    state_.state |= INPUT_STATE_KEY_DOWN;
    state_.keyFlags = flags;
    state_.keyDown = key;
    // A key pressed again leaves the keyUp field, and OnKeyUp does the reverse, so one key is not
    // listed as both down and up.
    if (state_.keyUp == key)
        state_.keyUp = 0;
    state_.repeat = repeat;
    RaiseToSinkAnd(EV_KEY_DOWN, state_.target);
}

void InputModule::OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags)
{
    if (!inputOn_)
        return;
    state_.state &= ~INPUT_STATE_KEY_DOWN;
    state_.keyFlags = flags;
    state_.keyUp = key;
    if (state_.keyDown == key)
        state_.keyDown = 0;
    state_.repeat = repeat;
    RaiseToSinkAnd(EV_KEY_UP, state_.target);
}

void InputModule::OnChar(uint8_t byte, uint32_t repeat, uint32_t flags)
{
    (void)repeat;
    (void)flags;
    if (!inputOn_)
        return;
    uint8_t first = 0;
    uint8_t second = 0;
    // A GBK trail byte is 0x40 to 0xFE without 0x7F; any other byte after a lead drops
    // the lead and counts on its own.
    const bool trail = byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
    // The lead is taken and cleared at once, so it can join only the very next byte. With 0xB0
    // then 0xA1, the first call stores the lead and raises nothing, and the second raises one
    // character of both bytes.
    const uint8_t lead = pendingLead_;
    pendingLead_ = 0;
    // This test must come before the lead test, because a byte such as 0xA1 is valid in both
    // roles. A lead followed by 0x31 is dropped and 0x31 is raised alone.
    if (lead != 0 && trail) {
        first = lead;
        second = byte;
    } else if (byte < 32 || byte == 0x7F) {
        return;  // control characters reach objects only as key events
    } else if (byte >= 0x81 && byte <= 0xFE) {
        pendingLead_ = byte;
        return;
    } else {
        first = byte;
    }
    state_.character[0] = first;
    state_.character[1] = second;
    state_.character[2] = 0;
    state_.character[3] = 0;
    RaiseToSinkAnd(EV_CHAR, state_.target);
}

void InputModule::ClearState()
{
    // The reset raises no events and wipes the hover and target ids, so OnKillFocus calls it only
    // after its notifications.
    MemoryPool* pool = state_.statePool;
    state_ = InputState{};
    clientX_ = 0;
    clientY_ = 0;
    state_.statePool = pool;  // copies still name their pool
}

void InputModule::OnKillFocus()
{
    const uint32_t hovered = state_.hovered;
    RaiseToSinkAnd(EV_APP_FOCUS_LOST, hovered);
    // Objects that saw a press get the matching release here, without a click.
    if (state_.state & INPUT_STATE_LBUTTON)
        RaiseEvent(EV_LBUTTON_UP, hovered);
    if (state_.state & INPUT_STATE_RBUTTON)
        RaiseEvent(EV_RBUTTON_UP, hovered);
    RaiseEvent(EV_MOUSE_LEAVE, hovered);
    DropHover();
    // This must precede ClearState: once the target id is wiped, the object would keep its focused
    // flag and hear nothing of the loss.
    SetInputTarget(0);
    for (int i = 0; i < kMaxShowCursorCalls && cursors_.ShowCursor(true) < 0; ++i) {
    }
    ClearState();
    firstPressSeen_ = false;
    pendingLead_ = 0;
}

uint32_t InputModule::SetInputTarget(uint32_t id)
{
    ObjectModule* objects = Objects();
    if (objects == nullptr)
        return 0;
    // The requested id is only a starting point; FindFocusTarget decides which object takes the
    // focus. Id 0 removes the focus.
    const uint32_t next = id ? objects->FindFocusTarget(id) : 0;
    const uint32_t old = state_.target;
    if (next == old)
        return 0;
    // The loss is raised before target changes and the gain after it, so each snapshot names the
    // object it concerns. A target that no longer exists is skipped silently.
    if (EngineObject* previous = FindObject(old)) {
        previous->ClearFlags(OBJ_FLAG_FOCUSED);
        RaiseEvent(EV_FOCUS_LOST, old);
    }
    state_.target = next;
    if (EngineObject* gained = FindObject(next)) {
        gained->AddFlags(OBJ_FLAG_FOCUSED);
        RaiseEvent(EV_FOCUS_GAINED, next);
    }
    return old;
}

uint32_t InputModule::SetInputSink(uint32_t id)
{
    // The id is stored unchecked and looked up at each use. The old one is returned so that a
    // caller can put it back.
    const uint32_t old = sink_;
    sink_ = id;
    return old;
}

void InputModule::RefreshHover()
{
    // Replays the last client position, so objects or a view that moved under a still cursor are
    // noticed. It also restarts the rest timer and does nothing while input is disabled.
    OnMouseMove(clientX_, clientY_, 0);
}

EnginePoint InputModule::ClientToScene(int32_t x, int32_t y) const
{
    EnginePoint point{x, y};
    if (ObjectModule* objects = Objects()) {
        const EngineRect view = objects->GetViewRect();
        point.x += view.left;
        point.y += view.top;
    }
    return point;
}

void InputModule::DropHover()
{
    RaiseEvent(EV_MOUSE_LEAVE, state_.hovered);
    state_.hovered = 0;
}

void InputModule::OnSetCursor()
{
    if (!cursorShown_)
        return;
    ObjectModule* objects = Objects();
    // An object of this name replaces the system cursor. It is called directly, not through the
    // queue, so it responds within this call.
    if (EngineObject* drawn = objects ? objects->FindByName("object_cursor") : nullptr) {
        EngineMessage message(drawn->GetId(), EV_SET_CURSOR, 0, 0);
        drawn->OnMessage(message);
        return;
    }
    cursors_.SetCursor(cursor_);
}

void InputModule::SetCursorHandle(platform::CursorHandle cursor)
{
    if (cursor != cursor_) {
        cursor_ = cursor;
        // Choosing a different cursor also makes a hidden one visible; setting the same handle
        // again does not.
        ShowSystemCursor(1);
    }
    OnSetCursor();
}

void InputModule::ShowSystemCursor(int show)
{
    const int wanted = show ? 1 : 0;
    // The host keeps a display count, so repeated requests stop here rather than shift it. From
    // -3, showing takes three calls, returning -2, -1 and 0; from 1, hiding takes two.
    if (wanted == cursorShown_)
        return;
    cursorShown_ = wanted;
    for (int i = 0; i < kMaxShowCursorCalls; ++i) {
        const int count = cursors_.ShowCursor(wanted != 0);
        if (wanted ? count >= 0 : count < 0)
            break;
    }
}

void InputModule::AddGlobalListener(uint32_t code, const EngineMessage& message)
{
    // The listener is stored on the present sink object and does not follow a later SetInputSink.
    // Without a sink the call has no effect.
    if (EngineObject* sink = FindObject(sink_))
        sink->AddListener(code, message);
}

void InputModule::RemoveGlobalListener(uint32_t code)
{
    if (EngineObject* sink = FindObject(sink_))
        sink->RemoveListener(code);
}

void InputModule::Update()
{
    DispatchQueuedMessages();

    const uint32_t now = GetLastTickTime();
    // The first update has no earlier time to measure from, so it adds nothing to the timer.
    if (updatedBefore_)
        restTimer_ += now - lastUpdateTime_;
    // The resting bit limits this to one event per rest; the timer itself restarts whenever
    // CursorToScene runs.
    if (restTimer_ >= restTime_ && !(state_.state & INPUT_STATE_RESTING)) {
        RaiseToSinkAnd(EV_MOUSE_REST, state_.hovered);
        state_.state |= INPUT_STATE_RESTING;
    }
    lastUpdateTime_ = now;
    updatedBefore_ = true;

    ObjectModule* objects = Objects();
    // Objects can appear, move or vanish under a still cursor, so the hover is checked without
    // waiting for a mouse message. A held left button suspends this, as it does in OnMouseMove.
    if (objects && !(state_.state & INPUT_STATE_LBUTTON)) {
        EngineObject* under = objects->HitTestObjects(clientX_, clientY_);
        const bool usable = under && under->IsShown() && under->IsVisible() && under->IsInputEnabled();
        if (state_.hovered != 0) {
            if (!usable || under->GetId() != state_.hovered)
                RefreshHover();
        } else if (usable) {
            RefreshHover();
        }
    }

    // A target that was deleted or hidden loses the focus here, so keys stop going to it from the
    // next update on.
    if (state_.target != 0) {
        EngineObject* target = FindObject(state_.target);
        if (target == nullptr || !target->IsShown() || !target->IsVisible())
            SetInputTarget(0);
    }

    GameCore* core = GetCore();
    const bool inside = cursors_.IsCursorInWindow(core ? core->GetHostWindow() : nullptr);
    // Only changes are reported: cursorInWindow_ holds the last answer, so each entry or exit
    // raises its event once. On entry the cursor shape is set again if it is meant to be shown.
    if (inside && !cursorInWindow_) {
        if (cursorShown_)
            OnSetCursor();
        RaiseEvent(EV_CURSOR_IN_WINDOW, sink_);
        cursorInWindow_ = true;
    } else if (!inside && cursorInWindow_) {
        RaiseToSinkAnd(EV_CURSOR_OUT_WINDOW, state_.hovered);
        cursorInWindow_ = false;
    }
}
