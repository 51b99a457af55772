#pragma once
// The host of a particle system in a clip: forwards the clip's update, drawing,
// colour and transform to the system. Without move-particles only the emitter
// follows the clip; live particles stay where they were emitted.

#include <memory>

#include "engine/scene/ClipContent.h"

namespace Particles {
class ParticleSystem;
}

namespace Engine {

class TParticleControler : public TUpdatable, public TRenderable, public TTimeUpdatable, public TClipContent {
public:
    TParticleControler(std::shared_ptr<Particles::ParticleSystem> system, bool moveParticles)
        : mSystem(std::move(system)), mMoveParticles(moveParticles)
    {
    }

    // A host with its own copy of the system (none without one).
    std::shared_ptr<TClipContent> CloneContent() const override;
    void Draw(Graphics* g, const Matrix3& m) override;
    void SetInheritedColor(const Color& c) override;
    void Update(float dt) override;
    void SetTransform(const Matrix3& world) override;

    const std::shared_ptr<Particles::ParticleSystem>& GetSystem() const { return mSystem; }
    bool GetMoveParticles() const { return mMoveParticles; }

private:
    std::shared_ptr<Particles::ParticleSystem> mSystem;
    bool mMoveParticles = false;
};

}  // namespace Engine
