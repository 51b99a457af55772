#pragma once
// The tap effect of touch screens: an input listener that owns one particle system,
// made from the resource "PARTICLE_COMMON_GUI_TAP", and plays it where it is
// triggered. The application makes one only where a touch digitizer is present,
// updates it after the widget manager and draws it over everything. Its listener
// operations are the base ones (nothing triggers it), so it normally draws nothing.

#include <memory>
#include <string>

#include "engine/app/core/InputManager.h"

namespace Particles {
class ParticleSystem;
}

namespace Engine {

class Graphics;

class TapEffect : public InputListenerInterface {
public:
    TapEffect();
    ~TapEffect() override;

    // A new copy of the particle system, started at the point at once; without that
    // resource the effect is left empty.
    virtual void Trigger(float x, float y);
    void Update(float seconds);
    void Draw(Graphics* g);

    const std::shared_ptr<Particles::ParticleSystem>& GetParticleSystem() const { return mParticleSystem; }
    float GetLastX() const { return mLastX; }
    float GetLastY() const { return mLastY; }

private:
    std::shared_ptr<Particles::ParticleSystem> mParticleSystem;
    std::string mParticleId = "PARTICLE_COMMON_GUI_TAP";
    float mLastX = 0.0f;
    float mLastY = 0.0f;
};

}  // namespace Engine
