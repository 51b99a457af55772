#pragma once
// A running game on a real X display, driven by SDL events pushed from a script that
// runs after each of the application's updates.

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/Widget.h"
#include "menus/MenuScreens.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/ScriptedGame.h"
#include "tests/game/TopMenu.h"
#include "tests/platform/SdlEvents.h"


// Runs the game on the sample data, with the script called after each update with
// the application and the top screen's id.
struct GameRun {
    int result = -1;
    bool timedOut = false;
    std::string screens;  // the top screens in turn, for failure messages
    std::string log;      // log.txt of the run
};

// With a product name, the run keeps its per-user data under that name, in a folder
// emptied first.
inline GameRun RunGame(std::function<void(TApplication&, const std::string&)> script,
                       const std::string& product = std::string())
{
    AppTest::UseTestEnvironment(false);
    Engine::RestartLogFiles();
    GameRun run;
    if (!product.empty())
        std::filesystem::remove_all(Engine::WideToUtf8(Engine::GetRoamingAppDataFolder()) + "/Quorvane/" + product);
    if (SelectAppInfo("Mireveil") == nullptr)
        return run;
    ResetMenuRegistry();
    RegisterMenuScreens();

    std::string last;
    AppTest::DesktopSystem system;
    Engine::SetApplicationFactory([&] {
        auto app = std::make_shared<ScriptedApplication>();
        if (!app->Init(app))
            return std::shared_ptr<Engine::AppBase>();
        if (!product.empty())
            app->SetProductName(product);
        app->mScript = [&, raw = app.get()](int) {
            const std::string top = TopMenuId(*raw);
            if (top != last)
                run.screens += top + " ";
            last = top;
            script(*raw, top);
        };
        return std::shared_ptr<Engine::AppBase>(app);
    });

    std::atomic<bool> timedOut{false};
    SDL_TimerID watchdog = 0;
    if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
        watchdog = SDL_AddTimer(30000, &Watchdog, &timedOut);
    const char* argv[] = {"test_first_screen", "-gl", nullptr};
    run.result = system.Run(2, const_cast<char**>(argv), 1);
    if (watchdog)
        SDL_RemoveTimer(watchdog);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    Engine::SetApplicationFactory(nullptr);
    run.timedOut = timedOut;
    // The run's own per-user folder; its log started afresh with the run.
    run.log = ReadText(Engine::GetAppDataFolderUtf8() + "log.txt");
    return run;
}
