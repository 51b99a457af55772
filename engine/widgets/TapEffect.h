#pragma once
// The tap effect of touch screens: an input listener that would show a particle
// burst where the player taps. Nothing gives it a particle system on this platform,
// so it listens to nothing, and its update and drawing leave the frame unchanged.

#include "engine/app/core/InputManager.h"

namespace Engine {

class Graphics;

class TapEffect : public InputListenerInterface {
public:
    TapEffect() = default;

    void Update(float frameTime) {}
    void Draw(Graphics* graphics) {}
};

}  // namespace Engine
