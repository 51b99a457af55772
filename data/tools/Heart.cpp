// A red heart, 32 x 32, with a dark outline and a shine.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawHeart(Canvas& canvas)
{
    Shape heart = Union({Circle(10.5f, 12.0f, 7.0f), Circle(21.5f, 12.0f, 7.0f),
                         Polygon({{4.0f, 14.0f}, {28.0f, 14.0f}, {16.0f, 28.0f}})});
    canvas.Fill(Grown(heart, 1.5f), Rgb(0x1B1026));
    canvas.Fill(heart, Rgb(0xD83A4A));
    canvas.Fill(Ellipse(9.0f, 10.0f, 2.5f, 3.5f), Rgb(0xF7A0A8));
}

}  // namespace SampleData
