// The main window on a real X display (run under Xvfb): the first start in full screen,
// a windowed start from the saved mode, and Alt+Enter switching between the two.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/ZoomManager.h"
#include "platform/Window.h"
#include "tests/app/AppTestSupport.h"
#include "tests/display/DisplayEvents.h"

namespace {

using AppTest::TestApp;
using DisplayTest::PushKey;
using DisplayTest::PushQuit;

void PushAltEnter()
{
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, true);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, false);
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, false);
}

// What one frame of the run saw of the window.
struct Seen {
    bool loopWindowed = false;
    bool sdlFullscreen = false;
    bool visible = false;
    int zoomWidth = 0;
    int zoomHeight = 0;
    // What the X server has: the area that is drawn and shown.
    int drawableWidth = 0;
    int drawableHeight = 0;
};

Seen Look()
{
    Seen seen;
    auto loop = std::dynamic_pointer_cast<Engine::WinMainLoop>(Engine::System::GetMainLoop());
    if (!loop)
        return seen;
    seen.loopWindowed = loop->IsWindowed();
    Uint32 flags = SDL_GetWindowFlags(loop->GetWindow());
    seen.sdlFullscreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    seen.visible = (flags & SDL_WINDOW_SHOWN) != 0;
    Platform::GetWindowDrawableSize(loop->GetWindow(), seen.drawableWidth, seen.drawableHeight);
    if (auto zoom = Engine::System::GetZoomManager()) {
        Engine::DRect viewport = zoom->GetViewport();
        seen.zoomWidth = static_cast<int>(viewport.width);
        seen.zoomHeight = static_cast<int>(viewport.height);
    }
    return seen;
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTest::UseTestEnvironment(false);
        product = std::string("Display") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        userFolder = Engine::WideToUtf8(Engine::GetRoamingAppDataFolder()) + "/Quorvane/" + product + "/";
        std::filesystem::remove_all(userFolder);
    }
    void TearDown() override { Engine::SetApplicationFactory(nullptr); }

    // One run of the program in this process; at each update the script gets the frame
    // number and decides what to inject. The run ends when the script pushes a quit.
    int Run(std::function<void(int)> script)
    {
        AppTest::DesktopSystem system;
        int frame = 0;
        Engine::SetApplicationFactory([&] {
            auto app = AppTest::MakeApp();
            app->SetProductName(product);
            app->mOnFrame = [&] { script(frame++); };
            return std::shared_ptr<Engine::AppBase>(app);
        });
        // A window that lost its focus pauses the game, and then no script runs: a
        // watchdog closes the program so that the test fails instead of hanging.
        SDL_TimerID watchdog = 0;
        if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
            watchdog = SDL_AddTimer(20000, &Watchdog, &timedOut);
        const char* argv[] = {"test_display", "-null_renderer", nullptr};
        int result = system.Run(2, const_cast<char**>(argv), 1);
        if (watchdog)
            SDL_RemoveTimer(watchdog);
        SDL_QuitSubSystem(SDL_INIT_TIMER);
        EXPECT_FALSE(timedOut) << "the run stopped updating and was closed by the watchdog";
        return result;
    }

    static Uint32 Watchdog(Uint32, void* flag)
    {
        *static_cast<std::atomic<bool>*>(flag) = true;
        PushQuit();
        return 0;
    }

    std::atomic<bool> timedOut{false};

    std::string product;
    std::string userFolder;
};

TEST_F(MainWindowTest, FirstStartIsFullScreenAndAltEnterSwitchesBackAndForth)
{
    std::vector<Seen> seen;
    int switchedAt = -1;
    int result = Run([&](int frame) {
        seen.push_back(Look());
        if (frame == 2)
            PushAltEnter();
        if (frame > 2 && switchedAt < 0 && seen.back().loopWindowed)
            switchedAt = frame;
        if (switchedAt >= 0 && frame == switchedAt + 2)
            PushAltEnter();
        if (frame == 200 || (switchedAt >= 0 && frame == switchedAt + 6))
            PushQuit();
    });
    EXPECT_EQ(result, 0);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_FALSE(seen[0].loopWindowed);
    EXPECT_TRUE(seen[0].sdlFullscreen);
    EXPECT_TRUE(seen[0].visible);
    int width = 0, height = 0, bits = 0;
    ASSERT_TRUE(Platform::InitVideo());
    Platform::GetDesktopMode(width, height, bits);
    Platform::QuitVideo();
    EXPECT_EQ(seen[0].zoomWidth, width);
    EXPECT_EQ(seen[0].zoomHeight, height);
    // Without a window manager too, full screen covers the screen.
    EXPECT_EQ(seen[0].drawableWidth, width);
    EXPECT_EQ(seen[0].drawableHeight, height);

    ASSERT_GE(switchedAt, 0) << "Alt+Enter did not leave full screen";
    const Seen& windowed = seen[static_cast<std::size_t>(switchedAt)];
    EXPECT_FALSE(windowed.sdlFullscreen);
    EXPECT_EQ(windowed.zoomWidth, 1024);
    EXPECT_EQ(windowed.zoomHeight, 768);
    EXPECT_EQ(windowed.drawableWidth, 1024);
    EXPECT_EQ(windowed.drawableHeight, 768);
    EXPECT_FALSE(seen.back().loopWindowed) << "the second Alt+Enter returns to full screen";
    EXPECT_TRUE(seen.back().sdlFullscreen);
    EXPECT_EQ(seen.back().drawableWidth, width);
    EXPECT_EQ(seen.back().drawableHeight, height);
}

TEST_F(MainWindowTest, SavedWindowedModeStartsWindowedAtTheGameSize)
{
    // A first run that leaves full screen and quits windowed saves the mode.
    bool left = false;
    Run([&](int frame) {
        if (frame == 1)
            PushAltEnter();
        if (!left && Look().loopWindowed) {
            left = true;
            PushQuit();
        }
        if (frame == 200)
            PushQuit();
    });
    ASSERT_TRUE(left);

    std::vector<Seen> seen;
    EXPECT_EQ(Run([&](int frame) {
                  seen.push_back(Look());
                  if (frame == 1)
                      PushQuit();
              }),
              0);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen[0].loopWindowed);
    EXPECT_FALSE(seen[0].sdlFullscreen);
    EXPECT_TRUE(seen[0].visible);
    EXPECT_EQ(seen[0].zoomWidth, 1024);
    EXPECT_EQ(seen[0].zoomHeight, 768);
    EXPECT_EQ(seen[0].drawableWidth, 1024);
    EXPECT_EQ(seen[0].drawableHeight, 768);
    auto loop = Engine::System::GetMainLoop();
    EXPECT_FALSE(loop);  // released at the end of the run
}

}  // namespace
