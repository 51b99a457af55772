#pragma once
// A running game on a real X display, driven by SDL events pushed from a script that
// runs after each of the application's updates (the helpers are those of the headless
// runs too).

#include <SDL.h>

#include "engine/app/WinSystem.h"
#include "tests/game/ScriptedGame.h"
