/*
 * Turns an SDL key event into a virtual-key number by trying three mappings in order. The keypad
 * is read by scan code together with Num Lock. Other keys are read by key code. Anything still
 * unknown falls back to its scan code, that is, its position on a US keyboard. The keypad goes
 * first because its answer depends on Num Lock rather than on the key code. The scan-code fallback
 * gives keys of other layouts the virtual key found at the same position.
 */
#include "platform/VirtualKeys.h"

#include "platform/WindowMessage.h"

namespace Platform {

namespace {

// Keys whose meaning does not depend on the layout, and the US-layout symbols.
int FromKeycode(SDL_Keycode key)
{
    // Letter key codes are contiguous, so the offset from SDLK_a is added to Vk::KeyA. For
    // example, SDLK_c is two past SDLK_a and gives Vk::KeyA + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return Vk::KeyA + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return Vk::Key0 + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return Vk::F1 + (key - SDLK_F1);
    // F13 to F24 continue after F12, so F13 maps to Vk::F1 + 12.
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return Vk::F1 + 12 + (key - SDLK_F13);
    switch (key) {
    case SDLK_BACKSPACE: return Vk::Back;
    case SDLK_TAB: return Vk::Tab;
    case SDLK_CLEAR: return Vk::Clear;
    // Both return keys give the one Vk::Return.
    case SDLK_RETURN: case SDLK_RETURN2: return Vk::Return;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return Vk::Shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return Vk::Control;
    // Left and right keys collapse into one generic virtual key, so the side is not kept.
    case SDLK_LALT: case SDLK_RALT: return Vk::Menu;
    case SDLK_PAUSE: return Vk::Pause;
    case SDLK_CAPSLOCK: return Vk::Capital;
    case SDLK_ESCAPE: return Vk::Escape;
    case SDLK_SPACE: return Vk::Space;
    case SDLK_PAGEUP: return Vk::Prior;
    case SDLK_PAGEDOWN: return Vk::Next;
    case SDLK_END: return Vk::End;
    case SDLK_HOME: return Vk::Home;
    case SDLK_LEFT: return Vk::Left;
    case SDLK_UP: return Vk::Up;
    case SDLK_RIGHT: return Vk::Right;
    case SDLK_DOWN: return Vk::Down;
    case SDLK_SELECT: return Vk::Select;
    case SDLK_EXECUTE: return Vk::Execute;
    case SDLK_PRINTSCREEN: return Vk::Snapshot;
    case SDLK_INSERT: return Vk::Insert;
    case SDLK_DELETE: return Vk::Delete;
    case SDLK_HELP: return Vk::Help;
    case SDLK_LGUI: return Vk::LeftWin;
    case SDLK_RGUI: return Vk::RightWin;
    // The application key and SDL's menu key share Vk::Apps.
    case SDLK_APPLICATION: case SDLK_MENU: return Vk::Apps;
    case SDLK_SLEEP: return Vk::Sleep;
    case SDLK_NUMLOCKCLEAR: return Vk::NumLock;
    case SDLK_SCROLLLOCK: return Vk::Scroll;
    case SDLK_MUTE: case SDLK_AUDIOMUTE: return Vk::VolumeMute;
    case SDLK_VOLUMEDOWN: return Vk::VolumeDown;
    case SDLK_VOLUMEUP: return Vk::VolumeUp;
    case SDLK_AUDIONEXT: return Vk::MediaNextTrack;
    case SDLK_AUDIOPREV: return Vk::MediaPrevTrack;
    case SDLK_AUDIOSTOP: return Vk::MediaStop;
    case SDLK_AUDIOPLAY: return Vk::MediaPlayPause;
    case SDLK_SEMICOLON: return Vk::Oem1;
    // Equals and plus share one key on the US layout, so both map to Vk::OemPlus.
    case SDLK_EQUALS: case SDLK_PLUS: return Vk::OemPlus;
    case SDLK_COMMA: return Vk::OemComma;
    case SDLK_MINUS: return Vk::OemMinus;
    case SDLK_PERIOD: return Vk::OemPeriod;
    case SDLK_SLASH: return Vk::Oem2;
    case SDLK_BACKQUOTE: return Vk::Oem3;
    case SDLK_LEFTBRACKET: return Vk::Oem4;
    case SDLK_BACKSLASH: return Vk::Oem5;
    case SDLK_RIGHTBRACKET: return Vk::Oem6;
    case SDLK_QUOTE: return Vk::Oem7;
    // 0 tells VirtualKeyFromSdl to fall back to the scan code.
    default: return 0;
    }
}

// The numeric keypad, which depends on Num Lock.
int FromKeypad(SDL_Scancode sc, bool numLock)
{
    switch (sc) {
    case SDL_SCANCODE_KP_DIVIDE: return Vk::Divide;
    case SDL_SCANCODE_KP_MULTIPLY: return Vk::Multiply;
    case SDL_SCANCODE_KP_MINUS: return Vk::Subtract;
    case SDL_SCANCODE_KP_PLUS: return Vk::Add;
    case SDL_SCANCODE_KP_ENTER: return Vk::Return;
    case SDL_SCANCODE_KP_COMMA: return Vk::Separator;
    // With Num Lock on, the digit keys give the numpad digits. With it off, the same positions
    // give navigation keys; for example, KP_7 gives Home and KP_3 gives Next.
    case SDL_SCANCODE_KP_1: return numLock ? Vk::Numpad0 + 1 : Vk::End;
    case SDL_SCANCODE_KP_2: return numLock ? Vk::Numpad0 + 2 : Vk::Down;
    case SDL_SCANCODE_KP_3: return numLock ? Vk::Numpad0 + 3 : Vk::Next;
    case SDL_SCANCODE_KP_4: return numLock ? Vk::Numpad0 + 4 : Vk::Left;
    case SDL_SCANCODE_KP_5: return numLock ? Vk::Numpad0 + 5 : Vk::Clear;
    case SDL_SCANCODE_KP_6: return numLock ? Vk::Numpad0 + 6 : Vk::Right;
    case SDL_SCANCODE_KP_7: return numLock ? Vk::Numpad0 + 7 : Vk::Home;
    case SDL_SCANCODE_KP_8: return numLock ? Vk::Numpad0 + 8 : Vk::Up;
    case SDL_SCANCODE_KP_9: return numLock ? Vk::Numpad0 + 9 : Vk::Prior;
    case SDL_SCANCODE_KP_0: return numLock ? Vk::Numpad0 : Vk::Insert;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? Vk::Decimal : Vk::Delete;
    // -1 marks a key that is not on the keypad, kept apart from the values this switch returns for
    // keypad keys.
    default: return -1;  // not a keypad key
    }
}

// Keys of other layouts (accented letters and the like) by their US position.
int FromScancode(SDL_Scancode sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return Vk::KeyA + (sc - SDL_SCANCODE_A);
    // Scan codes for 1 to 9 come before 0, so the 0 key is handled separately. For example,
    // SDL_SCANCODE_3 gives Vk::Key0 + 3.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return Vk::Key0 + 1 + (sc - SDL_SCANCODE_1);
    switch (sc) {
    case SDL_SCANCODE_0: return Vk::Key0;
    case SDL_SCANCODE_MINUS: return Vk::OemMinus;
    case SDL_SCANCODE_EQUALS: return Vk::OemPlus;
    case SDL_SCANCODE_LEFTBRACKET: return Vk::Oem4;
    case SDL_SCANCODE_RIGHTBRACKET: return Vk::Oem6;
    // The non-US hash key shares Vk::Oem5 with the backslash.
    case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return Vk::Oem5;
    case SDL_SCANCODE_SEMICOLON: return Vk::Oem1;
    case SDL_SCANCODE_APOSTROPHE: return Vk::Oem7;
    case SDL_SCANCODE_GRAVE: return Vk::Oem3;
    case SDL_SCANCODE_COMMA: return Vk::OemComma;
    case SDL_SCANCODE_PERIOD: return Vk::OemPeriod;
    case SDL_SCANCODE_SLASH: return Vk::Oem2;
    // The extra key of non-US keyboards gets Vk::Oem102.
    case SDL_SCANCODE_NONUSBACKSLASH: return Vk::Oem102;
    default: return 0;
    }
}

}  // namespace

int VirtualKeyFromSdl(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod)
{
    // Any result of 0 or above ends the lookup. Checking the keypad first means Num Lock decides
    // its keys, whatever key code SDL reports for them.
    int vk = FromKeypad(scancode, (mod & KMOD_NUM) != 0);
    if (vk >= 0)
        return vk;
    // The key code depends on the layout, so US symbols are recognised by their meaning wherever
    // they sit.
    vk = FromKeycode(key);
    if (vk != 0)
        return vk;
    // The last fallback maps by position and returns 0 when the position has no virtual key.
    return FromScancode(scancode);
}

}  // namespace Platform
