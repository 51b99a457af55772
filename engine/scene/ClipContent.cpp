/*
 * Implements the clip-content owner link and the setters of the 2-D transform. Each TTransform
 * setter stores its values, rebuilds the local matrix from all five of them through
 * RebuildLocalMatrix, and then calls OnTransformChanged. The exceptions are SetParentMatrix and
 * SetLocalMatrix, which store a matrix directly with no rebuild. The relative setters (Move,
 * MultiplyScale, Rotate) compute new values and hand them to the absolute setters.
 */
#include "engine/scene/ClipContent.h"

#include <cmath>

namespace Engine {

void TClipContent::SetOwner(const std::weak_ptr<Clip>& owner)
{
    // The hook runs before mOwner is assigned, so GetOwner still answers the previous owner inside
    // it; the new owner arrives locked, and is empty if it has already expired.
    OnOwnerSet(owner.lock());
    mOwner = owner;
}

void TTransform::RebuildLocalMatrix()
{
    // Identity x rotation x scale x translation, written out: the products with the
    // identity's zeros and ones change nothing, so this equals the three
    // multiplications element for element (cached scale and rotation included).
    Matrix3& m = mLocalMatrix;
    // A rotation matrix is made whole: no identity before it.
    if (mRotation != 0.0f)
        Matrix3::MakeRotation(&m, mRotation);
    else
        m.SetIdentity();
    // Entries 0 and 3 take the x scale and entries 1 and 4 the y scale; at unit scale the block is
    // skipped because it would change nothing.
    if (mScaleX != 1.0f || mScaleY != 1.0f) {
        m.m[0] *= mScaleX;
        m.m[3] *= mScaleX;
        m.m[1] *= mScaleY;
        m.m[4] *= mScaleY;
        m.mScaleX = mScaleX;
        m.mScaleY = mScaleY;
    }
    // The translation lives in entries 6 and 7; a zero position skips the write and keeps what the
    // rotation or identity build left there.
    if (mX != 0.0f || mY != 0.0f) {
        m.m[6] = mX;
        m.m[7] = mY;
    }
}

Matrix3 TTransform::GetWorldMatrix() const
{
    Matrix3 world;
    // The product is written straight into the returned value, with no separate result copy inside
    // the computation.
    ComputeWorldMatrix(&world);
    return world;
}

Vector2 TTransform::GetWorldPosition() const
{
    return GetWorldMatrix().GetTranslation();
}

void TTransform::SetPosition(float x, float y)
{
    mX = x;
    mY = y;
    RebuildLocalMatrix();
    OnTransformChanged();
}

void TTransform::Move(const Vector2& d)
{
    SetPosition(mX + d.x, mY + d.y);
}

void TTransform::SetWorldPosition(float x, float y)
{
    // Example: with a parent translation of (100, 50), SetWorldPosition(130, 60) gives local (30,
    // 10); a rotated or scaled parent would still place the clip elsewhere.
    SetPosition(x - mParentMatrix.m[6], y - mParentMatrix.m[7]);
}

void TTransform::SetScale(float sx, float sy)
{
    mScaleX = sx;
    mScaleY = sy;
    RebuildLocalMatrix();
    OnTransformChanged();
}

void TTransform::MultiplyScale(const Vector2& f)
{
    SetScale(mScaleX * f.x, mScaleY * f.y);
}

void TTransform::SetRotation(float radians)
{
    mRotation = radians;
    RebuildLocalMatrix();
    OnTransformChanged();
}

void TTransform::Rotate(float radians)
{
    const float sum = mRotation + radians;
    // The wrap is done in double precision. Example: 6.0 + 1.0 = 7.0 wraps to about 0.717, while
    // -0.5 stays -0.5 after fmod and becomes about 5.783 below.
    float r = static_cast<float>(std::fmod(static_cast<double>(sum), static_cast<double>(MATH_TWO_PI)));
    if (r < 0.0f)
        r += MATH_TWO_PI;
    SetRotation(r);
}

void TTransform::SetLocalValues(float x, float y, float sx, float sy, float radians, bool announce)
{
    mX = x;
    mY = y;
    mScaleX = sx;
    mScaleY = sy;
    mRotation = radians;
    RebuildLocalMatrix();
    if (announce)
        OnTransformChanged();
}

void TTransform::RotateDegrees(float degrees)
{
    // Example: 90 degrees becomes pi/2, which Rotate then adds to the current angle and wraps.
    Rotate(degrees * MATH_PI * (1.0f / 180.0f));
}

void TTransform::SetParentMatrix(const Matrix3& m)
{
    // The local matrix is left alone; the world matrix changes only because ComputeWorldMatrix
    // multiplies by this new parent.
    mParentMatrix = m;
    OnTransformChanged();
}

void TTransform::SetLocalMatrix(const Matrix3& m)
{
    // Position, scale and rotation no longer describe this matrix until a setter overwrites it
    // with a rebuild.
    mLocalMatrix = m;
    OnTransformChanged();
}

}  // namespace Engine
