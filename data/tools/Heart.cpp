// A red heart, 32 x 32, with a dark outline and a shine; and the half heart of a
// patience meter's last place, its right half emptied to grey.

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

Shape HeartShape()
{
    return Union({Circle(10.5f, 12.0f, 7.0f), Circle(21.5f, 12.0f, 7.0f),
                  Polygon({{4.0f, 14.0f}, {28.0f, 14.0f}, {16.0f, 28.0f}})});
}

}  // namespace

void DrawHeart(Canvas& canvas)
{
    Shape heart = HeartShape();
    canvas.Fill(Grown(heart, 1.5f), Rgb(0x1B1026));
    canvas.Fill(heart, Rgb(0xD83A4A));
    canvas.Fill(Ellipse(9.0f, 10.0f, 2.5f, 3.5f), Rgb(0xF7A0A8));
}

void DrawHeartHalf(Canvas& canvas)
{
    Shape heart = HeartShape();
    canvas.Fill(Grown(heart, 1.5f), Rgb(0x1B1026));
    canvas.Fill(heart, Rgb(0x6A6070));
    canvas.Fill(Difference(heart, Rectangle(16.0f, 0.0f, 32.0f, 32.0f)), Rgb(0xD83A4A));
    canvas.Fill(Ellipse(9.0f, 10.0f, 2.5f, 3.5f), Rgb(0xF7A0A8));
}

}  // namespace SampleData
