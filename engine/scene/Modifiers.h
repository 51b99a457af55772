#pragma once
// The transform modifiers: a spinning rotation (TRotator), a pulsing scale (TScaler)
// and a damped wobble (TWaver). A clip advances its modifier in its update and puts
// the modifier's matrix in front of its local matrix when it draws, so the motion
// happens in the clip's own coordinates. Speeds are per second; the matrices' angles
// in degrees.
//
// Damping a value a by d over a step of dt seconds: a = f x a with f = 1 - d x k,
// k = dt / 0.01, f kept within 0..1 (on slow frames d x k passes 1 and the plain
// factor would flip and grow the motion), then a = 0 once |a| < 0.5.

#include <functional>
#include <limits>

#include "engine/scene/ClipContent.h"

namespace Engine {

class TRotator : public TTransModifer {
public:
    const Matrix3& GetMatrix() override { return mMatrix; }
    void Update(float dt) override;
    // Angle 0.
    void Reset() override { mAngle = 0.0f; }
    std::shared_ptr<TTransModifer> Clone() const override { return std::make_shared<TRotator>(*this); }

    // Clamped to -1000..1: below 0 the rotation speeds up to the maximum speed,
    // above 0 it slows down to the minimum speed.
    void SetDamping(float damping);
    float GetDamping() const { return mDamping; }
    void SetSpeed(float degreesPerSecond) { mSpeed = degreesPerSecond; }
    float GetSpeed() const { return mSpeed; }
    void SetMinSpeed(float speed) { mMinSpeed = speed; }
    void SetMaxSpeed(float speed) { mMaxSpeed = speed; }
    // Degrees, kept within one turn (the same matrix; an endless speed-up would
    // otherwise carry it to infinity).
    float GetAngle() const { return mAngle; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

private:
    float mDamping = 0.0f;
    float mSpeed = 0.0f;
    float mMinSpeed = 0.0f;
    float mMaxSpeed = std::numeric_limits<float>::max();
    float mAngle = 0.0f;
    bool mEnabled = true;
    Matrix3 mMatrix;
};

class TScaler : public TTransModifer {
public:
    const Matrix3& GetMatrix() override { return mMatrix; }
    void Update(float dt) override;
    // Time and both amplitudes 0: it stops scaling.
    void Reset() override;
    std::shared_ptr<TTransModifer> Clone() const override { return std::make_shared<TScaler>(*this); }

    // Clamped to 0..1.
    void SetXDamping(float damping);
    void SetYDamping(float damping);
    // Radians per second.
    void SetSpeed(float x, float y)
    {
        mSpeedX = x;
        mSpeedY = y;
    }
    void SetAmplitude(float x, float y)
    {
        mAmplitudeX = x;
        mAmplitudeY = y;
    }
    float GetAmplitudeX() const { return mAmplitudeX; }
    float GetAmplitudeY() const { return mAmplitudeY; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

private:
    float mDampingX = 0.0f;
    float mSpeedX = 0.0f;
    float mAmplitudeX = 0.0f;
    float mDampingY = 0.0f;
    float mSpeedY = 0.0f;
    float mAmplitudeY = 0.0f;
    float mTime = 0.0f;
    bool mEnabled = true;
    Matrix3 mMatrix;
};

class TWaver : public TTransModifer {
public:
    const Matrix3& GetMatrix() override { return mMatrix; }
    void Update(float dt) override;
    // Time 0.
    void Reset() override { mTime = 0.0f; }
    std::shared_ptr<TTransModifer> Clone() const override { return std::make_shared<TWaver>(*this); }

    // Radians per second; the rotation amplitude in degrees.
    void SetWave(float amplitudeX, float speedX, float amplitudeY, float speedY)
    {
        mAmplitudeX = amplitudeX;
        mSpeedX = speedX;
        mAmplitudeY = amplitudeY;
        mSpeedY = speedY;
    }
    void SetRotation(float amplitudeDegrees, float speed)
    {
        mRotationAmplitude = amplitudeDegrees;
        mRotationSpeed = speed;
    }
    // Clamped to 0..1.
    void SetXDamping(float damping);
    void SetYDamping(float damping);
    void SetRotationDamping(float damping);
    float GetAmplitudeX() const { return mAmplitudeX; }
    float GetAmplitudeY() const { return mAmplitudeY; }
    float GetRotationAmplitude() const { return mRotationAmplitude; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    // Called once, when every amplitude has come to rest.
    void SetOnComplete(std::function<void()> callback) { mOnComplete = std::move(callback); }
    bool HasOnComplete() const { return static_cast<bool>(mOnComplete); }

private:
    float mAmplitudeX = 0.0f;
    float mSpeedX = 0.0f;
    float mAmplitudeY = 0.0f;
    float mSpeedY = 0.0f;
    float mRotationAmplitude = 0.0f;
    float mRotationSpeed = 0.0f;
    float mDampingY = 0.0f;
    float mDampingX = 0.0f;
    float mRotationDamping = 0.0f;
    float mTime = 0.0f;
    bool mEnabled = true;
    Matrix3 mMatrix;
    std::function<void()> mOnComplete;
};

}  // namespace Engine
