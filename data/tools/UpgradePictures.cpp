// The upgrade shop's buttons, 168 x 96: a violet tile with a gold rim and an upward
// arrow in its upper corner, its middle band left plain for the label; the locked
// twin is the same tile greyed, with a padlock where the arrow was.

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

void DrawTile(Canvas& canvas, Colour rim, Colour face, Colour shade)
{
    canvas.Fill(RoundedRectangle(2.0f, 2.0f, 166.0f, 94.0f, 12.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(4.5f, 4.5f, 163.5f, 91.5f, 10.0f), rim);
    canvas.Fill(RoundedRectangle(8.0f, 8.0f, 160.0f, 88.0f, 8.0f), face);
    // The lower half in shade, so the tile reads as raised.
    canvas.Fill(Difference(RoundedRectangle(8.0f, 8.0f, 160.0f, 88.0f, 8.0f), Rectangle(0.0f, 0.0f, 168.0f, 60.0f)),
                shade);
}

}  // namespace

void DrawUpgrade(Canvas& canvas)
{
    DrawTile(canvas, Rgb(0xE8B93A), Rgb(0x5B3F8C), Rgb(0x4A3276));
    const Shape arrow = Polygon({{150.0f, 12.0f}, {160.0f, 24.0f}, {154.0f, 24.0f}, {154.0f, 32.0f},
                                 {146.0f, 32.0f}, {146.0f, 24.0f}, {140.0f, 24.0f}});
    canvas.Fill(Grown(arrow, 1.2f), Rgb(0x1B1026));
    canvas.Fill(arrow, Rgb(0x6FE08E));
}

void DrawUpgradeLocked(Canvas& canvas)
{
    DrawTile(canvas, Rgb(0x8A8490), Rgb(0x4A4652), Rgb(0x3E3A45));
    // A padlock: shackle over a body.
    canvas.Fill(Difference(Circle(150.0f, 20.0f, 6.5f), Circle(150.0f, 20.0f, 3.8f)), Rgb(0xC9C3CF));
    canvas.Fill(RoundedRectangle(141.0f, 20.0f, 159.0f, 34.0f, 2.5f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(142.5f, 21.5f, 157.5f, 32.5f, 2.0f), Rgb(0xC9C3CF));
    canvas.Fill(Circle(150.0f, 26.0f, 1.8f), Rgb(0x1B1026));
}

}  // namespace SampleData
