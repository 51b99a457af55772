/*
 * Unit tests for the engine's vector, point, rectangle, quad and matrix types, each building
 * values directly and checking results against hand-worked numbers. The matrix tests fix the
 * composition order (the left operand applies first) and where elements sit in the flat m array.
 * They also check a scale, rotation and translation cache that Matrix3 keeps beside its elements.
 * The inverse test records how Invert treats tiny and zero determinants, and a shared helper
 * compares 2D vectors with a tolerance where trigonometry rules out exact equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include "engine/app/core/Matrix.h"
#include "engine/app/core/Rect.h"
#include "engine/app/core/Vector.h"

using namespace Engine;

namespace {

// Compares component by component within 1e-4, so results from sin, cos and division are not held
// to exact float equality.
void ExpectNear(const Vector2& a, const Vector2& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

}  // namespace

TEST(Vector, Operations)
{
    // Normalizing the zero vector gives zero rather than NaN from dividing by a zero length.
    EXPECT_EQ(Vector2(0, 0).Normalize(), Vector2(0, 0));
    // (3,4) has length 5, so its unit vector is (3/5, 4/5).
    ExpectNear(Vector2(3, 4).Normalize(), Vector2(0.6f, 0.8f));
    EXPECT_EQ(Vector2(3, 4).Length(), 5.0f);
    // Perpendicular turns a quarter turn counterclockwise, so (x, y) becomes (-y, x): (1,2) gives
    // (-2,1).
    EXPECT_EQ(Vector2(1, 2).Perpendicular(), Vector2(-2, 1));
    EXPECT_EQ(2.0f * Vector2(1, 2) - Vector2(1, 1), Vector2(1, 3));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 3));
    EXPECT_EQ(Vector2(1, 2).Dot(Vector2(3, 4)), 11.0f);
    EXPECT_EQ(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), Vector3(0, 0, 1));
    // Values above the range clamp to the upper bound, values below to the lower bound, and values
    // inside come back unchanged.
    EXPECT_EQ(Clamp(5, 0, 1), 1.0f);
    EXPECT_EQ(Clamp(-5, 0, 1), 0.0f);
    EXPECT_EQ(Clamp(0.5f, 0, 1), 0.5f);
}

TEST(Vector, PointSerialisesUnderItsMemberNames)
{
    std::ostringstream stream;
    {
        // Scoped so the archive is destroyed, and its closing XML written, before the stream is
        // read back.
        boost::archive::xml_oarchive archive(stream);
        const TPoint<int> point(3, -4);
        archive << boost::serialization::make_nvp("p", point);
    }
    // The XML element names come from the point's mX and mY members, so renaming those members
    // changes the saved format.
    EXPECT_NE(stream.str().find("<mX>3</mX>"), std::string::npos) << stream.str();
    EXPECT_NE(stream.str().find("<mY>-4</mY>"), std::string::npos);
    std::istringstream in(stream.str());
    boost::archive::xml_iarchive archive(in);
    TPoint<int> back;
    archive >> boost::serialization::make_nvp("p", back);
    EXPECT_EQ(back, TPoint<int>(3, -4));
}

TEST(Rect, IntersectionAndTouching)
{
    // Each case is checked both ways round for Intersects. Rectangles that only share an edge do
    // not intersect, yet Intersection still returns the shared edge as a zero-width or zero-height
    // rectangle: {0,0,10,10} and {10,0,5,5} give {10,0,0,5}. Disjoint rectangles give the default
    // empty rect.
    struct Case {
        FRect a, b;
        bool intersects;
        FRect overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 5, 5}, false, {10, 0, 0, 5}},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, false, {}},
        {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 4}, true, {2, 3, 4, 4}},
        {{0, 0, 10, 10}, {0, 10, 10, 1}, false, {0, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
        EXPECT_EQ(c.a.Intersection(c.b), c.overlap);
    }
    FRect r(1, 2, 3, 4);
    // Scale multiplies x and width by 2 and y and height by 10, so (1,2,3,4) becomes (2,20,6,40).
    r.Scale(Vector2(2, 10));
    EXPECT_EQ(r, FRect(2, 20, 6, 40));
    EXPECT_EQ(TRect<int>(), TRect<int>(0, 0, 0, 0));
}

TEST(Rect, Quad)
{
    Quad q(10, 20, 100, 50);
    // Corner 2 is the far corner, (10+100, 20+50). An index past the last corner returns (0,0).
    EXPECT_EQ(q.GetCorner(2), Vector2(110, 70));
    EXPECT_EQ(q.GetCorner(4), Vector2(0, 0));
    // The unit square maps onto the quad itself; its centre onto the quad's centre.
    const Quad unit(0, 0, 1, 1);
    const Quad mapped = q.MapUnitQuad(unit);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(mapped.GetCorner(i), q.GetCorner(i));
    }
    // The point (0.5,0.5) maps to (10+0.5*100, 20+0.5*50) = (60,45).
    EXPECT_EQ(q.MapUnitQuad(Quad(0.5f, 0.5f, 0, 0)).GetCorner(0), Vector2(60, 45));
    // The corners shift one place: (10,20) moves to index 1, and index 0 takes (10,70).
    q.RotateCorners();
    EXPECT_EQ(q.GetCorner(0), Vector2(10, 70));
    EXPECT_EQ(q.GetCorner(1), Vector2(10, 20));
}

TEST(Matrix, Matrix3x3AppliesLeftOperandFirst)
{
    Matrix3x3 m;
    m.Scale(2, 3);
    // Translate after Scale applies second: (1,1) is scaled to (2,3), then moved to (12,23).
    m.Translate(10, 20);  // scale first, then move
    ExpectNear(m.TransformPoint({1, 1}), {12, 23});
    Matrix3x3 r;
    Matrix3x3::MakeRotation(&r, MATH_PI / 2);
    ExpectNear(r.TransformPoint({1, 0}), {0, 1});
    // r * Translation rotates first and moves second: (1,0) turns to (0,1), then moves to (5,1).
    ExpectNear((r * Matrix3x3::Translation(5, 0)).TransformPoint({1, 0}), {5, 1});
    // Translation sits in row 2, so m[2][0] and At(2,1) read x = 10 and y = 20.
    EXPECT_EQ(m[2][0], 10.0f);
    EXPECT_EQ(m.At(2, 1), 20.0f);
}

TEST(Matrix, Matrix4x4)
{
    Matrix4x4 out;
    Matrix4x4::MakeScale(&out, 2, 2, 2);
    // The translation appended after the scale lands unscaled in elements 12 to 14 as (1,2,3),
    // while m[0] keeps the scale 2.
    out *= Matrix4x4::Translation(1, 2, 3);
    EXPECT_EQ(out.m[0], 2.0f);
    EXPECT_EQ(out.m[12], 1.0f);
    EXPECT_EQ(out.m[14], 3.0f);
    // Rotation by pi puts cos(pi) = -1 in m[0], within float rounding of sin and cos.
    const Matrix4x4 r = Matrix4x4::Rotation(MATH_PI);
    EXPECT_NEAR(r.m[0], -1.0f, 1e-6f);
    EXPECT_EQ(r.m[15], 1.0f);
}

TEST(Matrix, Matrix3RotationCache)
{
    Matrix3 m;
    EXPECT_TRUE(m.IsUnscaledUnrotated());
    Matrix3::MakeRotationDegrees(&m, -90);
    // The -90 degree rotation is cached reduced into [0, 2 pi), as 3 pi / 2, about 4.712389.
    EXPECT_NEAR(m.GetRotation(), 4.712389f, 1e-5f);
    Vector2 p;
    m.TransformPoint(&p, {1, 0});
    ExpectNear(p, {0, 1});  // (cos a, -sin a) for a = -90 degrees

    Matrix3 a, b, product;
    Matrix3::MakeRotationDegrees(&a, 270);
    Matrix3::MakeRotationDegrees(&b, 270);
    // 270 + 270 degrees is 540, which reduces to 180 degrees, or pi.
    a.Multiply(&product, b);
    EXPECT_NEAR(product.GetRotation(), MATH_PI, 1e-5f);

    Matrix3::MakeRotation(&a, MATH_TWO_PI);
    // A full turn reduces to exactly 0.
    EXPECT_EQ(a.GetRotation(), 0.0f);
    // Each result must land in [0, 2 pi). The -1e-8 case matters because adding 2 pi to it in
    // float arithmetic rounds to exactly 2 pi, which lies outside that range.
    for (float angle : {-1e-8f, -1e-3f, -MATH_TWO_PI, 100.0f, -100.0f}) {
        const float r = ReduceAngle(angle);
        EXPECT_GE(r, 0.0f) << angle;
        EXPECT_LT(r, MATH_TWO_PI) << angle;
    }
    // Angles in range come back as they are; 2 pi itself is 0, NaN stays NaN.
    const float belowTwoPi = std::nextafter(MATH_TWO_PI, 0.0f);
    for (float angle : {0.0f, 1e-30f, 1.0f, MATH_PI, belowTwoPi})
        EXPECT_EQ(ReduceAngle(angle), angle) << angle;
    EXPECT_EQ(ReduceAngle(MATH_TWO_PI), 0.0f);
    // Above 2 pi, the result matches std::fmod bit for bit.
    EXPECT_EQ(ReduceAngle(MATH_TWO_PI + MATH_PI), std::fmod(MATH_TWO_PI + MATH_PI, MATH_TWO_PI));
    EXPECT_TRUE(std::isnan(ReduceAngle(std::nanf(""))));
}

TEST(Matrix, Matrix3TransformsAndCache)
{
    Matrix3 m;
    m.Scale(2, 3);
    m.RotateDegrees(90);
    m.Translate(5, 6);
    // The getters read the cached parameters set by Scale, RotateDegrees and Translate.
    EXPECT_EQ(m.GetScale(), Vector2(2, 3));
    EXPECT_NEAR(m.GetRotation(), MATH_PI / 2, 1e-6f);
    EXPECT_EQ(m.GetTranslation(), Vector2(5, 6));

    // SetRotationDegrees replaces only the rotation; the translation (5,6) stays.
    m.SetRotationDegrees(180);
    EXPECT_EQ(m.GetTranslation(), Vector2(5, 6));
    EXPECT_NEAR(m.GetRotation(), MATH_PI, 1e-5f);

    Matrix3 same = m;
    same.m[0] = 99;  // only translation, scale and rotation are compared
    EXPECT_TRUE(m.SameParameters(same));
    // Moving the translation's x from 5 to 0 makes the parameters differ.
    same.SetTranslation(0, 6);
    EXPECT_FALSE(m.SameParameters(same));

    Matrix4x4 full;
    // Every element starts at 7, so the test shows that ToMatrix4x4 writes all 16 elements,
    // including the zeros and ones.
    for (float& e : full.m) {
        e = 7.0f;
    }
    m.ToMatrix4x4(&full);
    // The 2x2 linear part goes to elements 0, 1, 4 and 5, the translation to 12 and 13, and the z
    // row and column are identity.
    const float expected[16] = {m.m[0], m.m[1], 0, 0, m.m[3], m.m[4], 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(full.m[i], expected[i]) << i;
    }
    // Clear zeroes the cached scale, unlike the identity matrix, whose scale is (1,1).
    m.Clear();
    EXPECT_EQ(m.GetScale(), Vector2(0, 0));
    EXPECT_EQ(IdentityMatrix3.GetScale(), Vector2(1, 1));
    EXPECT_TRUE(IdentityMatrix3.IsUnscaledUnrotated());
}

TEST(Matrix, Matrix3InverseClampsTheDeterminant)
{
    Matrix3 m;
    m.Scale(2, 4);
    m.RotateDegrees(30);
    m.Translate(7, -3);
    Matrix3 inverse = m;
    // A point pushed through m and then through its inverse comes back within 1e-4.
    inverse.Invert();
    Vector2 moved, back;
    m.TransformPoint(&moved, {1.5f, -2.5f});
    inverse.TransformPoint(&back, moved);
    ExpectNear(back, {1.5f, -2.5f});
    EXPECT_EQ(inverse.GetScale(), m.GetScale());  // the cache stays
    EXPECT_EQ(inverse.GetRotation(), m.GetRotation());

    // Invert raises a determinant's magnitude to at least 0.001 and makes it positive. For scale
    // (0.01,0.01), m[0] = 0.01/0.001 = 10. For (-0.01,0.01), m[4] = -0.01/0.001 = -10.
    struct Case {
        float sx, sy;
        float m0, m4;
    } cases[] = {
        {0.01f, 0.01f, 10.0f, 10.0f},    // determinant 0.0001 taken as 0.001
        {-0.01f, 0.01f, 10.0f, -10.0f},  // a small negative determinant becomes +0.001
        {0.0f, 0.0f, 0.0f, 0.0f},        // singular: finite, no division by zero
    };
    for (const Case& c : cases) {
        Matrix3 s;
        Matrix3::MakeScale(&s, c.sx, c.sy);
        s.Invert();
        EXPECT_NEAR(s.m[0], c.m0, 1e-3f) << c.sx;
        EXPECT_NEAR(s.m[4], c.m4, 1e-3f) << c.sx;
        // m[8] equals sx*sy/0.001: 0.0001/0.001 = 0.1 for the first case, and 0 for the singular
        // one.
        EXPECT_NEAR(s.m[8], c.sx * c.sy / 0.001f, 1e-3f) << c.sx;
        for (float e : s.m) {
            EXPECT_TRUE(std::isfinite(e));
        }
    }
}
