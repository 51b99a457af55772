/*
 * Overlap tests for float rectangles and corner operations on quads; results are returned as new
 * values, except RotateCorners, which changes the receiver.
 */
#include "engine/app/core/Rect.h"

#include <algorithm>

namespace Engine {

bool FRect::Intersects(const FRect& other) const
{
    return !(x >= other.x + other.width || y >= other.y + other.height || x + width <= other.x ||
             y + height <= other.y);
}

FRect FRect::Intersection(const FRect& other) const
{
    const float left = std::max(x, other.x);
    const float top = std::max(y, other.y);
    const float right = std::min(x + width, other.x + other.width);
    const float bottom = std::min(y + height, other.y + other.height);
    // Using >= 0 keeps touching rectangles as zero-size overlaps; e.g. (0,0,2,2) and (2,0,2,2)
    // give (2,0,0,2).
    if (right - left >= 0.0f && bottom - top >= 0.0f) {
        return FRect(left, top, right - left, bottom - top);
    }
    return FRect();
}

void Quad::RotateCorners()
{
    const Vector2 last = mCorners[3];
    mCorners[3] = mCorners[2];
    mCorners[2] = mCorners[1];
    mCorners[1] = mCorners[0];
    mCorners[0] = last;
}

Quad Quad::MapUnitQuad(const Quad& uv) const
{
    // Only corners 0, 1 and 3 are used, so the result is always a parallelogram and corner 2 of
    // this quad has no effect.
    const Vector2 origin = mCorners[0];
    const Vector2 across = mCorners[1] - origin;
    const Vector2 down = mCorners[3] - origin;
    Quad result;
    for (int i = 0; i < 4; ++i) {
        result.mCorners[i] = origin + across * uv.mCorners[i].x + down * uv.mCorners[i].y;
    }
    return result;
}

}  // namespace Engine
