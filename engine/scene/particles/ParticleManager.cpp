/*
 * Keeps particle systems in a packed slot array whose first mCount slots are in use, in the order
 * they were added; removing one shifts the later slots down. Update steps the systems and drops
 * the finished ones. Render adapts the process-wide density factor, at most once a second, before
 * drawing. Draw only forwards to Render.
 */
#include "engine/scene/particles/ParticleManager.h"

#include <algorithm>

#include "engine/app/core/IApplication.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/System.h"
#include "engine/scene/particles/ParticleSystem.h"

namespace Particles {

namespace {

float gDensityFactor = 1.0f;

unsigned NowMs()
{
    std::shared_ptr<Engine::OSServices> os = Engine::System::GetOSServices();
    return os ? os->GetTimeMs() : 0u;
}

}  // namespace

float ParticleManager::GetDensityFactor()
{
    return gDensityFactor;
}

ParticleManager::ParticleManager() : mLastAdaptation(NowMs()) {}

ParticleManager::~ParticleManager() = default;

std::shared_ptr<ParticleSystem> ParticleManager::AddSystem(std::shared_ptr<ParticleSystem> ps, float x, float y)
{
    if (mCount >= kMaxSystems || !ps)
        return nullptr;
    Slot& slot = mSlots[mCount];
    slot.system = ps;
    ps->StartAt(x, y, 0.0f);
    ps->SetRenderOffset(mOffsetX, mOffsetY);
    slot.active = true;
    // Idle time before the first system arrives does not count toward the next adaptation.
    if (mCount == 0)
        mLastAdaptation = NowMs();
    ++mCount;
    return ps;
}

void ParticleManager::Update(float dt)
{
    for (int i = 0; i < mCount;) {
        // Held by a local reference: removing the slot must not end the system
        // while it is looked at.
        std::shared_ptr<ParticleSystem> system = mSlots[i].system;
        system->Update(dt);
        if (system->IsStopped() && system->GetLiveCount() == 0 && !system->IsInfinite() && !system->IsPaused()) {
            RemoveSystem(system);
            // RemoveSystem shifted the next system into slot i, so i is not advanced.
            continue;
        }
        ++i;
    }
}

void ParticleManager::AdaptDensity()
{
    const unsigned now = NowMs();
    // Unsigned subtraction still gives the elapsed time when the millisecond clock wraps.
    if (now - mLastAdaptation < 1000u)
        return;
    int counted = 0;
    if (Engine::IApplication* application = Engine::TheApplication)
        counted = application->GetFPS();
    // At least 1, so a missing application or a zero count never divides by zero.
    const float fps = static_cast<float>(std::max(counted, 1));
    mLastAdaptation = now;
    // At 20 fps the factor drops by 25/20 x 0.015 = 0.01875, and at 50 fps it rises by 0.03; from
    // 25 to 30 it stays as it is.
    if (fps < 25.0f)
        gDensityFactor -= (25.0f / fps) * 0.015f;
    else if (fps > 30.0f)
        gDensityFactor += (fps / 25.0f) * 0.015f;
    gDensityFactor = std::clamp(gDensityFactor, 0.0f, 1.0f);
}

void ParticleManager::Render(Engine::Graphics* g)
{
    AdaptDensity();
    for (int i = 0; i < mCount; ++i) {
        if (mSlots[i].active)
            mSlots[i].system->Render(g);
    }
}

void ParticleManager::Draw(Engine::Graphics* g, const Engine::Matrix3* /*transform*/)
{
    Render(g);
}

void ParticleManager::RemoveSystem(std::shared_ptr<ParticleSystem> ps)
{
    for (int i = 0; i < mCount; ++i) {
        if (mSlots[i].system != ps)
            continue;
        for (int j = i; j + 1 < mCount; ++j)
            mSlots[j] = mSlots[j + 1];
        --mCount;
        // Resetting the vacated last slot stops it from keeping the system alive.
        mSlots[mCount] = Slot();
        return;
    }
}

void ParticleManager::RemoveAll()
{
    if (!mEnabled)
        return;
    for (Slot& slot : mSlots)
        slot = Slot();
    mCount = 0;
}

}  // namespace Particles
