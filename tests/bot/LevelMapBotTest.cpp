// The scripted player on the level map: a profile file at "Level" 2, left by an earlier
// run, opens the map on level 2 with the stage labels 21 to 30; a click on level 1
// shows its stages, Escape goes back to the main menu.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/TApplication.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/widgets/Button.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"

namespace {

// The labels of the map's shown stage buttons, with the checked one in brackets.
std::string StageLabels(Bot::Player& bot)
{
    std::string out;
    for (int stage = 0; stage < 10; ++stage) {
        const std::string number = "0" + std::to_string(stage);
        for (const std::string& name : {"Stage" + number + "Button", "Stage" + number + "ExpertButton"}) {
            std::shared_ptr<Engine::TButton> button = bot.FindButton(name);
            if (!button || !bot.IsShown(name))
                continue;
            const std::string label = Engine::WideToUtf8(button->GetText());
            out += (out.empty() ? "" : " ") + (button->IsChecked() ? "[" + label + "]" : label);
        }
    }
    return out;
}

std::string CheckedLevels(Bot::Player& bot)
{
    std::string out;
    for (int level = 0; level < 5; ++level) {
        std::shared_ptr<Engine::TButton> button = bot.FindButton("Level0" + std::to_string(level) + "Button");
        out += !button ? '?' : button->IsChecked() ? 'C' : button->IsEnabled() ? 'o' : '-';
    }
    return out;
}

TEST(LevelMapBot, AProfileAtLevel2OpensTheMapOnLevel2)
{
    Bot::Options options;
    options.prepare = [](const std::filesystem::path& folder) {
        const std::wstring previous = Engine::GetAppDataFolder();
        Engine::SetAppDataFolder(Engine::Utf8ToWide(folder.string() + "/"));
        Engine::PlayerProfile profile(1);
        profile.SetName(L"{0}");
        const std::map<std::string, std::wstring> values = {
            {"Name", L"Lev"},        {"ProfileKind", L"0"},   {"DifficultySelected", L"1"}, {"Level", L"2"},
            {"Level0Stage", L"9"},   {"Level1Stage", L"9"},   {"Level2Stage", L"3"},
        };
        for (const auto& [key, value] : values)
            profile.SetWString(key, value);
        Engine::ProfileManager(1).WriteProfileFile(profile, Engine::ProfileManager::SlotBaseName(0));
        Engine::SetAppDataFolder(previous);
    };
    std::string onEntry;
    std::string levelsOnEntry;
    std::string levelOne;
    int level = -1;
    int stage = -1;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewGameButton");
            bot.WaitForTop("ID_SELECT_LEVEL");
            bot.Step();
            levelsOnEntry = CheckedLevels(bot);
            onEntry = StageLabels(bot);
            level = bot.App().GetCurrentLevel();
            stage = bot.App().GetCurrentStage();

            bot.Press("Level01Button");
            levelOne = StageLabels(bot);

            bot.Escape();
            bot.WaitForTop("ID_MAIN");
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_EQ(levelsOnEntry, "ooC--");
    EXPECT_EQ(onEntry, "21 22 23 [24] 25 26 27 28 29 30");
    EXPECT_EQ(level, 2);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(levelOne, "11 12 13 14 15 16 17 18 19 [20]");
}

}  // namespace
