// The walking figures: the ten guest kinds and the yeti, the player, Igor and the two intruders
// (the granny and the huckster), in strips of 64 x 96 cels
// facing right (the left walk is the same strip mirrored by the scene). Feet stand on
// the bottom edge, centred, under a soft shadow. One drawer serves every figure: a
// figure is a few flat shapes (legs, body, arms, head and the kind's marks) moved by
// the cel's pose, outlined together, and a face that shows the mood.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

const Colour kOutline = Rgb(0x1B1026);
constexpr float kCel = 64.0f;
constexpr float kPi = 3.14159265f;

struct Look {
    Colour body;     // coat, robe or fur
    Colour skin;     // head and hands
    Colour legs;
    float width;     // half the body's width
    float headTop;   // the head's centre height (smaller is taller)
};

Look LookOf(Figure figure)
{
    switch (figure) {
    case Figure::Vampire: return {Rgb(0x22202A), Rgb(0xD8D8E0), Rgb(0x303040), 11.0f, 30.0f};
    case Figure::Werewolf: return {Rgb(0x7A5230), Rgb(0x9A6A40), Rgb(0x5A3A20), 12.0f, 30.0f};
    case Figure::Zombie: return {Rgb(0x5C7A4A), Rgb(0x8CC070), Rgb(0x4A4A5A), 11.0f, 31.0f};
    case Figure::Wizard: return {Rgb(0x3454C0), Rgb(0xF0C8A0), Rgb(0x3454C0), 12.0f, 32.0f};
    case Figure::Headless: return {Rgb(0x6A3A9A), Rgb(0xF0D0B0), Rgb(0x3A2A5A), 11.0f, 30.0f};
    case Figure::Dracula: return {Rgb(0x1A1A22), Rgb(0xE8E0E8), Rgb(0x202030), 11.0f, 25.0f};
    case Figure::Frankenstein: return {Rgb(0x4A4A3A), Rgb(0x8A9A50), Rgb(0x3A3A30), 15.0f, 29.0f};
    case Figure::Scientist: return {Rgb(0xF4F4F0), Rgb(0xF0C8A0), Rgb(0x404058), 11.0f, 30.0f};
    case Figure::Invisible: return {Rgb(0xE8F0FF, 70), Rgb(0xE8F0FF, 70), Rgb(0xE8F0FF, 70), 11.0f, 30.0f};
    case Figure::Devil: return {Rgb(0xC8262E), Rgb(0xE04040), Rgb(0x8A1A20), 11.0f, 30.0f};
    case Figure::Player: return {Rgb(0xB0303A), Rgb(0xF0C8A0), Rgb(0x2A2A3A), 11.0f, 30.0f};
    case Figure::Igor: return {Rgb(0x5A5468), Rgb(0xC8D0A8), Rgb(0x3A3448), 12.0f, 38.0f};
    case Figure::Granny: return {Rgb(0x8A4A8A), Rgb(0xF0D0B8), Rgb(0x5A4A5A), 11.0f, 36.0f};
    case Figure::Huckster: return {Rgb(0xC08A2A), Rgb(0xF0C8A0), Rgb(0x5A3A1A), 12.0f, 30.0f};
    case Figure::Yeti: return {Rgb(0xF2F4F8), Rgb(0x8AA8CC), Rgb(0xDCE2EA), 15.0f, 27.0f};
    }
    return {};
}

// Layers of one cel, drawn in order after their common outline.
struct Layer {
    Shape shape;
    Colour colour;
};

// The shapes of a figure in a cel whose left edge is x0: `bob` lowers the upper body
// (idle breathing), `stride` swings the legs and arms (-1 .. 1, walking).
std::vector<Layer> BodyLayers(Figure figure, float x0, float bob, float stride)
{
    const Look look = LookOf(figure);
    const float cx = x0 + 32.0f;
    const float w = look.width;
    const float hipY = 72.0f;
    const float shoulderY = look.headTop + 13.0f + bob;
    std::vector<Layer> layers;

    // Legs, swinging about the hip.
    for (const float side : {-1.0f, 1.0f}) {
        const float swing = 7.0f * stride * side;
        const float lift = stride * side > 0.0f ? 3.0f * std::fabs(stride) : 0.0f;
        const float hip = cx + 4.5f * side;
        layers.push_back({Polygon({{hip - 3.5f, hipY}, {hip + 3.5f, hipY},
                                   {hip + swing + 3.5f, 93.0f - lift}, {hip + swing - 3.5f, 93.0f - lift}}),
                          look.legs});
        layers.push_back({Ellipse(hip + swing + 2.0f, 93.0f - lift, 5.0f, 2.5f), kOutline});
    }
    // Capes and tails go behind the body.
    if (figure == Figure::Vampire || figure == Figure::Dracula) {
        const Colour cape = figure == Figure::Dracula ? Rgb(0xB01822) : Rgb(0x101014);
        layers.push_back({Polygon({{cx - w + 1.0f, shoulderY}, {cx + w - 1.0f, shoulderY},
                                   {cx + w + 7.0f, 86.0f}, {cx - w - 9.0f, 86.0f}}),
                          cape});
    }
    if (figure == Figure::Werewolf || figure == Figure::Devil) {
        const Colour tail = figure == Figure::Devil ? Rgb(0x8A1A20) : look.body;
        layers.push_back({Polygon({{cx - w + 2.0f, 66.0f}, {cx - w - 12.0f, 58.0f - 4.0f * stride},
                                   {cx - w - 10.0f, 62.0f - 4.0f * stride}, {cx - w + 2.0f, 72.0f}}),
                          tail});
    }
    // Igor's hump rises behind his shoulders.
    if (figure == Figure::Igor)
        layers.push_back({Ellipse(cx - w + 2.0f, shoulderY + 4.0f, 9.0f, 10.0f), look.body});
    // The body: a robe for the wizard, a coat for the others.
    if (figure == Figure::Wizard || figure == Figure::Granny)
        layers.push_back({Polygon({{cx - 8.0f, shoulderY}, {cx + 8.0f, shoulderY}, {cx + w + 3.0f, 86.0f},
                                   {cx - w - 3.0f, 86.0f}}),
                          look.body});
    else
        layers.push_back({RoundedRectangle(cx - w, shoulderY, cx + w, hipY + 4.0f, 5.0f), look.body});
    if (figure == Figure::Huckster) {
        // A loud checked suit: dark stripes across it, a red tie.
        for (float y = shoulderY + 5.0f; y < hipY; y += 8.0f)
            layers.push_back({Rectangle(cx - w, y, cx + w, y + 2.0f), Rgb(0x6A4A1A)});
        layers.push_back({Polygon({{cx - 2.0f, shoulderY}, {cx + 2.0f, shoulderY}, {cx + 3.0f, shoulderY + 14.0f},
                                   {cx, shoulderY + 17.0f}, {cx - 3.0f, shoulderY + 14.0f}}),
                          Rgb(0xD0282E)});
    }
    if (figure == Figure::Yeti) {
        // Shaggy fur: tufts down both sides of the body and at the hem.
        for (const float side : {-1.0f, 1.0f})
            for (float y = shoulderY + 6.0f; y < hipY; y += 8.0f)
                layers.push_back({Polygon({{cx + (w - 1.0f) * side, y}, {cx + (w + 4.0f) * side, y + 4.0f},
                                           {cx + (w - 1.0f) * side, y + 7.0f}}),
                                  look.body});
        for (float x = cx - w + 3.0f; x < cx + w; x += 6.0f)
            layers.push_back({Polygon({{x - 3.0f, hipY + 3.0f}, {x + 3.0f, hipY + 3.0f}, {x, hipY + 8.0f}}), look.body});
    }
    if (figure == Figure::Player) {
        // A bellboy's jacket: a gold stripe of buttons.
        layers.push_back({Rectangle(cx - 1.5f, shoulderY + 3.0f, cx + 1.5f, hipY + 2.0f), Rgb(0xFFD54A)});
    }
    if (figure == Figure::Vampire || figure == Figure::Dracula)
        layers.push_back({Polygon({{cx - 9.0f, shoulderY - 8.0f}, {cx - 3.0f, shoulderY + 2.0f},
                                   {cx + 3.0f, shoulderY + 2.0f}, {cx + 9.0f, shoulderY - 8.0f},
                                   {cx + 10.0f, shoulderY + 1.0f}, {cx - 10.0f, shoulderY + 1.0f}}),
                          figure == Figure::Dracula ? Rgb(0xB01822) : Rgb(0x101014)});
    // Arms swing against the legs; the zombie holds one out in front.
    for (const float side : {-1.0f, 1.0f}) {
        const float x = cx + (w + 1.5f) * side;
        if (figure == Figure::Zombie && side > 0.0f) {
            layers.push_back({Rectangle(x - 3.0f, shoulderY + 4.0f, x + 14.0f, shoulderY + 10.0f), look.body});
            layers.push_back({Circle(x + 16.0f, shoulderY + 7.0f, 3.5f), look.skin});
            continue;
        }
        const float swing = -5.0f * stride * side;
        layers.push_back({Polygon({{x - 3.0f, shoulderY + 2.0f}, {x + 3.0f, shoulderY + 2.0f},
                                   {x + swing + 3.0f, shoulderY + 26.0f}, {x + swing - 3.0f, shoulderY + 26.0f}}),
                          look.body});
        layers.push_back({Circle(x + swing, shoulderY + 28.0f, 3.5f), look.skin});
    }
    const float hy = look.headTop + bob;
    if (figure == Figure::Headless) {
        // The head rides under the arm, the collar is empty.
        layers.push_back({Ellipse(cx, shoulderY + 1.0f, 6.0f, 2.5f), Rgb(0x2A1A3A)});
        layers.push_back({Circle(cx + w + 6.0f, shoulderY + 20.0f, 8.0f), look.skin});
        return layers;
    }
    if (figure == Figure::Werewolf) {
        for (const float side : {-1.0f, 1.0f})
            layers.push_back({Polygon({{cx + 4.0f * side, hy - 8.0f}, {cx + 11.0f * side, hy - 8.0f},
                                       {cx + 9.0f * side, hy - 20.0f}}),
                              look.body});
    }
    if (figure == Figure::Frankenstein) {
        layers.push_back({Rectangle(cx - 12.0f, hy - 1.0f, cx + 12.0f, hy + 3.0f), Rgb(0xA0A0A8)});
        layers.push_back({RoundedRectangle(cx - 11.0f, hy - 12.0f, cx + 11.0f, hy + 11.0f, 3.0f), look.skin});
        layers.push_back({Rectangle(cx - 11.0f, hy - 13.0f, cx + 11.0f, hy - 7.0f), Rgb(0x1A1A1A)});
    } else {
        layers.push_back({Circle(cx, hy, 11.0f), look.skin});
    }
    switch (figure) {
    case Figure::Dracula:  // swept-back hair with a widow's peak
        layers.push_back({Difference(Circle(cx, hy - 2.0f, 11.5f),
                                     Union({Rectangle(cx - 20.0f, hy - 6.0f, cx + 20.0f, hy + 20.0f),
                                            Polygon({{cx - 5.0f, hy - 6.0f}, {cx + 5.0f, hy - 6.0f},
                                                     {cx, hy - 3.0f}})})),
                          Rgb(0x101014)});
        break;
    case Figure::Vampire:
        layers.push_back({Difference(Circle(cx, hy - 2.0f, 11.5f), Rectangle(cx - 20.0f, hy - 5.0f, cx + 20.0f, hy + 20.0f)),
                          Rgb(0x303040)});
        break;
    case Figure::Wizard:  // a pointed hat with a star
        layers.push_back({Polygon({{cx - 15.0f, hy - 6.0f}, {cx + 15.0f, hy - 6.0f}, {cx + 4.0f, hy - 34.0f}}),
                          Rgb(0x2A3E98)});
        layers.push_back({Circle(cx + 1.0f, hy - 16.0f, 2.5f), Rgb(0xFFD54A)});
        break;
    case Figure::Devil:  // two horns
        for (const float side : {-1.0f, 1.0f})
            layers.push_back({Polygon({{cx + 4.0f * side, hy - 8.0f}, {cx + 10.0f * side, hy - 7.0f},
                                       {cx + 11.0f * side, hy - 18.0f}}),
                              Rgb(0xF0E8D0)});
        break;
    case Figure::Frankenstein:  // bolts in the neck
        for (const float side : {-1.0f, 1.0f})
            layers.push_back({Rectangle(side < 0 ? cx - 16.0f : cx + 11.0f, hy + 6.0f, side < 0 ? cx - 11.0f : cx + 16.0f,
                                        hy + 9.0f),
                              Rgb(0xA0A0A8)});
        break;
    case Figure::Scientist:  // goggles pushed up
        layers.push_back({Rectangle(cx - 11.0f, hy - 7.0f, cx + 11.0f, hy - 4.0f), Rgb(0x404058)});
        layers.push_back({Union({Circle(cx - 5.0f, hy - 6.0f, 3.5f), Circle(cx + 5.0f, hy - 6.0f, 3.5f)}),
                          Rgb(0x80D0F0)});
        break;
    case Figure::Invisible:  // only the hat shows for sure
        layers.push_back({Rectangle(cx - 14.0f, hy - 9.0f, cx + 14.0f, hy - 6.0f), Rgb(0x2A2A30)});
        layers.push_back({Rectangle(cx - 9.0f, hy - 22.0f, cx + 9.0f, hy - 8.0f), Rgb(0x2A2A30)});
        break;
    case Figure::Granny:  // grey hair in a bun, round spectacles
        layers.push_back({Difference(Circle(cx, hy - 2.0f, 11.5f), Rectangle(cx - 20.0f, hy - 4.0f, cx + 20.0f, hy + 20.0f)),
                          Rgb(0xC8C8D0)});
        layers.push_back({Circle(cx - 8.0f, hy - 12.0f, 5.0f), Rgb(0xC8C8D0)});
        break;
    case Figure::Huckster:  // a bowler hat
        layers.push_back({Ellipse(cx, hy - 8.0f, 15.0f, 2.5f), Rgb(0x2A2020)});
        layers.push_back({Difference(Ellipse(cx, hy - 8.0f, 10.0f, 10.0f), Rectangle(cx - 12.0f, hy - 8.0f, cx + 12.0f, hy + 4.0f)),
                          Rgb(0x2A2020)});
        break;
    case Figure::Yeti:  // a white mane round the blue face, a crest of fur on top
        layers.push_back({Difference(Circle(cx, hy - 1.0f, 14.0f), Ellipse(cx + 2.0f, hy + 2.0f, 8.5f, 8.0f)),
                          look.body});
        layers.push_back({Polygon({{cx - 6.0f, hy - 13.0f}, {cx - 2.0f, hy - 21.0f}, {cx + 1.0f, hy - 14.0f},
                                   {cx + 5.0f, hy - 20.0f}, {cx + 7.0f, hy - 12.0f}}),
                          look.body});
        break;
    case Figure::Player:  // a bellboy's cap
        layers.push_back({Rectangle(cx - 8.0f, hy - 15.0f, cx + 8.0f, hy - 7.0f), Rgb(0xB0303A)});
        layers.push_back({Rectangle(cx - 8.0f, hy - 9.0f, cx + 8.0f, hy - 7.0f), Rgb(0xFFD54A)});
        break;
    default:
        break;
    }
    return layers;
}

// The face, looking right: eyes, a mouth and, with temper, brows and red cheeks.
std::vector<Layer> FaceLayers(Figure figure, float x0, float bob, Mood mood)
{
    const Look look = LookOf(figure);
    const float cx = x0 + 34.0f;
    const float hy = look.headTop + bob;
    std::vector<Layer> layers;
    if (figure == Figure::Headless) {
        // The face on the carried head.
        const float hx = x0 + 32.0f + look.width + 6.0f;
        const float y = look.headTop + 13.0f + bob + 20.0f;
        layers.push_back({Union({Circle(hx - 3.0f, y - 2.0f, 1.3f), Circle(hx + 3.0f, y - 2.0f, 1.3f)}), kOutline});
        layers.push_back({Rectangle(hx - 3.0f, y + 3.0f, hx + 3.0f, y + 4.2f), kOutline});
        return layers;
    }
    const Colour eyes = figure == Figure::Invisible ? Rgb(0x2A2A30) : kOutline;
    if (figure == Figure::Invisible) {
        // Floating glasses.
        layers.push_back({Union({Difference(Circle(cx - 4.0f, hy, 4.0f), Circle(cx - 4.0f, hy, 2.6f)),
                                 Difference(Circle(cx + 5.0f, hy, 4.0f), Circle(cx + 5.0f, hy, 2.6f)),
                                 Rectangle(cx - 1.0f, hy - 0.6f, cx + 2.0f, hy + 0.6f)}),
                          eyes});
        return layers;
    }
    layers.push_back({Union({Circle(cx - 4.0f, hy - 1.0f, 1.6f), Circle(cx + 4.0f, hy - 1.0f, 1.6f)}), eyes});
    const float my = hy + 5.0f;
    switch (mood) {
    case Mood::Normal:  // a smile
        layers.push_back({Difference(Ellipse(cx, my - 1.0f, 4.5f, 3.0f), Rectangle(cx - 6.0f, my - 5.0f, cx + 6.0f, my - 0.5f)),
                          kOutline});
        break;
    case Mood::Irritated:  // a flat mouth
        layers.push_back({Rectangle(cx - 4.0f, my, cx + 4.0f, my + 1.4f), kOutline});
        break;
    case Mood::Angry:  // a frown, brows down to the nose, red cheeks
        layers.push_back({Difference(Ellipse(cx, my + 3.0f, 4.5f, 3.0f), Rectangle(cx - 6.0f, my + 1.5f, cx + 6.0f, my + 7.0f)),
                          kOutline});
        layers.push_back({Union({Polygon({{cx - 7.0f, hy - 6.0f}, {cx - 1.0f, hy - 3.5f}, {cx - 1.0f, hy - 2.2f},
                                          {cx - 7.0f, hy - 4.7f}}),
                                 Polygon({{cx + 7.0f, hy - 6.0f}, {cx + 1.0f, hy - 3.5f}, {cx + 1.0f, hy - 2.2f},
                                          {cx + 7.0f, hy - 4.7f}})}),
                          kOutline});
        layers.push_back({Union({Circle(cx - 7.0f, hy + 3.0f, 2.2f), Circle(cx + 7.0f, hy + 3.0f, 2.2f)}),
                          Rgb(0xF04050, 170)});
        break;
    }
    return layers;
}

void DrawCel(Canvas& canvas, Figure figure, int cel, float bob, float stride, Mood mood)
{
    const float x0 = kCel * static_cast<float>(cel);
    const float right = x0 + kCel;
    canvas.FillWithin(Ellipse(x0 + 32.0f, 93.0f, 18.0f, 3.0f), Rgb(0x000000, 70), x0, 86.0f, right, 96.0f);
    const std::vector<Layer> body = BodyLayers(figure, x0, bob, stride);
    if (figure == Figure::Invisible) {
        // A dashed outline: the silhouette's edge in every other band.
        std::vector<Shape> shapes;
        for (const Layer& layer : body)
            shapes.push_back(layer.shape);
        const Shape silhouette = Union(shapes);
        const Shape edge = Difference(Grown(silhouette, 1.2f), silhouette);
        canvas.FillWithin([edge](float x, float y) { return edge(x, y) && static_cast<int>(y / 4.0f) % 2 == 0; },
                          Rgb(0x6A7A9A), x0, 0.0f, right, 96.0f);
    } else {
        std::vector<Shape> shapes;
        for (const Layer& layer : body)
            shapes.push_back(layer.shape);
        canvas.FillWithin(Grown(Union(shapes), 1.5f), kOutline, x0, 0.0f, right, 96.0f);
    }
    for (const Layer& layer : body)
        canvas.FillWithin(layer.shape, layer.colour, x0, 0.0f, right, 96.0f);
    for (const Layer& layer : FaceLayers(figure, x0, bob, mood))
        canvas.FillWithin(layer.shape, layer.colour, x0, 0.0f, right, 96.0f);
}

// The prop of a chore in cel `cel` (0-3) whose left edge is x0.
std::vector<Layer> ChoreLayers(Pose pose, float x0, int cel)
{
    const float cx = x0 + 32.0f;
    const float swing = cel % 2 == 0 ? -1.0f : 1.0f;
    std::vector<Layer> layers;
    switch (pose) {
    case Pose::Clean: {
        // A broom held at the hand, its head sweeping left and right over the floor.
        const float hx = cx + 14.0f;
        const float footX = cx + 14.0f + 9.0f * swing;
        layers.push_back({Polygon({{hx - 1.5f, 60.0f}, {hx + 1.5f, 60.0f}, {footX + 1.5f, 88.0f},
                                   {footX - 1.5f, 88.0f}}),
                          Rgb(0x8A5A2A)});
        layers.push_back({Ellipse(footX, 90.0f, 8.0f, 3.5f), Rgb(0xD8B040)});
        break;
    }
    case Pose::Wash: {
        // A bucket at the feet and drops that jump from it.
        layers.push_back({Polygon({{cx + 14.0f, 78.0f}, {cx + 30.0f, 78.0f}, {cx + 28.0f, 94.0f},
                                   {cx + 16.0f, 94.0f}}),
                          Rgb(0x7A8A9A)});
        layers.push_back({Ellipse(cx + 22.0f, 78.0f, 8.0f, 2.0f), Rgb(0x40A0E0)});
        const float lift = 4.0f + 4.0f * static_cast<float>(cel);
        layers.push_back({Circle(cx + 18.0f, 74.0f - lift, 2.0f), Rgb(0x40A0E0)});
        layers.push_back({Circle(cx + 26.0f, 72.0f - lift * 0.7f, 1.5f), Rgb(0x40A0E0)});
        break;
    }
    case Pose::GetOut: {
        // A sack heaved higher cel by cel.
        const float y = 18.0f - 3.0f * static_cast<float>(cel);
        layers.push_back({Ellipse(cx + 4.0f, y, 12.0f, 9.0f), Rgb(0x9A7A4A)});
        layers.push_back({Rectangle(cx + 2.0f, y - 11.0f, cx + 6.0f, y - 7.0f), Rgb(0x6A4A2A)});
        break;
    }
    case Pose::Comb: {
        // A big comb held out in front, stroked down and up again.
        const float strokes[4] = {0.0f, 6.0f, 12.0f, 6.0f};
        const float y = 40.0f + strokes[cel % 4];
        const float bx = cx + 22.0f;
        layers.push_back({RoundedRectangle(bx - 3.0f, y - 10.0f, bx + 1.0f, y + 10.0f, 1.5f), Rgb(0xC88A4A)});
        for (float ty = y - 8.0f; ty <= y + 8.0f; ty += 4.0f)
            layers.push_back({Rectangle(bx + 1.0f, ty - 1.0f, bx + 7.0f, ty + 1.0f), Rgb(0xC88A4A)});
        break;
    }
    case Pose::Hit: {
        // A handbag swung up and down against the door in front.
        const float y = cel % 2 == 0 ? 40.0f : 58.0f;
        const float bx = cx + 22.0f;
        layers.push_back({Rectangle(cx + 12.0f, y - 1.0f, bx - 4.0f, y + 1.0f), Rgb(0x5A3A1A)});
        layers.push_back({RoundedRectangle(bx - 6.0f, y - 2.0f, bx + 7.0f, y + 9.0f, 2.5f), Rgb(0x3A2A1A)});
        layers.push_back({Rectangle(bx - 1.0f, y + 1.0f, bx + 2.0f, y + 3.0f), Rgb(0xFFD54A)});
        break;
    }
    case Pose::Ring: {
        // A hand bell raised beside the head, tilting as it rings.
        const float bx = cx + 18.0f + 2.0f * swing;
        layers.push_back({Polygon({{bx - 2.0f, 24.0f}, {bx + 2.0f, 24.0f}, {bx + 7.0f, 36.0f}, {bx - 7.0f, 36.0f}}),
                          Rgb(0xFFD54A)});
        layers.push_back({Circle(bx, 37.0f, 2.0f), Rgb(0xB08A20)});
        layers.push_back({Rectangle(bx - 1.0f, 36.0f, bx + 1.0f, 48.0f), Rgb(0x8A5A2A)});
        break;
    }
    default:
        break;
    }
    return layers;
}

}  // namespace

void DrawFigure(Canvas& canvas, Figure figure, Pose pose, Mood mood)
{
    if (pose == Pose::Cheer) {
        // Three cels of the smiling figure breathing out, two hearts at its sides
        // rising and growing cel by cel.
        for (int cel = 0; cel < 3; ++cel) {
            const float x0 = kCel * static_cast<float>(cel);
            DrawCel(canvas, figure, cel, cel == 1 ? 1.0f : 0.0f, 0.0f, Mood::Normal);
            const float y = 30.0f - 8.0f * static_cast<float>(cel);
            const float r = 3.5f + static_cast<float>(cel);
            for (const float side : {-1.0f, 1.0f}) {
                const float cx = x0 + 32.0f + 20.0f * side;
                const Shape heart = Union({Circle(cx - 0.5f * r, y, 0.6f * r), Circle(cx + 0.5f * r, y, 0.6f * r),
                                           Polygon({{cx - 1.05f * r, y + 0.2f}, {cx + 1.05f * r, y + 0.2f},
                                                    {cx, y + 1.3f * r}})});
                canvas.FillWithin(Grown(heart, 1.0f), kOutline, x0, 0.0f, x0 + kCel, 96.0f);
                canvas.FillWithin(heart, Rgb(0xE8485A), x0, 0.0f, x0 + kCel, 96.0f);
            }
        }
        return;
    }
    if (pose != Pose::Idle && pose != Pose::Walk) {
        // Four cels of the standing figure at its chore.
        for (int cel = 0; cel < 4; ++cel) {
            const float x0 = kCel * static_cast<float>(cel);
            DrawCel(canvas, figure, cel, static_cast<float>(cel % 2), 0.0f, mood);
            for (const Layer& layer : ChoreLayers(pose, x0, cel))
                canvas.FillWithin(layer.shape, layer.colour, x0, 0.0f, x0 + kCel, 96.0f);
        }
        return;
    }
    if (pose == Pose::Idle) {
        // Two cels: standing, then breathing in (the upper body one unit lower).
        for (int cel = 0; cel < 2; ++cel)
            DrawCel(canvas, figure, cel, static_cast<float>(cel), 0.0f, mood);
        return;
    }
    // Four cels of a step: legs apart, passing, apart the other way, passing.
    for (int cel = 0; cel < 4; ++cel) {
        const float phase = static_cast<float>(cel) * kPi / 2.0f + kPi / 2.0f;
        DrawCel(canvas, figure, cel, cel % 2 == 0 ? 0.0f : 1.0f, std::sin(phase), mood);
    }
}

}  // namespace SampleData
