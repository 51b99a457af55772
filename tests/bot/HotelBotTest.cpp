// The hotel game screen in the running game: opened from the main menu through its
// registry row, on the packed sample level, past the stage's cut-scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Game/THotelGame.h"
#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TMenuManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

bool HasLine(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(HotelBotTest, TheHotelRowOpensTheHotelScreenOnTheSampleLevel)
{
    std::string trail;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        bot.App().SetCurrentLevel(0);
        bot.App().SetCurrentStage(0);
        bot.App().GetMenuManager()->SwitchToById("ID_HOTEL_GAME");
        // The stage's cut-scene may come first; the hotel screen follows it.
        bot.Until("the cut-scene or the briefing",
                  [&] { return bot.Top() == "ID_CUTSCENE" || bot.Top() == "ID_BREIFING"; });
        if (bot.Top() == "ID_CUTSCENE") {
            bot.WaitUntilLoaded();
            bot.Press("SkipButton");
        }
        bot.WaitForTop("ID_BREIFING");
        const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
        const auto screen = game ? std::dynamic_pointer_cast<THotelGame>(game->GetGameScreen()) : nullptr;
        ASSERT_TRUE(screen);
        EXPECT_TRUE(HasLine(bot.MenuLines(), "id=ID_HOTEL_GAME;action=enter"));
        EXPECT_EQ(screen->GetLevelName(), "Level_00");
        // Stage 0's mask, then the packed level file.
        EXPECT_EQ(screen->GetScene()->GetDrawMask(), 1);
        EXPECT_TRUE(screen->GetScene()->GetRoot()->FindChildByPath("LuggageStore"));
        ASSERT_TRUE(screen->GetHotel()) << bot.Log();
        trail = bot.Log();
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\n" << run.screens;
    EXPECT_EQ(trail.find("can't be played"), std::string::npos);
}

}  // namespace
