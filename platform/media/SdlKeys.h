#pragma once
// SDL's keys in the terms of the window host's key events: virtual key codes, key flags
// and the control characters that keys type.

#include <SDL.h>

#include <cstdint>

namespace platform {

// The virtual key of an SDL key; 0 for a key that has none.
uint32_t VirtualKeyOf(SDL_Keycode key, SDL_Scancode scancode);
// The scan code's low byte, the extended-key bit and the Alt bit.
uint32_t KeyFlagsOf(SDL_Scancode scancode, Uint16 modifiers);
// The character byte a key press types outside the desktop's text input: Enter 0x0D,
// Backspace 0x08, Tab 0x09, Escape 0x1B, Ctrl with a letter 1 to 26; else 0.
uint8_t ControlCharacterOf(SDL_Keycode key, Uint16 modifiers);

}  // namespace platform
