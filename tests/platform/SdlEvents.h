/*
 * Each builder zero-initializes an SDL_Event and fills only the union member for its kind. Every
 * field that a test does not pass therefore stays 0: no modifiers, no repeat, mouse id 0.
 */
#pragma once
// Builders of the SDL events that tests push through the event translator, shaped as
// the SDL video driver delivers them for the window `windowId`.

#include <SDL2/SDL.h>

namespace SdlEvents {

inline SDL_Event Key(Uint32 windowId, Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 mod = 0,
                     Uint8 repeat = 0)
{
    SDL_Event e{};
    e.key.type = type;
    e.key.windowID = windowId;
    // The state is derived from the type, so a key-down built here is always pressed and any other
    // type released.
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

inline SDL_Event Button(Uint32 windowId, Uint32 type, Uint8 button, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.button.type = type;
    e.button.windowID = windowId;
    // which defaults to 0, an ordinary mouse. SDL marks mouse events synthesized from touch with
    // SDL_TOUCH_MOUSEID instead.
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event Motion(Uint32 windowId, int x, int y, Uint32 which = 0)
{
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

inline SDL_Event Finger(Uint32 windowId, SDL_TouchID touch, Uint32 type, SDL_FingerID finger, float x, float y)
{
    SDL_Event e{};
    e.tfinger.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    // Finger coordinates are floats because SDL reports them normalized to the 0 to 1 range of the
    // touch surface.
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = windowId;
    return e;
}

inline SDL_Event Window(Uint32 windowId, Uint8 event, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.window.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = event;
    // data1 and data2 carry values specific to the event, such as the new width and height of a
    // resize.
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

}  // namespace SdlEvents
