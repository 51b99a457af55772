// The hotel game screen in the running game: opened from the main menu through its
// registry row, on the packed sample level.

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
    const Bot::Result run = Bot::Run([](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        bot.App().SetCurrentLevel(0);
        bot.App().SetCurrentStage(0);
        bot.App().GetMenuManager()->SwitchToById("ID_HOTEL_GAME");
        // The stage's cut-scene may come first, and the briefing opens over the screen
        // at once: the screen is found through the running game.
        std::shared_ptr<THotelGame> screen;
        bot.Until("the hotel screen", [&] {
            const std::shared_ptr<IGame> game = bot.App().GetCurrentGame();
            screen = game ? std::dynamic_pointer_cast<THotelGame>(game->GetGameScreen()) : nullptr;
            if (!screen)
                screen = bot.TopMenuAs<THotelGame>();
            return screen != nullptr;
        });
        bot.Step(2);
        EXPECT_TRUE(HasLine(bot.MenuLines(), "id=ID_HOTEL_GAME;action=enter"));
        EXPECT_EQ(screen->GetLevelName(), "Level_00");
        // Stage 0's mask, then the packed level file.
        EXPECT_EQ(screen->GetScene()->GetDrawMask(), 1);
        EXPECT_TRUE(screen->GetScene()->GetRoot()->FindChildByPath("LuggageStore"));
        if (screen->GetHotel()) {
            // A stage the sample level can play starts with its briefing.
            bot.WaitForTop("ID_BREIFING");
        } else {
            // A stage the sample level can't play yet says why, naming the file.
            EXPECT_NE(bot.Log().find("properties\\level\\Level_00.xml can't be played"), std::string::npos);
            bot.Escape();
            bot.WaitForTop("ID_IN_GAME");
        }
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\n" << run.screens;
}

}  // namespace
