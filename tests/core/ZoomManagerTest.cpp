/*
 * Tests WinZoomManager, which maps a 1024 by 768 game onto a window or screen and zooms toward a
 * target rectangle. StartUp repeats the call order of the main loop: game size, zoom centre, zoom
 * level, window size, then Reset. The parameterised suite checks, for each screen, the visible
 * area in game units, the viewport and display rectangle in pixels, whether the display is
 * clamped, and one point mapped both ways. The other tests cover clamping of the centre and level,
 * refitting in full screen, a manager with no size, and the smoothing switch.
 */
#include "engine/app/core/ZoomManager.h"

#include <gtest/gtest.h>

#include <ostream>

using Engine::DRect;
using Engine::Vector2;
using Engine::WinZoomManager;
using Engine::ZoomTarget;

namespace {

// One absolute tolerance serves doubles and floats, because the expected values are rounded to
// three decimals, such as -170.667.
constexpr double kTol = 0.01;

void ExpectRect(const DRect& actual, const DRect& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.width, expected.width, kTol) << what;
    EXPECT_NEAR(actual.height, expected.height, kTol) << what;
}

void ExpectPoint(const Vector2& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, kTol) << what;
    EXPECT_NEAR(actual.y, y, kTol) << what;
}

// The main loop's start-up sequence for a window or screen of the given size.
void StartUp(WinZoomManager& zoom, int width, int height, bool fullscreen)
{
    zoom.SetGameSize(1024, 768);
    zoom.SetZoomCenter(512.0f, 384.0f);
    zoom.SetZoomLevel(0.0);
    zoom.SetWindowSize(width, height, fullscreen);
    zoom.Reset();
}

struct FitCase {
    const char* name;
    int width;
    int height;
    bool fullscreen;
    DRect visible;
    DRect viewport;
    DRect display;
    bool clamped;
    Vector2 window;  // a window position ...
    Vector2 game;    // ... and where it lands in the game
};

// Lets gtest print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.name; }

class ZoomFit : public testing::TestWithParam<FitCase> {};

TEST_P(ZoomFit, FitsTheGameIntoTheWindow)
{
    const FitCase& c = GetParam();
    WinZoomManager zoom;
    StartUp(zoom, c.width, c.height, c.fullscreen);

    ExpectRect(zoom.GetVisibleArea(), c.visible, "visible area");
    ExpectRect(zoom.GetViewport(), c.viewport, "viewport");
    ExpectRect(zoom.GetDisplayRect(), c.display, "display rect");
    EXPECT_EQ(zoom.IsClamped(), c.clamped);
    // When clamped, the display area is the letterboxed display rect and the clamped visible area
    // is the whole game; otherwise they are the viewport and the visible area.
    ExpectRect(zoom.GetDisplayArea(), c.clamped ? c.display : c.viewport, "display area");
    ExpectRect(zoom.GetClampedVisibleArea(),
               c.clamped ? DRect(0, 0, 1024, 768) : c.visible, "clamped visible area");

    ExpectPoint(zoom.WindowToGame(c.window.x, c.window.y), c.game.x, c.game.y, "window to game");

    // Back from game units: the screen position of the display rectangle (in game-size
    // units) is what the mouse reports as its screen position.
    zoom.SetMousePos(c.window.x, c.window.y);
    ExpectPoint(zoom.GetMouseWindowPos(), c.window.x, c.window.y, "mouse window");
    ExpectPoint(zoom.GetGameMousePos(), c.game.x, c.game.y, "mouse game");
    Vector2 screen = zoom.GameToScreen(c.game.x, c.game.y);
    ExpectPoint(zoom.GetMouseScreenPos(), screen.x, screen.y, "mouse screen");
    const DRect& d = c.display;
    // The mouse's screen position scales the offset within the display rect up to game size; for
    // 1920x1080 this gives (960-240)/1440*1024 = 512.
    ExpectPoint(screen, static_cast<float>((c.window.x - d.x) / d.width * 1024),
                static_cast<float>((c.window.y - d.y) / d.height * 768), "game to screen");

    // The scene transform maps game units onto the visible area; its inverse undoes it.
    Vector2 corner;
    zoom.GetTransform().TransformPoint(&corner, Vector2(1024, 768));
    ExpectPoint(corner, static_cast<float>(c.visible.x + c.visible.width),
                static_cast<float>(c.visible.y + c.visible.height), "transform");
    Vector2 back;
    zoom.GetInverseTransform().TransformPoint(&back, corner);
    ExpectPoint(back, 1024, 768, "inverse transform");
}

// Worked fits follow. 1920x1080 full screen: the scale is 1080/768 = 1.40625, the display width is
// 1440 and each bar is (1920-1440)/2 = 240; the visible width is 1920/1.40625 = 1365.333, centred
// at x = -170.667. 1280x1024: the scale is 1.25, the height is 960 with bars of 32, and the
// visible height is 819.2 at y = -25.6. Windowed 1920x1080: the width is kept at 1024 and the
// height is 1024*1080/1920 = 576, at y = (768-576)/2 = 96.
INSTANTIATE_TEST_SUITE_P(
    Screens, ZoomFit,
    testing::Values(
        FitCase{"windowed_1024x768", 1024, 768, false, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768},
                false, {100, 200}, {100, 200}},
        // Bars of 240 pixels left and right.
        FitCase{"fullscreen_1920x1080", 1920, 1080, true, {-170.667, 0, 1365.333, 768}, {0, 0, 1920, 1080},
                {240, 0, 1440, 1080}, true, {960, 540}, {512, 384}},
        // Bars of 32 pixels at the top and the bottom.
        FitCase{"fullscreen_1280x1024", 1280, 1024, true, {0, -25.6, 1024, 819.2}, {0, 0, 1280, 1024},
                {0, 32, 1280, 960}, true, {640, 32}, {512, 0}},
        FitCase{"fullscreen_800x600", 800, 600, true, {0, 0, 1024, 768}, {0, 0, 800, 600}, {0, 0, 800, 600},
                false, {800, 600}, {1024, 768}},
        FitCase{"windowed_800x600", 800, 600, false, {0, 0, 1024, 768}, {0, 0, 800, 600}, {0, 0, 800, 600},
                false, {400, 150}, {512, 192}},
        // Windowed, a wider window crops the game instead of showing bars.
        FitCase{"windowed_1920x1080", 1920, 1080, false, {0, 96, 1024, 576}, {0, 0, 1920, 1080},
                {0, 0, 1920, 1080}, false, {0, 0}, {0, 96}},
        // Aspects within 0.01 leave the target as it is; the viewport then gets thin bars.
        FitCase{"fullscreen_1030x768", 1030, 768, true, {0, 0, 1024, 768}, {3, 0, 1024, 768}, {3, 0, 1024, 768},
                false, {3, 0}, {0, 0}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(ZoomManager, CentreStaysInsideTheBounds)
{
    WinZoomManager zoom;
    StartUp(zoom, 1024, 768, false);
    ZoomTarget target;
    target.mBase = DRect(0, 0, 1024, 768);
    target.mZoomed = DRect(256, 192, 512, 384);
    zoom.SetZoomTarget(target);
    // Setting a target puts the level back to 0 and centres on the base rect.
    EXPECT_DOUBLE_EQ(zoom.GetZoomLevel(), 0.0);
    ExpectPoint(zoom.GetZoomCenter(), 512, 384, "centre of the base rect");

    zoom.SetZoomLevel(2.0);  // clamped to 1
    EXPECT_DOUBLE_EQ(zoom.GetZoomLevel(), 1.0);
    zoom.SetZoomCenter(0, 0);
    // At level 1 the visible area has the zoomed size of 512x384, so the centre has to stay at
    // least 256 and 192 inside the 1024x768 bounds.
    ExpectPoint(zoom.GetZoomCenter(), 256, 192, "pulled in from the top-left");
    zoom.SetZoomCenter(5000, 5000);
    ExpectPoint(zoom.GetZoomCenter(), 768, 576, "pulled in from the bottom-right");
    zoom.Update();
    // Update applies the clamped centre: 768-256 = 512 and 576-192 = 384 give the top-left.
    ExpectRect(zoom.GetVisibleArea(), DRect(512, 384, 512, 384), "zoomed visible area");

    zoom.SetZoomLevel(0.0);  // the visible area fills the bounds: centred whatever is asked
    zoom.SetZoomCenter(0, 1000);
    ExpectPoint(zoom.GetZoomCenter(), 512, 384, "centred");
}

TEST(ZoomManager, FullScreenHasNoZoomRangeAndTheWindowSizeRefitsOnUpdate)
{
    WinZoomManager zoom;
    StartUp(zoom, 1024, 768, true);
    ZoomTarget target;
    target.mBase = DRect(0, 0, 1024, 768);
    target.mZoomed = DRect(256, 192, 512, 384);
    zoom.SetZoomTarget(target);
    zoom.SetZoomLevel(1.0);
    // Full screen keeps the whole game visible even at level 1.
    zoom.Update();
    ExpectRect(zoom.GetVisibleArea(), DRect(0, 0, 1024, 768), "no zoom in full screen");

    zoom.SetWindowSize(1920, 1080, true);
    // After Update the display rect matches the 1920x1080 fit above, the level is back at 0 and
    // the target is kept.
    zoom.Update();
    ExpectRect(zoom.GetDisplayRect(), DRect(240, 0, 1440, 1080), "refitted");
    EXPECT_DOUBLE_EQ(zoom.GetZoomLevel(), 0.0);
    EXPECT_EQ(zoom.GetZoomTarget(), target);
}

TEST(ZoomManager, BeforeAnySizeNothingDividesByZero)
{
    WinZoomManager zoom;
    // With no game or window size set, WindowToGame passes points through unchanged.
    zoom.Update();
    Vector2 p = zoom.WindowToGame(10, 20);
    EXPECT_EQ(p, Vector2(10, 20));
    zoom.SetMousePos(10, 20);
    EXPECT_TRUE(std::isfinite(zoom.GetMouseScreenPos().x));
}

TEST(ZoomManager, ForceImageSmoothingIsAProcessWideSwitch)
{
    Engine::SetForceImageSmoothing(true);
    EXPECT_TRUE(Engine::GetForceImageSmoothing());
    // The switch is process-wide, so the test leaves it off for any test that runs later.
    Engine::SetForceImageSmoothing(false);
    EXPECT_FALSE(Engine::GetForceImageSmoothing());
}

}  // namespace
