// The cut-scenes' pictures: a frame (704 x 448) around the slide pictures (640 x 384
// each), which share one night scene of the hotel on its hill and differ by what
// happens in it: the intro's moonrise, a guest at the door, the bell on the desk and
// the hotel lit up with its door open and guests coming up the hill;
// the first level's dawn; the ending's fireworks and the hotel under a great star.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

// The design size of each slide picture; the sky and hill use it as the extent of their shapes and
// boxes.
constexpr float kWidth = 640.0f;
constexpr float kHeight = 384.0f;

// Paints the sky as 48 horizontal bands, 8 units each, fading from `top` to `bottom`, then
// scatters stars over the upper part.
void DrawNight(Canvas& canvas, std::uint32_t top, std::uint32_t bottom)
{
    // Blends two 0xRRGGBB colours channel by channel at fraction t. With top 0x14 and bottom 0x4B
    // in one channel at t = 0.5, that channel becomes lround(20 + 55 * 0.5) = 48.
    const auto mix = [](std::uint32_t a, std::uint32_t b, float t) {
        std::uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const float x = static_cast<float>((a >> shift) & 0xFF);
            const float y = static_cast<float>((b >> shift) & 0xFF);
            out |= static_cast<std::uint32_t>(std::lround(x + (y - x) * t)) << shift;
        }
        return out;
    };
    // Each band takes the colour at its own top edge, so t stops at 376/384 and the last band
    // never reaches `bottom` exactly.
    for (float y = 0.0f; y < kHeight; y += 8.0f)
        canvas.FillWithin(Rectangle(0.0f, y, kWidth, y + 8.0f), Rgb(mix(top, bottom, y / kHeight)), 0.0f, y, kWidth,
                          y + 8.0f);
    // The fixed seed makes every picture that calls this get the same 40 stars. Each star uses two
    // steps of the generator: x falls in 0..639 and y in 0..199.
    unsigned seed = 777u;
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = static_cast<float>((seed >> 8) % 640u);
        seed = seed * 1103515245u + 12345u;
        const float y = static_cast<float>((seed >> 8) % 200u);
        canvas.FillWithin(Circle(x, y, 1.2f), Rgb(0xFFF4C8, 200), x - 3.0f, y - 3.0f, x + 3.0f, y + 3.0f);
    }
}

// Fills everything below the wave y = 300 + 24 sin(x / 110), which stays between 276 and 324; the
// box therefore starts at 270.
void DrawHill(Canvas& canvas, std::uint32_t colour)
{
    canvas.FillWithin([](float x, float y) { return y > 300.0f + 24.0f * std::sin(x / 110.0f); }, Rgb(colour), 0.0f,
                      270.0f, kWidth, kHeight);
}

// Draws a house body from 150s above y 300 down to 310, plus a roof apex 220s above 300. With left
// 120 and s 1, the body spans x 120..290 and the apex is at (205, 80).
void DrawHotel(Canvas& canvas, float left, float scale, bool lit)
{
    const float s = scale;
    const Shape house = Union({Rectangle(left, 300.0f - 150.0f * s, left + 170.0f * s, 310.0f),
                               Polygon({{left - 12.0f * s, 302.0f - 150.0f * s},
                                        {left + 85.0f * s, 300.0f - 220.0f * s},
                                        {left + 182.0f * s, 302.0f - 150.0f * s}})});
    canvas.FillWithin(house, Rgb(0x120A1E), left - 20.0f * s, 300.0f - 230.0f * s, left + 190.0f * s, 312.0f);
    // Draws six windows in two rows of three. When lit, each is lit except where row + col is 2,
    // which leaves (0,2) and (1,1) dark.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const float x = left + (22.0f + col * 52.0f) * s;
            const float y = 300.0f - (128.0f - row * 60.0f) * s;
            const bool on = lit && (row + col) % 3 != 2;
            canvas.FillWithin(Rectangle(x, y, x + 22.0f * s, y + 30.0f * s), on ? Rgb(0xE8B44A) : Rgb(0x2A2238), x, y,
                              x + 22.0f * s, y + 30.0f * s);
        }
}

void DrawMoon(Canvas& canvas, float x, float y, float r)
{
    canvas.FillWithin(Circle(x, y, r * 1.4f), Rgb(0xF6E7A1, 40), x - r * 1.5f, y - r * 1.5f, x + r * 1.5f,
                      y + r * 1.5f);
    canvas.FillWithin(Circle(x, y, r), Rgb(0xF6E7A1), x - r - 1.0f, y - r - 1.0f, x + r + 1.0f, y + r + 1.0f);
}

// A small caped guest seen from behind, its feet at (x, y).
void DrawGuest(Canvas& canvas, float x, float y)
{
    // The cape's apex is 70 units above the feet, and the head's centre is 78 above them.
    const Shape cape = Polygon({{x - 22.0f, y}, {x, y - 70.0f}, {x + 22.0f, y}});
    canvas.FillWithin(cape, Rgb(0x1B1026), x - 24.0f, y - 72.0f, x + 24.0f, y + 1.0f);
    canvas.FillWithin(Circle(x, y - 78.0f, 11.0f), Rgb(0xD8D2C8), x - 12.0f, y - 90.0f, x + 12.0f, y - 66.0f);
    canvas.FillWithin(Rectangle(x - 30.0f, y - 40.0f, x - 18.0f, y - 10.0f), Rgb(0x8A5A2E), x - 31.0f, y - 41.0f,
                      x - 17.0f, y - 9.0f);
}

// Paints twelve sparks 30 degrees apart on a circle of radius 40, then a bright core over the
// centre.
void DrawFirework(Canvas& canvas, float x, float y, std::uint32_t colour)
{
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
        const float px = x + 40.0f * std::cos(a);
        const float py = y + 40.0f * std::sin(a);
        canvas.FillWithin(Circle(px, py, 4.0f), Rgb(colour), px - 5.0f, py - 5.0f, px + 5.0f, py + 5.0f);
    }
    canvas.FillWithin(Circle(x, y, 6.0f), Rgb(0xFFF4C8), x - 7.0f, y - 7.0f, x + 7.0f, y + 7.0f);
}

}  // namespace

void DrawCutsceneFrame(Canvas& canvas)
{
    // The opening, x 32..672 by y 32..416, is exactly 640 x 384, the slide size.
    const Shape ring = Difference(RoundedRectangle(0.0f, 0.0f, 704.0f, 448.0f, 18.0f),
                                  Rectangle(32.0f, 32.0f, 672.0f, 416.0f));
    canvas.Fill(ring, Rgb(0x3A2A52));
    // Adds a gold band 6 units wide just around the opening.
    canvas.Fill(Difference(Rectangle(26.0f, 26.0f, 678.0f, 422.0f), Rectangle(32.0f, 32.0f, 672.0f, 416.0f)),
                Rgb(0xC9962E));
}

void DrawCutscenePicture(Canvas& canvas, CutscenePicture picture)
{
    // Each case paints back to front: sky, then moon or fireworks, then hill, then hotel. In
    // IntroMoonrise, for example, the hill covers the lower part of the moon.
    switch (picture) {
    case CutscenePicture::IntroMoonrise:
        DrawNight(canvas, 0x140B24, 0x4B3A6E);
        DrawMoon(canvas, 480.0f, 250.0f, 60.0f);
        DrawHill(canvas, 0x2A1E40);
        DrawHotel(canvas, 120.0f, 1.0f, false);
        break;
    case CutscenePicture::IntroGuest:
        DrawNight(canvas, 0x140B24, 0x4B3A6E);
        DrawMoon(canvas, 540.0f, 80.0f, 40.0f);
        DrawHill(canvas, 0x2A1E40);
        DrawHotel(canvas, 120.0f, 1.0f, true);
        // The lit door is centred at x 205, under the roof apex of the hotel drawn at left 120 and
        // scale 1.
        canvas.FillWithin(Rectangle(188.0f, 262.0f, 222.0f, 310.0f), Rgb(0xE8B44A), 188.0f, 262.0f, 222.0f, 310.0f);
        DrawGuest(canvas, 380.0f, 330.0f);
        break;
    case CutscenePicture::IntroBell:
        // The bell scene has no sky, so it paints the whole surface with Fill.
        canvas.Fill(Rectangle(0.0f, 0.0f, kWidth, kHeight), Rgb(0x3B2A4A));
        canvas.Fill(Rectangle(0.0f, 260.0f, kWidth, kHeight), Rgb(0x2A1E33));
        canvas.Fill(RoundedRectangle(140.0f, 200.0f, 500.0f, 300.0f, 10.0f), Rgb(0x6B3F22));
        canvas.Fill(Ellipse(320.0f, 190.0f, 46.0f, 40.0f), Rgb(0xE3C15A));
        canvas.Fill(Rectangle(270.0f, 186.0f, 370.0f, 200.0f), Rgb(0x6B3F22));
        // The knob's centre at y 146 lies 4 units above the top of the bell ellipse (190 - 40), so
        // the two overlap.
        canvas.Fill(Circle(320.0f, 146.0f, 8.0f), Rgb(0xE3C15A));
        break;
    case CutscenePicture::OutroDawn:
        DrawNight(canvas, 0x4B3A6E, 0xE8A06A);
        DrawMoon(canvas, 500.0f, 300.0f, 70.0f);
        DrawHill(canvas, 0x3A2A40);
        DrawHotel(canvas, 120.0f, 1.0f, false);
        break;
    case CutscenePicture::EndFireworks:
        DrawNight(canvas, 0x0E0818, 0x2E2248);
        DrawFirework(canvas, 420.0f, 90.0f, 0xE84A6A);
        DrawFirework(canvas, 540.0f, 150.0f, 0x6AE8C0);
        DrawFirework(canvas, 330.0f, 60.0f, 0xE8D84A);
        DrawHill(canvas, 0x2A1E40);
        DrawHotel(canvas, 100.0f, 1.1f, true);
        break;
    case CutscenePicture::EndStar:
        DrawNight(canvas, 0x140B24, 0x4B3A6E);
        // The box just encloses the star's points, which run from x 250 to 390 and y 20 to 152.
        canvas.FillWithin(Polygon({{320, 20}, {338, 70}, {390, 72}, {348, 102}, {364, 152}, {320, 122}, {276, 152},
                                   {292, 102}, {250, 72}, {302, 70}}),
                          Rgb(0xF6D64A), 248.0f, 18.0f, 392.0f, 154.0f);
        DrawHill(canvas, 0x2A1E40);
        // Drawn at left 235, the roof apex sits at x 320, straight under the star.
        DrawHotel(canvas, 235.0f, 1.0f, true);
        break;
    case CutscenePicture::IntroOpen:
        DrawNight(canvas, 0x140B24, 0x4B3A6E);
        DrawMoon(canvas, 540.0f, 80.0f, 40.0f);
        DrawHill(canvas, 0x2A1E40);
        DrawHotel(canvas, 120.0f, 1.0f, true);
        // The open door spills its light down the hill, where the guests come up.
        canvas.FillWithin(Polygon({{188.0f, 310.0f}, {222.0f, 310.0f}, {290.0f, 384.0f}, {150.0f, 384.0f}}),
                          Rgb(0xE8B44A, 90), 150.0f, 310.0f, 290.0f, 384.0f);
        // The door is painted after the light spill so that it stays brighter than the spill.
        canvas.FillWithin(Rectangle(188.0f, 262.0f, 222.0f, 310.0f), Rgb(0xFFD87A), 188.0f, 262.0f, 222.0f, 310.0f);
        // The guests are drawn last so that they stand in the light. Their feet lie lower the
        // further right they are.
        DrawGuest(canvas, 330.0f, 345.0f);
        DrawGuest(canvas, 430.0f, 352.0f);
        DrawGuest(canvas, 520.0f, 360.0f);
        break;
    }
}

}  // namespace SampleData
