/*
 * Translates SDL key events into virtual key numbers, key flags and control characters. The
 * physical position (scancode) decides the keypad and the extended flag, while the key code, which
 * follows the keyboard layout, decides the other keys and the control characters. The three public
 * functions keep no state and do not call one another, so one event can be passed to them in any
 * order. Keys without a translation give 0 as virtual key or character.
 */
#include "platform/media/SdlKeys.h"

#include "platform/VirtualKeys.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

// Several SDL keys may share one virtual key: both Shift keys give VKEY_SHIFT, and the side is
// lost here.
struct KeyPair {
    SDL_Keycode key;
    uint32_t virtualKey;
};

// Keys named by their SDL key code.
constexpr KeyPair kKeys[] = {
    {SDLK_BACKSPACE, VKEY_BACK},     {SDLK_TAB, VKEY_TAB},
    {SDLK_CLEAR, VKEY_CLEAR},        {SDLK_RETURN, VKEY_RETURN},
    {SDLK_LSHIFT, VKEY_SHIFT},       {SDLK_RSHIFT, VKEY_SHIFT},
    {SDLK_LCTRL, VKEY_CONTROL},      {SDLK_RCTRL, VKEY_CONTROL},
    {SDLK_LALT, VKEY_MENU},          {SDLK_RALT, VKEY_MENU},
    {SDLK_PAUSE, VKEY_PAUSE},        {SDLK_CAPSLOCK, VKEY_CAPITAL},
    {SDLK_ESCAPE, VKEY_ESCAPE},      {SDLK_SPACE, VKEY_SPACE},
    {SDLK_PAGEUP, VKEY_PRIOR},       {SDLK_PAGEDOWN, VKEY_NEXT},
    {SDLK_END, VKEY_END},            {SDLK_HOME, VKEY_HOME},
    {SDLK_LEFT, VKEY_LEFT},          {SDLK_UP, VKEY_UP},
    {SDLK_RIGHT, VKEY_RIGHT},        {SDLK_DOWN, VKEY_DOWN},
    {SDLK_PRINTSCREEN, VKEY_SNAPSHOT}, {SDLK_INSERT, VKEY_INSERT},
    {SDLK_DELETE, VKEY_DELETE},      {SDLK_LGUI, VKEY_LWIN},
    {SDLK_RGUI, VKEY_RWIN},          {SDLK_APPLICATION, VKEY_APPS},
    {SDLK_NUMLOCKCLEAR, VKEY_NUMLOCK}, {SDLK_SCROLLLOCK, VKEY_SCROLL},
    {SDLK_SEMICOLON, VKEY_OEM_1},    {SDLK_EQUALS, VKEY_OEM_PLUS},
    {SDLK_COMMA, VKEY_OEM_COMMA},    {SDLK_MINUS, VKEY_OEM_MINUS},
    {SDLK_PERIOD, VKEY_OEM_PERIOD},  {SDLK_SLASH, VKEY_OEM_2},
    {SDLK_BACKQUOTE, VKEY_OEM_3},    {SDLK_LEFTBRACKET, VKEY_OEM_4},
    {SDLK_BACKSLASH, VKEY_OEM_5},    {SDLK_RIGHTBRACKET, VKEY_OEM_6},
    {SDLK_QUOTE, VKEY_OEM_7},
};

struct ScanPair {
    SDL_Scancode scancode;
    uint32_t virtualKey;
};

// The keypad, by position: its keys are the same whatever Num Lock does to their codes.
constexpr ScanPair kKeypad[] = {
    {SDL_SCANCODE_KP_0, VKEY_NUMPAD0},     {SDL_SCANCODE_KP_1, VKEY_NUMPAD0 + 1},
    {SDL_SCANCODE_KP_2, VKEY_NUMPAD0 + 2}, {SDL_SCANCODE_KP_3, VKEY_NUMPAD0 + 3},
    {SDL_SCANCODE_KP_4, VKEY_NUMPAD0 + 4}, {SDL_SCANCODE_KP_5, VKEY_NUMPAD0 + 5},
    {SDL_SCANCODE_KP_6, VKEY_NUMPAD0 + 6}, {SDL_SCANCODE_KP_7, VKEY_NUMPAD0 + 7},
    {SDL_SCANCODE_KP_8, VKEY_NUMPAD0 + 8}, {SDL_SCANCODE_KP_9, VKEY_NUMPAD0 + 9},
    {SDL_SCANCODE_KP_MULTIPLY, VKEY_MULTIPLY}, {SDL_SCANCODE_KP_PLUS, VKEY_ADD},
    {SDL_SCANCODE_KP_MINUS, VKEY_SUBTRACT}, {SDL_SCANCODE_KP_PERIOD, VKEY_DECIMAL},
    {SDL_SCANCODE_KP_DIVIDE, VKEY_DIVIDE}, {SDL_SCANCODE_KP_ENTER, VKEY_RETURN},
};

// The extended flag tells apart keys that share a virtual key. Keypad Enter and the main Enter
// both give VKEY_RETURN, and only the keypad's is extended; likewise right Ctrl and Alt are listed
// and the left ones are not.
bool IsExtended(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_KP_DIVIDE:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_APPLICATION:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_PRINTSCREEN:
        return true;
    default:
        return false;
    }
}

}  // namespace

uint32_t VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode)
{
    // The keypad goes first, so its position wins over whatever key code came with it.
    for (const ScanPair& pair : kKeypad)
        if (pair.scancode == scancode)
            return pair.virtualKey;
    // SDL's letter codes are the lower-case characters, while virtual keys use upper case: SDLK_c
    // is 2 past SDLK_a and gives 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + static_cast<uint32_t>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + static_cast<uint32_t>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VKEY_F1 + static_cast<uint32_t>(key - SDLK_F1);
    // SDL numbers F13 to F24 in a run apart from F1 to F12, so they need their own range; F13
    // gives VKEY_F1 + 12.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return VKEY_F1 + 12 + static_cast<uint32_t>(key - SDLK_F13);
    for (const KeyPair& pair : kKeys)
        if (pair.key == key)
            return pair.virtualKey;
    return 0;
}

uint32_t KeyFlagsOf(SDL_Scancode scancode, Uint16 modifiers)
{
    // The low byte is SDL's own scancode, not a PC keyboard's: the A key gives 4.
    uint32_t flags = static_cast<uint32_t>(scancode) & 0xFF;
    if (IsExtended(scancode))
        flags |= KEY_FLAG_EXTENDED;
    if (modifiers & KMOD_ALT)
        flags |= KEY_FLAG_ALT;
    return flags;
}

uint8_t ControlCharacterOf(SDL_Keycode key, Uint16 modifiers)
{
    // Alt suppresses the character even for Enter or Tab, so this test must come before the
    // switch.
    if (modifiers & KMOD_ALT)
        return 0;
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    case SDLK_BACKSPACE:
        return 0x08;
    case SDLK_TAB:
        return 0x09;
    case SDLK_ESCAPE:
        return 0x1B;
    default:
        break;
    }
    // Ctrl with a letter gives 1 for A up to 26 for Z, so Ctrl+M gives 13, the same as Enter.
    if ((modifiers & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z)
        return static_cast<uint8_t>(key - SDLK_a + 1);
    return 0;
}

}  // namespace platform
