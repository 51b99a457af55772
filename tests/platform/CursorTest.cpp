/*
 * Tests the cursor layer's display counter, its current cursor and the lifetime of the cursors it
 * makes. A bool parameter runs each test twice: once without SDL video, and once with the dummy
 * video driver started. SetUp records the counter before each test. TearDown walks the counter
 * back to that value and sets the arrow cursor again, so a test may stop with the counter
 * anywhere.
 */
#include "platform/Cursor.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The cursor layer works with and without SDL's video; run both ways.
class PlatformCursor : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            // The last argument 0 keeps any video driver already named in the environment; dummy
            // is used only when none is set.
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        start = Platform::GetCursorDisplayCount();
    }
    void TearDown() override
    {
        // Leave the counter as found for the next test.
        while (Platform::GetCursorDisplayCount() < start)
            Platform::ShowCursor(true);
        while (Platform::GetCursorDisplayCount() > start)
            Platform::ShowCursor(false);
        Platform::SetCursor(Platform::LoadSystemCursor(Platform::SystemCursorKind::Arrow));
        if (GetParam())
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    int start = 0;
};

TEST_P(PlatformCursor, DisplayCounterDecidesVisibility)
{
    Platform::SetCursor(Platform::LoadSystemCursor(Platform::SystemCursorKind::Arrow));
    // The counter starts at 0, where the cursor shows. Each hide lowers it by one and each show
    // raises it, and the call returns the new count. Here that goes 0, -1, -2, -1, 0, and the
    // cursor is visible again only back at 0.
    ASSERT_EQ(start, 0);
    EXPECT_TRUE(Platform::IsCursorShown());
    EXPECT_EQ(Platform::ShowCursor(false), -1);
    EXPECT_FALSE(Platform::IsCursorShown());
    EXPECT_EQ(Platform::ShowCursor(false), -2);
    EXPECT_EQ(Platform::ShowCursor(true), -1);
    EXPECT_EQ(Platform::ShowCursor(true), 0);
    EXPECT_TRUE(Platform::IsCursorShown());
    Platform::SetCursor(nullptr);  // no cursor image: nothing shows
    EXPECT_FALSE(Platform::IsCursorShown());
}

TEST_P(PlatformCursor, CursorsAreMadeSetAndDestroyed)
{
    int live = Platform::LiveCursorCount();
    std::vector<std::uint8_t> andMask(32 * 4, 0xFF);
    std::vector<std::uint8_t> xorMask(32 * 4, 0x00);
    EXPECT_EQ(Platform::CreateMonochromeCursor(andMask.data(), xorMask.data(), 30, 32, 0, 0), nullptr);  // width
    // The hotspot 40, -3 lies outside the 32 by 32 image, yet a cursor is still made.
    Platform::CursorHandle mono = Platform::CreateMonochromeCursor(andMask.data(), xorMask.data(), 32, 32, 40, -3);
    ASSERT_NE(mono, nullptr);

    std::vector<std::uint32_t> pixels = {0x80FF0000u, 0x7F00FF00u, 0x000000FFu, 0xFFFFFFFFu};
    // Hotspot x 5 is past the 2 by 2 image, and the stored hotspot comes back as 1, 1.
    Platform::CursorHandle color = Platform::CreateColorCursor(pixels.data(), 2, 2, 5, 1);
    ASSERT_NE(color, nullptr);
    int w = 0, h = 0, hx = 0, hy = 0;
    std::vector<std::uint32_t> stored;
    ASSERT_TRUE(Platform::GetColorCursorInfo(color, w, h, hx, hy, stored));
    EXPECT_EQ(hx, 1);  // moved into the cursor
    EXPECT_EQ(hy, 1);
    // Alpha made binary.
    EXPECT_EQ(stored, (std::vector<std::uint32_t>{0xFFFF0000u, 0x0000FF00u, 0x000000FFu, 0xFFFFFFFFu}));
    // The two cursors made in this test raise the live count by exactly two.
    EXPECT_EQ(Platform::LiveCursorCount(), live + 2);

    Platform::SetCursor(color);
    EXPECT_EQ(Platform::SetCursor(mono), color);
    Platform::DestroyCursor(mono);  // the current one: no cursor is left set
    EXPECT_EQ(Platform::GetCurrentCursor(), nullptr);
    Platform::DestroyCursor(color);
    Platform::DestroyCursor(Platform::LoadSystemCursor(Platform::SystemCursorKind::Hand));  // ignored
    EXPECT_EQ(Platform::LiveCursorCount(), live);

    // A system cursor can be mapped back to the kind it was loaded as.
    Platform::SystemCursorKind kind;
    EXPECT_TRUE(Platform::GetSystemCursorKind(Platform::LoadSystemCursor(Platform::SystemCursorKind::IBeam), kind));
    EXPECT_EQ(kind, Platform::SystemCursorKind::IBeam);
}

INSTANTIATE_TEST_SUITE_P(Video, PlatformCursor, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithVideo" : "WithoutVideo");
                         });

}  // namespace
