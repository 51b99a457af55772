/*
 * Spawns, advances and draws the tap particle effect. Each Trigger replaces any earlier system
 * with a fresh one at the tap point; Update and Draw do nothing while no system exists.
 */
#include "engine/widgets/TapEffect.h"

#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace Engine {

TapEffect::TapEffect() = default;

TapEffect::~TapEffect() = default;

void TapEffect::Trigger(float x, float y)
{
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    // The non-throwing look-up: an unknown id leaves the effect empty.
    mParticleSystem = resources ? resources->CreateParticleSystem(mParticleId) : nullptr;
    if (!mParticleSystem)
        return;
    // The point is stored only after the system was made, so a failed trigger keeps the previous
    // point.
    mLastX = x;
    mLastY = y;
    mParticleSystem->StartAt(x, y, 0.0f);
}

void TapEffect::Update(float seconds)
{
    if (mParticleSystem)
        mParticleSystem->Update(seconds);
}

void TapEffect::Draw(Graphics* g)
{
    if (mParticleSystem)
        mParticleSystem->Render(g);
}

}  // namespace Engine
