// The game's first screens in a running game on a real X display (run under Xvfb),
// drawn through OpenGL (the buttons take their size from their pictures), on the
// sample archives that the build copies beside this test: the intro opens first;
// the window's close box, pushed as an SDL event, opens the exit dialog; the Escape
// key closes it and the game goes on; the close box again and a click on the
// dialog's "YesButton" end the run with code 0.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "menus/MenuScreens.h"
#include "menus/TMenuExitDialog.h"
#include "tests/app/AppTestSupport.h"
#include "tests/firstscreen/GameRun.h"
#include "tests/game/TopMenu.h"
#include "tests/platform/SdlEvents.h"

namespace {

TEST(FirstScreen, CloseBoxAsksEscapeGoesOnAndYesEndsTheRun)
{
    AppTest::UseTestEnvironment(false);
    const std::string product = "DisplayFirstScreen";
    std::filesystem::remove_all(Engine::WideToUtf8(Engine::GetRoamingAppDataFolder()) + "/Quorvane/" + product);
    ASSERT_NE(SelectAppInfo("Mireveil"), nullptr);
    ResetMenuRegistry();
    RegisterMenuScreens();

    std::vector<std::string> tops;
    int step = 0;
    int yesAt = -1;
    int lastFrame = -1;
    AppTest::DesktopSystem system;
    Engine::SetApplicationFactory([&] {
        auto app = std::make_shared<ScriptedApplication>();
        if (!app->Init(app))
            return std::shared_ptr<Engine::AppBase>();
        app->SetProductName(product);
        app->mScript = [&, raw = app.get()](int frame) {
            lastFrame = frame;
            const std::string top = TopMenuId(*raw);
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
            // Events pushed now arrive with the next pass of the loop.
            if (step == 0 && top == "ID_INTRO" && !raw->IsLoading()) {
                Push(SdlEvents::Window(WindowId(), SDL_WINDOWEVENT_CLOSE));
                step = 1;
            } else if (step == 1 && top == "ID_EXIT_DIALOG") {
                Push(SdlEvents::Key(WindowId(), SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
                Push(SdlEvents::Key(WindowId(), SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
                step = 2;
            } else if (step == 2 && top == "ID_INTRO") {
                Push(SdlEvents::Window(WindowId(), SDL_WINDOWEVENT_CLOSE));
                step = 3;
            } else if (step == 3 && top == "ID_EXIT_DIALOG") {
                auto dialog = raw->GetMenuManager()->GetTopMenuAs<TMenuExitDialog>();
                auto yes = dialog ? dialog->FindButton("YesButton") : nullptr;
                // Once the button has its picture's size.
                if (yes && yes->GetWidget() && yes->GetWidget()->GetWidth() > 1) {
                    ClickOn(*yes->GetWidget());
                    yesAt = frame;
                    step = 4;
                }
            }
        };
        return std::shared_ptr<Engine::AppBase>(app);
    });

    std::atomic<bool> timedOut{false};
    SDL_TimerID watchdog = 0;
    if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
        watchdog = SDL_AddTimer(30000, &Watchdog, &timedOut);
    const char* argv[] = {"test_first_screen", "-gl", nullptr};
    int result = system.Run(2, const_cast<char**>(argv), 1);
    if (watchdog)
        SDL_RemoveTimer(watchdog);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    Engine::SetApplicationFactory(nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(timedOut) << "the run was ended by the watchdog, not by the exit dialog";
    // The loading screen may be gone by the first update.
    if (!tops.empty() && tops.front() == "ID_LOADING")
        tops.erase(tops.begin());
    const std::vector<std::string> expected = {"ID_INTRO", "ID_EXIT_DIALOG", "ID_INTRO", "ID_EXIT_DIALOG"};
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(step, 4);
    EXPECT_LE(lastFrame, yesAt + 4);  // the click arrives with the next pass, the quit an update later
}

}  // namespace
