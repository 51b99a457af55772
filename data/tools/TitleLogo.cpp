// The title logo (English archive), 512 x 256: the hotel's facade under a crescent,
// its sign a row of lit panels, two bats circling, and below it the game's name set in
// the lettering font. The intro's title slide shows this picture alone, so the name
// has to be in it; it lives in the English archive because of those words.

#include <stdexcept>
#include <string>

#include "data/tools/Lettering.h"
#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

// The facade was drawn for the whole picture; it now takes the upper part, shrunk
// about the picture's middle line.
constexpr float kHouseScale = 0.64f;

Shape House(const Shape& shape)
{
    return Placed(Placed(shape, -256.0f, 0.0f, 1.0f), 256.0f, 2.0f, kHouseScale);
}

}  // namespace

void DrawTitleLogo(Canvas& canvas)
{
    const Colour outline = Rgb(0x1B1026);
    canvas.Fill(House(Difference(Circle(256.0f, 60.0f, 46.0f), Circle(276.0f, 48.0f, 42.0f))), Rgb(0xF6E7A1));
    Shape roof = Polygon({{120.0f, 130.0f}, {256.0f, 60.0f}, {392.0f, 130.0f}});
    Shape wall = Rectangle(140.0f, 126.0f, 372.0f, 236.0f);
    Shape steps = Rectangle(120.0f, 232.0f, 392.0f, 246.0f);
    canvas.Fill(House(Grown(Union({roof, wall, steps}), 3.0f)), outline);
    canvas.Fill(House(wall), Rgb(0x6B4A8C));
    canvas.Fill(House(roof), Rgb(0x3E2A55));
    canvas.Fill(House(steps), Rgb(0x4A3A5C));
    // The sign: five lit panels in a frame.
    canvas.Fill(House(RoundedRectangle(160.0f, 136.0f, 352.0f, 170.0f, 6.0f)), outline);
    for (int i = 0; i < 5; ++i) {
        const float x = 166.0f + 37.0f * static_cast<float>(i);
        canvas.Fill(House(RoundedRectangle(x, 141.0f, x + 32.0f, 165.0f, 4.0f)), i % 2 ? Rgb(0xFFB347) : Rgb(0xFFD54A));
    }
    // Windows and the door.
    for (float x : {164.0f, 214.0f, 298.0f, 348.0f})
        canvas.Fill(House(Rectangle(x - 14.0f, 184.0f, x + 0.0f, 214.0f)), Rgb(0xFFD54A));
    canvas.Fill(House(Union({Rectangle(236.0f, 192.0f, 276.0f, 232.0f), Circle(256.0f, 192.0f, 20.0f)})),
                Rgb(0x4A2C1A));
    // Bats.
    Shape wing = Polygon({{1.0f, -1.0f}, {6.0f, -5.0f}, {12.0f, -4.0f}, {15.0f, 0.0f}, {11.0f, 0.5f}, {8.0f, 2.5f},
                          {5.0f, 0.5f}, {1.0f, 2.0f}});
    Shape bat = Union({MirroredPair(wing, 0.0f), Ellipse(0.0f, 0.5f, 2.2f, 3.2f)});
    canvas.Fill(Placed(bat, 120.0f, 60.0f, 2.0f), outline);
    canvas.Fill(Placed(bat, 400.0f, 34.0f, 1.6f), outline);

    // The name, gold on a dark rim so that it reads on the black slide and on the
    // menu's night sky alike.
    std::string error;
    const Shape name = Lettering("Mireveil", 256.0f, 236.0f, 76.0f, error);
    if (!name)
        throw std::runtime_error("the title logo's name: " + error);
    canvas.FillWithin(Grown(name, 4.0f), outline, 0.0f, 150.0f, 512.0f, 256.0f);
    canvas.FillWithin(name, Rgb(0xF6C445), 0.0f, 150.0f, 512.0f, 256.0f);
    canvas.FillWithin(Difference(name, Placed(name, 0.0f, 3.0f, 1.0f)), Rgb(0xFFF0B0), 0.0f, 150.0f, 512.0f, 256.0f);
}

}  // namespace SampleData
