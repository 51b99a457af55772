// A gold star, 32 x 32, five points, with a dark outline.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawStar(Canvas& canvas)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices alternate between outer radius 14 and inner radius 6. Subtracting a quarter
        // turn puts vertex 0, an outer point, straight up at (16, 3).
        const float angle = static_cast<float>(i) * 3.14159265f / 5.0f - 3.14159265f / 2.0f;
        const float radius = i % 2 ? 6.0f : 14.0f;
        points.push_back({16.0f + radius * std::cos(angle), 17.0f + radius * std::sin(angle)});
    }
    Shape star = Polygon(points);
    // The grown star is filled first and the gold star over it, which leaves a dark rim 1.5 wide.
    canvas.Fill(Grown(star, 1.5f), Rgb(0x1B1026));
    canvas.Fill(star, Rgb(0xFFD54A));
    canvas.Fill(Circle(13.0f, 13.0f, 2.5f), Rgb(0xFFF4C8));
}

}  // namespace SampleData
