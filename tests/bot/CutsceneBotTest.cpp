// The scripted player on the sample cut-scenes, opened from the main menu as the game
// will open them (no screen leads there yet): the intro's slides stepped by pointer
// presses and space, Skip leaving for the next screen; the ending's Play opening the
// credits over it, which their Back button closes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "menus/TMenuCutscene.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

// Opens the cut-scene file in the mode, with the main menu to follow it.
void OpenCutscene(Bot::Player& bot, const std::string& file, int mode)
{
    TApplication& app = bot.App();
    app.SetNextMenu(EMenuId::ID_MAIN);
    app.SetCutsceneDone(false);
    app.GetMenuManager()->SwitchTo(EMenuId::ID_CUTSCENE);
    if (auto screen = app.GetMenuManager()->GetTopMenuAs<TMenuCutscene>())
        screen->SetCutscene(file, mode);
    bot.WaitForTop("ID_CUTSCENE");
    // Its pictures load behind the loading screen.
    bot.WaitUntilLoaded();
    bot.WaitForTop("ID_CUTSCENE");
}

int SlideOf(const Bot::Player& bot)
{
    auto screen = bot.TopMenuAs<TMenuCutscene>();
    return screen ? screen->GetSlideIndex() : -2;
}

TEST(CutsceneBot, TheIntroStepsByPressesAndSpaceAndTheEndingOpensTheCredits)
{
    std::vector<int> slides;
    std::vector<std::string> stacks;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);

        OpenCutscene(bot, "properties\\cutscene\\Cutscene_00_00.xml", 1);
        bot.Until("the first slide", [&] { return SlideOf(bot) == 0; });
        EXPECT_TRUE(bot.App().IsCutsceneDone());
        EXPECT_FALSE(bot.IsShown("PreviousButton"));
        EXPECT_FALSE(bot.IsShown("PlayButton"));
        // Next jumps to the slide's end, which moves on at the next update.
        bot.Press("NextButton");
        bot.Until("the second slide", [&] { return SlideOf(bot) == 1; });
        slides.push_back(SlideOf(bot));
        bot.Press("PreviousButton");
        bot.Until("the first slide again", [&] { return SlideOf(bot) == 0; });
        bot.Key(SDLK_SPACE);
        bot.Key(SDLK_SPACE);
        bot.Until("the last slide", [&] { return SlideOf(bot) == 2; });
        EXPECT_TRUE(bot.IsShown("PlayButton"));
        EXPECT_FALSE(bot.IsShown("SkipButton"));
        bot.Press("PreviousButton");
        bot.Until("the second slide again", [&] { return SlideOf(bot) == 1; });
        bot.Press("SkipButton");
        bot.WaitForTop("ID_MAIN");
        stacks.push_back(bot.Stack());

        // Left alone, the one-slide outro ends by itself after its slide's "finish".
        OpenCutscene(bot, "properties\\cutscene\\PostCutscene_00_09.xml", 2);
        bot.WaitForTop("ID_MAIN");
        stacks.push_back(bot.Stack());

        OpenCutscene(bot, "properties\\cutscene\\PostCutscene_04_09.xml", 2);
        bot.Key(SDLK_SPACE);
        bot.Until("the last slide", [&] { return SlideOf(bot) == 1; });
        bot.Press("PlayButton");
        bot.WaitForTop("ID_CREDITS");
        stacks.push_back(bot.Stack());
        bot.Escape();  // the credits take no key
        bot.Step(5);
        EXPECT_EQ(bot.Top(), "ID_CREDITS");
        bot.Press("BackButton");
        bot.WaitForTop("ID_MAIN");
        stacks.push_back(bot.Stack());
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens << "\n" << run.log;
    EXPECT_EQ(slides, std::vector<int>{1});
    EXPECT_EQ(stacks, (std::vector<std::string>{"ID_MAIN", "ID_MAIN", "ID_MAIN ID_CREDITS*", "ID_MAIN"}));
    const std::vector<std::string> lines = run.MenuLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "id=ID_CUTSCENE;action=enter"), 3) << run.log;
    EXPECT_EQ(run.log.find(":E:"), std::string::npos) << run.log;
    // The start, the menus and the three cut-scenes find an atlas for every group they load.
    EXPECT_EQ(run.log.find("Atlas properties/"), std::string::npos) << run.log;
}

}  // namespace
