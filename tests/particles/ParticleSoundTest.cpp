// The start and end sounds through a recording sound manager: the delay, looping,
// pausing, the end sound once, and the release of a start sound that would otherwise
// never end once no system holds it.

#include <gtest/gtest.h>

#include "tests/particles/ParticleTestSupport.h"

namespace {

using namespace ParticleTest;
using Particles::ParticleSystem;
using Particles::TParticleSystemInfo;

constexpr float kStep = ParticleSystem::kStepTime;

class ParticleSounds : public ParticleFixture {
protected:
    std::shared_ptr<ParticleSystem> Make(bool looping, float delay = 0.0f, const std::string& end = "")
    {
        TParticleSystemInfo info = PlainInfo();
        info.m_soundStartPath = "sounds\\chime";
        info.m_soundEndPath = end;
        info.m_loopedSound = looping;
        info.m_delaySoundStart = delay;
        std::shared_ptr<ParticleSystem> system = MakeSystem(info);
        system->ResolveSounds();
        return system;
    }
    std::vector<std::shared_ptr<FakeSoundInstance>>& Instances() { return recordingSounds->instances; }
};

TEST_F(ParticleSounds, TheStartSoundWaitsForItsDelayEvenWithoutAStart)
{
    std::shared_ptr<ParticleSystem> system = Make(false, 0.09f);
    ASSERT_GE(system->GetStartSoundId(), 0);
    EXPECT_EQ(system->GetEndSoundId(), -1);
    system->Update(2 * kStep);
    EXPECT_TRUE(Instances().empty());
    system->Update(kStep + 1e-4f);
    ASSERT_EQ(Instances().size(), 1u);
    EXPECT_EQ(Instances()[0]->id, unsigned(system->GetStartSoundId()));
    EXPECT_EQ(Instances()[0]->plays, (std::vector<std::pair<bool, bool>>{{false, true}}));
    // Held: not asked for again, and not replayed by Start once it has ended.
    system->Update(10 * kStep);
    Instances()[0]->released = true;
    system->Start();
    system->Update(kStep);
    EXPECT_EQ(Instances().size(), 1u);
    EXPECT_EQ(Instances()[0]->plays.size(), 1u);

    // Without an instance from the manager it is asked for again in later steps.
    recordingSounds->available = false;
    std::shared_ptr<ParticleSystem> other = Make(false);
    other->Update(2 * kStep);
    recordingSounds->available = true;
    other->Update(kStep);
    EXPECT_EQ(Instances().size(), 2u);
}

TEST_F(ParticleSounds, ALoopingStartSoundPausesResumesAndReplaysOnStart)
{
    std::shared_ptr<ParticleSystem> system = Make(true);
    system->Start();
    system->Update(kStep);
    ASSERT_EQ(Instances().size(), 1u);
    FakeSoundInstance& sound = *Instances()[0];
    EXPECT_EQ(sound.plays.back(), std::make_pair(true, true));
    system->SetPaused(true);
    EXPECT_EQ(sound.pauses, 1);
    system->SetPaused(false);
    EXPECT_EQ(sound.plays.size(), 2u);
    system->Start();
    EXPECT_EQ(sound.plays.size(), 3u);
    EXPECT_EQ(sound.plays.back(), std::make_pair(true, true));
}

TEST_F(ParticleSounds, TheEndSoundPlaysOnceWhenTheLifetimeRunsOut)
{
    TParticleSystemInfo info = PlainInfo();
    info.fLifetime = 2 * kStep + 1e-4f;
    info.m_soundEndPath = "C:\\art\\data\\Game\\sounds\\pop";
    std::shared_ptr<ParticleSystem> system = MakeSystem(info);
    system->ResolveSounds();
    ASSERT_GE(system->GetEndSoundId(), 0);
    system->Start();
    system->Update(2 * kStep);
    EXPECT_TRUE(Instances().empty());
    system->Update(kStep);
    ASSERT_EQ(Instances().size(), 1u);
    EXPECT_EQ(Instances()[0]->plays, (std::vector<std::pair<bool, bool>>{{false, true}}));
    // Run again: the instance is still held, so no second one.
    system->Start();
    system->Update(5 * kStep);
    EXPECT_EQ(Instances().size(), 1u);
    // Loading again drops the held sounds.
    system->ResolveSounds();
    system->Start();
    system->Update(5 * kStep);
    EXPECT_EQ(Instances().size(), 2u);
}

TEST_F(ParticleSounds, TheLastSystemHoldingALoopingStartSoundReleasesIt)
{
    std::shared_ptr<ParticleSystem> system = Make(true);
    system->Start();
    system->Update(kStep);
    ASSERT_EQ(Instances().size(), 1u);
    std::shared_ptr<FakeSoundInstance> sound = Instances()[0];
    auto copy = std::make_shared<ParticleSystem>(system.get());
    system.reset();
    EXPECT_EQ(sound->releases, 0) << "the copy still holds it";
    copy.reset();
    EXPECT_EQ(sound->releases, 1);

    // Reloading lets go as well.
    std::shared_ptr<ParticleSystem> reloaded = Make(true);
    reloaded->Update(kStep);
    ASSERT_EQ(Instances().size(), 2u);
    reloaded->ResolveSounds();
    EXPECT_EQ(Instances()[1]->releases, 1);

    // A paused one-shot sound lost its automatic release: released too.
    std::shared_ptr<ParticleSystem> paused = Make(false);
    paused->Update(kStep);
    paused->SetPaused(true);
    paused.reset();
    ASSERT_EQ(Instances().size(), 3u);
    EXPECT_EQ(Instances()[2]->releases, 1);

    // A playing one-shot sound is left to end by itself.
    std::shared_ptr<ParticleSystem> once = Make(false);
    once->Update(kStep);
    once.reset();
    ASSERT_EQ(Instances().size(), 4u);
    EXPECT_EQ(Instances()[3]->releases, 0);
}

}  // namespace
