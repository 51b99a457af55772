// The menus' background, 1024 x 768: a night sky in bands of violet with a few stars
// and the moon, and the hotel's dark silhouette on its hill with lit windows. The
// middle is left quiet for the buttons. The clouds that drift over the sky are a
// strip of their own, 1024 x 128, whose ends meet.

#include <algorithm>

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawMenuBackground(Canvas& canvas)
{
    const float w = 1024.0f;
    const std::uint32_t sky[] = {0x1E1830, 0x241D3A, 0x2A2244, 0x30284E, 0x362E58};
    for (int band = 0; band < 5; ++band) {
        const float top = band * 120.0f;
        canvas.FillWithin(Rectangle(0.0f, top, w, 768.0f), Rgb(sky[band]), 0.0f, top, w, 768.0f);
    }
    const Point stars[] = {{60, 40}, {180, 90}, {300, 30}, {420, 70}, {610, 36}, {700, 96}, {830, 52},
                           {960, 110}, {120, 200}, {900, 230}, {40, 320}, {990, 360}};
    for (const Point& s : stars)
        canvas.FillWithin(Circle(s.x, s.y, 1.8f), Rgb(0xF6E7A1), s.x - 3, s.y - 3, s.x + 3, s.y + 3);
    canvas.FillWithin(Circle(880.0f, 62.0f, 42.0f), Rgb(0xF6E7A1), 830, 12, 930, 112);
    canvas.FillWithin(Circle(898.0f, 52.0f, 38.0f), Rgb(sky[0]), 850, 6, 946, 100);
    // The hill and the hotel on it, to the left.
    canvas.FillWithin(Ellipse(200.0f, 800.0f, 420.0f, 150.0f), Rgb(0x140F20), 0, 640, 620, 768);
    canvas.FillWithin(Ellipse(900.0f, 820.0f, 300.0f, 120.0f), Rgb(0x181228), 600, 690, 1024, 768);
    const Shape hotel = Union({Rectangle(40.0f, 470.0f, 230.0f, 700.0f), Polygon({{30, 472}, {135, 400}, {240, 472}}),
                               Rectangle(180.0f, 380.0f, 212.0f, 450.0f)});
    canvas.FillWithin(hotel, Rgb(0x140F20), 20, 370, 250, 700);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) {
            const float x = 60.0f + col * 42.0f;
            const float y = 500.0f + row * 60.0f;
            const bool lit = (row * 4 + col) % 3 != 1;
            canvas.FillWithin(Rectangle(x, y, x + 20.0f, y + 28.0f), lit ? Rgb(0xE8B44A) : Rgb(0x2A2238), x, y, x + 20,
                              y + 28);
        }
}

void DrawMenuClouds(Canvas& canvas)
{
    // Each cloud is a row of puffs over a flat base, drawn again one strip's width to
    // the left and right so that the strip wraps round without a seam.
    const float w = 1024.0f;
    const struct {
        float x, y, size;
        std::uint8_t alpha;
    } clouds[] = {{90, 70, 1.0f, 120}, {380, 46, 0.7f, 90}, {610, 82, 1.2f, 110}, {900, 56, 0.8f, 100}};
    for (const auto& cloud : clouds) {
        for (const float shift : {-w, 0.0f, w}) {
            const float x = cloud.x + shift;
            const float s = cloud.size;
            const Shape puffs = Union({Ellipse(x, cloud.y + 10.0f * s, 90.0f * s, 14.0f * s),
                                       Circle(x - 45.0f * s, cloud.y, 22.0f * s), Circle(x, cloud.y - 10.0f * s, 30.0f * s),
                                       Circle(x + 42.0f * s, cloud.y - 2.0f * s, 24.0f * s)});
            canvas.FillWithin(puffs, Rgb(0x8A7FA8, cloud.alpha), std::max(0.0f, x - 100.0f * s), 0.0f,
                              std::min(w, x + 100.0f * s), 128.0f);
        }
    }
}

}  // namespace SampleData
