// What the hotel level tells the platform: the summary of a won stage offers the
// profile's total to the outside score boards, and building the level is a game event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/EHotelState.h"
#include "Game/THotelPlayer.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/StringUtils.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;

// The main loop's score-board hooks, recorded as "<board> <id> <score>".
class ScoreBoardLoop : public Engine::IMainLoop {
public:
    void Run(int, char**) override {}
    void Shutdown() override {}
    bool IsFullscreen() override { return false; }
    // Each hook is recorded under its own board name, so the expected strings show which of the
    // two hooks fired and with what id and score.
    void ReportLevelResult(const char* id, int score) override { Offer("GameCenter", id, score); }
    void ReportLevelScore(const char* id, int score) override { Offer("OpenFeint", id, score); }

    void Offer(const char* board, const char* id, int score)
    {
        // For example, Offer("OpenFeint", "of.board", 110) records "OpenFeint of.board 110".
        mOffers.push_back(std::string(board) + " " + id + " " + std::to_string(score));
    }
    std::vector<std::string> mOffers;
};

class GameEventApplication : public TApplication {
public:
    // Keeps every game event the application is told of, in order, for the second test to compare.
    void NotifyGameEvent(int event) override { mEvents.push_back(event); }
    std::vector<int> mEvents;
};

class HotelPlatformHooksTest : public HotelFixture {
protected:
    // The fixture builds its application through this factory, so mApp is a GameEventApplication;
    // the static_cast in the second test relies on that.
    std::shared_ptr<TApplication> MakeApplication() override { return std::make_shared<GameEventApplication>(); }

    void SetUp() override
    {
        HotelFixture::SetUp();
        // Installed after the base set-up, so that the score-board hooks the level calls land in
        // mOffers.
        mSystem.mMainLoop = mLoop;
    }
    void TearDown() override
    {
        mSystem.mMainLoop.reset();
        HotelFixture::TearDown();
    }

    std::shared_ptr<ScoreBoardLoop> mLoop = std::make_shared<ScoreBoardLoop>();
};

TEST_F(HotelPlatformHooksTest, AWonStageOffersTheProfilesTotalToEachScoreBoardThatHasAnId)
{
    UseProfile();
    std::string records;
    // Two stage records, Level00Cfg and Level01Cfg, each with goal 20 and expert goal 90.
    for (int stage = 0; stage < 2; ++stage)
        records += Engine::StrFormat(R"(<struct name="Level%02dCfg" Time="10" GoalPoints="20" ExpertPoints="90" )"
                                     R"(Customers="1,ClientA"/>)",
                                     stage);
    struct Case {
        const char* name;
        int stage;
        int points;
        // The texts of the ids that answer out of expert mode; null: not defined.
        const wchar_t* gameCenter;
        const wchar_t* openFeint;
        std::vector<std::string> offers;
    };
    // The cases run in order on one profile: 70 on stage 0 and then 40 on stage 1 give the total
    // of 110. A later 30 on stage 1 is no new best, so the stored 110 is offered. A lost 10 (below
    // goal 20) offers nothing.
    const Case cases[] = {
        {"no ids, as in the sample data", 0, 70, nullptr, nullptr, {}},
        {"both ids, a new best", 1, 40, L"gc.board", L"of.board", {"GameCenter gc.board 110", "OpenFeint of.board 110"}},
        {"an empty id, and no new best: the stored total", 1, 30, L"", L"of.board", {"OpenFeint of.board 110"}},
        {"a lost stage", 1, 10, L"gc.board", L"of.board", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids are kept between cases; only a non-null text replaces one, and an empty text leaves
        // that board without an offer.
        if (c.gameCenter)
            mApp->SetString("GAMECENTER_EXPERT_LEADERBOARD_ID", c.gameCenter);
        if (c.openFeint)
            mApp->SetString("OPENFEINT_EXPERT_LEADERBOARD_ID", c.openFeint);
        mLoop->mOffers.clear();
        OpenHotel(Level(records), c.stage);
        PlayFromBriefing();
        THotelPlayer& player = *Hotel()->GetHotelPlayer();
        // Adding the difference sets the score to exactly c.points, whatever the player already
        // had.
        player.AddPoints(c.points - player.GetPoints());
        Hotel()->SetState(EHotelState::Summary);
        ASSERT_TRUE(FramesUntil([this] { return Top() == "ID_SUMMARY" && Hotel()->IsStageRecorded(); }));
        EXPECT_EQ(mLoop->mOffers, c.offers);
        // Shown again, the summary offers nothing more.
        CloseDialog();
        // A second showing of the same summary must leave the offers unchanged, so each won stage
        // is offered once.
        Hotel()->SetState(EHotelState::Summary);
        ASSERT_TRUE(FramesUntil([this] { return Top() == "ID_SUMMARY"; }));
        EXPECT_EQ(mLoop->mOffers, c.offers);
    }
}

TEST_F(HotelPlatformHooksTest, BuildingTheLevelIsAGameEventForTheApplication)
{
    OpenHotel(Level(HotelTest::kStage0));
    ASSERT_TRUE(Hotel());
    // Building the level must give exactly one event, with the value 0.
    EXPECT_EQ(static_cast<GameEventApplication&>(*mApp).mEvents, std::vector<int>{0});
}

}  // namespace
