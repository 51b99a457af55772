#pragma once
// 2-D and 3-D float vectors, the integer point and Clamp. Plain values.

#include <cmath>

#include <boost/serialization/nvp.hpp>

namespace Engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(const Vector2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vector2 operator-(const Vector2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2& v) const = default;

    constexpr float Dot(const Vector2& v) const { return x * v.x + y * v.y; }
    constexpr float MagnitudeSquared() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(MagnitudeSquared()); }
    float Length() const { return Magnitude(); }
    // The vector divided by its magnitude; a zero vector is returned unchanged.
    Vector2 Normalize() const
    {
        const float m = Magnitude();
        return m == 0.0f ? *this : Vector2(x / m, y / m);
    }
    // Divides by the magnitude without testing for 0.
    void NormalizeInPlace()
    {
        const float m = Magnitude();
        x /= m;
        y /= m;
    }
    constexpr Vector2 Perpendicular() const { return {-y, x}; }
    // Component-wise product, in place.
    constexpr void Scale(const Vector2& v)
    {
        x *= v.x;
        y *= v.y;
    }
};

constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator-(const Vector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr bool operator==(const Vector3& v) const = default;
    constexpr float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    constexpr Vector3 Cross(const Vector3& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // Divides by the magnitude without testing for 0.
    void NormalizeInPlace()
    {
        const float m = std::sqrt(x * x + y * y + z * z);
        x /= m;
        y /= m;
        z /= m;
    }
};

// An integer point (used as TPoint<int>); stored in particle files as "mX", "mY".
template <typename T>
struct TPoint {
    T mX = 0;
    T mY = 0;

    constexpr TPoint() = default;
    constexpr TPoint(T x, T y) : mX(x), mY(y) {}
    constexpr bool operator==(const TPoint& p) const = default;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& boost::serialization::make_nvp("mX", mX);
        ar& boost::serialization::make_nvp("mY", mY);
    }
};

// min when min > value, else max when value > max, else value.
constexpr float Clamp(float value, float min, float max)
{
    return min > value ? min : (value > max ? max : value);
}

}  // namespace Engine
