// The hand cursor shown over buttons: a pointing hand, its index fingertip at (10, 2)
// (the manifest's hot spot), in the game cursor's moonlight yellow and dark outline.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawHandCursor(Canvas& canvas)
{
    const Shape hand = Union({
        RoundedRectangle(7.0f, 2.0f, 13.0f, 20.0f, 3.0f),     // the index finger
        RoundedRectangle(13.0f, 10.0f, 18.0f, 21.0f, 2.5f),   // middle
        RoundedRectangle(18.0f, 11.5f, 23.0f, 22.0f, 2.5f),   // ring
        RoundedRectangle(23.0f, 13.0f, 27.5f, 23.0f, 2.2f),   // little finger
        Polygon({{7.0f, 17.0f}, {2.5f, 13.5f}, {1.5f, 16.5f}, {7.5f, 24.0f}}),  // thumb
        RoundedRectangle(7.0f, 16.0f, 27.5f, 30.0f, 5.0f),    // palm
    });
    canvas.Fill(Grown(hand, 1.6f), Rgb(0x1B1026));
    canvas.Fill(hand, Rgb(0xF6E7A1));
    for (float x : {13.0f, 18.0f, 23.0f})
        canvas.Fill(Rectangle(x - 0.4f, 12.0f, x + 0.4f, 19.0f), Rgb(0x1B1026));
    canvas.Fill(Rectangle(8.6f, 4.0f, 9.8f, 16.0f), Rgb(0xFFFBE6));
}

}  // namespace SampleData
