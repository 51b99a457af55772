#pragma once
// Maps the platform's keys (SDL key codes, with the scan code as a fallback) to the
// virtual-key numbers that are the engine's key codes (platform/WindowMessage.h).

#include <SDL2/SDL_keyboard.h>

namespace Platform {

// The virtual key of a key event, or 0 when the key has no virtual-key number.
// Left and right Shift, Ctrl and Alt give the generic Vk::Shift, Vk::Control and
// Vk::Menu. Keys of the numeric keypad give the number keys while Num Lock is on
// (KMOD_NUM in mod), the navigation keys otherwise. Letters and symbols of other
// keyboard layouts that have no virtual key of their own are mapped by position.
int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod);

}  // namespace Platform
