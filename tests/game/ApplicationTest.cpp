// The game's application: the close policy around the loading screen, what the end of
// the first load sets, the text files it loads for a language, the running time on the
// wrapping millisecond clock, the running game paused into its in-game menu, and the
// gameplay log.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameplayLog.h"
#include "app/IGame.h"
#include "engine/resources/PakFile.h"
#include "engine/sound/MusicInterface.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using MenuTest::MenuFixture;

class MusicRecorder : public AppTest::RecordingMusicInterface {
public:
    void LoadMusicSets(const std::string& path) override { mCalls.push_back("load " + path); }
    void PlayMusicSet(const std::string& name) override { mCalls.push_back("play " + name); }
    std::vector<std::string> mCalls;
};

using ApplicationTest = MenuFixture;

TEST_F(ApplicationTest, CloseRequestsWaitForTheLoadingScreenThenAskThroughTheExitDialog)
{
    auto music = std::make_shared<MusicRecorder>();
    system.mMusicInterface = music;
    menus->ShowDialog(EMenuId::ID_INTRO);
    ASSERT_TRUE(app->CreateLoadingScreen(true));
    EXPECT_EQ(Stack(), "ID_INTRO* ID_LOADING*");
    app->OnCloseRequested();
    EXPECT_EQ(Stack(), "ID_INTRO* ID_LOADING*");
    EXPECT_FALSE(app->IsQuitting());

    app->OnLoadingFinished();
    EXPECT_EQ(Stack(), "ID_INTRO*");
    // The first load's end starts the menu music from the set list.
    EXPECT_EQ(music->mCalls, (std::vector<std::string>{"load properties\\MusicSetList.xml", "play Menu"}));
    app->OnCloseRequested();
    EXPECT_EQ(Stack(), "ID_INTRO* ID_EXIT_DIALOG*");
    EXPECT_FALSE(app->IsQuitting());

    // A later load leaves the music alone.
    music->mCalls.clear();
    menus->ShowDialog(EMenuId::ID_BACK);
    app->CreateLoadingScreen(false);
    app->OnLoadingFinished();
    EXPECT_TRUE(music->mCalls.empty());
    EXPECT_EQ(Stack(), "ID_INTRO*");

    // Without a loading screen (its row makes none) the loading's end closes nothing,
    // and close requests are not held back.
    FindMenuEntry(EMenuId::ID_LOADING)->mFactory = nullptr;
    EXPECT_FALSE(app->CreateLoadingScreen(false));
    app->OnCloseRequested();
    EXPECT_EQ(Stack(), "ID_INTRO* ID_EXIT_DIALOG*");
    app->OnLoadingFinished();
    EXPECT_EQ(Stack(), "ID_INTRO* ID_EXIT_DIALOG*");
    menus->ShowDialog(EMenuId::ID_BACK);

    // Without confirmation a close request quits at once.
    GetCurrentAppInfo()->mConfirmExit = false;
    app->OnCloseRequested();
    GetCurrentAppInfo()->mConfirmExit = true;
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_EQ(Stack(), "ID_INTRO*");
}

class TextFilesTest : public ArchiveFixtures::PakTest {};

TEST_F(TextFilesTest, CandidatesInOrderOnlyAsFarAsTheyExist)
{
    ASSERT_NE(SelectAppInfo("Mireveil"), nullptr);
    AppTest::TestSystem system;
    system.MakeServices();
    auto app = std::make_shared<TApplication>();
    ASSERT_TRUE(app->Init(app));
    for (const char* file : {"properties/localized/Text.xml", "Text_de.xml", "TextCredits.xml",
                             "properties/localized/TextPlatformSpecific_de.xml", "properties/localized/Url.xml",
                             "properties/localized/Url_de.xml", "Url.xml", "Url_de.xml"})
        WriteFile(file, "<x/>");
    using Files = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(app->GetPropertiesFiles("de"),
              (Files{{"properties/localized/Text.xml", true},
                     {"TextCredits.xml", true},
                     {"properties/localized/Url.xml", false},
                     {"properties/localized/Url_de.xml", false},
                     {"Url.xml", false},
                     {"Url_de.xml", false}}));
    // Without a language no variant is tried.
    EXPECT_EQ(app->GetPropertiesFiles(""), (Files{{"properties/localized/Text.xml", true},
                                                  {"TextCredits.xml", true},
                                                  {"properties/localized/Url.xml", false},
                                                  {"Url.xml", false}}));
    // A folder written with backslashes and without the last slash.
    TAppInfo* info = GetCurrentAppInfo();
    const std::string folder = info->mLocalizedFolder;
    info->mLocalizedFolder = "properties\\localized";
    EXPECT_EQ(app->GetPropertiesFiles("").front().first, "properties/localized/Text.xml");
    info->mLocalizedFolder = folder;
    app->Shutdown();
}

TEST_F(ApplicationTest, SecondsRunningCountAcrossTheClockWrap)
{
    system.mFakeOS->mNow = 0xFFFFF000u;
    ASSERT_TRUE(app->Init(app));
    system.mFakeOS->mNow = 0x00000A00u;  // 0x1A00 ms later
    EXPECT_FLOAT_EQ(app->GetSecondsRunning(), 6.656f);
}

TEST_F(ApplicationTest, LevelNamesAndPostCutscenePaths)
{
    EXPECT_EQ(TApplication::GetLevelName(3), "Level_03");
    EXPECT_EQ(TApplication::GetLevelName(12), "Level_12");
    ArchiveFixtures::TempDir dir;
    dir.Write("properties/cutscene/PostCutscene_01_02.xml", "<scene/>");
    Engine::PakDeinit();
    ASSERT_TRUE(Engine::PakInit(nullptr));
    ASSERT_TRUE(Engine::PakMount(dir.Path().c_str(), nullptr, false));
    app->SetCurrentLevel(1);
    app->SetCurrentStage(2);
    // No profile needed after the stage.
    EXPECT_EQ(app->GetPostCutscenePath(), "properties\\cutscene\\PostCutscene_01_02.xml");
    EXPECT_EQ(app->GetCutscenePath(), "");
    Engine::PakDeinit();
}

class PausingGame : public IGame {
public:
    int mOpened = 0;
    std::shared_ptr<TGameBase> GetGameScreen() override { return nullptr; }
    std::shared_ptr<TConfig> GetConfig() override { return nullptr; }
    std::shared_ptr<TPlayerCharacter> GetPlayer() override { return nullptr; }
    std::shared_ptr<TTutorial> GetTutorial() override { return nullptr; }
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() override { return nullptr; }
    std::shared_ptr<TElevator> GetElevator(int) override { return nullptr; }
    void RegisterRequest(const std::string&, std::shared_ptr<TRequest>) override {}
    void ExtensionHook1(std::shared_ptr<void>) override {}
    void OpenInGameMenu() override { ++mOpened; }
    void Retry() override {}
    void AddPlayerPoints(int) override {}
    void AddPoints(int) override {}
    void ExtensionHook2() override {}
    void ExtensionHook3() override {}
};

TEST_F(ApplicationTest, InputResetPausesTheRunningGameWhileItLives)
{
    app->ResetInput();  // no game: only the input
    auto game = std::make_shared<PausingGame>();
    app->SetCurrentGame(game);
    app->ResetInput();
    EXPECT_EQ(game->mOpened, 1);
    EXPECT_FALSE(app->CanShowWindowedOption());
    game.reset();
    EXPECT_FALSE(app->GetCurrentGame());
    app->ResetInput();
}

TEST_F(ApplicationTest, GameplayLogStartsAtZeroAndAppendsALineAnEntry)
{
    AppTest::TempFolder folder("gameplay-log");
    AppTest::UseAppDataFolder(folder);
    ResetGameplayLogClock();
    system.mFakeOS->mNow = 5000000;
    GameplayLog("\tTUTORIAL SKIPPED!");
    system.mFakeOS->mNow += 61234;
    GameplayLog("%s %d", "points", 7);
    GameplayLog(nullptr);
    std::ifstream in(folder.Path() / "GameplayLog.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[  0:00.00]: : \tTUTORIAL SKIPPED!\n[  1:01.23]: : points 7\n");
}

}  // namespace

namespace {

TEST_F(ApplicationTest, TextQueriesFromTheStringTable)
{
    // Undefined keys: the analytics key and the leaderboard ids are empty.
    EXPECT_EQ(app->GetAnalyticsKey(), "");
    EXPECT_EQ(app->GetGameCenterLeaderboardId(), "");
    EXPECT_EQ(app->GetOpenFeintLeaderboardId(), "");
    EXPECT_EQ(app->GetMoreGamesUrl(), "URL_MORE_GAMES");

    app->SetString("FLURRY_KEY", L"FLURRY_KEY_PLACEHOLDER");
    EXPECT_EQ(app->GetAnalyticsKey(), "");
    app->SetString("FLURRY_KEY", L"k3y");
    EXPECT_EQ(app->GetAnalyticsKey(), "k3y");
    app->SetString("URL_EXTRAS", L"https://example.org/extras");
    EXPECT_EQ(app->GetExtrasUrl(), "https://example.org/extras");
    // Out of expert mode the expert key answers (the pairing is crossed).
    app->SetString("GAMECENTER_LEADERBOARD_ID", L"normal");
    app->SetString("GAMECENTER_EXPERT_LEADERBOARD_ID", L"expert");
    EXPECT_FALSE(app->IsExpertMode());
    EXPECT_EQ(app->GetGameCenterLeaderboardId(), "expert");
}

}  // namespace
