// The check boxes of the menus, 40 x 40: a cream box in a dark outline, and the same
// box with a green tick that overruns its top-right corner.

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

void DrawCheckBox(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(4.0f, 4.0f, 36.0f, 36.0f, 6.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(6.5f, 6.5f, 33.5f, 33.5f, 4.0f), Rgb(0xF4EBD6));
    // The lower part in shade.
    canvas.Fill(Difference(RoundedRectangle(6.5f, 6.5f, 33.5f, 33.5f, 4.0f), Rectangle(0.0f, 0.0f, 40.0f, 26.0f)),
                Rgb(0xDCCFB2));
}

}  // namespace

void DrawCheckOff(Canvas& canvas) { DrawCheckBox(canvas); }

void DrawCheckOn(Canvas& canvas)
{
    DrawCheckBox(canvas);
    const Shape tick = Polygon({{9.0f, 20.0f}, {14.0f, 15.5f}, {18.5f, 21.0f}, {32.0f, 3.0f}, {37.5f, 7.5f}, {19.0f, 31.0f}});
    canvas.Fill(Grown(tick, 1.6f), Rgb(0x1B1026));
    canvas.Fill(tick, Rgb(0x3CC46A));
    canvas.Fill(Polygon({{31.5f, 5.0f}, {34.0f, 7.0f}, {21.0f, 24.0f}, {20.0f, 22.5f}}), Rgb(0x9BEDB4));
}

}  // namespace SampleData
