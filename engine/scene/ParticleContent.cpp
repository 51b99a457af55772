/*
 * Each method forwards to the particle system only when one is held, so a host without a system
 * draws, updates and colours nothing.
 */
#include "engine/scene/ParticleContent.h"

#include "engine/scene/particles/ParticleSystem.h"

namespace Engine {

std::shared_ptr<TClipContent> TParticleControler::CloneContent() const
{
    std::shared_ptr<Particles::ParticleSystem> copy;
    if (mSystem)
        copy = std::make_shared<Particles::ParticleSystem>(mSystem.get());
    return std::make_shared<TParticleControler>(std::move(copy), mMoveParticles);
}

void TParticleControler::Draw(Graphics* g, const Matrix3& m)
{
    if (mSystem) {
        // Only the x scale of the draw matrix reaches the system.
        mSystem->SetDrawScale(m.GetScale().x);
        mSystem->Render(g);
    }
}

void TParticleControler::SetInheritedColor(const Color& c)
{
    if (mSystem)
        mSystem->SetInheritedColor(c.mRed, c.mGreen, c.mBlue, c.mAlpha);
}

void TParticleControler::Update(float dt)
{
    if (mSystem)
        mSystem->Update(dt);
}

void TParticleControler::SetTransform(const Matrix3& world)
{
    if (mSystem)
        mSystem->SetTransform(world, !mMoveParticles);
}

}  // namespace Engine
