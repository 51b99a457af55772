// The volume slider: a track of 232 x 16, a dark groove with a lit lower lip, for a
// knob that travels 200 units (its centre from x 16 to x 216); and the knob, 32 x 40,
// a gold grip with three ridges.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawSliderTrack(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, 231.0f, 15.0f, 7.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(3.0f, 3.0f, 229.0f, 13.0f, 5.0f), Rgb(0x2E2440));
    canvas.Fill(Rectangle(8.0f, 10.5f, 224.0f, 12.0f), Rgb(0x5A4880));
}

void DrawSliderKnob(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(3.0f, 1.0f, 29.0f, 39.0f, 7.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(5.0f, 3.0f, 27.0f, 37.0f, 5.0f), Rgb(0xC9962E));
    canvas.Fill(RoundedRectangle(5.0f, 3.0f, 27.0f, 18.0f, 5.0f), Rgb(0xF0C860));
    for (float x : {11.0f, 15.0f, 19.0f})
        canvas.Fill(Rectangle(x, 12.0f, x + 2.0f, 28.0f), Rgb(0x6B4A14));
}

}  // namespace SampleData
