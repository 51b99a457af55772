// The main window's icon: a small hotel at night, a full moon behind its roof and a bat
// across the moon. Bold shapes with a dark outline, so that it still reads at 16 pixels.

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

const Colour kOutline = Rgb(0x1B1026);
const Colour kMoon = Rgb(0xF6E7A1);
const Colour kBat = Rgb(0x24152F);
const Colour kWall = Rgb(0x6B4A8C);
const Colour kRoof = Rgb(0x3E2A55);
const Colour kLitWindow = Rgb(0xFFD54A);
const Colour kDarkWindow = Rgb(0x2B1D3A);
const Colour kDoor = Rgb(0x4A2C1A);
const Colour kStar = Rgb(0xFFF4C8);

// A bat with spread wings about the origin, about 23 units wide.
Shape Bat()
{
    Shape wing = Polygon({{0.8f, -1.2f},
                          {3.5f, -3.2f},
                          {7.0f, -4.2f},
                          {10.0f, -3.0f},
                          {11.5f, -1.0f},
                          {9.8f, -0.2f},
                          {8.6f, 0.9f},
                          {7.0f, 0.0f},
                          {5.6f, 1.5f},
                          {4.0f, 0.4f},
                          {2.4f, 1.8f},
                          {0.8f, 1.2f}});
    Shape ear = Polygon({{0.3f, -3.2f}, {1.0f, -4.6f}, {1.3f, -2.8f}});
    return Union({MirroredPair(wing, 0.0f), MirroredPair(ear, 0.0f), Ellipse(0.0f, 0.5f, 1.6f, 2.6f),
                  Circle(0.0f, -2.3f, 1.4f)});
}

// A four-pointed sparkle about the origin, `size` units from tip to centre.
Shape Star(float size)
{
    float w = size * 0.28f;
    return Polygon({{0, -size}, {w, -w}, {size, 0}, {w, w}, {0, size}, {-w, w}, {-size, 0}, {-w, -w}});
}

}  // namespace

void DrawMainIcon(Canvas& canvas)
{
    canvas.Fill(Placed(Star(3.2f), 9.0f, 9.0f, 1.0f), kStar);
    canvas.Fill(Placed(Star(2.2f), 22.0f, 5.0f, 1.0f), kStar);

    canvas.Fill(Circle(45.0f, 15.0f, 12.5f), kMoon);
    canvas.Fill(Placed(Bat(), 45.0f, 13.5f, 0.9f), kBat);

    Shape roof = Polygon({{5.0f, 31.0f}, {47.0f, 31.0f}, {40.0f, 22.0f}, {12.0f, 22.0f}});
    Shape wall = Rectangle(8.0f, 30.0f, 44.0f, 60.0f);
    Shape base = Rectangle(5.0f, 59.0f, 47.0f, 62.5f);
    canvas.Fill(Grown(Union({roof, wall, base}), 1.4f), kOutline);
    canvas.Fill(wall, kWall);
    canvas.Fill(roof, kRoof);
    canvas.Fill(base, kRoof);

    // Two rows of three windows, one of them dark, each with a dark middle bar.
    const float columns[] = {12.0f, 22.5f, 33.0f};
    const float rows[] = {34.0f, 43.0f};
    for (float top : rows) {
        for (float left : columns) {
            bool dark = top == rows[0] && left == columns[2];
            Shape window = Rectangle(left, top, left + 7.0f, top + 6.0f);
            canvas.Fill(Grown(window, 0.8f), kOutline);
            canvas.Fill(window, dark ? kDarkWindow : kLitWindow);
            canvas.Fill(Rectangle(left + 3.0f, top, left + 4.0f, top + 6.0f), kOutline);
        }
    }

    Shape door = Union({Rectangle(22.0f, 54.0f, 30.0f, 59.0f), Circle(26.0f, 54.0f, 4.0f)});
    canvas.Fill(Grown(door, 0.8f), kOutline);
    canvas.Fill(door, kDoor);
    canvas.Fill(Circle(28.2f, 56.0f, 0.7f), kLitWindow);
}

}  // namespace SampleData
