// The test card the first screen shows until the menus exist: eight colour bars, a
// band of half-transparent white, a one-pixel white frame and transparent corners,
// all on whole pixels so that every pixel has one exact value.

#include "data/tools/SampleImages.h"

namespace SampleData {

void DrawTestCard(Canvas& canvas)
{
    const float w = 256.0f;
    const float h = 192.0f;
    const float corner = 16.0f;
    const Colour grey = Rgb(0x404040);
    // The background leaves the corners and the band free.
    canvas.Fill(Rectangle(corner, 0.0f, w - corner, 128.0f), grey);
    canvas.Fill(Rectangle(0.0f, corner, corner, 128.0f), grey);
    canvas.Fill(Rectangle(w - corner, corner, w, 128.0f), grey);
    canvas.Fill(Rectangle(corner, 160.0f, w - corner, h), grey);
    canvas.Fill(Rectangle(0.0f, 160.0f, corner, h - corner), grey);
    canvas.Fill(Rectangle(w - corner, 160.0f, w, h - corner), grey);

    const std::uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int i = 0; i < 8; ++i)
        canvas.Fill(Rectangle(32.0f * i, 16.0f, 32.0f * (i + 1), 112.0f), Rgb(bars[i]));

    canvas.Fill(Rectangle(0.0f, 128.0f, w, 160.0f), Rgb(0xFFFFFF, 128));

    const Colour white = Rgb(0xFFFFFF);
    canvas.Fill(Rectangle(corner, 0.0f, w - corner, 1.0f), white);
    canvas.Fill(Rectangle(corner, h - 1.0f, w - corner, h), white);
    canvas.Fill(Rectangle(0.0f, corner, 1.0f, h - corner), white);
    canvas.Fill(Rectangle(w - 1.0f, corner, w, h - corner), white);
}

void DrawSprite(Canvas& canvas)
{
    // A white disc whose alpha falls off over its outer third.
    for (int ring = 0; ring < 8; ++ring)
        canvas.Fill(Circle(32.0f, 32.0f, 31.0f - 2.0f * ring), Rgb(0xFFFFFF, 56));
    canvas.Fill(Circle(32.0f, 32.0f, 15.0f), Rgb(0xFFFFFF));
}

}  // namespace SampleData
