// The scripted player's first start: a damaged profile file brings the corruption
// report first; the new profile's dialog can't be cancelled, refuses spaces and
// punctuation, takes "é" and cuts the ninth character; the difficulty question
// follows; the main menu then greets the player by name, and the profile's keys are on
// disk while the damaged file is kept as it was. Then the chooser, the settings and
// the exit dialog open and close from the running main menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/TApplication.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/EditWidget.h"
#include "menus/TMenuCreateProfileDialog.h"
#include "menus/TMenuMain.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

const char kDamaged[] = "<?xml version=\"1.0\"?><boost_serialization signature=\"serialization::arch";

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::wstring EditText(Bot::Player& bot)
{
    auto dialog = bot.TopMenuAs<TMenuCreateProfileDialog>();
    return dialog && dialog->GetEditWidget() ? dialog->GetEditWidget()->GetText() : L"<no dialog>";
}

TEST(TitleBot, FirstStartReportsTheDamagedFileThenNamesTheProfileAndAsksTheDifficulty)
{
    Bot::Options options;
    options.prepare = [](const std::filesystem::path& folder) { std::ofstream(folder / "Profile_01.xml") << kDamaged; };
    std::wstring welcome;
    std::wstring shownName;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::SkipTheIntro(bot);
            bot.WaitForTop("ID_REPORT_PROFILE_CORRUPTION_DIALOG");
            bot.Press("OKButton");

            bot.WaitForTop("ID_CREATE_PROFILE");
            EXPECT_FALSE(bot.FindButton("CancelButton")->IsEnabled());
            EXPECT_FALSE(bot.FindButton("CreateButton")->IsEnabled());
            bot.Type(" .-!");
            EXPECT_EQ(EditText(bot), L"");
            bot.Escape();
            EXPECT_EQ(bot.Top(), "ID_CREATE_PROFILE");
            bot.Type("Zo\xc3\xa9" "12345X");
            EXPECT_EQ(EditText(bot), L"Zo\u00e912345");
            EXPECT_TRUE(bot.FindButton("CreateButton")->IsEnabled());
            bot.Press("CreateButton");

            bot.WaitForTop("ID_CHOOSE_DIFFICULTY_DIALOG");
            bot.Press("NormalButton");
            bot.Until("the main menu ready", [&] { return Bot::MainMenuReady(bot); });
            auto main = bot.TopMenuAs<TMenuMain>();
            std::shared_ptr<Engine::Clip> text = main->GetScene()->GetRoot()->FindChildByPath("WelcomeText");
            if (auto content = text ? std::dynamic_pointer_cast<Engine::TRenderableString2>(text->GetContent()) : nullptr)
                welcome = content->GetText();
            shownName = main->FindButton("ProfileNameButton")->GetText();
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_NE(run.screens.find("ID_REPORT_PROFILE_CORRUPTION_DIALOG ID_CREATE_PROFILE ID_CHOOSE_DIFFICULTY_DIALOG "
                               "ID_MAIN"),
              std::string::npos)
        << run.screens;
    EXPECT_EQ(welcome, L"Welcome, Zo\u00e912345!");
    EXPECT_EQ(shownName, L"Zo\u00e912345");
    // The damaged file is kept; the new profile took the next slot.
    EXPECT_EQ(ReadFile(run.userFolder / "Profile_01.xml"), kDamaged);
    const std::string profile = ReadFile(run.userFolder / "Profile_02.xml");
    EXPECT_NE(profile.find("Zo\xc3\xa9" "12345"), std::string::npos) << profile;
    EXPECT_NE(profile.find("DifficultySelected"), std::string::npos) << profile;
}

TEST(TitleBot, ChooserSettingsAndExitOpenAndCloseFromTheRunningMainMenu)
{
    const Bot::Result run = Bot::Run([](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot, "Ann");

        // A second profile through the chooser: the first one's name is refused.
        bot.Press("ProfileButton");
        bot.WaitForTop("ID_CHOOSE_PROFILE");
        bot.Press("CreateButton");
        bot.WaitForTop("ID_CREATE_PROFILE");
        bot.Type("Ann");
        EXPECT_FALSE(bot.FindButton("CreateButton")->IsEnabled());
        bot.Key(SDLK_BACKSPACE);
        bot.Type("a");
        bot.Press("CreateButton");
        // The chooser closes with the dialog; the new profile is asked its difficulty.
        bot.WaitForTop("ID_CHOOSE_DIFFICULTY_DIALOG");
        bot.Press("ExpertButton");
        bot.Until("the main menu ready", [&] { return Bot::MainMenuReady(bot); });
        EXPECT_EQ(bot.FindButton("ProfileNameButton")->GetText(), L"Ana");

        bot.Press("SettingsButton");
        bot.WaitForTop("ID_SETTINGS_DIALOG");
        bot.Escape();
        bot.WaitForTop("ID_MAIN");

        bot.Press("ExitButton");
        bot.WaitForTop("ID_EXIT_DIALOG");
        bot.Press("YesButton");
        bot.WaitForQuit();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(run.exitCode, 0);
    for (const char* line : {"id=ID_CHOOSE_PROFILE;action=leave;kind=dialog",
                             "id=ID_SETTINGS_DIALOG;action=leave;kind=dialog",
                             "id=ID_EXIT_DIALOG;action=enter;kind=dialog"})
        EXPECT_NE(run.log.find(std::string("MENU ") + line), std::string::npos) << line;
    EXPECT_NE(ReadFile(run.userFolder / "Profile_02.xml").find("Ana"), std::string::npos);
}

}  // namespace
