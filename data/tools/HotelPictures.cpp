// The hotel stage's furniture and heads-up display: each level's wallpaper and
// briefing card, the building's floor slabs, the lobby's desk, shelf, sofa and bell,
// the seven service stations, the room door's frame, number plate, signs and flowers,
// the HUD strip with its bars, goblets, watch and buttons, the banner panel of the
// end of the shift and the tutorial, and the numbered marker of a queued action.

#include <cmath>

#include "data/tools/SampleImages.h"

namespace SampleData {

namespace {

const Colour kOutline = Rgb(0x1B1026);
constexpr float kPi = 3.14159265f;

// The five levels' wall colours (light and dark stripe) and their night sky.
struct LevelLook {
    Colour light;
    Colour dark;
    Colour sky;
};

LevelLook LookOfLevel(int level)
{
    switch (level) {
    case 0: return {Rgb(0x65547F), Rgb(0x5A4A72), Rgb(0x1E2A4A)};
    case 1: return {Rgb(0x4F6A7A), Rgb(0x46606E), Rgb(0x1A2438)};
    case 2: return {Rgb(0x7A5466), Rgb(0x6C4A5A), Rgb(0x2A1E3A)};
    case 3: return {Rgb(0x5A6E52), Rgb(0x506248), Rgb(0x1C2A2A)};
    default: return {Rgb(0x7A6A4A), Rgb(0x6C5E40), Rgb(0x2A1A1A)};
    }
}

// A framed tile: dark outline, rim and face, the lower part in shade.
void Tile(Canvas& canvas, float left, float top, float right, float bottom, float radius, Colour rim, Colour face)
{
    canvas.Fill(RoundedRectangle(left, top, right, bottom, radius), kOutline);
    canvas.Fill(RoundedRectangle(left + 2.0f, top + 2.0f, right - 2.0f, bottom - 2.0f, radius - 1.0f), rim);
    canvas.Fill(RoundedRectangle(left + 4.0f, top + 4.0f, right - 4.0f, bottom - 4.0f, radius - 2.0f), face);
}

Shape Goblet(float cx)
{
    return Union({Polygon({{cx - 10.0f, 4.0f}, {cx + 10.0f, 4.0f}, {cx + 6.0f, 16.0f}, {cx - 6.0f, 16.0f}}),
                  Rectangle(cx - 2.0f, 15.0f, cx + 2.0f, 24.0f), RoundedRectangle(cx - 8.0f, 23.0f, cx + 8.0f, 28.0f, 2.0f)});
}

}  // namespace

void DrawWallpaper(Canvas& canvas, int level)
{
    const LevelLook look = LookOfLevel(level);
    const float width = 1024.0f;
    for (float x = 0.0f; x < width; x += 32.0f) {
        const bool dark = static_cast<int>(x / 32.0f) % 2 == 1;
        canvas.FillWithin(Rectangle(x, 0.0f, x + 32.0f, 768.0f), dark ? look.dark : look.light, x, 0.0f, x + 32.0f,
                          768.0f);
    }
    // A small motif per level on the light stripes, one row per floor.
    for (float y : {120.0f, 320.0f, 520.0f}) {
        for (float x = 16.0f; x < width; x += 64.0f) {
            Shape motif = level % 2 == 0 ? Circle(x, y, 3.0f + static_cast<float>(level))
                                         : Polygon({{x, y - 6.0f}, {x + 5.0f, y}, {x, y + 6.0f}, {x - 5.0f, y}});
            canvas.FillWithin(motif, look.dark, x - 10.0f, y - 10.0f, x + 10.0f, y + 10.0f);
        }
    }
    // A window on the night at the top right of every floor.
    for (float floorLine : {230.0f, 430.0f, 630.0f}) {
        const float top = floorLine - 150.0f;
        canvas.Fill(RoundedRectangle(900.0f, top, 980.0f, top + 90.0f, 6.0f), kOutline);
        canvas.Fill(RoundedRectangle(904.0f, top + 4.0f, 976.0f, top + 86.0f, 4.0f), look.sky);
        canvas.FillWithin(Circle(950.0f, top + 30.0f, 9.0f), Rgb(0xF4EAC0), 930.0f, top, 970.0f, top + 50.0f);
    }
}

void DrawBriefingCard(Canvas& canvas, int level)
{
    const LevelLook look = LookOfLevel(level);
    Tile(canvas, 0.0f, 0.0f, 256.0f, 160.0f, 10.0f, Rgb(0xE8B93A), look.sky);
    // The hotel's silhouette with as many lit windows as the level's number.
    canvas.Fill(Rectangle(70.0f, 50.0f, 186.0f, 150.0f), look.dark);
    canvas.Fill(Polygon({{60.0f, 52.0f}, {128.0f, 20.0f}, {196.0f, 52.0f}}), look.dark);
    for (int i = 0; i <= level; ++i) {
        const float x = 82.0f + 20.0f * static_cast<float>(i);
        canvas.Fill(Rectangle(x, 70.0f, x + 12.0f, 86.0f), Rgb(0xF4D060));
    }
    canvas.Fill(RoundedRectangle(116.0f, 112.0f, 140.0f, 150.0f, 4.0f), kOutline);
    canvas.Fill(Circle(216.0f, 36.0f, 14.0f), Rgb(0xF4EAC0));
}

void DrawBuilding(Canvas& canvas)
{
    // Floor slabs under the three floor lines, walls left open for the wallpaper; the
    // ground below the lobby.
    for (float floorLine : {230.0f, 430.0f, 630.0f}) {
        canvas.FillWithin(Rectangle(0.0f, floorLine - 12.0f, 1024.0f, floorLine), Rgb(0x2E2140), 0.0f,
                          floorLine - 12.0f, 1024.0f, floorLine);
        canvas.FillWithin(Rectangle(0.0f, floorLine, 1024.0f, floorLine + 24.0f), Rgb(0x7A5233), 0.0f, floorLine,
                          1024.0f, floorLine + 24.0f);
        for (float x = 0.0f; x < 1024.0f; x += 96.0f)
            canvas.FillWithin(Rectangle(x, floorLine, x + 2.0f, floorLine + 24.0f), Rgb(0x5C3C24), x, floorLine,
                              x + 2.0f, floorLine + 24.0f);
    }
    canvas.FillWithin(Rectangle(0.0f, 654.0f, 1024.0f, 768.0f), Rgb(0x3C2A1C), 0.0f, 654.0f, 1024.0f, 768.0f);
    canvas.FillWithin(Rectangle(0.0f, 0.0f, 1024.0f, 16.0f), Rgb(0x2E2140), 0.0f, 0.0f, 1024.0f, 16.0f);
}

void DrawDesk(Canvas& canvas)
{
    Tile(canvas, 0.0f, 8.0f, 200.0f, 80.0f, 6.0f, Rgb(0x5C3C24), Rgb(0x8A5A34));
    canvas.Fill(Rectangle(4.0f, 0.0f, 196.0f, 12.0f), Rgb(0xB07A48));
    for (float x = 30.0f; x < 200.0f; x += 50.0f)
        canvas.Fill(Rectangle(x, 24.0f, x + 2.0f, 72.0f), Rgb(0x5C3C24));
}

void DrawShelf(Canvas& canvas)
{
    canvas.Fill(Rectangle(0.0f, 28.0f, 160.0f, 40.0f), kOutline);
    canvas.Fill(Rectangle(2.0f, 30.0f, 158.0f, 38.0f), Rgb(0x8A5A34));
    for (float x : {6.0f, 150.0f})
        canvas.Fill(Polygon({{x, 38.0f}, {x + 4.0f, 38.0f}, {x + 4.0f, 0.0f}, {x, 0.0f}}), Rgb(0x5C3C24));
}

void DrawSofa(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(0.0f, 0.0f, 120.0f, 60.0f, 10.0f), kOutline);
    canvas.Fill(RoundedRectangle(3.0f, 3.0f, 117.0f, 40.0f, 8.0f), Rgb(0xA0304A));
    canvas.Fill(RoundedRectangle(3.0f, 30.0f, 117.0f, 52.0f, 6.0f), Rgb(0xC8405A));
    canvas.Fill(Rectangle(10.0f, 52.0f, 18.0f, 60.0f), kOutline);
    canvas.Fill(Rectangle(102.0f, 52.0f, 110.0f, 60.0f), kOutline);
}

void DrawBell(Canvas& canvas)
{
    const Shape dome = Union({Ellipse(16.0f, 22.0f, 12.0f, 10.0f), Rectangle(2.0f, 22.0f, 30.0f, 27.0f)});
    canvas.Fill(Grown(dome, 1.5f), kOutline);
    canvas.Fill(Difference(dome, Rectangle(0.0f, 27.0f, 32.0f, 32.0f)), Rgb(0xE8B93A));
    canvas.Fill(Circle(16.0f, 9.0f, 3.0f), Rgb(0xE8B93A));
    canvas.Fill(Ellipse(11.0f, 18.0f, 2.5f, 4.0f), Rgb(0xFFF0B0));
}

namespace {

void DrawStationArt(Canvas& canvas, Station station, bool over)
{
    // A counter (the lower 32 units) with what it hands out standing on it (the trash
    // station a bin); lit when the pointer is over it.
    if (station == Station::Trash) {
        const Shape bin = Polygon({{16.0f, 14.0f}, {40.0f, 14.0f}, {37.0f, 42.0f}, {19.0f, 42.0f}});
        canvas.Fill(Grown(bin, 1.5f), kOutline);
        canvas.Fill(bin, Rgb(0x7A8A90));
        canvas.Fill(RoundedRectangle(13.0f, 10.0f, 43.0f, 16.0f, 2.0f), Rgb(0x5A6A70));
    } else {
        // Indexed by the station; the trash station shows none.
        const ItemPicture kinds[] = {ItemPicture::Drink,   ItemPicture::Food,    ItemPicture::Book,
                                     ItemPicture::Potion,  ItemPicture::Gift,    ItemPicture::Laundry,
                                     ItemPicture::Luggage, ItemPicture::Perfume, ItemPicture::Charm};
        // Put replaces pixels: the item goes onto the empty canvas, the counter after.
        Canvas item(40 * canvas.Width() / 56, 40 * canvas.Height() / 72, 40.0f, 40.0f);
        DrawItemPicture(item, kinds[static_cast<int>(station)]);
        canvas.Put(item, 8 * canvas.Width() / 56, 2 * canvas.Height() / 72, false);
    }
    Tile(canvas, 0.0f, 40.0f, 56.0f, 72.0f, 6.0f, over ? Rgb(0xFFE080) : Rgb(0x5C3C24),
         over ? Rgb(0xB08050) : Rgb(0x8A5A34));
}

}  // namespace

void DrawStation(Canvas& canvas, Station station, bool over)
{
    // The station stands in the lower 72 units; the clear band above is where the
    // numbered marker of a click on it goes (at the button's top right corner), so
    // that the marker stands over no neighbouring station.
    Canvas art(canvas.Width(), 72 * canvas.Height() / kStationHeight, 56.0f, 72.0f);
    DrawStationArt(art, station, over);
    canvas.Put(art, 0, kStationBand * canvas.Height() / kStationHeight, false);
}

void DrawDoorFrame(Canvas& canvas)
{
    // White, tinted by the room's colour tag: a frame around the 64 x 112 door.
    canvas.Fill(Difference(RoundedRectangle(0.0f, 0.0f, 80.0f, 120.0f, 6.0f), Rectangle(8.0f, 8.0f, 72.0f, 120.0f)),
                Rgb(0xFFFFFF));
}

void DrawPlate(Canvas& canvas)
{
    Tile(canvas, 0.0f, 0.0f, 44.0f, 24.0f, 5.0f, Rgb(0x8A6A20), Rgb(0xE8B93A));
}

void DrawSignDnd(Canvas& canvas)
{
    canvas.Fill(Circle(16.0f, 3.0f, 2.5f), kOutline);
    Tile(canvas, 2.0f, 6.0f, 30.0f, 30.0f, 4.0f, Rgb(0x801820), Rgb(0xD83A4A));
    canvas.Fill(Rectangle(8.0f, 16.0f, 24.0f, 20.0f), Rgb(0xFFFFFF));
}

void DrawSignTrapDeny(Canvas& canvas)
{
    canvas.Fill(Circle(16.0f, 16.0f, 14.0f), kOutline);
    canvas.Fill(Circle(16.0f, 16.0f, 12.0f), Rgb(0xD83A4A));
    canvas.Fill(Circle(16.0f, 16.0f, 8.5f), Rgb(0xFFFFFF));
    canvas.Fill(Turned(Rectangle(-10.0f, -2.0f, 10.0f, 2.0f), 16.0f, 16.0f, 45.0f), Rgb(0xD83A4A));
}

void DrawFlowers(Canvas& canvas)
{
    canvas.Fill(RoundedRectangle(8.0f, 20.0f, 24.0f, 32.0f, 2.0f), kOutline);
    canvas.Fill(RoundedRectangle(10.0f, 21.0f, 22.0f, 31.0f, 2.0f), Rgb(0x4A70C0));
    const Colour petals[3] = {Rgb(0xF05A8A), Rgb(0xFFD54A), Rgb(0xF0F0F0)};
    for (int i = 0; i < 3; ++i) {
        const float x = 9.0f + 7.0f * static_cast<float>(i);
        const float y = 8.0f + (i == 1 ? -3.0f : 2.0f);
        canvas.Fill(Rectangle(x - 0.8f, y, x + 0.8f, 21.0f), Rgb(0x3A7A3A));
        canvas.Fill(Circle(x, y, 4.5f), kOutline);
        canvas.Fill(Circle(x, y, 3.5f), petals[i]);
    }
}

void DrawHudBar(Canvas& canvas, bool endless)
{
    // The strip along the bottom, 1024 x 68: the score well on the left, the goal bars'
    // track in the middle (from x 220, 200 wide), the stars and the watch on the right.
    canvas.Fill(Rectangle(0.0f, 0.0f, 1024.0f, 68.0f), kOutline);
    canvas.Fill(Rectangle(0.0f, 3.0f, 1024.0f, 68.0f), endless ? Rgb(0x3A2A4A) : Rgb(0x2E2140));
    canvas.Fill(RoundedRectangle(20.0f, 14.0f, 180.0f, 54.0f, 8.0f), Rgb(0x1B1026));
    if (!endless) {
        canvas.Fill(RoundedRectangle(216.0f, 24.0f, 424.0f, 44.0f, 6.0f), Rgb(0x1B1026));
        canvas.Fill(RoundedRectangle(700.0f, 14.0f, 800.0f, 54.0f, 8.0f), Rgb(0x1B1026));
    } else {
        canvas.Fill(RoundedRectangle(420.0f, 14.0f, 604.0f, 54.0f, 8.0f), Rgb(0x1B1026));
    }
}

void DrawGoalFill(Canvas& canvas, bool expert)
{
    Tile(canvas, 0.0f, 0.0f, 200.0f, 16.0f, 6.0f, expert ? Rgb(0xA07A10) : Rgb(0x2A7A3A),
         expert ? Rgb(0xE8B93A) : Rgb(0x5AD07A));
}

void DrawGoblet(Canvas& canvas, bool gold)
{
    const Shape goblet = Goblet(16.0f);
    canvas.Fill(Grown(goblet, 1.5f), kOutline);
    canvas.Fill(goblet, gold ? Rgb(0xE8B93A) : Rgb(0xA8A0B0));
    canvas.Fill(Ellipse(11.0f, 8.0f, 1.5f, 2.5f), Rgb(0xFFFFFF, 180));
}

void DrawWatch(Canvas& canvas)
{
    // Twelve cels of 48 x 48: the face fills clockwise as the shift passes.
    for (int cel = 0; cel < 12; ++cel) {
        const float cx = 48.0f * static_cast<float>(cel) + 24.0f;
        const float turn = 2.0f * kPi * static_cast<float>(cel) / 11.0f;
        canvas.FillWithin(Circle(cx, 24.0f, 21.0f), kOutline, cx - 24.0f, 0.0f, cx + 24.0f, 48.0f);
        canvas.FillWithin(Circle(cx, 24.0f, 18.5f), Rgb(0xF4EAC0), cx - 24.0f, 0.0f, cx + 24.0f, 48.0f);
        const Shape passed = [cx, turn](float x, float y) {
            const float dx = x - cx;
            const float dy = y - 24.0f;
            if (dx * dx + dy * dy > 18.5f * 18.5f)
                return false;
            float angle = std::atan2(dx, -dy);
            if (angle < 0.0f)
                angle += 2.0f * kPi;
            return angle <= turn;
        };
        canvas.FillWithin(passed, Rgb(0xD8A040), cx - 24.0f, 0.0f, cx + 24.0f, 48.0f);
        canvas.FillWithin(Turned(Rectangle(-1.5f, -16.0f, 1.5f, 0.0f), cx, 24.0f, turn * 180.0f / kPi), kOutline,
                          cx - 24.0f, 0.0f, cx + 24.0f, 48.0f);
        canvas.FillWithin(Circle(cx, 24.0f, 2.5f), kOutline, cx - 24.0f, 0.0f, cx + 24.0f, 48.0f);
    }
}

void DrawPauseButton(Canvas& canvas, bool over)
{
    Tile(canvas, 0.0f, 0.0f, 48.0f, 48.0f, 10.0f, over ? Rgb(0xFFE080) : Rgb(0xE8B93A), Rgb(0x5B3F8C));
    canvas.Fill(Rectangle(16.0f, 14.0f, 21.0f, 34.0f), Rgb(0xFFFFFF));
    canvas.Fill(Rectangle(27.0f, 14.0f, 32.0f, 34.0f), Rgb(0xFFFFFF));
}

void DrawRetryButton(Canvas& canvas, bool over)
{
    // Three quarters of a ring with an arrowhead at its open end: play the stage again.
    Tile(canvas, 0.0f, 0.0f, 48.0f, 48.0f, 10.0f, over ? Rgb(0xFFE080) : Rgb(0xE8B93A), Rgb(0x8C3F4A));
    const Shape ring = Difference(Circle(24.0f, 25.0f, 11.0f), Circle(24.0f, 25.0f, 6.5f));
    canvas.Fill(Difference(ring, Polygon({{24.0f, 25.0f}, {24.0f, 8.0f}, {41.0f, 8.0f}, {41.0f, 25.0f}})),
                Rgb(0xFFFFFF));
    canvas.Fill(Polygon({{24.0f, 9.0f}, {33.0f, 16.5f}, {24.0f, 24.0f}}), Rgb(0xFFFFFF));
}

void DrawShopButton(Canvas& canvas, int look)
{
    // look 0 normal, 1 over, 2 disabled: a cart.
    const Colour rim = look == 2 ? Rgb(0x8A8490) : look == 1 ? Rgb(0xFFE080) : Rgb(0xE8B93A);
    const Colour face = look == 2 ? Rgb(0x4A4652) : Rgb(0x2A7A3A);
    const Colour ink = look == 2 ? Rgb(0xA8A0B0) : Rgb(0xFFFFFF);
    Tile(canvas, 0.0f, 0.0f, 48.0f, 48.0f, 10.0f, rim, face);
    canvas.Fill(Polygon({{12.0f, 16.0f}, {36.0f, 16.0f}, {32.0f, 28.0f}, {16.0f, 28.0f}}), ink);
    canvas.Fill(Circle(18.0f, 34.0f, 3.0f), ink);
    canvas.Fill(Circle(30.0f, 34.0f, 3.0f), ink);
}

void DrawBriefPanel(Canvas& canvas)
{
    // A banner, 400 x 100, for a caption over the stage (end of shift, tutorial).
    Tile(canvas, 0.0f, 0.0f, 400.0f, 100.0f, 16.0f, Rgb(0xE8B93A), Rgb(0x3A2A5A));
}

void DrawQueueMarker(Canvas& canvas)
{
    // A pin, 32 x 32: a round head near the top, the queue position written over its
    // middle, and a tail straight down to the bottom edge. The level draws it left of
    // the marker's corner, so that the head stands over what was clicked and the tail
    // points down at it.
    const float cx = 16.5f;
    const float cy = 11.0f;
    canvas.Fill(Union({Circle(cx, cy, 10.5f), Polygon({{cx - 7.0f, cy + 6.0f}, {cx + 7.0f, cy + 6.0f}, {cx, 31.5f}})}),
                kOutline);
    canvas.Fill(Union({Circle(cx, cy, 8.8f), Polygon({{cx - 5.0f, cy + 6.0f}, {cx + 5.0f, cy + 6.0f}, {cx, 29.0f}})}),
                Rgb(0xE8B93A));
    canvas.Fill(Circle(cx, cy, 7.0f), Rgb(0x3A2A5A));
}

void DrawQueueChecked(Canvas& canvas)
{
    // A green tick on a disc, 16 x 16, worn at the pin head's upper left.
    canvas.Fill(Circle(8.0f, 8.0f, 7.5f), kOutline);
    canvas.Fill(Circle(8.0f, 8.0f, 6.0f), Rgb(0x3AA040));
    canvas.Fill(Polygon({{3.5f, 8.0f}, {5.0f, 6.5f}, {7.0f, 8.5f}, {11.0f, 4.0f}, {12.5f, 5.5f}, {7.0f, 11.5f}}),
                Rgb(0xFFFFFF));
}

void DrawQueueCanceled(Canvas& canvas)
{
    // A red cross on a disc, 16 x 16, in the tick's place.
    canvas.Fill(Circle(8.0f, 8.0f, 7.5f), kOutline);
    canvas.Fill(Circle(8.0f, 8.0f, 6.0f), Rgb(0xD83A4A));
    const Shape bar = Rectangle(-4.5f, -1.2f, 4.5f, 1.2f);
    canvas.Fill(Union({Turned(bar, 8.0f, 8.0f, 45.0f), Turned(bar, 8.0f, 8.0f, -45.0f)}), Rgb(0xFFFFFF));
}

}  // namespace SampleData
