// The emitter's steps: the generator and the fast inverse square root against their
// formulas, the edge cases of the simulation as one table, the colour segments, and
// the limits that keep values from a file from breaking the step or the drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "tests/particles/ParticleTestSupport.h"

namespace {

using namespace ParticleTest;
using Particles::ParticleSystem;
using Particles::TParticleSystemInfo;

// The step length; the residue case below (10 particles per second leaving a third) fixes it at a
// thirtieth of a second, so an emission of 30 per second adds one particle per step.
constexpr float kStep = ParticleSystem::kStepTime;

TEST(ParticleMath, InvSqrtAndRandomFloatFollowTheirFormulas)
{
    // The values lie below and above 1, so the estimate is checked across several exponents.
    for (float x : {0.25f, 1.0f, 2.0f, 100.0f, 12345.678f}) {
        std::int32_t i;
        std::memcpy(&i, &x, 4);
        // memcpy copies the float's bits into an integer and back, and the refinement uses 0.4999
        // where a half would be usual, so the exact comparison holds only if InvSqrt does the
        // same.
        i = 0x5f3759df - (i >> 1);
        float y;
        std::memcpy(&y, &i, 4);
        EXPECT_EQ(Particles::InvSqrt(x), y * (1.5f - 0.4999f * x * y * y)) << x;
        // Besides matching the formula bit for bit, the result must be within 0.2 percent of the
        // exact value.
        EXPECT_NEAR(Particles::InvSqrt(x), 1.0f / std::sqrt(x), 0.002f / std::sqrt(x)) << x;
    }
    // Zero normalises to zero; a negative NaN is no overflow.
    EXPECT_TRUE(std::isfinite(Particles::InvSqrt(0.0f)));
    Particles::ParticleVector zero;
    zero.Normalize();
    EXPECT_EQ(zero, Particles::ParticleVector(0.0f, 0.0f));
    EXPECT_TRUE(std::isnan(Particles::InvSqrt(-std::numeric_limits<float>::quiet_NaN())));

    // Both generators start from 77, so every call can be predicted: the seed becomes seed ×
    // 214013 + 2531011 modulo 2^32, and its top 16 bits divided by 65535 give a fraction in [0, 1]
    // across the range; top bits of 32767 give -3 + 0.49999 × 8 ≈ 0.99994.
    Particles::RandomSeed(77);
    std::uint32_t seed = 77;
    for (int n = 0; n < 100; ++n) {
        seed = seed * 214013u + 2531011u;
        EXPECT_EQ(Particles::RandomFloat(-3.0f, 5.0f), -3.0f + float(seed >> 16) * (1.0f / 65535.0f) * 8.0f);
    }
    // Both ends reachable: the seed whose next value has all top bits set, and zero.
    const std::uint32_t inverse = 0xb9b33155u;  // of 214013, modulo 2^32
    // The step is run backwards: subtracting the increment and multiplying by the inverse gives
    // the seed whose next value is 0xFFFF0000. Its top bits are 65535, so the fraction is 1 and
    // the result is 2 + 1 × 2 = 4.
    Particles::RandomSeed(static_cast<int>((0xFFFF0000u - 2531011u) * inverse));
    EXPECT_FLOAT_EQ(Particles::RandomFloat(2.0f, 4.0f), 4.0f);
    // Here the next value is 0x0000FFFF, whose top 16 bits are 0, so the result is exactly the
    // lower end, 2.
    Particles::RandomSeed(static_cast<int>((0x0000FFFFu - 2531011u) * inverse));
    EXPECT_EQ(Particles::RandomFloat(2.0f, 4.0f), 2.0f);

    const Particles::ParticleVector right(1.0f, 0.0f);
    const Particles::ParticleVector up(0.0f, -2.0f);
    // A vector along negative y has an angle of -pi/2. With an argument, Angle gives the angle
    // between the two vectors, checked only to 1e-3.
    EXPECT_FLOAT_EQ(up.Angle(), -Engine::MATH_PI / 2.0f);
    EXPECT_NEAR(right.Angle(&up), Engine::MATH_PI / 2.0f, 1e-3f);
}

// One case of the step table: a description, what is done, what must hold.
struct StepCase {
    // Passed to SCOPED_TRACE, so a failed expectation names its case.
    const char* name;
    // May be null; the case then runs on PlainInfo unchanged.
    std::function<void(TParticleSystemInfo&)> describe;
    // May hold expectations of its own partway through; check sees only the final state.
    std::function<void(ParticleSystem&)> act;
    std::function<void(const ParticleSystem&)> check;
};

// The fixture seeds the particle generator, so emission counts and random spreads repeat from run
// to run.
class ParticleSteps : public ParticleFixture {};

TEST_F(ParticleSteps, EdgeCases)
{
    const StepCase cases[] = {
        {"a fresh start emits one particle and keeps a third as residue",
         [](TParticleSystemInfo& i) { i.nEmission = 10.0f; },
         [](ParticleSystem& s) {
             // The first step after Start yields one particle even at a low rate. 10 per second
             // over a thirtieth of a second adds only a third, which is kept as residue. Storage
             // starts at 64 slots.
             s.Start();
             s.Update(kStep);
         },
         [](const ParticleSystem& s) {
             EXPECT_EQ(s.GetLiveCount(), 1);
             EXPECT_NEAR(s.GetResidue(), 1.0f / 3.0f, 1e-5f);
             EXPECT_EQ(s.GetParticles().size(), 64u);
         }},
        {"terminal age 0: born with the start colour, gone in the next step",
         [](TParticleSystemInfo& i) {
             // A rate of 0 leaves only the particle from the first step, so the count and colour
             // belong to it.
             i.nEmission = 0.0f;
             i.fParticleLifeMin = i.fParticleLifeMax = 0.0f;
             i.m_colors[0] = {0.25f, 0.5f, 0.75f, 1.0f};
         },
         [](ParticleSystem& s) {
             s.Start();
             s.Update(kStep);
             ASSERT_EQ(s.GetLiveCount(), 1);
             EXPECT_EQ(s.GetParticles()[0].color, (Particles::ParticleColor{0.25f, 0.5f, 0.75f, 1.0f}));
             s.Update(kStep);
         },
         [](const ParticleSystem& s) { EXPECT_EQ(s.GetLiveCount(), 0); }},
        {"lifetime 0: stops in the first step and emits nothing",
         [](TParticleSystemInfo& i) { i.fLifetime = 0.0f; },
         [](ParticleSystem& s) {
             // The system stops before emitting anything, even the particle a fresh start would
             // give.
             s.Start();
             s.Update(kStep);
         },
         [](const ParticleSystem& s) {
             EXPECT_TRUE(s.IsStopped());
             EXPECT_EQ(s.GetLiveCount(), 0);
         }},
        {"bRelative with an unmoved emitter turns the direction a quarter",
         [](TParticleSystemInfo& i) {
             i.bRelative = true;
             i.fSpeedMin = i.fSpeedMax = 3.0f;
         },
         [](ParticleSystem& s) {
             s.Start();
             s.Update(kStep);
         },
         [](const ParticleSystem& s) {
             // At PlainInfo's rate, the first step leaves two particles: the start's one and one
             // from the rate.
             ASSERT_EQ(s.GetLiveCount(), 2);
             // With bRelative and an emitter that has not moved, direction 0 gives (3, 0) instead
             // of the (0, -3) of the next case.
             EXPECT_NEAR(s.GetParticles()[0].velocity.x, 3.0f, 1e-5f);
             EXPECT_NEAR(s.GetParticles()[0].velocity.y, 0.0f, 1e-5f);
         }},
        {"without it the direction 0 points up the screen",
         [](TParticleSystemInfo& i) { i.fSpeedMin = i.fSpeedMax = 3.0f; },
         [](ParticleSystem& s) {
             s.Start();
             s.Update(kStep);
         },
         [](const ParticleSystem& s) {
             ASSERT_EQ(s.GetLiveCount(), 2);
             EXPECT_NEAR(s.GetParticles()[0].velocity.x, 0.0f, 1e-5f);
             EXPECT_NEAR(s.GetParticles()[0].velocity.y, -3.0f, 1e-5f);
         }},
        {"StartAt without delay moves the live particles along",
         nullptr,
         [](ParticleSystem& s) {
             s.Start();
             s.Update(3 * kStep);
             // After three steps there are 4 particles. A StartAt with no delay moves each
             // particle's transform to the new point and resets the age to 0.
             s.StartAt(100.0f, 50.0f, 0.0f);
         },
         [](const ParticleSystem& s) {
             EXPECT_EQ(s.GetLiveCount(), 4);
             for (int i = 0; i < s.GetLiveCount(); ++i)
                 EXPECT_EQ(s.GetParticles()[size_t(i)].transform.GetTranslation(), Engine::Vector2(100.0f, 50.0f));
             EXPECT_EQ(s.GetAge(), 0.0f);
         }},
        {"StartAt with a delay leaves a running system alone until it has passed",
         nullptr,
         [](ParticleSystem& s) {
             s.Start();
             s.Update(3 * kStep);
             // The 0.1 s delay is three steps. After two of them the emitter is still at the
             // origin and keeps ageing (3 + 2 = 5 steps). The extra 1e-4 then carries the timer
             // past 0.1 despite rounding.
             s.StartAt(100.0f, 50.0f, 0.1f);
             s.Update(2 * kStep);
             EXPECT_EQ(s.GetTransform().GetTranslation(), Engine::Vector2(0.0f, 0.0f));
             EXPECT_NEAR(s.GetAge(), 5 * kStep, 1e-5f);
             s.Update(kStep + 1e-4f);
         },
         [](const ParticleSystem& s) {
             EXPECT_EQ(s.GetTransform().GetTranslation(), Engine::Vector2(100.0f, 50.0f));
             EXPECT_EQ(s.GetStartDelay(), 0.0f);
         }},
        {"a deferred start inside a step puts the next step one step later",
         nullptr,
         [](ParticleSystem& s) {
             // On a fresh system the deferred start fires inside the first Update. The accumulator
             // is then set to -kStep, so the second Update only brings it back to 0, and the age
             // stays at one step.
             s.StartAt(10.0f, 20.0f, kStep);
             s.Update(kStep);
             EXPECT_NEAR(s.GetStepAccumulator(), -kStep, 1e-6f);
             EXPECT_EQ(s.GetLiveCount(), 2);
             s.Update(kStep);  // no step: the accumulator only comes back to 0
         },
         [](const ParticleSystem& s) {
             EXPECT_EQ(s.GetLiveCount(), 2);
             EXPECT_NEAR(s.GetAge(), kStep, 1e-6f);
             EXPECT_EQ(s.GetTransform().GetTranslation(), Engine::Vector2(10.0f, 20.0f));
         }},
        {"a paused system moves its particles but neither ages nor emits",
         [](TParticleSystemInfo& i) { i.fSpeedMin = i.fSpeedMax = 1.0f; },
         [](ParticleSystem& s) {
             s.Start();
             s.Update(2 * kStep);
             // The pause comes after two steps, with 3 particles alive. The first particle has one
             // unpaused and three paused steps, so its age is 4 steps, while the system's age
             // stays at 2 and the sound timer counts all 5.
             s.SetPaused(true);
             s.Update(3 * kStep);
         },
         [](const ParticleSystem& s) {
             EXPECT_NEAR(s.GetAge(), 2 * kStep, 1e-6f);
             EXPECT_EQ(s.GetLiveCount(), 3);
             EXPECT_NEAR(s.GetParticles()[0].age, 4 * kStep, 1e-5f);  // born at the end of the first step
             EXPECT_NEAR(s.GetSoundTimer(), 5 * kStep, 1e-5f);
         }},
        {"an infinite system finishes, keeps its age and stops emitting",
         [](TParticleSystemInfo& i) { i.fLifetime = 2 * kStep + 1e-4f; },
         [](ParticleSystem& s) {
             // A lifetime just over two steps runs out in the third step. SetInfinite leaves the
             // system finished at an age of 3 steps, and nothing is emitted in that step: 1 + 2 =
             // 3 particles.
             s.SetInfinite(true);
             s.Start();
             s.Update(5 * kStep);
         },
         [](const ParticleSystem& s) {
             EXPECT_TRUE(s.IsFinished());
             EXPECT_NEAR(s.GetAge(), 3 * kStep, 1e-5f);
             EXPECT_EQ(s.GetLiveCount(), 3);
         }},
        {"an endless lifetime never ages",
         [](TParticleSystemInfo& i) { i.fLifetime = -1.0f; },
         [](ParticleSystem& s) {
             // With a lifetime of -1 the age stays at kEndless while emission goes on: 1 + 10 = 11
             // particles after 10 steps.
             s.Start();
             s.Update(10 * kStep);
         },
         [](const ParticleSystem& s) {
             EXPECT_EQ(s.GetAge(), ParticleSystem::kEndless);
             EXPECT_EQ(s.GetLiveCount(), 11);
         }},
        {"scale limits", nullptr,
         [](ParticleSystem& s) {
             // The scale is held within [0.01, 100].
             s.SetScale(0.0f);
             EXPECT_EQ(s.GetScale(), 0.01f);
             s.SetScale(1000.0f);
         },
         [](const ParticleSystem& s) { EXPECT_EQ(s.GetScale(), 100.0f); }},
        {"the inherited colour multiplies the own colour", nullptr,
         [](ParticleSystem& s) {
             // The own red times the inherited white at half alpha: red is 1 × 1 = 1 and alpha is
             // 1 × 128/255. The effective array holds alpha at index 0 and red at index 1.
             s.SetColor(255, 0, 0, 255);
             s.SetInheritedColor(255, 255, 255, 128);
         },
         [](const ParticleSystem& s) {
             const float* c = s.GetEffectiveColor();
             EXPECT_FLOAT_EQ(c[0], 128.0f / 255.0f);
             EXPECT_FLOAT_EQ(c[1], 1.0f);
             EXPECT_FLOAT_EQ(c[2], 0.0f);
             EXPECT_FLOAT_EQ(c[3], 0.0f);
         }},
        {"500 live particles: no birth until one dies",
         [](TParticleSystemInfo& i) {
             // 15000 per second over a thirtieth of a second is 500 per step, which is the cap, so
             // storage grows from 64 slots to exactly 500. Particles live 3.5 steps: they pass
             // that age in the fifth step, and their slots are refilled by births of age 0.
             i.nEmission = 15000.0f;
             i.fParticleLifeMin = i.fParticleLifeMax = 3.5f * kStep;
         },
         [](ParticleSystem& s) {
             s.Start();
             s.Update(kStep);
             EXPECT_EQ(s.GetLiveCount(), 500);
             EXPECT_EQ(s.GetParticles().size(), 500u);
             s.Update(2 * kStep);
             EXPECT_EQ(s.GetLiveCount(), 500);
             s.Update(2 * kStep);  // the first 500 die, as many are born
         },
         [](const ParticleSystem& s) {
             EXPECT_EQ(s.GetLiveCount(), 500);
             for (int i = 0; i < s.GetLiveCount(); ++i)
                 EXPECT_EQ(s.GetParticles()[size_t(i)].age, 0.0f);
         }},
        {"a huge or NaN rate from a file is limited, not undefined",
         [](TParticleSystemInfo& i) { i.nEmission = 1e30f; },
         [](ParticleSystem& s) {
             // 1e30 per second is capped at 500 particles, and no fraction is kept as residue. A
             // NaN rate on a second system gives no particle at all, not even the fresh start's
             // one.
             s.Start();
             s.Update(kStep);
             EXPECT_EQ(s.GetLiveCount(), 500);
             TParticleSystemInfo info = s.GetInfo();
             info.nEmission = std::numeric_limits<float>::quiet_NaN();
             ParticleSystem other;
             other.SetInfo(info);
             other.Start();
             other.Update(kStep);
             EXPECT_EQ(other.GetLiveCount(), 0);
             EXPECT_EQ(other.GetResidue(), 0.0f);
         },
         [](const ParticleSystem& s) { EXPECT_EQ(s.GetResidue(), 0.0f); }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh PlainInfo and a new system, so the cases share no state.
        TParticleSystemInfo info = PlainInfo();
        if (c.describe)
            c.describe(info);
        std::shared_ptr<ParticleSystem> system = MakeSystem(info);
        c.act(*system);
        c.check(*system);
    }
}

TEST_F(ParticleSteps, ColoursRunThroughTheirSegmentsAndReachEachKeyAtItsBoundary)
{
    TParticleSystemInfo info = PlainInfo();
    info.nEmission = 0.0f;  // the first step's residue gives one particle
    info.fParticleLifeMin = info.fParticleLifeMax = 1.2f;
    info.m_colorsActive = 4;
    info.m_colors[0] = {0.0f, 0.0f, 0.0f, 1.0f};
    info.m_colors[1] = {0.6f, 0.0f, 0.0f, 1.0f};
    info.m_colors[2] = {0.6f, 0.9f, 0.0f, 0.5f};
    info.m_colors[3] = {0.6f, 0.9f, 0.3f, 0.0f};
    info.m_colTimePeriods[0] = 0.25f;  // boundaries 0.3 s, then 0.3 + 0.9 / 2 = 0.75 s
    info.m_colTimePeriods[1] = 0.5f;
    std::shared_ptr<ParticleSystem> system = MakeSystem(info);
    system->Start();
    system->Update(kStep);
    ASSERT_EQ(system->GetLiveCount(), 1);
    const Particles::Particle& p = system->GetParticles()[0];
    // segmentDelta is a change per second. Red goes up 0.6 over 0.3 s, which is 2. Green goes up
    // 0.9 over 0.45 s. Blue and alpha change over the remaining 1.2 - 0.75 = 0.45 s.
    EXPECT_NEAR(p.segmentDelta[0].r, 0.6f / 0.3f, 1e-4f);
    EXPECT_NEAR(p.segmentDelta[1].g, 0.9f / 0.45f, 1e-4f);
    EXPECT_NEAR(p.segmentDelta[2].b, 0.3f / 0.45f, 1e-4f);
    EXPECT_NEAR(p.segmentDelta[2].a, -0.5f / 0.45f, 1e-4f);

    // Steps are counted from the particle's birth at the end of the first update. Step 9 (0.3 s)
    // falls on the first boundary and must give key 1.
    const struct {
        int steps;  // after birth
        Particles::ParticleColor colour;
    } expected[] = {
        {6, {0.4f, 0.0f, 0.0f, 1.0f}},        // 0.2 s, first segment
        {9, {0.6f, 0.0f, 0.0f, 1.0f}},        // 0.3 s, its end
        {18, {0.6f, 0.6f, 0.0f, 2.0f / 3}},   // 0.6 s, second segment
        {30, {0.6f, 0.9f, 0.3f * 0.25f / 0.45f, 0.5f - 0.5f * 0.25f / 0.45f}},  // 1.0 s, third segment
    };
    int stepped = 0;
    for (const auto& e : expected) {
        // Each Update covers only the steps since the previous check, and 1e-5 ensures the last
        // step is taken. At 18 steps the particle is 0.3 s into the second segment: green is 2 ×
        // 0.3 = 0.6 and alpha is 1 - 0.5 × 0.3 / 0.45 = 2/3.
        system->Update((e.steps - stepped) * kStep + 1e-5f);
        stepped = e.steps;
        const Particles::ParticleColor& c = system->GetParticles()[0].color;
        EXPECT_NEAR(c.r, e.colour.r, 1e-4f) << e.steps;
        EXPECT_NEAR(c.g, e.colour.g, 1e-4f) << e.steps;
        EXPECT_NEAR(c.b, e.colour.b, 1e-4f) << e.steps;
        EXPECT_NEAR(c.a, e.colour.a, 1e-4f) << e.steps;
    }
}

TEST_F(ParticleSteps, ForcesMoveTheParticleAndKeysOutsideTheirRangeAreLimited)
{
    TParticleSystemInfo info = PlainInfo();
    info.nEmission = 0.0f;
    info.vecLocation = {0.0f, 0.0f};
    info.fSpeedMin = info.fSpeedMax = 2.0f;
    info.fDirection = Engine::MATH_PI / 2.0f;  // towards +x
    info.fGravityMin = info.fGravityMax = 3.0f;
    info.fRadialAccelMin = info.fRadialAccelMax = 6.0f;
    info.fSizeStart = 1.0f;
    info.fSizeEnd = 0.0f;
    info.fSpinEnd = 2.0f;
    // The active key count is held between 2 and 4: 9 becomes 4, and -3 becomes 2.
    info.m_colorsActive = 9;  // a file's value: there is room for 4
    std::shared_ptr<ParticleSystem> system = MakeSystem(info);
    EXPECT_EQ(system->GetInfo().m_colorsActive, 4);
    info.m_colorsActive = -3;
    EXPECT_EQ(MakeSystem(info)->GetInfo().m_colorsActive, 2);

    system->Start();
    system->Update(kStep);
    Particles::Particle before = system->GetParticles()[0];
    system->Update(kStep);
    const Particles::Particle& after = system->GetParticles()[0];
    // before is a copy, taken before the step. The expected velocity adds a radial push of 6 ×
    // kStep along the unit vector from the origin to the particle, and gravity of 3 × kStep along
    // +y. The location then advances by the whole new velocity, not by velocity × kStep.
    Particles::ParticleVector n = before.location;
    n.Normalize();
    Particles::ParticleVector velocity = before.velocity + n * (6.0f * kStep);
    velocity.y += 3.0f * kStep;
    EXPECT_NEAR(after.velocity.x, velocity.x, 1e-5f);
    EXPECT_NEAR(after.velocity.y, velocity.y, 1e-5f);
    EXPECT_NEAR(after.location.x, before.location.x + velocity.x, 1e-5f);
    EXPECT_FLOAT_EQ(after.size, before.size + before.sizeDelta * kStep);
    EXPECT_FLOAT_EQ(after.spin, before.spin + before.spinDelta * kStep);
    // The size goes from 1 to 0 over a 1 s life, a change of -1 per second.
    EXPECT_FLOAT_EQ(before.sizeDelta, -1.0f);
}

TEST_F(ParticleSteps, CopiesCarryTheWholeStateButNotTheDeferredStart)
{
    std::shared_ptr<ParticleSystem> original = MakeSystem(PlainInfo());
    original->SetName("PARTICLE_X");
    original->SetScale(2.0f);
    original->Start();
    original->Update(4 * kStep);
    // A StartAt with a 1 s delay after four steps (5 particles). The copy takes the name,
    // particles, age, scale and sound timer, but not the pending delay, and its mPlayMode is -1
    // while the original keeps 0.
    original->StartAt(5.0f, 6.0f, 1.0f);
    ParticleSystem copy(original.get());
    EXPECT_EQ(copy.GetName(), "PARTICLE_X");
    EXPECT_EQ(copy.GetLiveCount(), 5);
    EXPECT_EQ(copy.GetAge(), original->GetAge());
    EXPECT_EQ(copy.GetScale(), 2.0f);
    EXPECT_EQ(copy.GetSoundTimer(), original->GetSoundTimer());
    EXPECT_EQ(copy.GetStartDelay(), 0.0f);
    EXPECT_EQ(copy.GetInfo().mPlayMode, -1);
    EXPECT_EQ(original->GetInfo().mPlayMode, 0);
}

}  // namespace
