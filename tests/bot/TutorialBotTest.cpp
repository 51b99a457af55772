// The scripted player skips a running tutorial in the running game: a test game screen
// on a small tutorial scene asks a fresh profile, "YesButton" starts the tutorial, its
// skip button ends it. The gameplay log in the per-user folder ends with the skip, and
// the working directory is left as it was. The first stage's question, as the game's
// archives word it, asks whether to play the tutorial, and each answer does that.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>

#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/bot/GameTestScreen.h"
#include "tests/bot/StageSteps.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

const char* const kTutorialScene = "properties/level/BotTutorial.xml";

// Two steps of group 1 that wait for Next; the buttons' hosts lie apart.
const char kScene[] = R"(<scene>
  <root>
    <clip name="Tutorial" group="1">
      <clip name="Welcome" group="1"><clip name="Next" transx="300" transy="200"/></clip>
      <clip name="Goodbye" group="1"><clip name="Next" transx="300" transy="200"/></clip>
    </clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>
  </root>
  <variables>
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>
  </variables>
</scene>)";

// Every file and folder in the folder with its size and time of last change.
std::map<std::string, std::string> Listing(const std::filesystem::path& root)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        const auto& entry = *it;
        std::ostringstream state;
        if (entry.is_regular_file(ignored))
            state << entry.file_size(ignored) << ' ';
        state << entry.last_write_time(ignored).time_since_epoch().count();
        entries[entry.path().lexically_relative(root).string()] = state.str();
    }
    return entries;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TutorialBot, SkippingARunningTutorialIsLoggedInTheUserFolderOnly)
{
    ArchiveFixtures::TempDir data;
    data.Write(kTutorialScene, kScene);
    // The game runs in the program's folder (this executable's). Not the folder the
    // test started in: tests of other executables write there meanwhile.
    const std::filesystem::path workingDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto before = Listing(workingDir);

    std::string gameplayLog;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        Bot::ToTheMainMenu(bot);
        EXPECT_EQ(std::filesystem::current_path(), workingDir);
        // The test scene lies behind the game's archives, mounted once the game has
        // mounted its own.
        ASSERT_TRUE(Engine::PakMount(data.Path().c_str(), nullptr, true)) << Engine::PakLastError();
        ASSERT_TRUE(Engine::PakExists(kTutorialScene));
        std::shared_ptr<Bot::GameTestScreen> screen =
            Bot::SwitchToGameTestScreen<Bot::GameTestScreen>(bot, kTutorialScene);
        if (!screen)
            bot.Fail("the test screen is not on top");
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->mLoaded) << bot.Log();
        ASSERT_TRUE(screen->GetScene()->GetRoot()->FindChildByPath("Tutorial")) << "the test scene is loaded";
        ASSERT_TRUE(screen->FindButton("TutorialSkipButton"));
        screen->GetScene()->SetDrawMask(1);
        std::shared_ptr<TTutorial> tutorial = TTutorial::Create(screen->mGame, "", screen, nullptr);
        ASSERT_TRUE(tutorial);

        tutorial->Advance(nullptr);
        bot.WaitForTop("ID_SKIP_TUTORIAL_DIALOG");
        bot.Press("YesButton");
        bot.WaitForTop(Bot::kGameTestScreenId);
        EXPECT_TRUE(tutorial->IsRunning());
        EXPECT_EQ(tutorial->GetIndex(), 0);

        bot.Press("TutorialSkipButton");
        bot.Until("the tutorial skipped", [&] { return tutorial->IsFinished(); });
        EXPECT_FALSE(screen->GetScene()->GetRoot()->FindChildByPath("Tutorial.Welcome")->IsVisible());
        gameplayLog = ReadFile(bot.UserFolder() / "GameplayLog.txt");
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens << run.log;

    ASSERT_FALSE(gameplayLog.empty());
    ASSERT_EQ(gameplayLog.back(), '\n');
    const std::size_t start = gameplayLog.rfind('\n', gameplayLog.size() - 2);
    const std::string last = gameplayLog.substr(start == std::string::npos ? 0 : start + 1);
    EXPECT_TRUE(std::regex_match(last, std::regex("\\[[ 0-9]{2}[0-9]:[0-9]{2}\\.[0-9]{2}\\]: : \tTUTORIAL SKIPPED!\n")))
        << gameplayLog;
    EXPECT_EQ(Listing(workingDir), before);
}

// A new player's first stage asks its question before play. "YesButton" plays the
// tutorial from its first step; "NoButton" skips it and keeps the player's choice (the
// settings' "Show tutorials" is off).
TEST(TutorialBot, TheFirstStageAsksWhetherToPlayTheTutorialAndEachAnswerDoesSo)
{
    struct Outcome {
        std::string question;
        int step = -2;
        bool finished = false;
        bool skipStored = false;
    };
    std::map<std::string, Outcome> outcomes;
    for (const std::string answer : {"YesButton", "NoButton"}) {
        Outcome& outcome = outcomes[answer];
        const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            const std::shared_ptr<THotelImpl> hotel = Bot::ToTheFirstBriefing(bot);
            bot.Press("PlayButton");
            bot.WaitForTop("ID_SKIP_TUTORIAL_DIALOG");
            const auto text =
                Engine::GetClipString(bot.TopMenu()->GetScene()->GetRoot()->FindChildByPath("Dialog.Text"));
            ASSERT_TRUE(text);
            outcome.question = Engine::WideToUtf8(text->GetText());
            bot.Press(answer);
            bot.WaitForTop("ID_HOTEL_GAME");
            const std::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
            ASSERT_TRUE(tutorial);
            outcome.step = tutorial->IsRunning() ? tutorial->GetIndex() : -1;
            outcome.finished = tutorial->IsFinished();
            auto profile =
                std::dynamic_pointer_cast<TGameProfile>(bot.App().GetProfileManager()->GetCurrentProfile());
            ASSERT_TRUE(profile);
            outcome.skipStored = profile->IsAllTutorialsSkipped();
        });
        ASSERT_TRUE(run.Finished()) << answer << ": " << run.failure << "\nscreens: " << run.screens;
    }
    // The texts of the archives (Game_en.pak), not a key.
    EXPECT_EQ(outcomes["YesButton"].question, "Would you like to play the tutorial?");
    EXPECT_EQ(outcomes["YesButton"].step, 0);
    EXPECT_FALSE(outcomes["YesButton"].finished);
    EXPECT_FALSE(outcomes["YesButton"].skipStored);
    EXPECT_EQ(outcomes["NoButton"].step, -1);
    EXPECT_TRUE(outcomes["NoButton"].finished);
    EXPECT_TRUE(outcomes["NoButton"].skipStored);
}

}  // namespace
