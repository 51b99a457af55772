// The boarding house's pictures: the garden behind the house (1024 x 768), the shop's
// kind buttons (64 x 64: a furnishing on a rounded tile, tinted by the kind; the
// unaffordable twin greyed), each kind's piece as it stands in the garden once bought
// (96 x 96, no tile), the lock of a closed item, the hint panels' backdrop and arrow,
// the strip of a closed slot of the kind panel, and the basin of the garden's fountain.

#include <cstdint>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

// Each kind of an item in its own hue: a plain, a better and a best look.
const std::uint32_t kKindHues[] = {0x6FA8DC, 0xE8B93A, 0xD46AA8};

Colour Greyed(Colour c)
{
    const int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
    const std::uint8_t g = static_cast<std::uint8_t>((grey + 128) / 2);
    return Colour{g, g, g, c.a};
}

Colour Look(std::uint32_t rgb, bool greyed)
{
    return greyed ? Greyed(Rgb(rgb)) : Rgb(rgb);
}

Shape Furnishing(BhItem item)
{
    switch (item) {
    case BhItem::Lamp:
        return Union({Polygon({{22.0f, 14.0f}, {42.0f, 14.0f}, {48.0f, 30.0f}, {16.0f, 30.0f}}),
                      Rectangle(30.0f, 30.0f, 34.0f, 48.0f), RoundedRectangle(22.0f, 46.0f, 42.0f, 52.0f, 2.0f)});
    case BhItem::Bench:
        return Union({RoundedRectangle(10.0f, 20.0f, 54.0f, 28.0f, 2.0f), RoundedRectangle(10.0f, 32.0f, 54.0f, 38.0f, 2.0f),
                      Rectangle(14.0f, 38.0f, 18.0f, 52.0f), Rectangle(46.0f, 38.0f, 50.0f, 52.0f)});
    case BhItem::Bed:
        return Union({RoundedRectangle(8.0f, 30.0f, 56.0f, 44.0f, 3.0f), RoundedRectangle(8.0f, 18.0f, 16.0f, 50.0f, 2.0f),
                      RoundedRectangle(18.0f, 24.0f, 30.0f, 31.0f, 3.0f), Rectangle(50.0f, 44.0f, 54.0f, 50.0f)});
    case BhItem::Rug:
        return Difference(Ellipse(32.0f, 34.0f, 24.0f, 14.0f), Ellipse(32.0f, 34.0f, 12.0f, 6.0f));
    case BhItem::Clock:
        return Union({RoundedRectangle(22.0f, 10.0f, 42.0f, 54.0f, 4.0f),
                      Difference(Circle(32.0f, 22.0f, 8.0f), Circle(32.0f, 22.0f, 6.0f))});
    case BhItem::Organ:
        return Union({RoundedRectangle(10.0f, 26.0f, 54.0f, 52.0f, 3.0f), Rectangle(14.0f, 10.0f, 18.0f, 26.0f),
                      Rectangle(22.0f, 14.0f, 26.0f, 26.0f), Rectangle(30.0f, 8.0f, 34.0f, 26.0f),
                      Rectangle(38.0f, 14.0f, 42.0f, 26.0f), Rectangle(46.0f, 10.0f, 50.0f, 26.0f)});
    }
    return Circle(32.0f, 32.0f, 16.0f);
}

}  // namespace

void DrawBhKindIcon(Canvas& canvas, BhItem item, int kind, bool greyed)
{
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, 63.0f, 63.0f, 10.0f), Look(0x1B1026, greyed));
    canvas.Fill(RoundedRectangle(3.0f, 3.0f, 61.0f, 61.0f, 8.0f), Look(0x3C6E47, greyed));
    canvas.Fill(RoundedRectangle(3.0f, 36.0f, 61.0f, 61.0f, 8.0f), Look(0x2F5A39, greyed));
    const Shape shape = Furnishing(item);
    canvas.Fill(Grown(shape, 1.5f), Look(0x1B1026, greyed));
    canvas.Fill(shape, Look(kKindHues[(kind % 3 + 3) % 3], greyed));
    // One pip a step up, in the lower right corner.
    for (int pip = 0; pip <= kind && pip < 3; ++pip)
        canvas.Fill(Circle(54.0f - pip * 7.0f, 56.0f, 2.5f), Look(0xF4EBD0, greyed));
}

void DrawBhGardenPiece(Canvas& canvas, BhItem item, int kind)
{
    // Drawn in the icon's 64 x 64 units at one and a half times their size, the foot on
    // the ground at y 60 with a shadow.
    const auto big = [](const Shape& shape) { return Placed(shape, 0.0f, 0.0f, 1.5f); };
    const Colour outline = Rgb(0x1B1026);
    const Colour hue = Rgb(kKindHues[(kind % 3 + 3) % 3]);
    canvas.Fill(big(Ellipse(32.0f, 60.0f, 20.0f, 3.0f)), Rgb(0x10140F, 110));
    if (item == BhItem::Lamp) {
        // A lantern on a post, glowing.
        canvas.Fill(big(Circle(32.0f, 20.0f, 16.0f)), Rgb(0xFFE9A0, 60));
        const Shape post = Union({Rectangle(30.0f, 27.0f, 34.0f, 58.0f), RoundedRectangle(25.0f, 55.0f, 39.0f, 61.0f, 2.0f),
                                  Polygon({{21.0f, 12.0f}, {43.0f, 12.0f}, {32.0f, 3.0f}})});
        const Shape lantern = RoundedRectangle(24.0f, 12.0f, 40.0f, 28.0f, 3.0f);
        canvas.Fill(big(Grown(Union({post, lantern}), 1.5f)), outline);
        canvas.Fill(big(post), Rgb(0x3B2A33));
        canvas.Fill(big(lantern), hue);
        canvas.Fill(big(RoundedRectangle(27.0f, 15.0f, 37.0f, 25.0f, 2.0f)), Rgb(0xFFF0B0));
        return;
    }
    const Shape shape = Placed(Furnishing(item), 0.0f, 6.0f, 1.0f);
    canvas.Fill(big(Grown(shape, 1.5f)), outline);
    canvas.Fill(big(shape), hue);
}

void DrawBhIconLock(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, 63.0f, 63.0f, 10.0f), Rgb(0x2A2630));
    canvas.Fill(RoundedRectangle(3.0f, 3.0f, 61.0f, 61.0f, 8.0f), Rgb(0x4A4652));
    canvas.Fill(Difference(Circle(32.0f, 26.0f, 11.0f), Circle(32.0f, 26.0f, 7.0f)), Rgb(0xC9C3CF));
    canvas.Fill(RoundedRectangle(18.0f, 28.0f, 46.0f, 52.0f, 4.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(20.0f, 30.0f, 44.0f, 50.0f, 3.0f), Rgb(0xC9C3CF));
    canvas.Fill(Circle(32.0f, 38.0f, 3.0f), Rgb(0x1B1026));
    canvas.Fill(Rectangle(31.0f, 38.0f, 33.0f, 45.0f), Rgb(0x1B1026));
}

void DrawBhBackground(Canvas& canvas)
{
    canvas.Fill(Rectangle(0.0f, 0.0f, 1024.0f, 768.0f), Rgb(0x1D1A3A));
    // The crescent in the open sky between the screen's caption, the roof and the
    // star count and tutorial button at the top right.
    canvas.Fill(Circle(720.0f, 48.0f, 34.0f), Rgb(0xF1E7C4));
    canvas.Fill(Circle(735.0f, 39.0f, 32.5f), Rgb(0x1D1A3A));
    canvas.Fill(Rectangle(0.0f, 300.0f, 1024.0f, 768.0f), Rgb(0x2E4A2E));
    canvas.Fill(Rectangle(0.0f, 470.0f, 1024.0f, 768.0f), Rgb(0x355536));
    // The house: a wide front with a gable, and three windows on each side of the door.
    canvas.Fill(Rectangle(140.0f, 150.0f, 900.0f, 330.0f), Rgb(0x5A4234));
    canvas.Fill(Polygon({{110.0f, 160.0f}, {520.0f, 40.0f}, {930.0f, 160.0f}}), Rgb(0x3B2A33));
    for (int w = 0; w < 3; ++w)
        for (const float left : {180.0f + w * 110.0f, 580.0f + w * 110.0f})
            canvas.Fill(RoundedRectangle(left, 190.0f, left + 60.0f, 260.0f, 6.0f), Rgb(0xE9C46A));
    canvas.Fill(RoundedRectangle(480.0f, 240.0f, 560.0f, 330.0f, 8.0f), Rgb(0x2A1D18));
    // The path across the garden.
    canvas.Fill(Ellipse(512.0f, 420.0f, 560.0f, 26.0f), Rgb(0x8C7A5B));
}

void DrawBhHintPanel(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(0.0f, 0.0f, 280.0f, 140.0f, 14.0f), Rgb(0x1B1026, 230));
    canvas.Fill(RoundedRectangle(3.0f, 3.0f, 277.0f, 137.0f, 12.0f), Rgb(0xF4EBD0, 240));
    canvas.Fill(RoundedRectangle(8.0f, 8.0f, 272.0f, 40.0f, 8.0f), Rgb(0xE0D2A8));
}

void DrawBhHintArrow(Canvas& canvas)
{
    canvas.Fill(Polygon({{0.0f, 0.0f}, {24.0f, 0.0f}, {12.0f, 16.0f}}), Rgb(0x1B1026, 230));
    canvas.Fill(Polygon({{3.0f, 0.0f}, {21.0f, 0.0f}, {12.0f, 12.0f}}), Rgb(0xF4EBD0, 240));
}

void DrawBhProgressBar(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(0.0f, 0.0f, 320.0f, 20.0f, 8.0f), Rgb(0x6FE08E));
    canvas.Fill(RoundedRectangle(0.0f, 0.0f, 320.0f, 8.0f, 6.0f), Rgb(0xA6F0BA));
}

void DrawBhFountain(Canvas& canvas)
{
    // A stone bowl on a short foot, seen from a little above: the water's surface an
    // ellipse inside the rim.
    const Colour outline = Rgb(0x1B1026);
    const Shape foot = Union({Rectangle(52.0f, 36.0f, 76.0f, 58.0f), Ellipse(64.0f, 58.0f, 22.0f, 5.0f)});
    const Shape bowl = Union({Ellipse(64.0f, 22.0f, 58.0f, 14.0f),
                              Difference(Ellipse(64.0f, 24.0f, 58.0f, 22.0f), Rectangle(0.0f, 0.0f, 128.0f, 22.0f))});
    canvas.Fill(Grown(Union({foot, bowl}), 1.5f), outline);
    canvas.Fill(foot, Rgb(0x8A8496));
    canvas.Fill(bowl, Rgb(0xA8A2B4));
    canvas.Fill(Ellipse(64.0f, 22.0f, 50.0f, 10.0f), Rgb(0x4A7AC8));
    canvas.Fill(Ellipse(52.0f, 19.0f, 16.0f, 3.0f), Rgb(0x8AB8F0));
}

}  // namespace SampleData
