// The game's own application run in this process on the sample archives (this test's
// folder holds them, as the program's folder does), headless: the intro opens as a
// dialog, the loading screen over it closes when the game's groups have loaded, the
// intro's slides are skipped (the last one runs its time) and it leads to the main
// menu, a close request then opens the exit
// dialog, Escape closes it, and its "YesButton" ends the run with code 0; the menu
// events reach the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/TAppInfo.h"
#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "menus/MenuScreens.h"
#include "menus/TMenuCreateProfileDialog.h"
#include "menus/TMenuExitDialog.h"
#include "menus/TMenuIntro.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/ScriptedGame.h"
#include "tests/game/TopMenu.h"

namespace {

TEST(ProgramRun, IntroFirstSkipLeadsToTheMainMenuThenCloseAsksAndYesEndsTheRun)
{
    AppTest::UseTestEnvironment(true);
    ASSERT_TRUE(SelectAppInfo("Mireveil"));
    ResetMenuRegistry();
    RegisterMenuScreens();
    std::vector<std::string> tops;
    AppTest::DesktopSystem system;
    Engine::SetApplicationFactory([&] {
        auto app = std::make_shared<ScriptedApplication>();
        if (!app->Init(app))
            return std::shared_ptr<Engine::AppBase>();
        // The intro's last slide can't be skipped: its two seconds pass in 120 frames
        // however fast the loop runs.
        app->mFixedFrameTime = 1.0f / 60.0f;
        app->mScript = [&, raw = app.get()](int frame) {
            // A run that goes astray stops acting and is ended by the test's time limit.
            if (frame >= 3000)
                return;
            const std::string top = TopMenuId(*raw);
            if (tops.empty() || tops.back() != top)
                tops.push_back(top);
            // Once loading is over: skip, close, Escape, close again, yes.
            if (top == "ID_INTRO" && !raw->IsLoading()) {
                auto intro = raw->GetMenuManager()->GetTopMenuAs<TMenuIntro>();
                ASSERT_TRUE(intro);
                intro->NextSlide();
            } else if (top == "ID_MAIN") {
                raw->OnCloseRequest();
            } else if (top == "ID_CREATE_PROFILE") {
                // A first start: the profile and its difficulty, made directly (their own
                // tests drive the dialogs).
                if (auto create = raw->GetMenuManager()->GetTopMenuAs<TMenuCreateProfileDialog>())
                    create->CreateProfile(L"Runner");
            } else if (top == "ID_CHOOSE_DIFFICULTY_DIALOG") {
                if (auto profile = raw->GetProfileManager()->GetCurrentProfile())
                    if (auto game = profile->GetGameProfile())
                        game->SetDifficultySelected(true);
                raw->GetMenuManager()->ShowDialog(EMenuId::ID_BACK);
            } else if (top == "ID_EXIT_DIALOG") {
                auto dialog = raw->GetMenuManager()->GetTopMenuAs<TMenuExitDialog>();
                ASSERT_TRUE(dialog);
                if (std::count(tops.begin(), tops.end(), "ID_EXIT_DIALOG") < 2)
                    dialog->OnKey(27);
                else
                    dialog->OnButtonNamed("YesButton");
            }
        };
        return std::shared_ptr<Engine::AppBase>(app);
    });
    const char* argv[] = {"test_game", "-null_renderer", nullptr};
    const int result = system.Run(2, const_cast<char**>(argv), 1);
    Engine::SetApplicationFactory(nullptr);

    EXPECT_EQ(result, 0);
    // The loading screen comes and goes while screens' groups load (the first one may be
    // gone by the first update), the first start's dialogs pass; consecutive repeats
    // they leave behind count once.
    for (const char* passing : {"ID_LOADING", "ID_CREATE_PROFILE", "ID_CHOOSE_DIFFICULTY_DIALOG"})
        tops.erase(std::remove(tops.begin(), tops.end(), passing), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    const std::vector<std::string> expected = {"ID_INTRO", "ID_MAIN", "ID_EXIT_DIALOG", "ID_MAIN",
                                                "ID_EXIT_DIALOG"};
    EXPECT_EQ(tops, expected);
    std::ifstream in(Engine::WideToUtf8(Engine::GetAppDataFolder()) + "log.txt");
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find(":D: MENU id=ID_INTRO;action=enter;kind=dialog\n"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find(":D: MENU id=ID_INTRO;action=leave;kind=dialog\n"), std::string::npos);
    EXPECT_NE(log.str().find(":D: MENU id=ID_MAIN;action=enter\n"), std::string::npos);
    EXPECT_NE(log.str().find(":D: MENU id=ID_EXIT_DIALOG;action=leave;kind=dialog\n"), std::string::npos);
}

}  // namespace
