// The program on an X server of its own that then goes away (the server is killed, as
// when the session ends under it): with each window renderer the program ends within
// seconds, with a failure code and a log line, instead of waiting for replies that
// never come.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Window.h"
#include "tests/app/ProgramFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Wait.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using ProgramRun::ReadFile;

class DisplayLossTest : public testing::TestWithParam<const char*>, protected ProgramRun::ProgramFolder {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeProgramFolder(fs::path(std::getenv("XDG_DATA_HOME")) / "display-loss"))
            << "the program is built with the tests";
        WriteGameIni("Mireveil\n");
    }
};

TEST_P(DisplayLossTest, TheProgramEndsWithinSecondsWhenItsXServerIsKilled)
{
    // The server picks a free display and writes its number on its standard output.
    TestProcess::ChildProcess server("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1920x1080x24"},
                                     TestProcess::EnvironmentWith({}), root / "display.txt", root / "server.txt");
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(TestWait::Until([&] { return ReadFile(root / "display.txt").find('\n') != std::string::npos; },
                                TestWait::kLimit, 10ms))
        << ReadFile(root / "server.txt");
    const std::string number = ReadFile(root / "display.txt");
    const std::string display = ":" + number.substr(0, number.find('\n'));

    TestProcess::ChildProcess game(
        executable, {GetParam()},
        TestProcess::EnvironmentWith({"DISPLAY=" + display, "XDG_DATA_HOME=" + home.string(),
                                      "SDL_AUDIODRIVER=dummy", "MIREVEIL_NO_DIALOGS=1"},
                                     {"DISPLAY", "XAUTHORITY", "XDG_DATA_HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                                      "MIREVEIL_NO_DIALOGS", "MIREVEIL_NO_FRAME_PACING"}),
        {}, root / "errors.txt");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(WaitUntilRunning(game)) << ReadFile(root / "errors.txt") << ReadFile(userDir / "log.txt");

    server.Signal(SIGKILL);
    ASSERT_EQ(server.Wait(), -1000 - SIGKILL);
    const int code = game.Wait(5s);
    EXPECT_NE(code, -1) << "the program still runs 5 s after its X server went away";
    EXPECT_EQ(code, Platform::kDisplayLostExitCode) << ReadFile(root / "errors.txt");
    EXPECT_NE(ReadFile(userDir / "log.txt").find(":E: The connection to the display was lost"), std::string::npos)
        << ReadFile(userDir / "log.txt");
}

INSTANTIATE_TEST_SUITE_P(Renderers, DisplayLossTest, testing::Values("-gl", "-dx9", "-dx8"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param + 1); });

}  // namespace
