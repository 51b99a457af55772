// A guest room's door: six 64 x 112 cels side by side, closed in the first and open in
// the last. The leaf swings inwards on its left hinge, narrowing from cel to cel and
// uncovering the dark room behind it; a brass knob and number plate sit on the leaf.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawRoomDoor(Canvas& canvas)
{
    for (int cel = 0; cel < 6; ++cel) {
        const float left = 64.0f * static_cast<float>(cel);
        const float right = left + 64.0f;
        const auto fill = [&](const Shape& shape, Colour colour) {
            canvas.FillWithin(shape, colour, left, 0.0f, right, 112.0f);
        };
        fill(Rectangle(left + 2.0f, 2.0f, left + 62.0f, 112.0f), Rgb(0x1B1026));
        fill(Rectangle(left + 6.0f, 6.0f, left + 58.0f, 112.0f), Rgb(0x2A1E3A));
        // The leaf is 52 units wide closed and 8 open, its far edge a little lower as
        // it turns away.
        const float leaf = 52.0f - 44.0f * static_cast<float>(cel) / 5.0f;
        const float sink = 4.0f * static_cast<float>(cel) / 5.0f;
        const float edge = left + 6.0f + leaf;
        fill(Polygon({{left + 6.0f, 6.0f}, {edge, 6.0f + sink}, {edge, 112.0f - sink}, {left + 6.0f, 112.0f}}),
             Rgb(0x7A4A2E));
        if (leaf > 20.0f) {
            fill(Rectangle(left + 11.0f, 14.0f + sink, edge - 5.0f, 52.0f), Rgb(0x8E5A38));
            fill(Rectangle(left + 11.0f, 60.0f, edge - 5.0f, 104.0f - sink), Rgb(0x8E5A38));
            fill(Circle(edge - 8.0f, 60.0f, 2.8f), Rgb(0xE0B850));
            const float mid = left + 6.0f + leaf / 2.0f;
            fill(RoundedRectangle(mid - 7.0f, 20.0f, mid + 7.0f, 29.0f, 2.0f), Rgb(0xE0B850));
        }
    }
}

}  // namespace SampleData
