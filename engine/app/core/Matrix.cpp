/*
 * Builds and combines 2D and 3D transforms stored as flat row-major float arrays, with the
 * translation in the last row. Matrix3x3 and Matrix4x4 hold only their elements. Matrix3 also
 * caches its scale and rotation angle beside the elements, and SetRotation reads that cached
 * angle. Matrix3 folds each new scale, rotation or translation into itself by building a fresh
 * matrix with one of its Make functions and passing it to Multiply.
 */
#include "engine/app/core/Matrix.h"

#include <cmath>

namespace Engine {

const Matrix3 IdentityMatrix3;

namespace {

float DegreesToRadians(float degrees)
{
    return degrees * MATH_PI / 180.0f;
}

}  // namespace

// std::fmod keeps the sign of its first argument, so negative angles need a 2 pi shift to land in
// [0, 2 pi). For example, -pi/2 gives -pi/2, which becomes 3 pi/2.
float ReduceAngleOutOfRange(float radians)
{
    float r = std::fmod(radians, MATH_TWO_PI);
    if (r < 0.0f) {
        r += MATH_TWO_PI;
    }
    // A tiny negative remainder can round up to 2 pi itself, which lies outside the range.
    if (r >= MATH_TWO_PI) {
        r = 0.0f;
    }
    return r;
}

// ---- Matrix3x3 -----------------------------------------------------------------

Matrix3x3 Matrix3x3::Translation(float tx, float ty)
{
    Matrix3x3 t;
    // Elements 6 and 7 are the first two entries of the third row.
    t.m[6] = tx;
    t.m[7] = ty;
    return t;
}

void Matrix3x3::MakeRotation(Matrix3x3* out, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    *out = Matrix3x3();
    out->m[0] = c;
    out->m[1] = s;
    out->m[3] = -s;
    out->m[4] = c;
    out->m[8] = 1.0f;
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& b) const
{
    Matrix3x3 r;
    MultiplyElements3(r.m, m, b.m);
    return r;
}

Matrix3x3& Matrix3x3::operator*=(const Matrix3x3& b)
{
    MultiplyElements3(m, m, b.m);
    return *this;
}

void Matrix3x3::Scale(float sx, float sy)
{
    Matrix3x3 s;
    s.m[0] = sx;
    s.m[4] = sy;
    *this *= s;
}

void Matrix3x3::Translate(float tx, float ty)
{
    *this *= Translation(tx, ty);
}

// ---- Matrix4x4 -----------------------------------------------------------------

void Matrix4x4::MakeTranslation(Matrix4x4* out, float x, float y, float z)
{
    *out = Matrix4x4();
    out->m[12] = x;
    out->m[13] = y;
    out->m[14] = z;
}

void Matrix4x4::MakeScale(Matrix4x4* out, float sx, float sy, float sz)
{
    *out = Matrix4x4();
    out->m[0] = sx;
    out->m[5] = sy;
    out->m[10] = sz;
}

Matrix4x4 Matrix4x4::Translation(float x, float y, float z)
{
    Matrix4x4 t;
    MakeTranslation(&t, x, y, z);
    return t;
}

Matrix4x4 Matrix4x4::Rotation(float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4x4 r;
    for (float& e : r.m) {
        e = 0.0f;
    }
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    r.m[10] = 1.0f;
    r.m[15] = 1.0f;
    return r;
}

void Matrix4x4::Multiply(Matrix4x4* out, const Matrix4x4& b) const
{
    // The product goes to a temporary first because operator*= passes this as out, and writing in
    // place would overwrite elements that later sums still read.
    float r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Element (i, j) is row i of this matrix times column j of b, so the result is
                // this * b.
                sum += m[i * 4 + k] * b.m[k * 4 + j];
            }
            r[i * 4 + j] = sum;
        }
    }
    for (int k = 0; k < 16; ++k) {
        out->m[k] = r[k];
    }
}

Matrix4x4& Matrix4x4::operator*=(const Matrix4x4& b)
{
    Multiply(this, b);
    return *this;
}

// ---- Matrix3 -------------------------------------------------------------------

void Matrix3::SetIdentity()
{
    *this = Matrix3();
}

// Also zeroes the cached scale and angle, so any Make function that starts here must set them
// again.
void Matrix3::Clear()
{
    for (float& e : m) {
        e = 0.0f;
    }
    mScaleX = 0.0f;
    mScaleY = 0.0f;
    mRotation = 0.0f;
}

void Matrix3::MakeRotation(Matrix3* out, float radians)
{
    // The elements use the negated angle, so they turn the opposite way from
    // Matrix3x3::MakeRotation for the same radians. The cached angle keeps the positive value.
    const float c = std::cos(-radians);
    const float s = std::sin(-radians);
    out->Clear();
    out->m[0] = c;
    out->m[1] = s;
    out->m[3] = -s;
    out->m[4] = c;
    out->m[8] = 1.0f;
    out->mScaleX = 1.0f;
    out->mScaleY = 1.0f;
    out->mRotation = ReduceAngle(radians);
}

void Matrix3::MakeRotationDegrees(Matrix3* out, float degrees)
{
    MakeRotation(out, DegreesToRadians(degrees));
}

void Matrix3::MakeScale(Matrix3* out, float sx, float sy)
{
    out->Clear();
    out->m[0] = sx;
    out->m[4] = sy;
    out->m[8] = 1.0f;
    out->mScaleX = sx;
    out->mScaleY = sy;
    out->mRotation = 0.0f;
}

void Matrix3::MakeTranslation(Matrix3* out, float tx, float ty)
{
    out->SetIdentity();
    out->m[6] = tx;
    out->m[7] = ty;
}

void Matrix3::Translate(float tx, float ty)
{
    Matrix3 t;
    MakeTranslation(&t, tx, ty);
    Multiply(this, t);
}

void Matrix3::Translate(const Vector2& v)
{
    Translate(v.x, v.y);
}

void Matrix3::RotateDegrees(float degrees)
{
    Matrix3 r;
    MakeRotationDegrees(&r, degrees);
    Multiply(this, r);
}

void Matrix3::Scale(float sx, float sy)
{
    Matrix3 s;
    MakeScale(&s, sx, sy);
    Multiply(this, s);
}

void Matrix3::SetRotation(float radians)
{
    // The translation is lifted out, so the rotation turns only the linear part. The translation
    // is then put back unchanged, so the position stays put.
    const float tx = m[6];
    const float ty = m[7];
    m[6] = 0.0f;
    m[7] = 0.0f;
    Matrix3 r;
    // The matrix is rotated by the difference from the cached angle. For example, a cached 0.5 and
    // a wanted 1.2 rotate by 0.7.
    MakeRotation(&r, radians - mRotation);
    Multiply(this, r);
    m[6] = tx;
    m[7] = ty;
}

void Matrix3::SetRotationDegrees(float degrees)
{
    SetRotation(DegreesToRadians(degrees));
}

void Matrix3::Invert()
{
    const float* a = m;
    const float c00 = a[4] * a[8] - a[5] * a[7];
    const float c10 = a[5] * a[6] - a[3] * a[8];
    const float c20 = a[3] * a[7] - a[4] * a[6];
    float d = a[0] * c00 + a[1] * c10 + a[2] * c20;
    // A determinant below 0.001 in magnitude is replaced by +0.001, so a singular matrix yields
    // large finite elements instead of a division by zero. A small negative determinant also loses
    // its sign.
    if (std::fabs(d) < 0.001f) {
        d = 0.001f;
    }
    float r[9];
    // Each element is a cofactor of the transposed matrix (the adjugate) divided by the
    // determinant. c00, c10 and c20 serve both the determinant and the inverse's first column.
    r[0] = c00 / d;
    r[1] = (a[2] * a[7] - a[1] * a[8]) / d;
    r[2] = (a[1] * a[5] - a[2] * a[4]) / d;
    r[3] = c10 / d;
    r[4] = (a[0] * a[8] - a[2] * a[6]) / d;
    r[5] = (a[2] * a[3] - a[0] * a[5]) / d;
    r[6] = c20 / d;
    r[7] = (a[1] * a[6] - a[0] * a[7]) / d;
    r[8] = (a[0] * a[4] - a[1] * a[3]) / d;
    for (int k = 0; k < 9; ++k) {
        m[k] = r[k];
    }
}

void Matrix3::GetMatrix3x3(Matrix3x3* out) const
{
    for (int k = 0; k < 9; ++k) {
        out->m[k] = m[k];
    }
}

void Matrix3::ToMatrix4x4(Matrix4x4* out) const
{
    // The 2D rotation and scale block goes to the upper left and the translation to row 3. z
    // passes through unchanged, and elements 2, 5 and 8 are dropped.
    const float rows[16] = {m[0], m[1], 0, 0, m[3], m[4], 0, 0, 0, 0, 1, 0, m[6], m[7], 0, 1};
    for (int k = 0; k < 16; ++k) {
        out->m[k] = rows[k];
    }
}

}  // namespace Engine
