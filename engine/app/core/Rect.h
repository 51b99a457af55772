#pragma once
// Rectangles and the four-corner quad. Plain values.

#include "engine/app/core/Vector.h"

namespace Engine {

template <typename T>
struct TRect {
    T x = 0;
    T y = 0;
    T width = 0;
    T height = 0;

    constexpr TRect() = default;
    constexpr TRect(T x_, T y_, T width_, T height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr bool operator==(const TRect& r) const = default;
};

struct FRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr FRect() = default;
    constexpr FRect(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_)
    {
    }
    constexpr bool operator==(const FRect& r) const = default;

    constexpr void SetRect(float x_, float y_, float width_, float height_)
    {
        x = x_;
        y = y_;
        width = width_;
        height = height_;
    }
    // x and width times s.x, y and height times s.y.
    constexpr void Scale(const Vector2& s)
    {
        x *= s.x;
        width *= s.x;
        y *= s.y;
        height *= s.y;
    }
    // Rectangles that only touch do not intersect.
    bool Intersects(const FRect& other) const;
    // The overlap; rectangles that only touch give a zero-width (or zero-height)
    // rectangle on the shared edge, disjoint ones the all-zero rectangle.
    FRect Intersection(const FRect& other) const;
};

// Corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
struct Quad {
    Vector2 mCorners[4];

    constexpr Quad() = default;
    constexpr Quad(float x, float y, float width, float height) { SetRect(x, y, width, height); }

    constexpr void SetRect(float x, float y, float width, float height)
    {
        mCorners[0] = {x, y};
        mCorners[1] = {x + width, y};
        mCorners[2] = {x + width, y + height};
        mCorners[3] = {x, y + height};
    }
    // Corner i, or (0, 0) when i > 3.
    constexpr Vector2 GetCorner(unsigned i) const { return i > 3 ? Vector2() : mCorners[i]; }
    // Shifts the corners by one place: new 0 = old 3, new 1 = old 0, ...
    void RotateCorners();
    // The quad whose corner i is c0 + (c1 - c0) uv_i.x + (c3 - c0) uv_i.y: the unit
    // square mapped onto this quad.
    Quad MapUnitQuad(const Quad& uv) const;
};

}  // namespace Engine
