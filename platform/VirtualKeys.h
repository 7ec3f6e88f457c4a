/*
 * Constants for comparing with a key event's code, which names a key and not the character typed.
 * Lower-case letters must be raised to upper case first, because their ASCII codes collide with
 * other keys: 'a' (0x61) equals VKEY_NUMPAD0 + 1 and 'p' (0x70) equals VKEY_F1.
 */
#pragma once
// Virtual key codes: the numbers key events carry. Letters and digits are their
// upper-case ASCII codes ('A' to 'Z', '0' to '9').

#include <cstdint>

namespace platform {

constexpr uint32_t VKEY_BACK = 0x08;
constexpr uint32_t VKEY_TAB = 0x09;
constexpr uint32_t VKEY_CLEAR = 0x0C;
constexpr uint32_t VKEY_RETURN = 0x0D;
constexpr uint32_t VKEY_SHIFT = 0x10;
constexpr uint32_t VKEY_CONTROL = 0x11;
constexpr uint32_t VKEY_MENU = 0x12;  // Alt
constexpr uint32_t VKEY_PAUSE = 0x13;
constexpr uint32_t VKEY_CAPITAL = 0x14;
constexpr uint32_t VKEY_ESCAPE = 0x1B;
constexpr uint32_t VKEY_SPACE = 0x20;
constexpr uint32_t VKEY_PRIOR = 0x21;  // Page Up
constexpr uint32_t VKEY_NEXT = 0x22;   // Page Down
constexpr uint32_t VKEY_END = 0x23;
constexpr uint32_t VKEY_HOME = 0x24;
constexpr uint32_t VKEY_LEFT = 0x25;
constexpr uint32_t VKEY_UP = 0x26;
constexpr uint32_t VKEY_RIGHT = 0x27;
constexpr uint32_t VKEY_DOWN = 0x28;
constexpr uint32_t VKEY_SNAPSHOT = 0x2C;
constexpr uint32_t VKEY_INSERT = 0x2D;
constexpr uint32_t VKEY_DELETE = 0x2E;
constexpr uint32_t VKEY_LWIN = 0x5B;
constexpr uint32_t VKEY_RWIN = 0x5C;
constexpr uint32_t VKEY_APPS = 0x5D;
// The digit keys run without a gap, so code - VKEY_NUMPAD0 gives the digit for 0x60 to 0x69; 0x6A
// is already VKEY_MULTIPLY.
constexpr uint32_t VKEY_NUMPAD0 = 0x60;  // to VKEY_NUMPAD0 + 9
constexpr uint32_t VKEY_MULTIPLY = 0x6A;
constexpr uint32_t VKEY_ADD = 0x6B;
constexpr uint32_t VKEY_SUBTRACT = 0x6D;
constexpr uint32_t VKEY_DECIMAL = 0x6E;
constexpr uint32_t VKEY_DIVIDE = 0x6F;
// F keys are consecutive: Fn is VKEY_F1 + n - 1, so F5 is 0x74 and F24 is 0x87.
constexpr uint32_t VKEY_F1 = 0x70;  // to VKEY_F1 + 23 (F24)
constexpr uint32_t VKEY_NUMLOCK = 0x90;
constexpr uint32_t VKEY_SCROLL = 0x91;
// Punctuation keys have codes unlike their ASCII characters, so a character literal matches the
// wrong key: '.' is 0x2E, which is VKEY_DELETE, and an apostrophe is 0x27, VKEY_RIGHT.
constexpr uint32_t VKEY_OEM_1 = 0xBA;       // ; :
constexpr uint32_t VKEY_OEM_PLUS = 0xBB;    // = +
constexpr uint32_t VKEY_OEM_COMMA = 0xBC;   // , <
constexpr uint32_t VKEY_OEM_MINUS = 0xBD;   // - _
constexpr uint32_t VKEY_OEM_PERIOD = 0xBE;  // . >
constexpr uint32_t VKEY_OEM_2 = 0xBF;       // / ?
constexpr uint32_t VKEY_OEM_3 = 0xC0;       // ` ~
constexpr uint32_t VKEY_OEM_4 = 0xDB;       // [ {
constexpr uint32_t VKEY_OEM_5 = 0xDC;       // \ |
constexpr uint32_t VKEY_OEM_6 = 0xDD;       // ] }
constexpr uint32_t VKEY_OEM_7 = 0xDE;       // ' "

}  // namespace platform
