#pragma once
// Engine module 1005: turns the host window's mouse, keyboard, focus and cursor input
// into engine events. It keeps the pointer state, the hovered object, the input target
// (keys, characters, wheel), an input sink that gets every input event and an optional
// modal object that limits hovering to its subtree; it detects double clicks, a resting
// mouse, the cursor entering and leaving the window and the first left press.
//
// Events go to an object's listeners only: each listener's engine message is posted to
// the object module with a copy of the InputState as its data. Records and copies come
// from two pools; each posted record carries its release (ModuleMessage::release), which
// returns it to the pools once the object module has delivered it, or when the message
// is dropped (a full queue, this module unloaded). Message 1044 still frees a record
// handed back by hand.

#include "engine/core/EngineModule.h"
#include "engine/core/EngineMessage.h"
#include "engine/core/MemoryPool.h"
#include "engine/objects/EngineObject.h"
#include "platform/CursorHost.h"

#include <cstddef>
#include <cstdint>

class ObjectModule;

// State bits of InputState::state.
constexpr uint32_t INPUT_STATE_LBUTTON = 0x10;
constexpr uint32_t INPUT_STATE_RBUTTON = 0x20;
constexpr uint32_t INPUT_STATE_RESTING = 0x10000;
constexpr uint32_t INPUT_STATE_MBUTTON = 0x80000;
constexpr uint32_t INPUT_STATE_KEY_DOWN = 0x100000;

// Module messages (1044 is declared beside the object module, which sends it).
constexpr uint32_t CORVANE_MSG_INPUT_ENABLE = 1045;
constexpr uint32_t CORVANE_MSG_INPUT_DISABLE = 1046;

// The input module's record of cursor, buttons, keys and characters, copied whole into
// the data of every input event.
struct InputState {
    int32_t x;  // cursor position (view origin subtracted)
    int32_t y;
    int32_t dx;  // movement since the previous position
    int32_t dy;
    uint32_t state;         // INPUT_STATE_*
    uint32_t hovered;       // object id; 0 = none
    uint32_t target;        // input target object id; 0 = none
    uint32_t keyFlags;      // of the last key message
    uint32_t keyDown;       // virtual key of the last press
    uint32_t keyUp;         // virtual key of the last release
    uint32_t repeat;        // repeat count of the last key message
    uint8_t character[4];   // one byte and 0, or a lead and a trail byte; then 0, 0
    MemoryPool* statePool;  // the pool the copies come from
};
static_assert(offsetof(InputState, x) == offsetof(InputMotion, x));
static_assert(offsetof(InputState, y) == offsetof(InputMotion, y));
static_assert(offsetof(InputState, dx) == offsetof(InputMotion, dx));
static_assert(offsetof(InputState, dy) == offsetof(InputMotion, dy));
static_assert(offsetof(InputState, character) == 11 * 4);

class InputModule : public EngineModule {
public:
    explicit InputModule(platform::CursorHost& cursors = platform::SystemCursorHost());
    ~InputModule() override;

    // Builds the two pools; the tick interval becomes 100 ms.
    int Init() override;
    void Release() override;
    // Frees handed-back records, raises the rest event, follows objects that move under
    // a still cursor, drops a vanished target and tracks the cursor entering the window.
    void Update() override;
    uint32_t GetId() const override { return CORVANE_MODULE_INPUT; }
    const char* GetName() const override { return "InputModule"; }
    // 1044 frees an event record, 1045 and 1046 turn input on and off; answers 1.
    int32_t OnMessage(uint32_t type, uintptr_t data, uint32_t extra) override;
    uint32_t GetMaxQueue() const override { return 1024; }

    // Window input, in client coordinates.
    virtual void OnMouseMove(int32_t x, int32_t y, uint32_t flags);
    virtual void OnMouseWheel(int32_t x, int32_t y, int32_t delta, uint32_t flags);
    virtual void OnLButtonDown(int32_t x, int32_t y, uint32_t flags);
    virtual void OnLButtonUp(int32_t x, int32_t y, uint32_t flags);
    virtual void OnLButtonDblClk(int32_t x, int32_t y, uint32_t flags);
    virtual void OnRButtonDown(int32_t x, int32_t y, uint32_t flags);
    virtual void OnRButtonUp(int32_t x, int32_t y, uint32_t flags);
    virtual void OnMButtonDown(int32_t x, int32_t y, uint32_t flags);
    virtual void OnMButtonUp(int32_t x, int32_t y, uint32_t flags);
    virtual void OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags);
    virtual void OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags);
    // One byte of text; a GBK character comes as its lead byte, then its trail byte.
    virtual void OnChar(uint8_t byte, uint32_t repeat, uint32_t flags);
    virtual void OnKillFocus();

    // 1 when the object exists and (x, y) hits it.
    virtual int HitTestObject(int32_t x, int32_t y, uint32_t id);
    // 1 when the modal object (if any) contains the object.
    virtual int ModalAllows(uint32_t id);
    virtual void UpdateHover(int32_t x, int32_t y);
    // Stores the point (view origin subtracted), its movement and restarts the rest timer.
    virtual void CursorToScene(int32_t x, int32_t y);
    virtual void FreeEventRecord(EngineMessage* record);
    // The release of a posted event record: back to the pools of the module that made it.
    static void ReleaseEventRecord(const ModuleMessage& message);
    // Replays a mouse move at the last cursor position.
    virtual void RefreshHover();
    virtual void DropHover();
    virtual void OnSetCursor();
    virtual void SetRestTime(uint32_t milliseconds) { restTime_ = milliseconds; }
    virtual void SetModalObject(uint32_t id) { modal_ = id; }
    // Answers the previous sink.
    virtual uint32_t SetInputSink(uint32_t id);
    // Focus moves to the nearest focusable ancestor-or-self of the object (or nowhere);
    // answers the previous target's id, or 0 when nothing changed.
    virtual uint32_t SetInputTarget(uint32_t id);
    virtual void SetCursorHandle(platform::CursorHandle cursor);
    virtual void ShowSystemCursor(int show);
    // Listeners on the input sink; nothing without one.
    virtual void AddGlobalListener(uint32_t code, const EngineMessage& message);
    virtual void RemoveGlobalListener(uint32_t code);
    // 1 when at least one event record was posted.
    virtual int RaiseEvent(uint32_t code, uint32_t id);

    void GetInputState(InputState* out) const
    {
        if (out)
            *out = state_;
    }
    platform::CursorHost& GetCursorHost() const { return cursors_; }
    uint32_t GetInputSink() const { return sink_; }
    uint32_t GetModalObject() const { return modal_; }
    uint32_t GetHovered() const { return state_.hovered; }
    uint32_t GetInputTarget() const { return state_.target; }
    bool IsInputOn() const { return inputOn_; }
    void SetDoubleClickTime(uint32_t milliseconds) { doubleClickTime_ = milliseconds; }
    // Pieces of the two pools handed out (for checks).
    uint32_t GetRecordsInUse() const;

private:
    ObjectModule* Objects() const;
    EngineObject* FindObject(uint32_t id) const;
    void RaiseToSinkAnd(uint32_t code, uint32_t other);
    void ReleaseButton(int32_t x, int32_t y, uint32_t bit, uint32_t upCode, uint32_t clickCode);
    void MiddleButton(int32_t x, int32_t y, bool down);
    void ClearState();
    // Client point plus the view's left and top: the scene point that hit tests take.
    EnginePoint ClientToScene(int32_t x, int32_t y) const;

    platform::CursorHost& cursors_;
    uint8_t pendingLead_ = 0;
    MemoryPool statePool_;
    MemoryPool recordPool_;
    bool poolsReady_ = false;
    InputState state_{};
    // The last cursor position as the window gave it: hover refreshes replay it and
    // hit tests start from it, so a moved view neither shifts it nor misses objects.
    int32_t clientX_ = 0;
    int32_t clientY_ = 0;
    uint32_t sink_ = 0;
    uint32_t restTime_ = 500;
    uint32_t restTimer_ = 0;
    bool pressRemembered_ = false;  // a left press that a second one may make a double click
    uint32_t lastPressTime_ = 0;
    int32_t lastPressX_ = 0;
    int32_t lastPressY_ = 0;
    uint32_t doubleClickTime_ = 500;
    bool updatedBefore_ = false;
    uint32_t lastUpdateTime_ = 0;
    platform::CursorHandle cursor_ = 0;
    int cursorShown_ = 1;
    bool cursorInWindow_ = false;
    bool firstPressSeen_ = false;
    bool inputOn_ = true;
    uint32_t modal_ = 0;
};
