#include "engine/scene/ParticleContent.h"

#include "engine/scene/particles/ParticleSystem.h"

namespace Engine {

namespace {

// The particle system grows its running operations (update, drawing, colour,
// transform) in its own layer; each call here is made once the system has it.
template <class System>
void RenderSystem(System& system, Graphics* g, float drawScale)
{
    if constexpr (requires { system.SetDrawScale(drawScale); system.Render(g); }) {
        system.SetDrawScale(drawScale);
        system.Render(g);
    }
}

template <class System>
void ColorSystem(System& system, const Color& c)
{
    if constexpr (requires { system.SetInheritedColor(c.mRed, c.mGreen, c.mBlue, c.mAlpha); })
        system.SetInheritedColor(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

template <class System>
void UpdateSystem(System& system, float dt)
{
    if constexpr (requires { system.Update(dt); })
        system.Update(dt);
}

template <class System>
void PlaceSystem(System& system, const Matrix3& world, bool emitterOnly)
{
    if constexpr (requires { system.SetTransform(world, emitterOnly); })
        system.SetTransform(world, emitterOnly);
}

}  // namespace

std::shared_ptr<TClipContent> TParticleControler::CloneContent() const
{
    std::shared_ptr<Particles::ParticleSystem> copy;
    if (mSystem)
        copy = std::make_shared<Particles::ParticleSystem>(mSystem.get());
    return std::make_shared<TParticleControler>(std::move(copy), mMoveParticles);
}

void TParticleControler::Draw(Graphics* g, const Matrix3& m)
{
    if (mSystem)
        RenderSystem(*mSystem, g, m.GetScale().x);
}

void TParticleControler::SetInheritedColor(const Color& c)
{
    if (mSystem)
        ColorSystem(*mSystem, c);
}

void TParticleControler::Update(float dt)
{
    if (mSystem)
        UpdateSystem(*mSystem, dt);
}

void TParticleControler::SetTransform(const Matrix3& world)
{
    if (mSystem)
        PlaceSystem(*mSystem, world, !mMoveParticles);
}

}  // namespace Engine
