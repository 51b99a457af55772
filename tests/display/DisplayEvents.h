#pragma once
// Events the display tests put on SDL's queue as if the user had made them.

#include <SDL.h>

#include <memory>

#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"

namespace DisplayTest {

// A key going down or up, addressed to the program's window.
inline void PushKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 mod, bool down)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    auto loop = std::dynamic_pointer_cast<Engine::WinMainLoop>(Engine::System::GetMainLoop());
    event.key.windowID = loop ? SDL_GetWindowID(loop->GetWindow()) : 0;
    SDL_PushEvent(&event);
}

inline void PushQuit()
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

}  // namespace DisplayTest
