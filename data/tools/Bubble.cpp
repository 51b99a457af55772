// A request bubble, 64 x 56: a white rounded box with a tail at its bottom left.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawBubble(Canvas& canvas)
{
    Shape bubble = Union({RoundedRectangle(4.0f, 4.0f, 60.0f, 42.0f, 12.0f),
                          Polygon({{12.0f, 38.0f}, {26.0f, 38.0f}, {10.0f, 53.0f}})});
    canvas.Fill(Grown(bubble, 1.8f), Rgb(0x1B1026));
    canvas.Fill(bubble, Rgb(0xFFFFFF));
    canvas.Fill(RoundedRectangle(8.0f, 30.0f, 56.0f, 39.0f, 6.0f), Rgb(0xE6E0F0));
}

}  // namespace SampleData
