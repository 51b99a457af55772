// The particle manager: slots, starting, stepping and dropping, drawing in slot
// order, and the density factor following the frame rate.

#include <gtest/gtest.h>

#include "Renderer/Renderer/Graphics.h"
#include "engine/scene/particles/ParticleManager.h"
#include "tests/particles/ParticleTestSupport.h"

namespace {

using namespace ParticleTest;
using Particles::ParticleManager;
using Particles::ParticleSystem;
using Particles::TParticleSystemInfo;

constexpr float kStep = ParticleSystem::kStepTime;

class ParticleManagerTest : public ParticleFixture {
protected:
    // A burst: 1 s of emission, particles living half a second.
    std::shared_ptr<ParticleSystem> Burst()
    {
        TParticleSystemInfo info = PlainInfo();
        info.fLifetime = 1.0f;
        info.fParticleLifeMin = info.fParticleLifeMax = 0.5f;
        return MakeSystem(info);
    }
};

class DisabledManager : public ParticleManager {
public:
    DisabledManager() { mEnabled = false; }
};

TEST_F(ParticleManagerTest, AddsStartsStepsAndDropsFinishedSystems)
{
    ParticleManager manager;
    std::shared_ptr<ParticleSystem> burst = Burst();
    EXPECT_EQ(manager.AddSystem(burst, 30.0f, 40.0f), burst);
    EXPECT_EQ(burst->GetAge(), 0.0f);
    EXPECT_EQ(burst->GetTransform().GetTranslation(), Engine::Vector2(30.0f, 40.0f));
    EXPECT_TRUE(manager.GetSlot(0).active);

    // Dropped by the first update after its lifetime has run out and its last
    // particle has died (1 s + 0.5 s).
    manager.Update(1.0f + 0.2f);
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_TRUE(burst->IsStopped());
    EXPECT_GT(burst->GetLiveCount(), 0);
    manager.Update(0.5f);
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_FALSE(manager.GetSlot(0).system);
    // The caller's handle outlives the manager's share.
    EXPECT_EQ(burst.use_count(), 1);
    EXPECT_EQ(burst->GetLiveCount(), 0);

    // Infinite and paused systems stay.
    std::shared_ptr<ParticleSystem> infinite = Burst();
    infinite->SetInfinite(true);
    std::shared_ptr<ParticleSystem> paused = Burst();
    manager.AddSystem(infinite, 0.0f, 0.0f);
    manager.AddSystem(paused, 0.0f, 0.0f);
    paused->SetPaused(true);
    manager.Update(3.0f);
    EXPECT_EQ(manager.GetCount(), 2);
}

TEST_F(ParticleManagerTest, SlotsHoldAHundredAndASystemAddedTwiceIsSteppedTwice)
{
    ParticleManager manager;
    std::shared_ptr<ParticleSystem> twice = Burst();
    manager.AddSystem(twice, 0.0f, 0.0f);
    manager.AddSystem(twice, 0.0f, 0.0f);
    std::vector<std::shared_ptr<ParticleSystem>> others;
    for (int i = 2; i < ParticleManager::kMaxSystems; ++i) {
        others.push_back(Burst());
        ASSERT_TRUE(manager.AddSystem(others.back(), 0.0f, 0.0f));
    }
    std::shared_ptr<ParticleSystem> extra = Burst();
    EXPECT_FALSE(manager.AddSystem(extra, 5.0f, 5.0f));
    EXPECT_TRUE(extra->IsStopped());
    EXPECT_EQ(manager.GetCount(), ParticleManager::kMaxSystems);

    manager.Update(kStep);
    EXPECT_NEAR(twice->GetSoundTimer(), 2 * kStep, 1e-6f);
    EXPECT_NEAR(others[0]->GetSoundTimer(), kStep, 1e-6f);

    // RemoveSystem takes the first slot; later slots move down in order.
    manager.RemoveSystem(twice);
    EXPECT_EQ(manager.GetCount(), ParticleManager::kMaxSystems - 1);
    EXPECT_EQ(manager.GetSlot(0).system, twice);
    EXPECT_EQ(manager.GetSlot(1).system, others[0]);
    manager.RemoveSystem(extra);  // not held: nothing
    EXPECT_EQ(manager.GetCount(), ParticleManager::kMaxSystems - 1);

    // Drawing goes in slot order, one batch each.
    auto texture = std::make_shared<RendererTest::FakeImage>(4, 4);
    twice->SetTexture(texture);
    others[0]->SetTexture(texture);
    Engine::Graphics graphics;
    manager.Draw(&graphics, nullptr);
    ASSERT_EQ(spriteRenderer->batches.size(), 2u);
    EXPECT_EQ(spriteRenderer->batches[0].size(), size_t(twice->GetLiveCount()));
    EXPECT_EQ(spriteRenderer->batches[1].size(), size_t(others[0]->GetLiveCount()));

    DisabledManager disabled;
    disabled.AddSystem(Burst(), 0.0f, 0.0f);
    disabled.RemoveAll();
    EXPECT_EQ(disabled.GetCount(), 1);
    manager.RemoveAll();
    EXPECT_EQ(manager.GetCount(), 0);
}

// An application whose frame rate the test sets.
class FrameRateApp : public AppTest::TestApp {
public:
    using AppBase::mFramesPerSecond;
};

TEST_F(ParticleManagerTest, TheDensityFollowsTheFrameRateOncePerSecond)
{
    std::shared_ptr<FrameRateApp> app = AppTest::MakeApp<FrameRateApp>();
    AppTest::FakeOSServices& clock = *system.mFakeOS;
    Engine::Graphics graphics;
    ParticleManager manager;
    const float start = ParticleManager::GetDensityFactor();

    struct Step {
        unsigned advanceMs;
        int fps;
        float expected;  // change of the factor
    } steps[] = {
        {999, 10, 0.0f},                   // not a whole second yet
        {1, 10, -(25.0f / 10.0f) * 0.015f},  // below 25: lowered
        {1000, 0, -25.0f * 0.015f},        // no frames counted: as 1
        {1000, 28, 0.0f},                  // between 25 and 30: kept
        {1000, 50, (50.0f / 25.0f) * 0.015f},
    };
    float factor = start;
    for (const Step& s : steps) {
        clock.mNow += s.advanceMs;
        app->mFramesPerSecond = s.fps;
        manager.Render(&graphics);
        factor = std::clamp(factor + s.expected, 0.0f, 1.0f);
        EXPECT_NEAR(ParticleManager::GetDensityFactor(), factor, 1e-6f) << s.fps;
    }
    // Adding the first system restarts the second.
    clock.mNow += 900;
    manager.AddSystem(Burst(), 0.0f, 0.0f);
    clock.mNow += 900;
    app->mFramesPerSecond = 1;
    manager.Render(&graphics);
    EXPECT_NEAR(ParticleManager::GetDensityFactor(), factor, 1e-6f);
}

}  // namespace
