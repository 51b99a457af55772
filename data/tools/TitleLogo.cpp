// The title logo (English archive), 512 x 256: the hotel's facade under a crescent,
// its sign a row of lit panels, two bats circling. No lettering: the title's text is
// drawn from the string table.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawTitleLogo(Canvas& canvas)
{
    const Colour outline = Rgb(0x1B1026);
    canvas.Fill(Difference(Circle(256.0f, 60.0f, 46.0f), Circle(276.0f, 48.0f, 42.0f)), Rgb(0xF6E7A1));
    Shape roof = Polygon({{120.0f, 130.0f}, {256.0f, 60.0f}, {392.0f, 130.0f}});
    Shape wall = Rectangle(140.0f, 126.0f, 372.0f, 236.0f);
    Shape steps = Rectangle(120.0f, 232.0f, 392.0f, 246.0f);
    canvas.Fill(Grown(Union({roof, wall, steps}), 3.0f), outline);
    canvas.Fill(wall, Rgb(0x6B4A8C));
    canvas.Fill(roof, Rgb(0x3E2A55));
    canvas.Fill(steps, Rgb(0x4A3A5C));
    // The sign: five lit panels in a frame.
    canvas.Fill(RoundedRectangle(160.0f, 136.0f, 352.0f, 170.0f, 6.0f), outline);
    for (int i = 0; i < 5; ++i) {
        const float x = 166.0f + 37.0f * static_cast<float>(i);
        canvas.Fill(RoundedRectangle(x, 141.0f, x + 32.0f, 165.0f, 4.0f), i % 2 ? Rgb(0xFFB347) : Rgb(0xFFD54A));
    }
    // Windows and the door.
    for (float x : {164.0f, 214.0f, 298.0f, 348.0f})
        canvas.Fill(Rectangle(x - 14.0f, 184.0f, x + 0.0f, 214.0f), Rgb(0xFFD54A));
    canvas.Fill(Union({Rectangle(236.0f, 192.0f, 276.0f, 232.0f), Circle(256.0f, 192.0f, 20.0f)}), Rgb(0x4A2C1A));
    // Bats.
    Shape wing = Polygon({{1.0f, -1.0f}, {6.0f, -5.0f}, {12.0f, -4.0f}, {15.0f, 0.0f}, {11.0f, 0.5f}, {8.0f, 2.5f},
                          {5.0f, 0.5f}, {1.0f, 2.0f}});
    Shape bat = Union({MirroredPair(wing, 0.0f), Ellipse(0.0f, 0.5f, 2.2f, 3.2f)});
    canvas.Fill(Placed(bat, 100.0f, 70.0f, 2.0f), outline);
    canvas.Fill(Placed(bat, 420.0f, 40.0f, 1.6f), outline);
}

}  // namespace SampleData
