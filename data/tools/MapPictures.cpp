// The level map and the profile chooser's slots. The map: a background of hills under
// the night sky; level medallions (72 x 72: violet, with a gold ring when chosen, grey
// when closed); stage tiles (48 x 48, likewise) and their expert twins (red and gold),
// each in the middle of its own 80 x 72 piece of the dark band behind the stage row, so
// that the band shows only where stage buttons are shown; arrows between levels
// (56 x 24, lit or dark); the expert badge (32 x 32, a gold star) and the dot of the
// paths (12 x 12). The slots: bars of 520 x 44, plain and chosen.

#include <cmath>
#include <vector>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

void Medallion(Canvas& canvas, std::uint32_t face, std::uint32_t ring)
{
    canvas.Fill(Circle(36.0f, 36.0f, 34.0f), Rgb(0x1B1026));
    canvas.Fill(Circle(36.0f, 36.0f, 31.5f), Rgb(ring));
    canvas.Fill(Circle(36.0f, 36.0f, 25.0f), Rgb(face));
    canvas.Fill(Ellipse(36.0f, 24.0f, 16.0f, 7.0f), Rgb(0xFFFFFF, 48));
}

// A stage tile on its piece of the band: the pieces of neighbouring stages (80 apart)
// meet edge to edge into one band.
void Tile(Canvas& canvas, std::uint32_t face, std::uint32_t rim)
{
    canvas.Fill(Rectangle(0.0f, 0.0f, 80.0f, 72.0f), Rgb(0x1B1026, 192));
    const float x = 16.0f;
    const float y = 12.0f;
    canvas.Fill(RoundedRectangle(x + 1.0f, y + 1.0f, x + 47.0f, y + 47.0f, 10.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(x + 3.0f, y + 3.0f, x + 45.0f, y + 45.0f, 8.0f), Rgb(rim));
    canvas.Fill(RoundedRectangle(x + 6.0f, y + 6.0f, x + 42.0f, y + 42.0f, 6.0f), Rgb(face));
    canvas.Fill(RoundedRectangle(x + 8.0f, y + 8.0f, x + 40.0f, y + 20.0f, 4.0f), Rgb(0xFFFFFF, 40));
}

Shape StarShape(float cx, float cy, float outer, float inner)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + i * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Polygon(points);
}

void Slot(Canvas& canvas, std::uint32_t face, std::uint32_t rim)
{
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, 519.0f, 43.0f, 10.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(3.0f, 3.0f, 517.0f, 41.0f, 8.0f), Rgb(rim));
    canvas.Fill(RoundedRectangle(5.0f, 5.0f, 515.0f, 39.0f, 6.0f), Rgb(face));
}

}  // namespace

void DrawMapBackground(Canvas& canvas)
{
    const float w = 1024.0f;
    canvas.FillWithin(Rectangle(0.0f, 0.0f, w, 768.0f), Rgb(0x241D3A), 0, 0, w, 768);
    canvas.FillWithin(Rectangle(0.0f, 160.0f, w, 768.0f), Rgb(0x2A2244), 0, 160, w, 768);
    canvas.FillWithin(Ellipse(250.0f, 560.0f, 420.0f, 240.0f), Rgb(0x2E3A36), 0, 320, 670, 768);
    canvas.FillWithin(Ellipse(800.0f, 520.0f, 380.0f, 260.0f), Rgb(0x34423C), 420, 260, 1024, 768);
    canvas.FillWithin(Ellipse(520.0f, 760.0f, 620.0f, 200.0f), Rgb(0x283430), 0, 560, 1024, 768);
    canvas.FillWithin(Circle(120.0f, 110.0f, 40.0f), Rgb(0xF6E7A1), 80, 70, 160, 150);
}

void DrawMapLevel(Canvas& canvas) { Medallion(canvas, 0x7A34B8, 0x9A5CD6); }
void DrawMapLevelChecked(Canvas& canvas) { Medallion(canvas, 0x9446D6, 0xF0C860); }
void DrawMapLevelDisabled(Canvas& canvas) { Medallion(canvas, 0x5E5868, 0x6E6878); }
void DrawMapStage(Canvas& canvas) { Tile(canvas, 0x7A34B8, 0x9A5CD6); }
void DrawMapStageChecked(Canvas& canvas) { Tile(canvas, 0xF0C860, 0xC9962E); }
void DrawMapStageDisabled(Canvas& canvas) { Tile(canvas, 0x5E5868, 0x6E6878); }
void DrawMapStageExpert(Canvas& canvas) { Tile(canvas, 0xB83440, 0xF0C860); }
void DrawMapStageExpertChecked(Canvas& canvas) { Tile(canvas, 0xF0C860, 0xB83440); }

void DrawMapArrowOn(Canvas& canvas)
{
    const Shape arrow = Polygon({{2, 8}, {36, 8}, {36, 2}, {54, 12}, {36, 22}, {36, 16}, {2, 16}});
    canvas.Fill(Grown(arrow, 1.5f), Rgb(0x1B1026));
    canvas.Fill(arrow, Rgb(0xF0C860));
}

void DrawMapArrowOff(Canvas& canvas)
{
    const Shape arrow = Polygon({{2, 8}, {36, 8}, {36, 2}, {54, 12}, {36, 22}, {36, 16}, {2, 16}});
    canvas.Fill(Grown(arrow, 1.5f), Rgb(0x1B1026));
    canvas.Fill(arrow, Rgb(0x5E5868));
}

void DrawMapBadge(Canvas& canvas)
{
    const Shape star = StarShape(16.0f, 17.0f, 14.5f, 6.5f);
    canvas.Fill(Grown(star, 1.5f), Rgb(0x1B1026));
    canvas.Fill(star, Rgb(0xF0C860));
    canvas.Fill(Circle(13.0f, 13.0f, 2.5f), Rgb(0xFFF6D0));
}

void DrawMapDot(Canvas& canvas)
{
    canvas.Fill(Circle(6.0f, 6.0f, 5.5f), Rgb(0x1B1026));
    canvas.Fill(Circle(6.0f, 6.0f, 4.0f), Rgb(0xF6E7A1));
}

void DrawSlot(Canvas& canvas) { Slot(canvas, 0x33284A, 0x5A4880); }
void DrawSlotSelected(Canvas& canvas) { Slot(canvas, 0x5A3C8A, 0xF0C860); }

}  // namespace SampleData
