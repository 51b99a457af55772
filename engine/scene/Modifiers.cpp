/*
 * Advances the three transform modifiers each update and rebuilds their matrix from scratch: each
 * Update returns at once when disabled, otherwise resets the matrix to identity and composes only
 * the parts whose speed and amplitude are both nonzero. The scaler and waver damp their amplitudes
 * through Damp with a step counted in hundredths of a second, while the rotator damps its speed
 * directly by dt in seconds.
 */
#include "engine/scene/Modifiers.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// dt in hundredths of a second.
float Hundredths(float dt)
{
    // A 1/60 s frame gives k of about 1.67, so a damping of 0.1 multiplies the amplitude by about
    // 0.83.
    return dt / 0.01f;
}

void Damp(float& value, float damping, float k)
{
    // With damping 0.5 on a 30 ms frame (k = 3), 1 - 1.5 is clamped to 0, so the value stops at
    // once instead of flipping sign.
    const float factor = std::clamp(1.0f - damping * k, 0.0f, 1.0f);
    value = factor * value;
    // Small values snap to exactly 0, so the callers' nonzero tests switch that axis off and the
    // waver's completion check can fire.
    if (std::fabs(value) < 0.5f)
        value = 0.0f;
}

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// ---- Rotator ------------------------------------------------------------------------

void TRotator::SetDamping(float damping)
{
    mDamping = std::clamp(damping, -1000.0f, 1.0f);
}

void TRotator::Update(float dt)
{
    if (!mEnabled)
        return;
    mMatrix.SetIdentity();
    if (dt > 0.0f) {
        // Speed changes by mDamping x dt each step, and a negative damping grows it. Hitting
        // either limit replaces the speed and sets damping to 0, so the speed stays constant from
        // then on.
        if (mDamping != 0.0f && mSpeed != 0.0f) {
            mSpeed = (1.0f - mDamping * dt) * mSpeed;
            // The lower limit is never below 0.1. With a minimum speed of 0, the decay stops once
            // the speed falls under 0.1 and then jumps to 0.
            const float floor = std::fabs(mMinSpeed) > 0.1f ? std::fabs(mMinSpeed) : 0.1f;
            if (std::fabs(mSpeed) < floor) {
                mSpeed = mMinSpeed;
                mDamping = 0.0f;
            }
            // The speeds are compared by magnitude, and the assignment takes the sign of
            // mMaxSpeed.
            if (std::fabs(mMaxSpeed) < std::fabs(mSpeed)) {
                mSpeed = mMaxSpeed;
                mDamping = 0.0f;
            }
        }
        // fmod keeps the angle within (-360, 360), and a non-finite result is reset to 0.
        mAngle = std::fmod(mAngle + dt * mSpeed, 360.0f);
        if (!std::isfinite(mAngle))
            mAngle = 0.0f;
    }
    if (mAngle != 0.0f)
        Matrix3::MakeRotationDegrees(&mMatrix, mAngle);
}

// ---- Scaler -------------------------------------------------------------------------

void TScaler::SetXDamping(float damping)
{
    mDampingX = Clamp01(damping);
}

void TScaler::SetYDamping(float damping)
{
    mDampingY = Clamp01(damping);
}

void TScaler::Reset()
{
    mTime = 0.0f;
    mAmplitudeX = 0.0f;
    mAmplitudeY = 0.0f;
}

void TScaler::Update(float dt)
{
    if (!mEnabled)
        return;
    mMatrix.SetIdentity();
    float sx = 1.0f;
    float sy = 1.0f;
    const float k = Hundredths(dt);
    if (mDampingX != 0.0f)
        Damp(mAmplitudeX, mDampingX, k);
    if (mDampingY != 0.0f)
        Damp(mAmplitudeY, mDampingY, k);
    mTime += dt;
    // The scale swings around 1, so an amplitude of 0.2 gives factors between 0.8 and 1.2.
    if (mAmplitudeX != 0.0f && mSpeedX != 0.0f)
        sx = 1.0f + std::sin(mTime * mSpeedX) * mAmplitudeX;
    if (mAmplitudeY != 0.0f && mSpeedY != 0.0f)
        sy = 1.0f + std::sin(mTime * mSpeedY) * mAmplitudeY;
    if (sx != 1.0f || sy != 1.0f)
        mMatrix.Scale(sx, sy);
}

// ---- Waver --------------------------------------------------------------------------

void TWaver::SetXDamping(float damping)
{
    mDampingX = Clamp01(damping);
}

void TWaver::SetYDamping(float damping)
{
    mDampingY = Clamp01(damping);
}

void TWaver::SetRotationDamping(float damping)
{
    mRotationDamping = Clamp01(damping);
}

void TWaver::Update(float dt)
{
    if (!mEnabled)
        return;
    mMatrix.SetIdentity();
    float wx = 0.0f;
    float wy = 0.0f;
    const float k = Hundredths(dt);
    if (mDampingX != 0.0f && mAmplitudeX != 0.0f)
        Damp(mAmplitudeX, mDampingX, k);
    if (mDampingY != 0.0f && mAmplitudeY != 0.0f)
        Damp(mAmplitudeY, mDampingY, k);
    if (mRotationDamping != 0.0f && mRotationAmplitude != 0.0f)
        Damp(mRotationAmplitude, mRotationDamping, k);
    mTime += dt;
    if (mSpeedX != 0.0f && mAmplitudeX != 0.0f)
        wx = std::sin(mSpeedX * mTime) * mAmplitudeX;
    if (mSpeedY != 0.0f && mAmplitudeY != 0.0f)
        wy = std::sin(mSpeedY * mTime) * mAmplitudeY;
    if (mRotationSpeed != 0.0f && mRotationAmplitude != 0.0f)
        mMatrix.RotateDegrees(mRotationAmplitude * std::sin(mRotationSpeed * mTime));
    if (wx != 0.0f || wy != 0.0f)
        mMatrix.Translate(wx, wy);
    // This fires only when all three amplitudes are 0. Damping reaches that by snapping; with zero
    // damping it fires only if the amplitudes were already 0.
    if (mOnComplete && mAmplitudeX == 0.0f && mAmplitudeY == 0.0f && mRotationAmplitude == 0.0f) {
        // Cleared before the call, from a copy: the callback may set a new one (kept)
        // or end this waver's clip.
        std::function<void()> callback = std::move(mOnComplete);
        mOnComplete = nullptr;
        callback();
    }
}

}  // namespace Engine
