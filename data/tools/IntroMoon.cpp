// The moon card of the intro, 160 x 224 (upright; the atlas keeps it turned): a full
// moon with craters, a bat across it and a cloud bank below.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawIntroMoon(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(2.0f, 2.0f, 158.0f, 222.0f, 18.0f), Rgb(0x140B24));
    canvas.Fill(Circle(80.0f, 82.0f, 62.0f), Rgb(0xF6E7A1, 60));
    canvas.Fill(Circle(80.0f, 82.0f, 52.0f), Rgb(0xF6E7A1));
    canvas.Fill(Circle(62.0f, 66.0f, 9.0f), Rgb(0xE3CF86));
    canvas.Fill(Circle(98.0f, 100.0f, 12.0f), Rgb(0xE3CF86));
    canvas.Fill(Circle(92.0f, 60.0f, 5.0f), Rgb(0xE3CF86));
    // The bat.
    Shape wing = Polygon({{4.0f, -3.0f}, {16.0f, -12.0f}, {30.0f, -10.0f}, {38.0f, -2.0f}, {30.0f, 0.0f},
                          {25.0f, 5.0f}, {18.0f, 1.0f}, {10.0f, 6.0f}, {4.0f, 4.0f}});
    Shape bat = Union({MirroredPair(wing, 0.0f), Ellipse(0.0f, 1.0f, 6.0f, 8.0f), Circle(0.0f, -8.0f, 5.0f),
                       MirroredPair(Polygon({{1.0f, -11.0f}, {4.0f, -17.0f}, {5.0f, -9.0f}}), 0.0f)});
    canvas.Fill(Placed(bat, 80.0f, 86.0f, 1.2f), Rgb(0x24152F));
    // Clouds.
    Shape cloud = Union({Ellipse(40.0f, 186.0f, 36.0f, 18.0f), Ellipse(84.0f, 178.0f, 40.0f, 24.0f),
                         Ellipse(124.0f, 190.0f, 30.0f, 16.0f), Rectangle(6.0f, 188.0f, 154.0f, 210.0f)});
    canvas.Fill(Difference(cloud, Rectangle(0.0f, 212.0f, 160.0f, 224.0f)), Rgb(0x6B5A8C));
    canvas.Fill(Ellipse(78.0f, 176.0f, 28.0f, 12.0f), Rgb(0x8A78AB));
}

}  // namespace SampleData
