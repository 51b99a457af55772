// The push buttons of the menus: a rounded bar with transparent corners, a dark
// outline, a flat body and a lighter upper band (the light comes from above). Over
// is brighter with a gold rim, push is darker with the band below (pressed in),
// disabled is a dull grey-violet. The small buttons are the same drawing, shorter.

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

struct ButtonLook {
    std::uint32_t body;
    std::uint32_t band;
    std::uint32_t rim;  // 0: no rim
    bool pressed;
};

void DrawButtonBody(Canvas& canvas, float w, float h, const ButtonLook& look)
{
    const float radius = h * 0.25f;
    const float mid = h * 0.5f;
    canvas.Fill(RoundedRectangle(1.0f, 1.0f, w - 1.0f, h - 1.0f, radius), Rgb(0x1B1026));
    const Shape body = RoundedRectangle(3.0f, 3.0f, w - 3.0f, h - 3.0f, radius - 2.0f);
    canvas.Fill(body, Rgb(look.body));
    // The lit band: the upper half, or the lower one while pressed.
    const Shape other = look.pressed ? Rectangle(0.0f, 0.0f, w, mid + 2.0f) : Rectangle(0.0f, mid, w, h);
    canvas.Fill(Difference(RoundedRectangle(5.0f, 5.0f, w - 5.0f, h - 5.0f, radius - 4.0f), other), Rgb(look.band));
    if (look.rim != 0)
        canvas.Fill(Difference(body, RoundedRectangle(5.0f, 5.0f, w - 5.0f, h - 5.0f, radius - 4.0f)), Rgb(look.rim));
}

constexpr ButtonLook kNormal{0x7A34B8, 0x9A5CD6, 0, false};
constexpr ButtonLook kOver{0x9446D6, 0xB478EE, 0xF0C860, false};
constexpr ButtonLook kPush{0x5A2490, 0x6E36A6, 0xC9962E, true};
constexpr ButtonLook kDisabled{0x5E5868, 0x6E6878, 0, false};

}  // namespace

void DrawButtonNormal(Canvas& canvas) { DrawButtonBody(canvas, 256.0f, 56.0f, kNormal); }
void DrawButtonOver(Canvas& canvas) { DrawButtonBody(canvas, 256.0f, 56.0f, kOver); }
void DrawButtonPush(Canvas& canvas) { DrawButtonBody(canvas, 256.0f, 56.0f, kPush); }
void DrawButtonDisabled(Canvas& canvas) { DrawButtonBody(canvas, 256.0f, 56.0f, kDisabled); }
void DrawSmallButton(Canvas& canvas) { DrawButtonBody(canvas, 144.0f, 40.0f, kNormal); }
void DrawSmallButtonOver(Canvas& canvas) { DrawButtonBody(canvas, 144.0f, 40.0f, kOver); }

}  // namespace SampleData
