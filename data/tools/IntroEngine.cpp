// The engine's card of the intro, 384 x 192: a cog wheel with a green flame at its
// hub, on a dark teal plate.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawIntroEngine(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(4.0f, 4.0f, 380.0f, 188.0f, 24.0f), Rgb(0x0C1A1C));
    canvas.Fill(RoundedRectangle(8.0f, 8.0f, 376.0f, 184.0f, 20.0f), Rgb(0x1F4A4E));
    // The cog: a ring with twelve teeth.
    const float cx = 192.0f;
    const float cy = 96.0f;
    Shape cog = [cx, cy](float x, float y) {
        const float dx = x - cx;
        const float dy = y - cy;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        const bool tooth = std::fmod(angle + 7.0f * 3.14159265f, 3.14159265f / 6.0f) < 3.14159265f / 12.0f;
        return r <= (tooth ? 76.0f : 64.0f);
    };
    canvas.Fill(Grown(cog, 2.5f), Rgb(0x08110F));
    canvas.Fill(Difference(cog, Circle(cx, cy, 38.0f)), Rgb(0x9FB7B0));
    canvas.Fill(Difference(Circle(cx, cy, 56.0f), Circle(cx, cy, 50.0f)), Rgb(0x7A938C));
    // The flame at the hub.
    Shape flame = Union({Circle(cx, cy + 10.0f, 20.0f), Polygon({{cx - 19.0f, cy + 6.0f}, {cx - 4.0f, cy - 38.0f},
                                                                  {cx + 3.0f, cy - 16.0f}, {cx + 12.0f, cy - 30.0f},
                                                                  {cx + 19.0f, cy + 6.0f}})});
    canvas.Fill(flame, Rgb(0x4CD07A));
    canvas.Fill(Union({Circle(cx, cy + 14.0f, 10.0f), Polygon({{cx - 9.0f, cy + 10.0f}, {cx, cy - 14.0f},
                                                                {cx + 9.0f, cy + 10.0f}})}),
                Rgb(0xC8F7A0));
}

}  // namespace SampleData
