// The program on each renderer (run under Xvfb): OpenGL with "-gl", its default,
// Direct3D 9 on the OpenGL device, and Direct3D 8 with "-dx8". A screen draws through
// the application's back render target, and Ctrl+Shift+S writes an upright
// Screenshot.bmp of it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Renderer/Renderer/Color.h"
#include "Renderer/Renderer/DirectX/D3D9Renderer.h"
#include "Renderer/Renderer/DirectX8/D3D8Renderer.h"
#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/RendererTypes.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/widgets/Widget.h"
#include "tests/app/AppTestSupport.h"
#include "tests/display/DisplayEvents.h"

namespace {

using DisplayTest::PushKey;
using DisplayTest::PushQuit;

// Red across the top 100 rows, blue across the bottom 100.
class BandsScreen : public Engine::Widget {
public:
    // Fills the 1024x768 screen's top rows 0 to 99 with red and rows 668 to 767 with blue; rows
    // 100 to 667 are left undrawn, which the test later expects to read as black.
    void Draw(Engine::Graphics* g) override
    {
        g->SetColor(Engine::Color(255, 0, 0));
        g->FillRect(0, 0, 1024, 100);
        g->SetColor(Engine::Color(0, 0, 255));
        g->FillRect(0, 668, 1024, 100);
    }
};

// SDL timer callback: it pushes a quit so that a run that never reaches frame 10 still ends, and
// returning 0 stops the timer after this one firing.
Uint32 Watchdog(Uint32, void*)
{
    PushQuit();
    return 0;
}

// The name becomes the test's suffix, the product names its own per-user folder, and renderer is
// the exact string RendererKind must return.
struct Case {
    const char* name;
    const char* product;
    const char* renderSwitch;  // null: none
    const char* renderer;
};

class ScreenshotTest : public ::testing::TestWithParam<Case> {};

// The Direct3D 9 cast is tried before Direct3D 8, then OpenGL by reported type; a non-null
// renderer matching none gives "other", and a null one gives "none".
std::string RendererKind(const std::shared_ptr<Engine::Renderer>& renderer)
{
    if (std::dynamic_pointer_cast<Engine::D3D9Renderer>(renderer))
        return "Direct3D 9";
    if (std::dynamic_pointer_cast<Engine::D3D8Renderer>(renderer))
        return "Direct3D 8";
    if (renderer && renderer->GetRendererType() == Engine::ERendererType::OpenGL)
        return "OpenGL";
    return renderer ? "other" : "none";
}

TEST_P(ScreenshotTest, CtrlShiftSWritesAnUprightScreenshot)
{
    AppTest::UseTestEnvironment(false);
    const std::string product = GetParam().product;
    const std::string folder = Engine::WideToUtf8(Engine::GetRoamingAppDataFolder()) + "/Quorvane/" + product + "/";
    // Emptied first so that a Screenshot.bmp left by an earlier run cannot satisfy the checks
    // below.
    std::filesystem::remove_all(folder);

    int frames = 0;
    std::string drewWith;
    {
        AppTest::DesktopSystem system;
        Engine::SetApplicationFactory([&] {
            auto app = AppTest::MakeApp();
            app->SetProductName(product);
            // Takes a raw pointer rather than the shared_ptr, since the app itself stores this
            // callback.
            app->mOnStartupDone = [raw = app.get()] { raw->PushScreen(std::make_shared<BandsScreen>(), false); };
            app->mOnFrame = [&] {
                drewWith = RendererKind(Engine::System::GetRenderer());
                const Uint16 mods = KMOD_LCTRL | KMOD_LSHIFT;
                // On frame 3 the chord is pushed as a keyboard would send it: Ctrl down, Shift
                // down with both modifiers held, S down and up, then Shift and Ctrl released with
                // the modifier mask shrinking.
                if (frames == 3) {
                    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, true);
                    PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, mods, true);
                    PushKey(SDLK_s, SDL_SCANCODE_S, mods, true);
                    PushKey(SDLK_s, SDL_SCANCODE_S, mods, false);
                    PushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LCTRL, false);
                    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, false);
                }
                // Quitting at frame 10 leaves several frames for the chord to be handled; frames
                // ends at 11, which satisfies the check of at least 10.
                if (frames == 10)
                    PushQuit();
                ++frames;
            };
            return std::shared_ptr<Engine::AppBase>(app);
        });
        SDL_InitSubSystem(SDL_INIT_TIMER);
        // A 20000 ms limit, removed again once Run returns normally.
        SDL_TimerID watchdog = SDL_AddTimer(20000, &Watchdog, nullptr);
        std::vector<const char*> argv = {"test_display"};
        if (GetParam().renderSwitch)
            argv.push_back(GetParam().renderSwitch);
        // The vector stays null-terminated, but argc leaves that entry out: {"test_display",
        // "-gl", nullptr} gives argc 2.
        argv.push_back(nullptr);
        EXPECT_EQ(system.Run(int(argv.size()) - 1, const_cast<char**>(argv.data()), 1), 0);
        SDL_RemoveTimer(watchdog);
        SDL_QuitSubSystem(SDL_INIT_TIMER);
        Engine::SetApplicationFactory(nullptr);
    }
    ASSERT_EQ(drewWith, GetParam().renderer) << "the renderer asked for did not start";
    ASSERT_GE(frames, 10);

    std::ifstream in(folder + "Screenshot.bmp", std::ios::binary);
    ASSERT_TRUE(in) << "no Screenshot.bmp";
    const std::vector<unsigned char> bmp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 54 bytes are the BMP file header (14) plus the info header (40).
    ASSERT_GE(bmp.size(), 54u);
    // Reads a little-endian 32-bit value; offsets 18 and 22 hold the info header's width and
    // height.
    auto le32 = [&](size_t at) { return int(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24); };
    const int width = le32(18), height = le32(22);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    // 24-bit rows with no padding, since 1024 * 3 = 3072 is already a multiple of 4.
    ASSERT_EQ(bmp.size(), 54u + size_t(width) * 3 * height);
    // Rows go bottom-up in the file: an upright picture has the red band in its last rows.
    auto pixel = [&](int x, int yFromTop) {
        // For x 500 and yFromTop 10, the file row is 757, so the offset is 54 + 757 * 3072 + 1500.
        const size_t at = 54 + size_t(height - 1 - yFromTop) * width * 3 + size_t(x) * 3;
        // Pixels are stored blue, green, red, so the bytes are reassembled as 0xRRGGBB.
        return uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 1]) << 8 | bmp[at];
    };
    EXPECT_EQ(pixel(500, 10), 0xFF0000u);
    EXPECT_EQ(pixel(500, 758), 0x0000FFu);
    EXPECT_EQ(pixel(500, 384), 0x000000u);
}

// Each case's name becomes the test name's suffix, for example
// Renderers/ScreenshotTest.CtrlShiftSWritesAnUprightScreenshot/Dx8.
INSTANTIATE_TEST_SUITE_P(Renderers, ScreenshotTest,
                         ::testing::Values(Case{"Gl", "DisplayGlScreenshot", "-gl", "OpenGL"},
                                           Case{"Default", "DisplayD3DScreenshotDefault", nullptr, "Direct3D 9"},
                                           Case{"Dx8", "DisplayD3DScreenshotDx8", "-dx8", "Direct3D 8"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
