// The loading screen's background, 1024 x 768: a violet night sky fading to the
// horizon, stars, a large moon, rolling hills and the hotel's dark silhouette with a
// few lit windows.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

Colour Mix(Colour a, Colour b, float t)
{
    const auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return Colour{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), 255};
}

}  // namespace

void DrawLoadingBackground(Canvas& canvas)
{
    const float width = 1024.0f;
    const float height = 768.0f;
    // The sky in bands of 8 units, dark at the top.
    for (float y = 0.0f; y < height; y += 8.0f)
        canvas.FillWithin(Rectangle(0.0f, y, width, y + 8.0f), Mix(Rgb(0x140B24), Rgb(0x4B3A6E), y / height), 0.0f,
                          y, width, y + 8.0f);
    // Stars on a fixed scatter.
    unsigned seed = 12345u;
    for (int i = 0; i < 90; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = static_cast<float>((seed >> 8) % 1024u);
        seed = seed * 1103515245u + 12345u;
        const float y = static_cast<float>((seed >> 8) % 420u);
        const float r = 0.8f + static_cast<float>(i % 3) * 0.5f;
        canvas.FillWithin(Circle(x, y, r), Rgb(0xFFF4C8, 220), x - 3.0f, y - 3.0f, x + 3.0f, y + 3.0f);
    }
    // The moon with its halo.
    canvas.FillWithin(Circle(780.0f, 170.0f, 120.0f), Rgb(0xF6E7A1, 40), 650.0f, 40.0f, 910.0f, 300.0f);
    canvas.FillWithin(Circle(780.0f, 170.0f, 86.0f), Rgb(0xF6E7A1), 690.0f, 80.0f, 870.0f, 260.0f);
    canvas.FillWithin(Circle(750.0f, 150.0f, 14.0f), Rgb(0xE3CF86), 730.0f, 130.0f, 770.0f, 170.0f);
    canvas.FillWithin(Circle(805.0f, 200.0f, 20.0f), Rgb(0xE3CF86), 780.0f, 175.0f, 830.0f, 225.0f);
    // Hills.
    canvas.FillWithin([](float x, float y) { return y > 560.0f + 40.0f * std::sin(x / 140.0f); }, Rgb(0x2A1E40),
                      0.0f, 515.0f, width, height);
    canvas.FillWithin([](float x, float y) { return y > 620.0f + 30.0f * std::sin(x / 90.0f + 1.3f); },
                      Rgb(0x1E142F), 0.0f, 585.0f, width, height);
    // The hotel: a tall house with a pointed roof and a tower.
    Shape house = Union({Rectangle(180.0f, 380.0f, 470.0f, 660.0f), Polygon({{160.0f, 385.0f}, {325.0f, 270.0f},
                                                                            {490.0f, 385.0f}}),
                         Rectangle(400.0f, 300.0f, 450.0f, 400.0f),
                         Polygon({{392.0f, 305.0f}, {425.0f, 240.0f}, {458.0f, 305.0f}})});
    canvas.FillWithin(house, Rgb(0x120A1E), 150.0f, 230.0f, 500.0f, 670.0f);
    const float windows[][2] = {{215, 420}, {285, 420}, {355, 420}, {215, 500}, {355, 500}, {285, 580}, {413, 330}};
    for (int i = 0; i < 7; ++i) {
        const float x = windows[i][0];
        const float y = windows[i][1];
        canvas.FillWithin(Rectangle(x, y, x + 26.0f, y + 38.0f), (i % 3 == 1) ? Rgb(0x2B1D3A) : Rgb(0xFFD54A), x, y,
                          x + 26.0f, y + 38.0f);
    }
}

}  // namespace SampleData
