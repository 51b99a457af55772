// A spark for the particle effects, 32 x 32: a white four-pointed star with a soft
// glow, its alpha falling off towards the edge (the effects tint and add it).

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawSpark(Canvas& canvas)
{
    for (int ring = 0; ring < 6; ++ring)
        canvas.Fill(Circle(16.0f, 16.0f, 13.0f - 2.0f * ring), Rgb(0xFFFFFF, 24));
    std::vector<Point> points;
    for (int i = 0; i < 8; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / 4.0f;
        const float radius = i % 2 ? 3.0f : 15.0f;
        points.push_back({16.0f + radius * std::cos(angle), 16.0f + radius * std::sin(angle)});
    }
    canvas.Fill(Polygon(points), Rgb(0xFFFFFF, 200));
    canvas.Fill(Circle(16.0f, 16.0f, 3.5f), Rgb(0xFFFFFF));
}

}  // namespace SampleData
