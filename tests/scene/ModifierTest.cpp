// Transform modifiers: rotator, scaler and waver curves, damping, callbacks.

#include <cmath>

#include "engine/scene/Modifiers.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

// Runs updates of dt until `seconds` have passed.
template <class Modifier>
void RunFor(Modifier& m, float seconds, float dt)
{
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i)
        m.Update(dt);
}

TEST(ModifierTest, WaverMovesAlongItsOwnAxis)
{
    TWaver waver;
    waver.SetWave(10, MATH_PI, 0, 0);
    struct Step {
        float dt;
        float x;
    } steps[] = {{0.5f, 10}, {1.0f, -10}, {1.0f, 10}, {0.5f, 0}};
    for (const Step& s : steps) {
        waver.Update(s.dt);
        EXPECT_NEAR(waver.GetMatrix().m[6], s.x, 1e-4);
        EXPECT_EQ(waver.GetMatrix().m[7], 0.0f);
    }
    waver.Reset();
    waver.Update(0.5f);
    EXPECT_NEAR(waver.GetMatrix().m[6], 10.0f, 1e-4);

    // A rotation wobble in degrees.
    TWaver turner;
    turner.SetRotation(30, MATH_PI);
    turner.Update(0.5f);
    EXPECT_NEAR(turner.GetMatrix().GetRotation(), 30.0f * MATH_PI / 180.0f, 1e-5);
}

TEST(ModifierTest, DampingFactorStaysWithinZeroAndOne)
{
    // a = (1 - d x k) x a with k = dt / 0.01; on slow frames d x k passes 1 (the sign
    // would flip) and 2 (the wobble would grow): the factor stops at 0.
    struct Case {
        float damping, dt;
        float amplitude;
    } cases[] = {
        {0.05f, 0.01f, 9.5f},  // k 1
        {0.05f, 0.1f, 5.0f},   // k 10: 0.5, unchanged
        {0.1f, 0.1f, 0.0f},    // exactly 0
        {0.15f, 0.1f, 0.0f},   // 1.5: would be -5
        {0.5f, 0.1f, 0.0f},    // 5: would be -40
    };
    for (const Case& c : cases) {
        TWaver waver;
        waver.SetWave(10, 1, 10, 1);
        waver.SetRotation(10, 1);
        waver.SetXDamping(c.damping);
        waver.SetYDamping(c.damping);
        waver.SetRotationDamping(c.damping);
        waver.Update(c.dt);
        EXPECT_NEAR(waver.GetAmplitudeX(), c.amplitude, 1e-5) << c.damping << " " << c.dt;
        EXPECT_NEAR(waver.GetAmplitudeY(), c.amplitude, 1e-5);
        EXPECT_NEAR(waver.GetRotationAmplitude(), c.amplitude, 1e-5);

        TScaler scaler;
        scaler.SetAmplitude(10, 10);
        scaler.SetSpeed(1, 1);
        scaler.SetXDamping(c.damping);
        scaler.SetYDamping(c.damping);
        scaler.Update(c.dt);
        EXPECT_NEAR(scaler.GetAmplitudeX(), c.amplitude, 1e-5);
        EXPECT_NEAR(scaler.GetAmplitudeY(), c.amplitude, 1e-5);
    }

    // Falling below 0.5 comes to rest at 0.
    TWaver waver;
    waver.SetWave(10, 1, 0, 0);
    waver.SetXDamping(0.05f);
    int steps = 0;
    while (waver.GetAmplitudeX() != 0.0f && steps < 1000) {
        waver.Update(0.01f);
        ++steps;
    }
    EXPECT_EQ(steps, 59);  // 10 x 0.95^59 < 0.5 <= 10 x 0.95^58
}

TEST(ModifierTest, WaverReportsRestOnce)
{
    TWaver waver;
    waver.SetWave(1, 1, 0, 0);
    waver.SetXDamping(1);
    int calls = 0;
    waver.SetOnComplete([&]() {
        ++calls;
        waver.SetOnComplete([&calls]() { calls += 10; });  // a new one is kept
    });
    waver.Update(0.01f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(waver.HasOnComplete());
    waver.Update(0.01f);
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(waver.HasOnComplete());

    // The copy carries the callback too.
    TWaver source;
    int copies = 0;
    source.SetOnComplete([&copies]() { ++copies; });
    std::shared_ptr<TTransModifer> copy = source.Clone();
    copy->Update(0.1f);
    EXPECT_EQ(copies, 1);
}

TEST(ModifierTest, ScalerPulsesAndStopsOnReset)
{
    TScaler scaler;
    scaler.SetAmplitude(0.2f, 0);
    scaler.SetSpeed(2 * MATH_PI, 0);
    scaler.Update(0.25f);
    EXPECT_NEAR(scaler.GetMatrix().m[0], 1.2f, 1e-5);
    EXPECT_EQ(scaler.GetMatrix().m[4], 1.0f);
    scaler.Update(0.5f);
    EXPECT_NEAR(scaler.GetMatrix().m[0], 0.8f, 1e-5);
    scaler.Reset();
    scaler.Update(0.25f);
    EXPECT_EQ(scaler.GetMatrix().m[0], 1.0f);
}

TEST(ModifierTest, RotatorSpeedsAndDamping)
{
    TRotator quarter;
    quarter.SetSpeed(90);
    RunFor(quarter, 1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(quarter.GetAngle(), 90.0f, 1e-3);
    EXPECT_NEAR(quarter.GetMatrix().GetRotation(), MATH_PI / 2, 1e-4);

    // Slowing down to a stop, or to the minimum speed.
    struct Case {
        float minSpeed;
        float finalSpeed;
    } cases[] = {{0, 0}, {20, 20}};
    for (const Case& c : cases) {
        TRotator rotator;
        rotator.SetSpeed(90);
        rotator.SetDamping(0.5f);
        rotator.SetMinSpeed(c.minSpeed);
        RunFor(rotator, 60.0f, 0.1f);
        EXPECT_EQ(rotator.GetSpeed(), c.finalSpeed);
        EXPECT_EQ(rotator.GetDamping(), 0.0f);
    }

    // Damping is clamped to -1000..1.
    TRotator clamped;
    clamped.SetDamping(5);
    EXPECT_EQ(clamped.GetDamping(), 1.0f);
    clamped.SetDamping(-5000);
    EXPECT_EQ(clamped.GetDamping(), -1000.0f);
}

TEST(ModifierTest, RotatorAngleStaysWithinOneTurn)
{
    // A negative damping drives the speed to the largest float: the angle stays
    // within one turn and the matrix finite.
    TRotator rotator;
    rotator.SetSpeed(10);
    rotator.SetDamping(-1000);
    RunFor(rotator, 2.0f, 0.1f);
    EXPECT_EQ(rotator.GetSpeed(), std::numeric_limits<float>::max());
    EXPECT_LT(std::fabs(rotator.GetAngle()), 360.0f);
    for (float e : rotator.GetMatrix().m)
        EXPECT_TRUE(std::isfinite(e));

    // Within a turn the matrix is the one of the unwrapped angle.
    TRotator slow;
    slow.SetSpeed(100);
    slow.Update(4.0f);  // 400 degrees
    EXPECT_NEAR(slow.GetAngle(), 40.0f, 1e-3);
    Matrix3 expected;
    Matrix3::MakeRotationDegrees(&expected, 400.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(slow.GetMatrix().m[i], expected.m[i], 1e-5);
}

TEST(ModifierTest, DisabledModifiersKeepTheirLastMatrix)
{
    TRotator rotator;
    rotator.SetEnabled(false);
    rotator.SetSpeed(90);
    rotator.Update(1);
    EXPECT_TRUE(rotator.GetMatrix().IsUnscaledUnrotated());
    rotator.SetEnabled(true);
    rotator.Update(1);
    rotator.SetEnabled(false);
    rotator.Update(1);
    EXPECT_NEAR(rotator.GetMatrix().GetRotation(), MATH_PI / 2, 1e-5);
    rotator.Reset();
    EXPECT_EQ(rotator.GetAngle(), 0.0f);
}

}  // namespace
