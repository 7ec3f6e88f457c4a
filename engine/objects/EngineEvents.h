#pragma once
// Engine event codes, object flags, child link flags and object kinds. Engine messages
// themselves are EngineMessage records (engine/core/EngineMessage.h).

#include "engine/core/EngineMessage.h"
// The flag bits that drawing reads: OBJ_FLAG_CLIP, OBJ_FLAG_ONTO_OPAQUE,
// OBJ_FLAG_SMOOTH_ROTATE, OBJ_FLAG_INVERT, OBJ_FLAG_SMOOTH_SCALE.
#include "engine/paint/SpriteBlitter.h"

#include <cstdint>

// 19840323 is no event: it is the first timer id of the engine host windows.
constexpr uint32_t EV_MOUSE_ENTER = 19840325;
constexpr uint32_t EV_MOUSE_LEAVE = 19840326;
constexpr uint32_t EV_MOUSE_MOVE = 19840327;
constexpr uint32_t EV_LBUTTON_DOWN = 19840328;
constexpr uint32_t EV_LBUTTON_UP = 19840329;
constexpr uint32_t EV_CLICK = 19840330;
constexpr uint32_t EV_LDRAG = 19840331;
constexpr uint32_t EV_RBUTTON_DOWN = 19840332;
constexpr uint32_t EV_RBUTTON_UP = 19840333;
constexpr uint32_t EV_RCLICK = 19840334;
constexpr uint32_t EV_RDRAG = 19840335;
constexpr uint32_t EV_BUTTON_RELEASED = 19840336;
constexpr uint32_t EV_DBLCLICK = 19840337;
constexpr uint32_t EV_MOUSE_REST = 19840338;
constexpr uint32_t EV_MOUSE_REST_END = 19840339;
constexpr uint32_t EV_MBUTTON = 19840340;
constexpr uint32_t EV_WHEEL_UP = 19840342;
constexpr uint32_t EV_WHEEL_DOWN = 19840343;
constexpr uint32_t EV_KEY_DOWN = 19840345;
constexpr uint32_t EV_KEY_UP = 19840346;
constexpr uint32_t EV_CHAR = 19840347;
constexpr uint32_t EV_FIRST_LBUTTON_DOWN = 19840348;
constexpr uint32_t EV_APP_FOCUS_LOST = 19840349;
constexpr uint32_t EV_CURSOR_IN_WINDOW = 19840350;
constexpr uint32_t EV_CURSOR_OUT_WINDOW = 19840351;
constexpr uint32_t EV_FOCUS_GAINED = 19840352;
constexpr uint32_t EV_FOCUS_LOST = 19840353;
constexpr uint32_t EV_ENABLED = 19840355;
constexpr uint32_t EV_DISABLED = 19840356;
constexpr uint32_t EV_CURSOR_HAND = 19840357;
constexpr uint32_t EV_CURSOR_ARROW = 19840358;
constexpr uint32_t EV_SET_CURSOR = 19840360;
constexpr uint32_t EV_SCROLL_CHANGED = 19840362;
constexpr uint32_t EV_SCROLL_RIGHT = 19840363;
constexpr uint32_t EV_SCROLL_LEFT = 19840364;
constexpr uint32_t EV_SCROLL_UP = 19840365;
constexpr uint32_t EV_SCROLL_DOWN = 19840366;
constexpr uint32_t EV_DRAG_MOVE = 19840372;
constexpr uint32_t EV_SLIDER_RELEASED = 19840374;
constexpr uint32_t EV_SHOW = 19840375;
constexpr uint32_t EV_HIDE = 19840376;
constexpr uint32_t EV_FREE_PARAM = 19840388;
constexpr uint32_t EV_FREE_PARAM_2 = 19840389;
constexpr uint32_t EV_PROMPT_OK = 19840392;
constexpr uint32_t EV_PROMPT_CANCEL = 19840393;
constexpr uint32_t EV_PROMPT_TICK = 19840394;

// Input codes reach only the listeners an object registered for them.
constexpr uint32_t kFirstInputEvent = EV_MOUSE_ENTER;
constexpr uint32_t kLastInputEvent = EV_FOCUS_LOST;
inline bool IsInputEventCode(uint32_t code)
{
    return code >= kFirstInputEvent && code <= kLastInputEvent;
}

// Command codes from here upward are private to the receiving class.
constexpr uint32_t kFirstCommandCode = 80000001;

// A block that EV_FREE_PARAM and EV_FREE_PARAM_2 delete: whoever sends one of them
// allocates its param as one of these (or a class derived from it).
struct MessageParamBlock {
    virtual ~MessageParamBlock() = default;
};

// Object flags.
constexpr uint32_t OBJ_FLAG_INPUT = 0x1;
constexpr uint32_t OBJ_FLAG_PIXEL_HIT = 0x4;
constexpr uint32_t OBJ_FLAG_TOPMOST = 0x40;
constexpr uint32_t OBJ_FLAG_HIT_TRANSPARENT = 0x80;
constexpr uint32_t OBJ_FLAG_FOCUSABLE = 0x100;
constexpr uint32_t OBJ_FLAG_FOCUSED = 0x200;
constexpr uint32_t OBJ_FLAG_CLIP_FOLLOWS = 0x400;
constexpr uint32_t OBJ_FLAG_HIDDEN = 0x1000;
constexpr uint32_t OBJ_FLAG_CONFINE_CURSOR = 0x8000;

// Child link flags: which operations a parent passes on to the child.
constexpr uint32_t LINK_OWNED = 0x1;
constexpr uint32_t LINK_ROTATE = 0x2;
constexpr uint32_t LINK_ALPHA = 0x8;
constexpr uint32_t LINK_INPUT = 0x10;
constexpr uint32_t LINK_INVALIDATE = 0x20;
constexpr uint32_t LINK_SCALE = 0x40;
constexpr uint32_t LINK_SIZE = 0x80;
constexpr uint32_t LINK_HIDE_WITH_PARENT = 0x1000;
constexpr uint32_t LINK_WAS_SHOWN = 0x2000;
constexpr uint32_t LINK_CLIP = 0x4000;
constexpr uint32_t LINK_DEPTH = 0x8000;
constexpr uint32_t LINK_MOVE = 0x10000;
constexpr uint32_t LINK_MESSAGES = 0x20000;
constexpr uint32_t LINK_LISTENERS = 0x40000;
constexpr uint32_t LINK_SHOW = 0x80000;
constexpr uint32_t LINK_HIDE = 0x100000;
// Body and part children of widgets.
constexpr uint32_t LINK_FULL = 0x1BC0EB;
constexpr uint32_t LINK_FULL_NO_INVALIDATE = 0x1BC0AB;

// GetKind answers.
constexpr int OBJECT_KIND_OBJECT = 1;
constexpr int OBJECT_KIND_PICTURE = 2;
constexpr int OBJECT_KIND_CANVAS = 3;
constexpr int OBJECT_KIND_WIDGET = 4;
constexpr int OBJECT_KIND_CHECK_BOX = 6;
constexpr int OBJECT_KIND_IMAGE_BUTTON = 8;

// Layers.
constexpr uint32_t kMaxLayer = 1000000;
constexpr uint32_t kTopLayer = 1000100;
constexpr double kMaxDepth = 999989.0;
