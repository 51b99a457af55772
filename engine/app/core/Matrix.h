#pragma once
// Matrices for 2-D and device transforms. Row-major, acting on row vectors: a point
// (x, y) goes through a 3x3 matrix m as (x m0 + y m3 + m6, x m1 + y m4 + m7), and
// the product a x b applies a first, then b. The 4x4 matrix keeps its translation
// in elements 12, 13, 14. Angles in degrees are converted with
// degrees x 3.1415927 / 180.

#include <cstring>

#include "engine/app/core/Vector.h"

namespace Engine {

constexpr float MATH_PI = 3.1415927f;
constexpr float MATH_TWO_PI = 6.2831855f;

// The plain 3x3 matrix of the drawing calls.
struct Matrix3x3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    constexpr Matrix3x3() = default;

    float& At(int row, int col) { return m[row * 3 + col]; }
    float At(int row, int col) const { return m[row * 3 + col]; }
    // The address of the row's first element.
    float* operator[](int row) { return &m[row * 3]; }
    const float* operator[](int row) const { return &m[row * 3]; }

    Vector2 TransformPoint(const Vector2& p) const
    {
        return {p.x * m[0] + p.y * m[3] + m[6], p.x * m[1] + p.y * m[4] + m[7]};
    }
    Vector2 GetTranslation() const { return {m[6], m[7]}; }

    static Matrix3x3 Translation(float tx, float ty);
    // m0 = cos, m1 = sin, m3 = -sin, m4 = cos, m8 = 1, all else 0.
    static void MakeRotation(Matrix3x3* out, float radians);

    Matrix3x3 operator*(const Matrix3x3& b) const;
    Matrix3x3& operator*=(const Matrix3x3& b);
    void Scale(float sx, float sy);        // this = this x diag(sx, sy, 1)
    void Translate(float tx, float ty);    // this = this x Translation(tx, ty)
};

// The 4x4 matrix of the device transforms.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    constexpr Matrix4x4() = default;

    float& At(int row, int col) { return m[row * 4 + col]; }
    float At(int row, int col) const { return m[row * 4 + col]; }
    float* Data() { return m; }
    const float* Data() const { return m; }

    static void MakeTranslation(Matrix4x4* out, float x, float y, float z);
    static void MakeScale(Matrix4x4* out, float sx, float sy, float sz);
    static Matrix4x4 Translation(float x, float y, float z);
    // Rotation about z: m0 = cos, m1 = sin, m4 = -sin, m5 = cos, m10 = m15 = 1.
    static Matrix4x4 Rotation(float radians);

    void Multiply(Matrix4x4* out, const Matrix4x4& b) const;  // out = this x b
    Matrix4x4& operator*=(const Matrix4x4& b);
};

// The 2-D transform of the clip system: the nine elements plus the scale and the
// rotation (radians, in [0, 2 pi)) that built it. The cache is kept by the Make*,
// Multiply, Translate, RotateDegrees, Scale and SetRotation operations only.
struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mRotation = 0.0f;

    constexpr Matrix3() = default;

    void SetIdentity();
    void Clear();  // all twelve floats 0

    static void MakeRotation(Matrix3* out, float radians);
    static void MakeRotationDegrees(Matrix3* out, float degrees);
    static void MakeScale(Matrix3* out, float sx, float sy);
    static void MakeTranslation(Matrix3* out, float tx, float ty);

    // out = this x b, scales multiplied, rotations added (out may be this or b).
    // Inline: the clip tree runs two of these per clip and frame.
    void Multiply(Matrix3* out, const Matrix3& b) const;

    void Translate(float tx, float ty);
    void Translate(const Vector2& v);
    void RotateDegrees(float degrees);
    void Scale(float sx, float sy);
    // Turns the linear part to the absolute angle and keeps the translation.
    void SetRotation(float radians);
    void SetRotationDegrees(float degrees);

    // In place by cofactors; a determinant smaller than 0.001 in magnitude is
    // replaced by 0.001. The cached scale and rotation stay.
    void Invert();

    // m6, m7, the cached scale and the cached rotation are equal.
    bool SameParameters(const Matrix3& o) const
    {
        return m[6] == o.m[6] && m[7] == o.m[7] && mScaleX == o.mScaleX && mScaleY == o.mScaleY &&
               mRotation == o.mRotation;
    }

    void SetTranslation(float tx, float ty)
    {
        m[6] = tx;
        m[7] = ty;
    }
    Vector2 GetTranslation() const { return {m[6], m[7]}; }
    Vector2 GetScale() const { return {mScaleX, mScaleY}; }
    float GetRotation() const { return mRotation; }
    bool IsUnscaledUnrotated() const { return mScaleX == 1.0f && mScaleY == 1.0f && mRotation == 0.0f; }

    void TransformPoint(Vector2* out, const Vector2& p) const
    {
        *out = Vector2(p.x * m[0] + p.y * m[3] + m[6], p.x * m[1] + p.y * m[4] + m[7]);
    }
    void GetMatrix3x3(Matrix3x3* out) const;
    // Rows (m0, m1, 0, 0), (m3, m4, 0, 0), (0, 0, 1, 0), (m6, m7, 0, 1).
    void ToMatrix4x4(Matrix4x4* out) const;
};

// ReduceAngle's general case, for angles outside [0, 2 pi) (and NaN).
float ReduceAngleOutOfRange(float radians);
// An angle in radians reduced into [0, 2 pi).
inline float ReduceAngle(float radians)
{
    // An angle already in range is its own remainder: no division for the usual case.
    if (radians >= 0.0f && radians < MATH_TWO_PI)
        return radians;
    return ReduceAngleOutOfRange(radians);
}

// out = a x b for row-major 3x3 element arrays; out may alias a or b: all nine are
// read before any is stored. A row of the result at once, in four-float lanes (the
// fourth unused): each lane adds a[i0] b[0j], a[i1] b[1j] and a[i2] b[2j] in that
// order, as the element-by-element sum does, so the results are the same to the bit.
inline void MultiplyElements3(float* out, const float* a, const float* b)
{
    typedef float Lanes __attribute__((vector_size(16)));
    const Lanes b0 = {b[0], b[1], b[2], 0.0f};
    const Lanes b1 = {b[3], b[4], b[5], 0.0f};
    const Lanes b2 = {b[6], b[7], b[8], 0.0f};
    const Lanes r0 = a[0] * b0 + a[1] * b1 + a[2] * b2;
    const Lanes r1 = a[3] * b0 + a[4] * b1 + a[5] * b2;
    const Lanes r2 = a[6] * b0 + a[7] * b1 + a[8] * b2;
    out[0] = r0[0];
    out[1] = r0[1];
    out[2] = r0[2];
    out[3] = r1[0];
    out[4] = r1[1];
    out[5] = r1[2];
    out[6] = r2[0];
    out[7] = r2[1];
    out[8] = r2[2];
}

inline void Matrix3::Multiply(Matrix3* out, const Matrix3& b) const
{
    // As MultiplyElements3, with whole four-float loads and stores, addressed within
    // the matrices: a row of b read from its first element takes the next float along
    // (the twelve floats of a Matrix3 leave room after the last row), and a row
    // written so spills into the next row, written after it, and into the cached
    // scale, set below.
    typedef float Lanes __attribute__((vector_size(16)));
    static_assert(sizeof(Matrix3) == 12 * sizeof(float));
    const float scaleX = mScaleX * b.mScaleX;
    const float scaleY = mScaleY * b.mScaleY;
    const float rotation = ReduceAngle(mRotation + b.mRotation);
    const auto* from = reinterpret_cast<const unsigned char*>(&b);
    Lanes b0, b1, b2;
    std::memcpy(&b0, from, sizeof(Lanes));
    std::memcpy(&b1, from + 3 * sizeof(float), sizeof(Lanes));
    std::memcpy(&b2, from + 6 * sizeof(float), sizeof(Lanes));
    const float* a = m;
    const Lanes r0 = a[0] * b0 + a[1] * b1 + a[2] * b2;
    const Lanes r1 = a[3] * b0 + a[4] * b1 + a[5] * b2;
    const Lanes r2 = a[6] * b0 + a[7] * b1 + a[8] * b2;
    auto* to = reinterpret_cast<unsigned char*>(out);
    std::memcpy(to, &r0, sizeof(Lanes));
    std::memcpy(to + 3 * sizeof(float), &r1, sizeof(Lanes));
    std::memcpy(to + 6 * sizeof(float), &r2, sizeof(Lanes));
    out->mScaleX = scaleX;
    out->mScaleY = scaleY;
    out->mRotation = rotation;
}

// The identity transform that screens start drawing from.
extern const Matrix3 IdentityMatrix3;

}  // namespace Engine
