// The scripted player starting the first stage the way a player does: main menu, map,
// level 0's first stage; the stage's cut-scene comes before the hotel screen, and Skip
// leaves it for the hotel screen with its briefing on top. The map starts a stage both
// from "PlayButton" and from a click on the stage itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TApplication.h"
#include "engine/widgets/Button.h"
#include "menus/TMenuCutscene.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

std::ptrdiff_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : found - lines.begin();
}

class StageStartBot : public testing::TestWithParam<const char*> {};

TEST_P(StageStartBot, TheFirstStageRunsItsCutsceneThenTheHotel)
{
    const std::string start = GetParam();
    bool firstStageChosen = false;
    int level = -1;
    int stage = -1;
    int slide = -1;
    std::string cutsceneStack;
    std::string hotelStack;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        bot.Press("NewGameButton");
        bot.WaitForTop("ID_SELECT_LEVEL");
        bot.Step();
        // A new profile's map stands on level 0, stage 0.
        const auto level0 = bot.FindButton("Level00Button");
        const auto stage0 = bot.FindButton("Stage00Button");
        firstStageChosen = level0 && level0->IsChecked() && stage0 && stage0->IsChecked();
        bot.Press(start);
        level = bot.App().GetCurrentLevel();
        stage = bot.App().GetCurrentStage();

        bot.WaitForTop("ID_CUTSCENE");
        bot.WaitUntilLoaded();
        bot.WaitForTop("ID_CUTSCENE");
        cutsceneStack = bot.Stack();
        if (auto cutscene = bot.TopMenuAs<TMenuCutscene>())
            slide = cutscene->GetSlideIndex();
        bot.Press("SkipButton");

        bot.WaitForTop("ID_BREIFING");
        hotelStack = bot.Stack();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens << "\n" << run.log;
    EXPECT_TRUE(firstStageChosen);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(stage, 0);
    // Skip was pressed on the first of the cut-scene's slides, not at its natural end.
    EXPECT_EQ(slide, 0);
    EXPECT_EQ(cutsceneStack.substr(cutsceneStack.rfind(' ') + 1), "ID_CUTSCENE") << cutsceneStack;
    EXPECT_NE(hotelStack.find("ID_HOTEL_GAME"), std::string::npos) << hotelStack;
    EXPECT_EQ(hotelStack.find("ID_CUTSCENE"), std::string::npos) << hotelStack;

    const std::vector<std::string> lines = run.MenuLines();
    const std::ptrdiff_t cutscene = IndexOf(lines, "id=ID_CUTSCENE;action=enter");
    const std::ptrdiff_t hotel = IndexOf(lines, "id=ID_HOTEL_GAME;action=enter");
    ASSERT_NE(cutscene, -1) << run.log;
    ASSERT_NE(hotel, -1) << run.log;
    EXPECT_LT(cutscene, hotel) << run.log;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "id=ID_CUTSCENE;action=enter"), 1) << run.log;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "id=ID_HOTEL_GAME;action=enter"), 1) << run.log;
}

INSTANTIATE_TEST_SUITE_P(FromTheMap, StageStartBot, testing::Values("PlayButton", "Stage00Button"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
