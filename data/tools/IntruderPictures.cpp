// The pictures of the hotel's lesser figures: the guest's cat, the huckster's trap and
// the sign of a sleeping guest. Flat shapes with the figures' dark outline.

#include <cmath>
#include <utility>
#include <vector>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

const Colour kOutline = Rgb(0x1B1026);
const Colour kGlow = Rgb(0xFFE07A, 150);

// Fills the shapes in order after their common outline, within the cel [x0, x0 + w).
void DrawOutlined(Canvas& canvas, const std::vector<std::pair<Shape, Colour>>& layers, float x0, float w, float h)
{
    std::vector<Shape> shapes;
    for (const auto& layer : layers)
        shapes.push_back(layer.first);
    canvas.FillWithin(Grown(Union(shapes), 1.5f), kOutline, x0, 0.0f, x0 + w, h);
    for (const auto& layer : layers)
        canvas.FillWithin(layer.first, layer.second, x0, 0.0f, x0 + w, h);
}

constexpr float kCatCel = 48.0f;
constexpr float kCatHeight = 40.0f;

// A cat facing right in the cel whose left edge is x0: `stride` swings the legs
// (-1 .. 1), `tail` lifts the tail, `sitting` puts it on its haunches.
void DrawCatCel(Canvas& canvas, float x0, float stride, float tail, bool sitting)
{
    const Colour fur = Rgb(0xE8E4EC);
    const Colour shade = Rgb(0xB8B0C0);
    std::vector<std::pair<Shape, Colour>> layers;
    const float cx = x0 + 24.0f;
    // The tail curls up behind.
    layers.push_back({Polygon({{cx - 12.0f, 27.0f}, {cx - 20.0f, 18.0f - tail}, {cx - 17.0f, 16.0f - tail},
                               {cx - 9.0f, 24.0f}}),
                      shade});
    if (sitting) {
        layers.push_back({Ellipse(cx - 2.0f, 29.0f, 10.0f, 9.0f), fur});
        layers.push_back({Rectangle(cx + 2.0f, 28.0f, cx + 6.0f, 38.0f), fur});
        layers.push_back({Circle(cx + 6.0f, 15.0f, 7.0f), fur});
    } else {
        for (const float side : {-1.0f, 1.0f}) {
            const float swing = 3.0f * stride * side;
            for (const float hip : {cx - 8.0f, cx + 8.0f})
                layers.push_back({Rectangle(hip + swing - 1.5f, 28.0f, hip + swing + 1.5f, 38.0f),
                                  side > 0.0f ? fur : shade});
        }
        layers.push_back({Ellipse(cx, 27.0f, 13.0f, 6.5f), fur});
        layers.push_back({Circle(cx + 13.0f, 21.0f, 6.5f), fur});
    }
    const float hx = sitting ? cx + 6.0f : cx + 13.0f;
    const float hy = sitting ? 15.0f : 21.0f;
    for (const float side : {-1.0f, 1.0f})
        layers.push_back({Polygon({{hx + 1.5f * side - 2.5f, hy - 4.0f}, {hx + 1.5f * side + 2.5f, hy - 4.0f},
                                   {hx + 4.5f * side, hy - 10.0f}}),
                          fur});
    DrawOutlined(canvas, layers, x0, kCatCel, kCatHeight);
    canvas.FillWithin(Union({Circle(hx + 1.0f, hy - 1.0f, 1.2f), Circle(hx + 4.5f, hy - 1.0f, 1.2f)}), kOutline, x0,
                      0.0f, x0 + kCatCel, kCatHeight);
    canvas.FillWithin(Circle(hx + 5.5f, hy + 2.0f, 1.0f), Rgb(0xE07080), x0, 0.0f, x0 + kCatCel, kCatHeight);
}

constexpr float kTrapCel = 56.0f;
constexpr float kTrapHeight = 40.0f;

// A spring trap in the cel whose left edge is x0: `open` 0 (shut) .. 1 (wide open),
// `sink` lowers it into the floor (0 .. 1), `glint` lights one tooth.
void DrawTrapCel(Canvas& canvas, float x0, float open, float sink, int glint, bool glow)
{
    const float cx = x0 + 28.0f;
    const float base = 36.0f + 6.0f * sink;
    std::vector<std::pair<Shape, Colour>> layers;
    layers.push_back({RoundedRectangle(cx - 20.0f, base - 5.0f, cx + 20.0f, base, 2.0f), Rgb(0x5A5A66)});
    // Each jaw is a quarter ring hinged at the plate's middle: shut, the two meet in an
    // arch; open, they lean apart.
    for (const float side : {-1.0f, 1.0f}) {
        const Shape ring = Difference(Ellipse(0.0f, 0.0f, 18.0f, 14.0f),
                                      Union({Ellipse(0.0f, 0.0f, 13.0f, 9.0f), Rectangle(-30.0f, 0.0f, 30.0f, 30.0f)}));
        const Shape otherHalf =
            side < 0.0f ? Rectangle(0.0f, -30.0f, 30.0f, 30.0f) : Rectangle(-30.0f, -30.0f, 0.0f, 30.0f);
        const Shape quarter = Difference(ring, otherHalf);
        layers.push_back({Turned(quarter, cx, base - 5.0f, side * 45.0f * open), Rgb(0x9AA0AE)});
    }
    if (glow)
        canvas.FillWithin(Ellipse(cx, base - 10.0f, 26.0f, 16.0f), kGlow, x0, 0.0f, x0 + kTrapCel, kTrapHeight);
    DrawOutlined(canvas, layers, x0, kTrapCel, kTrapHeight);
    // Teeth along the jaws' tips while the trap is open.
    if (open > 0.3f) {
        for (int tooth = 0; tooth < 4; ++tooth) {
            const float tx = cx - 15.0f + 10.0f * static_cast<float>(tooth);
            const Colour colour = tooth == glint ? Rgb(0xFFFFFF) : Rgb(0xD8DCE4);
            canvas.FillWithin(Polygon({{tx - 2.0f, base - 6.0f}, {tx + 2.0f, base - 6.0f}, {tx, base - 11.0f}}), colour,
                              x0, 0.0f, x0 + kTrapCel, base);
        }
    }
}

}  // namespace

void DrawCat(Canvas& canvas, CatPose pose)
{
    switch (pose) {
    case CatPose::Idle:
        for (int cel = 0; cel < 2; ++cel)
            DrawCatCel(canvas, kCatCel * static_cast<float>(cel), 0.0f, 3.0f * static_cast<float>(cel), false);
        break;
    case CatPose::Walk:
        for (int cel = 0; cel < 4; ++cel) {
            const float stride = std::sin(static_cast<float>(cel + 1) * 1.5707963f);
            DrawCatCel(canvas, kCatCel * static_cast<float>(cel), stride, static_cast<float>(cel % 2), false);
        }
        break;
    case CatPose::Pick:
        for (int cel = 0; cel < 2; ++cel) {
            const float x0 = kCatCel * static_cast<float>(cel);
            const float glow = 20.0f + 2.0f * static_cast<float>(cel);
            canvas.FillWithin(Ellipse(x0 + 24.0f, 24.0f, glow, 15.0f), kGlow, x0, 0.0f, x0 + kCatCel, kCatHeight);
            DrawCatCel(canvas, x0, 0.0f, 4.0f, true);
        }
        break;
    }
}

void DrawTrap(Canvas& canvas, TrapPose pose)
{
    switch (pose) {
    case TrapPose::Start:
        for (int cel = 0; cel < 4; ++cel)
            DrawTrapCel(canvas, kTrapCel * static_cast<float>(cel), static_cast<float>(cel) / 3.0f,
                        1.0f - static_cast<float>(cel) / 3.0f, -1, false);
        break;
    case TrapPose::Run:
        for (int cel = 0; cel < 4; ++cel)
            DrawTrapCel(canvas, kTrapCel * static_cast<float>(cel), 1.0f, 0.0f, cel, false);
        break;
    case TrapPose::Stop:
        for (int cel = 0; cel < 4; ++cel)
            DrawTrapCel(canvas, kTrapCel * static_cast<float>(cel), 1.0f - static_cast<float>(cel) / 3.0f,
                        static_cast<float>(cel) / 3.0f, -1, false);
        break;
    case TrapPose::Pick:
        for (int cel = 0; cel < 2; ++cel)
            DrawTrapCel(canvas, kTrapCel * static_cast<float>(cel), 1.0f, 0.0f, cel * 3, true);
        break;
    }
}

void DrawZzz(Canvas& canvas)
{
    // A "z": two bars joined by a diagonal, at (x, y) with the given size.
    const auto letter = [](float x, float y, float size) {
        const float t = size * 0.22f;
        return Union({Rectangle(x, y, x + size, y + t), Rectangle(x, y + size - t, x + size, y + size),
                      Polygon({{x + size - t * 1.2f, y + t}, {x + size, y + t}, {x + t * 1.2f, y + size - t},
                               {x, y + size - t}})});
    };
    for (int cel = 0; cel < 3; ++cel) {
        const float x0 = 32.0f * static_cast<float>(cel);
        const float rise = 3.0f * static_cast<float>(cel);
        const Shape zs = Union({letter(x0 + 3.0f, 20.0f - rise, 8.0f), letter(x0 + 12.0f, 12.0f - rise, 7.0f),
                                letter(x0 + 21.0f, 5.0f - rise * 0.5f, 6.0f)});
        canvas.FillWithin(Grown(zs, 1.2f), kOutline, x0, 0.0f, x0 + 32.0f, 32.0f);
        canvas.FillWithin(zs, Rgb(0xB8D8FF), x0, 0.0f, x0 + 32.0f, 32.0f);
    }
}

}  // namespace SampleData
