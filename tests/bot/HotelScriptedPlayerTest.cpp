// The hotel's scripted player in the running game, headless, on the packed sample
// stages: a diligent player wins Level_00 stage 0 from the map through its tutorial to
// the summary and goes on; an idle one loses it and may go on all the same; a retry,
// from the summary or from the stage's own button, builds the stage afresh; a
// player of seeded chaos (presses, drags released anywhere, right clicks, Escape in the
// middle of a drag) reaches every summary with no guest left held.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Game/EHotelState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelImpl.h"
#include "Game/THotelPlayer.h"
#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuBase.h"
#include "app/TProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/bot/Bot.h"
#include "tests/bot/HotelScriptedPlayer.h"
#include "tests/bot/StageSteps.h"
#include "tests/bot/TitleSteps.h"

namespace {

using Style = Bot::HotelScriptedPlayer::Style;

std::shared_ptr<TGameProfile> CurrentProfile(const Bot::Player& bot)
{
    const std::shared_ptr<TProfileManager> profiles = bot.App().GetProfileManager();
    return profiles ? std::dynamic_pointer_cast<TGameProfile>(profiles->GetCurrentProfile()) : nullptr;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the summary dialog shows.
struct Summary {
    bool winShown = false;
    bool failShown = false;
    std::wstring score;
    std::wstring lost;
};

bool ClipShown(const std::shared_ptr<Engine::Scene>& scene, const std::string& path)
{
    std::shared_ptr<Engine::Clip> clip = scene ? scene->FindClip("_root." + path) : nullptr;
    if (!clip)
        return false;
    for (; clip; clip = clip->GetParent()) {
        if (!clip->IsVisible())
            return false;
    }
    return true;
}

std::wstring ClipText(const std::shared_ptr<Engine::Scene>& scene, const std::string& path)
{
    const std::shared_ptr<Engine::Clip> clip = scene ? scene->FindClip("_root." + path) : nullptr;
    const auto text = Engine::GetClipString(clip);
    return text ? text->GetText() : std::wstring();
}

Summary ReadSummary(Bot::Player& bot)
{
    bot.WaitForTop("ID_SUMMARY");
    // The panel is filled once the dialog has set itself up.
    bot.Until("the summary set up", [&] { return bot.TopMenu() && bot.TopMenu()->IsSetUp(); });
    bot.Step();
    const std::shared_ptr<Engine::Scene> scene = bot.TopMenu()->GetScene();
    Summary summary;
    summary.winShown = ClipShown(scene, "Panel.WinImage");
    summary.failShown = ClipShown(scene, "Panel.FailImage");
    summary.score = ClipText(scene, "Panel.Stats.Score.Value");
    summary.lost = ClipText(scene, "Panel.Stats.CustomersMoved.Value");
    return summary;
}

// Until the briefing of a stage built on a level object other than `before`; that level.
std::shared_ptr<THotelImpl> NewStagesBriefing(Bot::Player& bot, const std::shared_ptr<THotelImpl>& before)
{
    bot.Until("a new stage's briefing", [&] {
        return bot.Top() == "ID_BREIFING" && Bot::RunningHotel(bot) && Bot::RunningHotel(bot) != before;
    });
    bot.WaitForTop("ID_BREIFING");
    return Bot::RunningHotel(bot);
}

// From the main menu of a fresh profile to the map on Level_00 stage 0.
void ToTheMap(Bot::Player& bot)
{
    Bot::ToTheMainMenu(bot);
    bot.Press("NewGameButton");
    bot.WaitForTop("ID_SELECT_LEVEL");
}

TEST(HotelBotPlayer, TheDiligentPlayerWinsTheFirstStageAndGoesOn)
{
    Summary summary;
    int score = -1;
    int points = -1;
    bool complete = false;
    int best = -1;
    int levelPoints = -1;
    int special = -1;
    std::string gameplayLog;
    int stageAfter = -1;
    std::string expectedNext;
    std::string nextScreen;
    std::string savedBefore;
    std::string savedAfter;
    int scheduled = -1;
    int served = -1;
    int lost = -1;
    std::size_t guestsLeft = 99;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMap(bot);
        Bot::HotelScriptedPlayer player(bot, Style::Diligent);
        const std::shared_ptr<THotelImpl> hotel = player.OpenFromTheMap();
        scheduled = static_cast<int>(hotel->GetCustomerQueue().size());
        player.PlayStage(hotel);
        if (!player.Blocker().empty())
            GTEST_SKIP() << "the stage cannot be played with the pointer yet: " << player.Blocker();
        served = hotel->GetCustomersServed();
        lost = hotel->GetCustomersLost();
        guestsLeft = hotel->GetCustomers().size();
        summary = ReadSummary(bot);
        score = static_cast<int>(hotel->GetScore());
        points = hotel->GetHotelPlayer() ? hotel->GetHotelPlayer()->GetPoints() : -1;
        const std::shared_ptr<TGameProfile> profile = CurrentProfile(bot);
        ASSERT_TRUE(profile);
        complete = profile->GetBool("Level0Stage0Complete", false);
        best = profile->GetStagePoints(0, 0);
        levelPoints = profile->GetLevelPoints(0);
        special = profile->GetSpecialPoints();
        gameplayLog = ReadFile(bot.UserFolder() / "GameplayLog.txt");
        // Where continuing leads: a post-stage cut-scene first, else the boarding
        // house once its stars are counted, else the next stage's hotel.
        const bool cutscene = !bot.App().GetPostCutscenePath().empty();
        const int threshold = profile->IsSpecialStageVisited() ? profile->GetSpecialStageMinimumPoints() : 3;
        expectedNext = cutscene ? "id=ID_CUTSCENE" : special >= threshold ? "id=ID_BOARDING_HOUSE_GAME" : "id=ID_HOTEL_GAME";
        savedBefore = ReadFile(bot.UserFolder() / "Profile_01.xml");
        const std::size_t linesBefore = bot.MenuLines().size();

        player.Continue();
        stageAfter = bot.App().GetCurrentStage();
        bot.Until("the next screen", [&] {
            return Bot::RunningHotel(bot) != hotel && !bot.Top().empty() && bot.Top() != "ID_SUMMARY" &&
                   bot.Top() != "ID_LOADING";
        });
        bot.Step(2);
        // The screens entered since the summary, the summary's own leaving aside.
        const std::vector<std::string> lines = bot.MenuLines();
        for (std::size_t i = linesBefore; i < lines.size(); ++i) {
            if (lines[i].find(";action=enter") != std::string::npos)
                nextScreen += lines[i].substr(0, lines[i].find(';')) + " ";
        }
        savedAfter = ReadFile(bot.UserFolder() / "Profile_01.xml");
    });
    if (IsSkipped())
        return;
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;

    EXPECT_TRUE(summary.winShown);
    EXPECT_FALSE(summary.failShown);
    EXPECT_GT(score, 0);
    EXPECT_EQ(summary.score, std::to_wstring(points));
    EXPECT_TRUE(complete);
    EXPECT_EQ(best, score);
    EXPECT_EQ(levelPoints, points);
    EXPECT_NE(gameplayLog.find("Goal Reached!"), std::string::npos) << gameplayLog;
    EXPECT_EQ(stageAfter, 1);
    EXPECT_NE(nextScreen.find(expectedNext), std::string::npos)
        << nextScreen << " after the summary, expected " << expectedNext << "; screens: " << run.screens;
    EXPECT_FALSE(savedAfter.empty());
    EXPECT_NE(savedAfter, savedBefore) << "continuing saves the profiles";
    // Every guest left served, none ran out of patience, nobody stayed.
    EXPECT_EQ(served, scheduled);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(guestsLeft, 0u);
    // The first guest's trail in log.txt.
    for (const char* step : {"Created", "In reception at slot 0", "Room \"Room01\" assigned", "Entering the room",
                             "Destroyed"}) {
        EXPECT_TRUE(std::regex_search(run.log, std::regex(std::string(R"(:D: Customer00\(\s*\d+\): )") +
                                                          step + "\n")))
            << step;
    }
}

TEST(HotelBotPlayer, TheIdlePlayerLosesTheFirstStage)
{
    Summary summary;
    int scheduled = -1;
    int lost = -1;
    bool complete = true;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMap(bot);
        Bot::HotelScriptedPlayer player(bot, Style::Idle);
        const std::shared_ptr<THotelImpl> hotel = player.OpenFromTheMap();
        scheduled = static_cast<int>(hotel->GetCustomerQueue().size());
        player.PlayStage(hotel);
        summary = ReadSummary(bot);
        lost = hotel->GetCustomersLost();
        const std::shared_ptr<TGameProfile> profile = CurrentProfile(bot);
        ASSERT_TRUE(profile);
        complete = profile->GetBool("Level0Stage0Complete", false);
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_TRUE(summary.failShown);
    EXPECT_FALSE(summary.winShown);
    EXPECT_GT(scheduled, 0);
    EXPECT_EQ(lost, scheduled);
    EXPECT_EQ(summary.lost, std::to_wstring(scheduled));
    EXPECT_FALSE(complete);
}

// A retry from a lost stage's summary: the same stage's briefing on a new level
// object whose counters start at 0; the profile keeps the level's points it had.
TEST(HotelBotPlayer, ARetryFromTheSummaryBriefsTheSameStageAfresh)
{
    constexpr int kLevelPoints = 40;
    std::shared_ptr<THotelImpl> first;
    std::shared_ptr<THotelImpl> second;
    int stage = -1;
    int levelPointsAtSummary = -1;
    int levelPointsAfter = -1;
    float playTime = -1.0f;
    int served = -1;
    int lost = -1;
    float score = -1.0f;
    std::size_t guests = 99;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMap(bot);
        const std::shared_ptr<TGameProfile> profile = CurrentProfile(bot);
        ASSERT_TRUE(profile);
        profile->SetLevelPoints(kLevelPoints, 0);
        Bot::HotelScriptedPlayer player(bot, Style::Idle);
        first = player.PlayFromTheMap();
        ReadSummary(bot);
        levelPointsAtSummary = profile->GetLevelPoints(0);

        bot.Press("RetryButton");
        second = NewStagesBriefing(bot, first);
        stage = bot.App().GetCurrentStage();
        playTime = second->GetPlayTime();
        served = second->GetCustomersServed();
        lost = second->GetCustomersLost();
        score = second->GetScore();
        guests = second->GetCustomers().size();
        levelPointsAfter = profile->GetLevelPoints(0);
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(second->GetLevel(), 0);
    EXPECT_EQ(second->GetStage(), 0);
    EXPECT_FLOAT_EQ(playTime, 0.0f);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_FLOAT_EQ(score, 0.0f);
    EXPECT_EQ(guests, 0u);
    EXPECT_EQ(levelPointsAtSummary, kLevelPoints);
    EXPECT_EQ(levelPointsAfter, kLevelPoints);
}

// A retry from a won stage's summary: the same stage's briefing on a new level object
// with counters at 0, and the profile keeps the stage's completion, its best score and
// the level's points that the summary stored.
TEST(HotelBotPlayer, ARetryAfterAWinKeepsWhatTheSummaryStored)
{
    std::shared_ptr<THotelImpl> first;
    std::shared_ptr<THotelImpl> second;
    int stage = -1;
    int stored[3] = {-1, -1, -1};
    int kept[3] = {-2, -2, -2};
    int served = -1;
    float score = -1.0f;
    std::string briefingBest;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMap(bot);
        const std::shared_ptr<TGameProfile> profile = CurrentProfile(bot);
        ASSERT_TRUE(profile);
        Bot::HotelScriptedPlayer player(bot, Style::Diligent);
        first = player.PlayFromTheMap();
        if (!player.Blocker().empty())
            GTEST_SKIP() << "the stage cannot be played with the pointer yet: " << player.Blocker();
        ReadSummary(bot);
        const auto record = [&](int* into) {
            into[0] = profile->GetBool("Level0Stage0Complete", false) ? 1 : 0;
            into[1] = profile->GetStagePoints(0, 0);
            into[2] = profile->GetLevelPoints(0);
        };
        record(stored);

        bot.Press("Retry2Button");
        NewStagesBriefing(bot, first);
        bot.Until("the briefing set up", [&] { return bot.TopMenu() && bot.TopMenu()->IsSetUp(); });
        bot.Step();
        second = Bot::RunningHotel(bot);
        stage = bot.App().GetCurrentStage();
        served = second->GetCustomersServed();
        score = second->GetScore();
        briefingBest = Engine::WideToUtf8(ClipText(bot.TopMenu()->GetScene(), "Panel.GoalPanel.HighestScore.Value"));
        record(kept);
    });
    if (IsSkipped())
        return;
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(served, 0);
    EXPECT_FLOAT_EQ(score, 0.0f);
    EXPECT_EQ(stored[0], 1);
    EXPECT_GT(stored[1], 0);
    EXPECT_EQ(kept[0], stored[0]);
    EXPECT_EQ(kept[1], stored[1]);
    EXPECT_EQ(kept[2], stored[2]);
    // The new briefing shows the best score the summary stored.
    EXPECT_EQ(briefingBest, std::to_string(stored[1]));
}

// A failed stage's summary offers the second continue button in the place of the won
// stage's first; it leads on to the next stage's briefing all the same.
TEST(HotelBotPlayer, AFailedStagesSecondContinueButtonGoesOnToTheNextStage)
{
    Summary summary;
    bool firstShown = true;
    bool secondShown = false;
    int stage = -1;
    std::shared_ptr<THotelImpl> first;
    std::shared_ptr<THotelImpl> next;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMap(bot);
        Bot::HotelScriptedPlayer player(bot, Style::Idle);
        first = player.PlayFromTheMap();
        summary = ReadSummary(bot);
        firstShown = bot.IsShown("ContinueButton");
        secondShown = bot.IsShown("Continue2Button");
        bot.Press("Continue2Button");
        next = NewStagesBriefing(bot, first);
        stage = bot.App().GetCurrentStage();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_TRUE(summary.failShown);
    EXPECT_FALSE(firstShown);
    EXPECT_TRUE(secondShown);
    EXPECT_EQ(stage, 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetStage(), 1);
}

// The stage's own retry button, on the HUD while the shift runs, briefs the same stage
// afresh.
TEST(HotelBotPlayer, TheStagesOwnRetryButtonBriefsTheStageAfresh)
{
    std::shared_ptr<THotelImpl> first;
    std::shared_ptr<THotelImpl> second;
    int stage = -1;
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        ToTheMap(bot);
        Bot::HotelScriptedPlayer player(bot, Style::Idle);
        first = player.OpenFromTheMap();
        // Past the briefing (and the tutorial's question) into the shift.
        for (int turn = 0; turn < 100 && first->GetState() != EHotelState::Playing; ++turn)
            player.PlayFor(first, 10);
        ASSERT_EQ(first->GetState(), EHotelState::Playing);
        bot.Press("RetryButton");
        second = NewStagesBriefing(bot, first);
        stage = bot.App().GetCurrentStage();
    });
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    ASSERT_TRUE(second);
    EXPECT_EQ(stage, 0);
    EXPECT_EQ(second->GetStage(), 0);
    EXPECT_FLOAT_EQ(second->GetPlayTime(), 0.0f);
}

// Seeded chaos on stage 0 (the tutorial declined) and on stage 1.
struct ChaosRun {
    unsigned seed;
    bool stageOne;
};

void PrintTo(const ChaosRun& run, std::ostream* out)
{
    *out << (run.stageOne ? "stage 1" : "stage 0") << ", seed " << run.seed;
}

constexpr float kChaosShift = 60.0f;

class HotelBotChaos : public ::testing::TestWithParam<ChaosRun> {};

TEST_P(HotelBotChaos, EveryStageReachesItsSummaryWithNoGuestLeftHeld)
{
    const ChaosRun chaos = GetParam();
    Bot::Options options;
    options.seed = chaos.seed;
    if (chaos.stageOne)
        options.prepare = Bot::PrepareStageOneProfile;
    std::string held;
    int gestures = 0;
    bool draggedAtEnd = true;
    int heldAtEnd = -1;
    const Bot::Result run = Bot::Run(
        [&](Bot::Player& bot) {
            Bot::ToTheMainMenu(bot);
            bot.Press("NewGameButton");
            Bot::HotelScriptedPlayer player(bot, Style::Chaos, chaos.seed);
            // A minute of the shift is chaos enough.
            player.ShortenShift(kChaosShift);
            const std::shared_ptr<THotelImpl> hotel = player.PlayFromTheMap();
            held = player.HeldGuestSeen();
            gestures = player.Gestures();
            draggedAtEnd = static_cast<bool>(hotel->GetDraggedCustomer());
            heldAtEnd = 0;
            for (const std::shared_ptr<THotelCustomer>& guest : hotel->GetCustomers())
                heldAtEnd += guest && guest->IsWaiting() ? 1 : 0;
        },
        options);
    ASSERT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    EXPECT_GT(gestures, 50);
    EXPECT_EQ(held, "");
    EXPECT_FALSE(draggedAtEnd);
    EXPECT_EQ(heldAtEnd, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, HotelBotChaos,
                         ::testing::Values(ChaosRun{11, false}, ChaosRun{23, false}, ChaosRun{37, false},
                                           ChaosRun{41, true}),
                         [](const ::testing::TestParamInfo<ChaosRun>& info) {
                             return std::string(info.param.stageOne ? "StageOne" : "StageZero") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
