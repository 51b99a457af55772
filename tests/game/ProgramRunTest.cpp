// The game's own application run in this process on the sample archives (this test's
// folder holds them, as the program's folder does), headless: the intro opens as a
// dialog, the loading screen over it closes when the game's groups have loaded, the
// intro's slides are skipped (the last one runs its time) and it leads to the main
// menu, a close request then opens the exit
// dialog, Escape closes it, and its "YesButton" ends the run with code 0; the menu
// events reach the log. Copies of the run started together each run and pass.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
#include "platform/SingleInstance.h"
#include "tests/app/AppTestSupport.h"
#include "tests/game/ScriptedGame.h"
#include "tests/game/TopMenu.h"
#include "tests/support/ChildProcess.h"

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
        app->mScript = [&, raw = app.get()](int) {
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
    // The run waits for the background loader, which runs on wall-clock time: a run
    // that goes astray is ended by a watchdog (a termination request), not by a count
    // of frames.
    std::atomic<bool> timedOut{false};
    SDL_TimerID watchdog = 0;
    if (SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
        watchdog = SDL_AddTimer(2 * 60 * 1000, &Watchdog, &timedOut);
    const char* argv[] = {"test_game", "-null_renderer", nullptr};
    const int result = system.Run(2, const_cast<char**>(argv), 1);
    if (watchdog)
        SDL_RemoveTimer(watchdog);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    Engine::SetApplicationFactory(nullptr);

    EXPECT_FALSE(timedOut) << "the run did not end within two minutes";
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

namespace {

// The game's run while another copy holds the per-user folder's single-instance lock:
// it takes the second-copy path, which ends the process with code 0.
void RunWhileAnotherCopyRuns()
{
    AppTest::UseTestEnvironment(true);
    SelectAppInfo("Mireveil");
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/Quorvane/Mireveil";
    std::filesystem::create_directories(folder);
    const auto other = Platform::InstanceLock::Acquire(folder, "MireveilNotify");
    if (!other || !other->IsHeld())
        return;
    AppTest::DesktopSystem system;
    Engine::SetApplicationFactory([] {
        auto app = std::make_shared<ScriptedApplication>();
        return app->Init(app) ? std::shared_ptr<Engine::AppBase>(app) : nullptr;
    });
    const char* argv[] = {"test_game", "-null_renderer", nullptr};
    system.Run(2, const_cast<char**>(argv), 1);
}

// Every test process's safety net: a program run in a test that takes the second-copy
// path fails the test with a message that names it, where the second copy's exit
// with code 0 would have passed it.
TEST(ProgramRunCopies, ASecondCopyInsideATestFailsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunWhileAnotherCopyRuns(), testing::ExitedWithCode(1), "a second copy of the program");
}

// ctest starts every test of an executable with the same environment, so copies of
// this executable run side by side with one XDG_DATA_HOME. Each copy runs the
// program in a per-user folder of its own, and none passes without running: six
// copies of the program runs started together give six passes.
TEST(ProgramRunCopies, SixCopiesStartedTogetherEachRunAndPass)
{
    namespace fs = std::filesystem;
    const char* home = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(home != nullptr);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::vector<std::string> env = TestProcess::EnvironmentWith({}, {"GTEST_OUTPUT"});
    constexpr int kCopies = 6;
    std::vector<std::unique_ptr<TestProcess::ChildProcess>> copies;
    for (int i = 0; i < kCopies; ++i)
        copies.push_back(std::make_unique<TestProcess::ChildProcess>(
            self, std::vector<std::string>{"--gtest_filter=ProgramRun.*"}, env,
            fs::path(home) / ("copy-" + std::to_string(i) + ".out"), fs::path(home) / ("copy-" + std::to_string(i) + ".err")));
    for (int i = 0; i < kCopies; ++i) {
        ASSERT_TRUE(copies[i]->Started());
        const int code = copies[i]->Wait(std::chrono::minutes(3));
        const std::string out = ReadText((fs::path(home) / ("copy-" + std::to_string(i) + ".out")).string());
        const std::string errors = ReadText((fs::path(home) / ("copy-" + std::to_string(i) + ".err")).string());
        const auto count = [&](const std::string& text) {
            std::size_t n = 0;
            for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
                ++n;
            return n;
        };
        // Every test it started ended and passed.
        EXPECT_EQ(code, 0) << "copy " << i << "\n" << out << errors;
        EXPECT_GE(count("[ RUN      ] ProgramRun."), 1u) << "copy " << i << "\n" << out << errors;
        EXPECT_EQ(count("[       OK ] ProgramRun."), count("[ RUN      ] ProgramRun.")) << "copy " << i << "\n" << out << errors;
        EXPECT_EQ(count("FAILED"), 0u) << "copy " << i << "\n" << out << errors;
    }
}

}  // namespace
