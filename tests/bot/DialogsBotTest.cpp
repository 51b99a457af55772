// The scripted player on the main menu's small dialogs: question dialogs answered by
// pointer presses on their sample layouts, the rate prompt (Escape leaves
// it open, "RateButton" closes it, the game counts as rated and the main menu hides
// "SequelButton") and the sign-in dialog
// as the desktop shows it (its failure panel at once; "OkButton" closes it and runs the
// opener's handler once).

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/System.h"
#include "engine/app/core/EventLog.h"
#include "menus/TMenuConfirmDialog.h"
#include "menus/TMenuSignInDialog.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

using Bot::ToTheMainMenu;

TEST(DialogsBot, RateButtonClosesThePromptAndTheGameCountsAsRated)
{
    const Bot::Result run = Bot::Run([](Bot::Player& bot) {
        ToTheMainMenu(bot);
        EXPECT_FALSE(Engine::System::GetMainLoop()->IsRated());
        bot.Press("SequelButton");
        bot.WaitForTop("ID_WANT_SEQUEL_DIALOG");
        bot.Escape();
        bot.Step(2);
        EXPECT_EQ(bot.Stack(), "ID_MAIN ID_WANT_SEQUEL_DIALOG*");
        bot.Press("RateButton");
        bot.WaitForTop("ID_MAIN");
        EXPECT_TRUE(Engine::System::GetMainLoop()->IsRated());
        // A rated game is not asked again: the main menu hides the way to the prompt.
        EXPECT_FALSE(bot.IsShown("SequelButton"));
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
}

TEST(DialogsBot, SignInShowsItsFailurePanelAndOkRunsTheHandlerOnce)
{
    int handled = 0;
    std::string topSeen;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMainMenu(bot);
        // As the main menu opens it: one handler for both outcomes.
        bot.App().GetMenuManager()->ShowDialog(EMenuId::ID_SIGN_IN);
        auto dialog = bot.TopMenuAs<TMenuSignInDialog>();
        ASSERT_TRUE(dialog);
        const auto handler = [&] {
            ++handled;
            topSeen = bot.Top();
        };
        dialog->SetOnSignedIn(handler);
        dialog->SetOnClosed(handler);
        bot.Until("the failure panel", [&] { return bot.IsShown("OkButton"); });
        bot.Press("OkButton");
        bot.WaitForTop("ID_MAIN");
        bot.Step(10);
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(topSeen, "ID_MAIN");
}

TEST(DialogsBot, QuestionDialogsAnswerPressesOnTheirLayouts)
{
    std::vector<std::string> events;
    Engine::AnalyticsSink previous = Engine::SetAnalyticsSink([&](const std::string& category, const std::string& text) {
        if (category != "MENU")
            events.push_back(category + " " + text);
    });
    std::string confirmed;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMainMenu(bot);
        std::shared_ptr<TMenuManager> menus = bot.App().GetMenuManager();
        menus->ShowDialog(EMenuId::ID_CONFIRM_RESET_PROFILE_DIALOG);
        auto confirm = bot.TopMenuAs<TMenuConfirmDialog>();
        ASSERT_TRUE(confirm);
        confirm->SetOnConfirm([&] { confirmed = bot.Stack(); });
        bot.WaitForTop("ID_CONFIRM_RESET_PROFILE_DIALOG");
        bot.Press("YesButton");
        bot.WaitForTop("ID_MAIN");

        menus->ShowDialog(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
        bot.WaitForTop("ID_CHOOSE_DIFFICULTY_DIALOG");
        bot.Escape();
        bot.Step(2);
        EXPECT_EQ(bot.Stack(), "ID_MAIN ID_CHOOSE_DIFFICULTY_DIALOG*");
        bot.Press("ExpertButton");
        bot.WaitForTop("ID_MAIN");
    });
    Engine::SetAnalyticsSink(previous);
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(confirmed, "ID_MAIN");
    EXPECT_NE(std::find(events.begin(), events.end(), "CHOOSE_DIFFICULTY expert=1"), events.end());
}

}  // namespace
