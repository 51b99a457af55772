// A potted plant swaying: a grid of 3 x 2 cels of 48 x 64 (left to right, then the
// second row); the leaves lean from left to right over the six cels.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawPlant(Canvas& canvas)
{
    const Colour outline = Rgb(0x1B1026);
    for (int cel = 0; cel < 6; ++cel) {
        const float left = 48.0f * static_cast<float>(cel % 3);
        const float top = 64.0f * static_cast<float>(cel / 3);
        const float lean = -12.0f + 4.8f * static_cast<float>(cel);
        Shape pot = Polygon({{left + 13.0f, top + 44.0f}, {left + 35.0f, top + 44.0f}, {left + 31.0f, top + 62.0f},
                             {left + 17.0f, top + 62.0f}});
        Shape leaf = Ellipse(0.0f, -9.0f, 4.5f, 11.0f);
        Shape leaves = Union({Turned(leaf, left + 24.0f, top + 44.0f, lean),
                              Turned(leaf, left + 22.0f, top + 44.0f, lean - 35.0f),
                              Turned(leaf, left + 26.0f, top + 44.0f, lean + 35.0f),
                              Turned(Placed(leaf, 0.0f, -14.0f, 0.8f), left + 24.0f, top + 44.0f, lean * 1.5f)});
        canvas.FillWithin(Grown(Union({pot, leaves}), 1.5f), outline, left, top, left + 48.0f, top + 64.0f);
        canvas.FillWithin(leaves, Rgb(0x4CA35A), left, top, left + 48.0f, top + 64.0f);
        canvas.FillWithin(pot, Rgb(0xB5654A), left, top, left + 48.0f, top + 64.0f);
        canvas.FillWithin(Rectangle(left + 13.0f, top + 44.0f, left + 35.0f, top + 48.0f), Rgb(0x8C4A36), left, top,
                          left + 48.0f, top + 64.0f);
    }
}

}  // namespace SampleData
