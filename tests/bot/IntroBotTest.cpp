// The running game with no input at all: the intro opens first, waits under the
// loading screen, plays the sample's three slides for their full time and then opens
// the main menu (which, on this first start, asks for a profile name) without a second
// loading screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TApplication.h"
#include "tests/bot/Bot.h"

namespace {

TEST(IntroBot, WithoutInputTheSlidesRunTheirTimeThenTheMainMenuOpens)
{
    int loadedAt = -1;
    int mainAt = -1;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        bot.WaitUntilLoaded();
        bot.WaitForTop("ID_INTRO");
        loadedAt = bot.Frames();
        bot.Until("the main menu", [&] {
            const std::vector<std::string> lines = bot.MenuLines();
            return std::find(lines.begin(), lines.end(), "id=ID_MAIN;action=enter") != lines.end();
        });
        mainAt = bot.Frames();
        // Long enough for the main menu to ask for a loading screen of its own.
        bot.Step(30);
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;

    // The slides last 2.5, 2.5 and 2 s at 60 frames a second; each change of slide and
    // the switch may take a frame more.
    EXPECT_GE(mainAt - loadedAt, 7 * 60);
    EXPECT_LE(mainAt - loadedAt, 7 * 60 + 5);

    const std::vector<std::string> lines = run.MenuLines();
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto introEnter = at("id=ID_INTRO;action=enter;kind=dialog");
    const auto introLeave = at("id=ID_INTRO;action=leave;kind=dialog");
    const auto mainEnter = at("id=ID_MAIN;action=enter");
    ASSERT_LT(mainEnter, static_cast<std::ptrdiff_t>(lines.size())) << run.log;
    EXPECT_EQ(introEnter, 0) << run.log;
    EXPECT_LT(introEnter, introLeave);
    EXPECT_LT(introLeave, mainEnter);
    // The loading screen closed itself; the intro's switch closed nothing but the intro.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "id=ID_LOADING;action=leave;kind=dialog"),
              std::count(lines.begin(), lines.end(), "id=ID_LOADING;action=enter;kind=dialog"));
    EXPECT_LT(at("id=ID_LOADING;action=leave;kind=dialog"), introLeave);
    // The first loading screen loads what the main menu shows: it does not come again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "id=ID_LOADING;action=enter;kind=dialog"), 1) << run.log;
}

}  // namespace
