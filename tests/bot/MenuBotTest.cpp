// The scripted player on the title screens: past the intro's "SkipButton" (and the
// first start's new profile) to the main menu, then the exit dialog opened by the main menu's "ExitButton" and left by Escape,
// by its "NoButton" and, last, by "YesButton", which ends the run with code 0. The
// menu stack and the log's "MENU" lines follow every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

// The lines of `lines` that mention the id, in order.
std::vector<std::string> LinesOf(const std::vector<std::string>& lines, const std::string& id)
{
    std::vector<std::string> out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& line) { return line.find("id=" + id + ";") != std::string::npos; });
    return out;
}

TEST(MenuBot, IntroSkipThenTheExitDialogClosesByEscapeAndNoAndYesEndsTheRun)
{
    std::vector<std::string> stacks;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        stacks.push_back(bot.Stack());

        bot.Press("ExitButton");
        bot.WaitForTop("ID_EXIT_DIALOG");
        stacks.push_back(bot.Stack());
        bot.Escape();
        bot.WaitForTop("ID_MAIN");
        stacks.push_back(bot.Stack());

        bot.Press("ExitButton");
        bot.WaitForTop("ID_EXIT_DIALOG");
        bot.Press("NoButton");
        bot.WaitForTop("ID_MAIN");
        // Both closes are in the log by now.
        EXPECT_EQ(LinesOf(bot.MenuLines(), "ID_EXIT_DIALOG").size(), 4u);

        bot.Press("ExitButton");
        bot.WaitForTop("ID_EXIT_DIALOG");
        bot.Press("YesButton");
        bot.WaitForQuit();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_TRUE(run.quitByGame);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(stacks, (std::vector<std::string>{"ID_MAIN", "ID_MAIN ID_EXIT_DIALOG*", "ID_MAIN"}));

    const std::vector<std::string> lines = run.MenuLines();
    const std::vector<std::string> intro = LinesOf(lines, "ID_INTRO");
    EXPECT_EQ(intro, (std::vector<std::string>{"id=ID_INTRO;action=enter;kind=dialog",
                                               "id=ID_INTRO;action=leave;kind=dialog"}));
    const std::vector<std::string> exit = LinesOf(lines, "ID_EXIT_DIALOG");
    EXPECT_EQ(exit, (std::vector<std::string>{
                        "id=ID_EXIT_DIALOG;action=enter;kind=dialog", "id=ID_EXIT_DIALOG;action=leave;kind=dialog",
                        "id=ID_EXIT_DIALOG;action=enter;kind=dialog", "id=ID_EXIT_DIALOG;action=leave;kind=dialog",
                        "id=ID_EXIT_DIALOG;action=enter;kind=dialog"}))
        << run.log;
}

// A widget that keeps the characters and keys it receives.
class KeyTaker : public Engine::Widget {
public:
    KeyTaker() { SetWantsFocus(true); }
    void KeyChar(wchar_t character) override { mText += character; }
    void KeyDown(int key) override { mKeys.push_back(key); }
    std::wstring mText;
    std::vector<int> mKeys;
};

TEST(MenuBot, TypedTextAndKeysReachTheWidgetWithTheFocus)
{
    auto taker = std::make_shared<KeyTaker>();
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        bot.WaitUntilLoaded();
        bot.WaitForTop("ID_INTRO");
        taker->SetWeakSelf(taker);
        taker->Resize(10, 10, 20, 20);
        std::shared_ptr<Engine::WidgetManager> widgets = bot.App().GetWidgetManager();
        widgets->AddWidget(taker.get());
        widgets->SetFocus(taker.get());
        bot.Step();
        ASSERT_EQ(widgets->GetFocus(), taker.get());
        bot.Type("Zo\xC3\xA9 9");
        bot.Key(SDLK_BACKSPACE);
        bot.Enter();
        widgets->RemoveWidget(taker.get());
    });
    EXPECT_TRUE(run.Finished()) << run.failure;
    // Backspace and Enter type their control characters too, as on the desktop.
    EXPECT_EQ(taker->mText, L"Zo\u00E9 9\b\r");
    EXPECT_EQ(taker->mKeys, (std::vector<int>{8, 13}));
}

}  // namespace
