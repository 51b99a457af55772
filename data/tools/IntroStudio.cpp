// The studio's card of the intro, 384 x 192: a round violet emblem holding a raven's
// head in profile under a crescent, on a plate with rounded corners.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawIntroStudio(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(4.0f, 4.0f, 380.0f, 188.0f, 24.0f), Rgb(0x1B1026));
    canvas.Fill(RoundedRectangle(8.0f, 8.0f, 376.0f, 184.0f, 20.0f), Rgb(0x3E2A55));
    canvas.Fill(Circle(192.0f, 96.0f, 74.0f), Rgb(0x1B1026));
    canvas.Fill(Circle(192.0f, 96.0f, 70.0f), Rgb(0x6B4A8C));
    // The crescent.
    canvas.Fill(Difference(Circle(192.0f, 58.0f, 20.0f), Circle(202.0f, 52.0f, 18.0f)), Rgb(0xF6E7A1));
    // The raven: head, beak and eye.
    Shape head = Union({Ellipse(186.0f, 112.0f, 30.0f, 26.0f), Polygon({{160.0f, 120.0f}, {150.0f, 150.0f},
                                                                        {200.0f, 140.0f}})});
    Shape beak = Polygon({{212.0f, 102.0f}, {246.0f, 112.0f}, {212.0f, 122.0f}});
    canvas.Fill(Grown(Union({head, beak}), 2.0f), Rgb(0x0E0818));
    canvas.Fill(head, Rgb(0x24152F));
    canvas.Fill(beak, Rgb(0xE0B040));
    canvas.Fill(Circle(196.0f, 104.0f, 5.0f), Rgb(0xFFF4C8));
    canvas.Fill(Circle(197.0f, 104.0f, 2.5f), Rgb(0x0E0818));
    // Side ornaments: three diamonds each side.
    for (int i = 0; i < 3; ++i) {
        const float x = 52.0f + 26.0f * static_cast<float>(i);
        const Shape diamond = Polygon({{x, 86.0f}, {x + 8.0f, 96.0f}, {x, 106.0f}, {x - 8.0f, 96.0f}});
        canvas.Fill(diamond, Rgb(0xF6E7A1));
        canvas.Fill(MirroredPair(diamond, 192.0f), Rgb(0xF6E7A1));
    }
}

}  // namespace SampleData
