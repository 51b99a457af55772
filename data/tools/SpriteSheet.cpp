// A spinning star: a grid of 4 x 2 cels of 64 x 64 (left to right, then the second
// row). The five-pointed star turns 9 degrees from cel to cel, so that the eight cels
// make a fifth of a turn and loop without a jump; its glow pulses once over them.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

Shape Star(float outer, float inner)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        const float r = (i % 2) ? inner : outer;
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return Polygon(points);
}

}  // namespace

void DrawSpriteSheet(Canvas& canvas)
{
    const Shape star = Star(26.0f, 11.0f);
    for (int cel = 0; cel < 8; ++cel) {
        const float left = 64.0f * static_cast<float>(cel % 4);
        const float top = 64.0f * static_cast<float>(cel / 4);
        const float cx = left + 32.0f;
        const float cy = top + 32.0f;
        const float pulse = 0.5f + 0.5f * std::cos(static_cast<float>(cel) * 3.14159265f / 4.0f);
        canvas.FillWithin(Circle(cx, cy, 20.0f + 8.0f * pulse), Rgb(0xFFE680, static_cast<std::uint8_t>(40 + 60 * pulse)),
                          left, top, left + 64.0f, top + 64.0f);
        const Shape turned = Turned(star, cx, cy, 9.0f * static_cast<float>(cel));
        canvas.FillWithin(Grown(turned, 1.5f), Rgb(0x5A3A12), left, top, left + 64.0f, top + 64.0f);
        canvas.FillWithin(turned, Rgb(0xFFC83D), left, top, left + 64.0f, top + 64.0f);
        canvas.FillWithin(Turned(Star(12.0f, 5.0f), cx - 2.0f, cy - 2.0f, 9.0f * static_cast<float>(cel)),
                          Rgb(0xFFF2B0), left, top, left + 64.0f, top + 64.0f);
    }
}

}  // namespace SampleData
