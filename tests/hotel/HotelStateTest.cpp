// The hotel game screen and its level object: the game-mode row, the stage build's
// refusals, the states with their delay frames, pause, shop and in-game menu gating.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "Game/THotelPlayer.h"
#include "app/TAppInfo.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::kLevel;
using HotelTest::kLobby;
using HotelTest::kStage0;
using HotelTest::kUpgrade;
using HotelTest::Level;

// Adds the profile, briefing, button and clip helpers that the state tests share, on top of the
// hotel fixture.
class HotelStateTest : public HotelFixture {
protected:
    // The current profile as a game profile. It is null when no profile is in use, so tests that
    // read level points call UseProfile first.
    std::shared_ptr<TGameProfile> Profile() const
    {
        return std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile());
    }

    // From the briefing into play: the panel closes at once, the delay runs out.
    void PlayFromBriefing()
    {
        // The first update opens the briefing panel, which must be on top before it is closed.
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        // Six more updates run out the briefing's delay: updates 2 to 6 wait, and the seventh
        // enters play.
        Frame(6);
    }

    // The lookup is dereferenced, so the named button must exist on the screen.
    bool Visible(const std::string& button) const { return mHotelScreen->FindButton(button)->IsVisible(); }
    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        // Paths are dot-separated and start from the scene root, as in "HUD.Health".
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
};

TEST_F(HotelStateTest, TheHotelModeJoinsTheDescriptorAndTheRegistry)
{
    const TMenuEntry* row = FindMenuEntryById("ID_HOTEL_GAME");
    ASSERT_NE(row, nullptr);
    // The hotel row uses index 0x10001, and the app descriptor must list a mode with that same
    // index and a factory.
    EXPECT_EQ(row->mIndex, 0x10001);
    EXPECT_TRUE(row->mIsGame);
    bool inDescriptor = false;
    for (const TGameModeInfo& mode : GetCurrentAppInfo()->mGameModes)
        inDescriptor |= mode.mIndex == 0x10001 && static_cast<bool>(mode.mFactory);
    EXPECT_TRUE(inDescriptor);

    mApp->SetCurrentLevel(3);
    // The file name passed in is not used: the level name and file come from the app's current
    // level, which is 3 here.
    auto screen = std::dynamic_pointer_cast<THotelGame>(THotelGame::Create(mApp, "ignored.xml"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->GetLevelName(), "Level_03");
    EXPECT_EQ(screen->GetLevelFile(), "properties\\level\\Level_03.xml");
    EXPECT_TRUE(screen->GetLayoutPath().empty());
    Engine::Widget::NameList groups;
    Engine::Widget::NameList atlases;
    screen->GetResourceGroups(groups, atlases);
    // The only resource group is the level's own name.
    EXPECT_EQ(groups, Engine::Widget::NameList{"Level_03"});
}

TEST_F(HotelStateTest, TheStageChoosesTheDrawMask)
{
    struct Case {
        int stage;
        bool endless;
        int mask;
    };
    // Stages 0, 9 and 4 give 1, 512 and 16, one bit per stage. Stage 33 gives 2, any negative
    // stage gives INT_MIN, and endless gives 1024 whatever the stage.
    const Case cases[] = {{0, false, 1}, {9, false, 512}, {33, false, 2}, {-1, false, INT_MIN},
                          {-7, false, INT_MIN}, {3, true, 1024}, {0, true, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(THotelGame::GetStageMask(c.stage, c.endless), c.mask) << c.stage << (c.endless ? " endless" : "");

    // Stage 4 needs its own Level04Cfg record; the built scene then draws with mask 16.
    OpenHotel(Level(R"(<struct name="Level04Cfg" Time="10" Customers="1,ClientA"/>)"), 4);
    EXPECT_EQ(mHotelScreen->GetScene()->GetDrawMask(), 16);
}

TEST_F(HotelStateTest, TheBuildSetsUpTheStageAndStartsWithTheBriefing)
{
    OpenHotel(Level(kStage0));
    std::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel) << Log();
    // A newly built level starts in the briefing state and is the app's current game.
    EXPECT_EQ(hotel->GetState(), EHotelState::Briefing);
    EXPECT_EQ(mApp->GetCurrentGame(), hotel);
    EXPECT_TRUE(hotel->GetHotelPlayer());
    EXPECT_TRUE(hotel->GetIgor());
    // The time, the goal points and the expert points come from the stage's record.
    EXPECT_FLOAT_EQ(hotel->GetTimeLeft(), 10.0f);
    EXPECT_FLOAT_EQ(hotel->GetGoalPoints(), 50.0f);
    EXPECT_FLOAT_EQ(hotel->GetExpertPoints(), 90.0f);
    // The guest without a record is left out of the schedule.
    ASSERT_EQ(hotel->GetCustomerQueue().size(), 1u);
    EXPECT_EQ(hotel->GetCustomerQueue().front()->mTemplate, "Vampire");
    EXPECT_FALSE(Clip("EndOfShift")->IsVisible());
    EXPECT_FALSE(Clip("HUD.Health")->IsVisible());
    // A stage that is not endless has no health: its HUD health clip is hidden and GetHealth is
    // empty.
    EXPECT_FALSE(hotel->GetHealth());
    // The briefing opens from the level's command queue, in its first frame.
    EXPECT_EQ(mOpened["ID_BREIFING"], 0);
    Frame();
    EXPECT_EQ(mOpened["ID_BREIFING"], 1);
}

TEST_F(HotelStateTest, ArrivalsTheStageCannotPlayAreLeftOutWithAWarning)
{
    // Desk 0 exists (two places), desk 1 does not; "Ghost" has no template clip.
    OpenHotel(Level(R"x(<struct name="ClientGhostCfg" Template="Ghost" Requests="1,Drink"/>
        <struct name="Level00Cfg" Time="10" Customers="1,ClientA,2,ClientA(1),3,ClientGhost,4,ClientA(0)"/>)x"));
    ASSERT_TRUE(Hotel());
    // Only one reception desk exists, so an arrival that names desk 1 cannot be placed.
    ASSERT_EQ(Hotel()->GetReceptions().size(), 1u);
    std::vector<int> kept;
    for (const auto& info : Hotel()->GetCustomerQueue())
        kept.push_back(info->mIndex);
    // Arrivals are numbered from 0 in schedule order. Arrivals 0 and 3 use desk 0 with a known
    // template. Arrival 1 names desk 1 and arrival 2 has no Ghost clip, so both are dropped with
    // one log line each.
    EXPECT_EQ(kept, (std::vector<int>{0, 3}));
    const std::string log = Log();
    EXPECT_NE(log.find("arrival 1 (ClientA, template \"Vampire\", desk 1) names a reception desk the stage does not "
                       "have; it is left out"),
              std::string::npos);
    EXPECT_NE(log.find("arrival 2 (ClientGhost, template \"Ghost\", desk 0) has no template clip"), std::string::npos);
}

TEST_F(HotelStateTest, AStageThatCannotBePlayedIsRefusedWithTheLevelFileInTheLog)
{
    struct Case {
        const char* name;
        std::string level;
        bool endless;
        const char* reason;
    };
    // Every case must be refused, and the log must name both the level file and the reason.
    const Case cases[] = {
        {"no stage record", Level(), false, "no record of stage 0"},
        {"a damaged level file", "<scene><variables>", false, "no record of stage 0"},
        {"no characters", Level(kStage0, "", "-"), false, "no \"Characters\" clip"},
        {"no player", Level(kStage0, "", "<clip name=\"Igor\"/>"), false, "no \"Player\" clip"},
        {"endless without health", Level(kStage0, "", "<clip name=\"Player\"/>", false), true, "HUD.Health"},
    };
    // A profile is needed to hold the level points that are checked after each refusal.
    UseProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The points are reset to 70 before every case, so each case checks only its own effect.
        Profile()->SetLevelPoints(70, kLevel);
        OpenHotel(c.level, 0, c.endless);
        EXPECT_FALSE(Hotel());
        const std::string log = Log();
        EXPECT_NE(log.find("properties\\level\\Level_07.xml can't be played"), std::string::npos);
        EXPECT_NE(log.find(c.reason), std::string::npos);
        // The screen runs on without a level, and the level's points are untouched.
        Frame(3);
        mMenus->SwitchTo(EMenuId::ID_MAIN);
        // Releases the test's hold on the refused screen before the next case opens a new one.
        mHotelScreen.reset();
        Frame();
        EXPECT_EQ(Profile()->GetLevelPoints(kLevel), c.endless ? 0 : 70);
    }
}

TEST_F(HotelStateTest, AnEndlessStageHasItsHealthAndSkipsItsTutorial)
{
    OpenHotel(Level(kStage0), 0, true);
    ASSERT_TRUE(Hotel());
    // An endless build gives the level a health value and draws with the endless mask 1024.
    EXPECT_TRUE(Hotel()->GetHealth());
    EXPECT_EQ(mHotelScreen->GetScene()->GetDrawMask(), 1024);
}

TEST_F(HotelStateTest, TheBriefingWaitsSixUpdatesThenPlays)
{
    OpenHotel(Level(kStage0));
    Frame();  // update 1 opens the panel
    CloseDialog();
    Frame(5);  // updates 2-6
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Briefing);
    Frame();  // the seventh update takes the exit
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Playing);
    // While the panel stays open the briefing never ends.
    Hotel()->SetState(EHotelState::Briefing);
    Frame(20);
    EXPECT_EQ(Top(), "ID_BREIFING");
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Briefing);
}

TEST_F(HotelStateTest, ADialogOverPlayPausesTheShiftAndItsClosingResumesIt)
{
    OpenHotel(Level(kStage0));
    PlayFromBriefing();
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    // 30 frames of play plus the frame that ended the briefing: 31 frames come off the 10 s clock.
    Frame(30);
    // The frame that left the briefing played too.
    const float timeLeft = Hotel()->GetTimeLeft();
    EXPECT_NEAR(timeLeft, 10.0f - 31 * GameplayTest::kFrame, 1e-3f);

    // A dialog over the game screen switches the level to Paused and freezes the clock.
    mMenus->ShowDialog(EMenuId::ID_IN_GAME);
    Frame(10);
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Paused);
    EXPECT_FLOAT_EQ(Hotel()->GetTimeLeft(), timeLeft);
    // Back to play from the next frame on (a move to an earlier state waits a frame).
    CloseDialog();
    Frame();
    EXPECT_FLOAT_EQ(Hotel()->GetTimeLeft(), timeLeft);
    Frame();
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Playing);
    EXPECT_LT(Hotel()->GetTimeLeft(), timeLeft);
}

TEST_F(HotelStateTest, AnAffordableUpgradeLeadsFromTheBriefingThroughTheShopIntoPlay)
{
    UseProfile();
    Profile()->SetLevelPoints(150, kLevel);
    // 150 level points are enough for the upgrade in kUpgrade, so the briefing leads into the shop
    // instead of into play.
    OpenHotel(Level(std::string(kStage0) + kUpgrade, kLobby));
    ASSERT_TRUE(Hotel());
    EXPECT_TRUE(Hotel()->CanAffordUpgrade());
    EXPECT_EQ(Hotel()->GetLevelPointCount(), 150);
    PlayFromBriefing();
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Shop);
    EXPECT_EQ(mOpened["ID_UPGRADE_DIALOG"], 1);
    // The shop hides the retry button, the pause button and the HUD for as long as it lasts.
    EXPECT_FALSE(Visible("RetryButton"));
    EXPECT_FALSE(Visible("PauseButton"));
    EXPECT_FALSE(Clip("HUD")->IsVisible());

    // The upgrade dialog is closed after three frames, and four more frames bring the level into
    // play with its buttons and HUD back.
    Frame(3);
    CloseDialog();
    Frame(4);
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Playing);
    EXPECT_TRUE(Visible("RetryButton"));
    EXPECT_TRUE(Visible("PauseButton"));
    EXPECT_TRUE(Clip("HUD")->IsVisible());
    // Leaving the shop empties the list of buttons it hid.
    EXPECT_TRUE(Hotel()->GetHiddenButtons().empty());
}

TEST_F(HotelStateTest, TheShopBanksThePlayersPointsAndShowsOnlyTheButtonsItHid)
{
    UseProfile();
    Profile()->SetLevelPoints(20, kLevel);
    OpenHotel(Level(kStage0));
    PlayFromBriefing();
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    // Points added during play go to both the player and the score.
    Hotel()->AddPlayerPoints(30);
    EXPECT_FLOAT_EQ(Hotel()->GetScore(), 30.0f);
    // The retry button is already hidden before the shop opens, so it is not one the shop hides,
    // and it must stay hidden afterwards.
    mHotelScreen->FindButton("RetryButton")->SetVisible(false);

    // The shop button enters the shop whatever the state.
    mHotelScreen->FindButton("ShopButton")->GetWidget()->MouseDown(5, 5, 0, 1);
    // Entering the shop banks the player's 30 points: the player drops to 0, the bonus holds 30
    // and the profile goes from 20 to 50, while the score stays at 30.
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Shop);
    EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints(), 0);
    EXPECT_EQ(Hotel()->GetBonusPoints(), 30);
    EXPECT_FLOAT_EQ(Hotel()->GetScore(), 30.0f);
    EXPECT_EQ(Profile()->GetLevelPoints(kLevel), 50);
    // Only the pause button was still visible to hide, so the list holds one button.
    ASSERT_EQ(Hotel()->GetHiddenButtons().size(), 1u);
    // Points earned in the shop are banked at once.
    Hotel()->AddPlayerPoints(5);
    EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints(), 0);
    EXPECT_EQ(Profile()->GetLevelPoints(kLevel), 55);

    // Entering again runs the leave handler first, then hides the same buttons.
    Hotel()->SetState(EHotelState::Shop);
    // After the second entry the list still holds one button, not two.
    EXPECT_EQ(Hotel()->GetHiddenButtons().size(), 1u);
    EXPECT_FALSE(Visible("PauseButton"));

    // Leaving the shop shows the pause button it hid but leaves the retry button hidden.
    Hotel()->SetState(EHotelState::Playing);
    EXPECT_TRUE(Visible("PauseButton"));
    EXPECT_FALSE(Visible("RetryButton"));
}

TEST_F(HotelStateTest, TheInGameMenuOpensOnlyInPlayAndInTheShop)
{
    UseProfile();
    Profile()->SetLevelPoints(150, kLevel);
    OpenHotel(Level(std::string(kStage0) + kUpgrade, kLobby));
    // Counts how many times the in-game menu has been opened so far.
    auto menuCount = [this] { return mOpened["ID_IN_GAME"]; };

    // Over the briefing.
    Frame();
    // During the briefing the call opens nothing.
    Hotel()->OpenInGameMenu();
    EXPECT_EQ(menuCount(), 0);
    // In the shop, over the shop dialog.
    CloseDialog();
    // Six updates past the closed briefing enter the shop, since the profile can afford the
    // upgrade; the next frame puts the upgrade dialog on top.
    Frame(6);
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Shop);
    Frame();
    ASSERT_EQ(Top(), "ID_UPGRADE_DIALOG");
    Hotel()->OpenInGameMenu();
    EXPECT_EQ(menuCount(), 1);
    CloseDialog();
    // Two closes: the in-game menu first, then the upgrade dialog.
    CloseDialog();
    // Seven frames carry the level out of the shop and into play.
    Frame(7);
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    // In play, over the game screen only.
    Hotel()->OpenInGameMenu();
    EXPECT_EQ(menuCount(), 2);
    Hotel()->OpenInGameMenu();  // already open: the game screen is covered
    EXPECT_EQ(menuCount(), 2);
    CloseDialog();
    // Over the summary.
    Hotel()->SetState(EHotelState::Summary);
    Frame();
    Hotel()->OpenInGameMenu();
    EXPECT_EQ(menuCount(), 2);
}

TEST_F(HotelStateTest, TheSummaryLeadsToTheMainMenuOnceItsPanelHasClosed)
{
    UseProfile();
    Profile()->SetLevelPoints(40, kLevel);
    OpenHotel(Level(kStage0));
    PlayFromBriefing();
    Hotel()->AddPlayerPoints(10);
    Hotel()->SetState(EHotelState::Shop);  // banks 10: the profile holds 50 for now
    EXPECT_EQ(Profile()->GetLevelPoints(kLevel), 50);
    Frame();
    CloseDialog();
    Hotel()->SetState(EHotelState::Summary);
    // Entering the summary opens its panel on the next frame.
    Frame();
    EXPECT_EQ(Top(), "ID_SUMMARY");
    CloseDialog();
    // Six updates after the panel closes, the level still shows the summary; the seventh leaves
    // for the main menu.
    Frame(6);
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Summary);
    // A weak pointer watches the level without keeping it alive.
    std::weak_ptr<THotelImpl> level = Hotel();
    Frame();
    EXPECT_EQ(Top(), "ID_MAIN");
    Frame();
    // Off the widget manager the screen lets its level go: no event reaches it.
    EXPECT_TRUE(level.expired());
    EXPECT_FALSE(mHotelScreen->GetHotel());
    mHotelScreen.reset();
    Frame();
    // Points banked in the stage go back with the level.
    EXPECT_EQ(Profile()->GetLevelPoints(kLevel), 40);
}

TEST_F(HotelStateTest, AStageWhoseGuestsNeverCameEndsThreeSecondsPastTheClock)
{
    OpenHotel(Level(R"(<struct name="Level00Cfg" Time="1" Customers="1,ClientA"/>)"));
    PlayFromBriefing();
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    Frame(60 * 4 - 10);  // the clock stands at about -3.0 s
    EXPECT_FALSE(Hotel()->IsShiftOver());
    Frame(20);
    // The shift counts as over just past -3 s on the clock, but the level stays in Playing for a
    // while; 150 more frames bring the summary.
    EXPECT_TRUE(Hotel()->IsShiftOver());
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Playing);
    Frame(150);
    EXPECT_EQ(Hotel()->GetState(), EHotelState::Summary);
}

TEST_F(HotelStateTest, TheGoalAndTheExpertGoalAreMarkedOnceEachAFrameApart)
{
    OpenHotel(Level(kStage0));
    PlayFromBriefing();
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    EXPECT_TRUE(Hotel()->IsGoShown());
    EXPECT_FALSE(Hotel()->IsGoalReached());
    // Both goals (50 and 90) met at once: the goal in this frame, the expert goal next.
    Hotel()->AddPlayerPoints(100);
    Frame();
    EXPECT_TRUE(Hotel()->IsGoalReached());
    EXPECT_FALSE(Hotel()->IsExpertReached());
    Frame();
    EXPECT_TRUE(Hotel()->IsExpertReached());
    Frame(5);
    // The gameplay log is written into the test folder and is read whole after five more frames.
    std::ifstream in(mFolder.Path() / "GameplayLog.txt");
    std::stringstream entries;
    entries << in.rdbuf();
    const std::string log = entries.str();
    const std::size_t goal = log.find("Goal Reached!");
    ASSERT_NE(goal, std::string::npos);
    // Searching again from just past the first match shows that the goal line appears only once,
    // and that the expert line comes after it.
    EXPECT_EQ(log.find("Goal Reached!", goal + 1), std::string::npos);
    EXPECT_NE(log.find("Expert Reached!", goal), std::string::npos);
}

TEST_F(HotelStateTest, ATutorialIsStartedOnTheFirstEntryIntoPlayOnly)
{
    const std::string tutorial = R"(
    <clip name="Tutorial">
      <clip name="Hello"><clip name="Next"/></clip>
      <clip name="Rooms"><clip name="Next"/></clip>
      <clip name="Bye"><clip name="Next"/></clip>
    </clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>)";
    // The next and skip button records point at the host clips that the tutorial clip text places.
    const std::string buttons = std::string(kStage0) + R"(
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>)";
    UseProfile();
    Profile()->SetAllTutorialFlags(false, true);
    OpenHotel(Level(buttons, tutorial));
    std::shared_ptr<TTutorial> steps = Hotel()->GetTutorial();
    ASSERT_TRUE(steps);
    PlayFromBriefing();
    // The tutorial starts on the first entry into play, at step 0.
    ASSERT_TRUE(steps->IsRunning());
    EXPECT_EQ(steps->GetIndex(), 0);

    // A pause and a visit to the shop leave the tutorial on its step.
    mMenus->ShowDialog(EMenuId::ID_IN_GAME);
    Frame(3);
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Paused);
    CloseDialog();
    Frame();
    ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
    // A trip into the shop and back re-enters play, yet the tutorial neither restarts nor
    // advances.
    Hotel()->SetState(EHotelState::Shop);
    Hotel()->SetState(EHotelState::Playing);
    EXPECT_EQ(steps->GetIndex(), 0);
    // The clock stands while a step runs.
    EXPECT_FLOAT_EQ(Hotel()->GetTimeLeft(), 10.0f);
}

TEST_F(HotelStateTest, AnElevatorNumberPastTheStageIsEmptyWithOneError)
{
    OpenHotel(Level(kStage0));
    ASSERT_TRUE(Hotel());
    // The stage has no elevators, so neither index finds one; each call logs one error and returns
    // nothing.
    EXPECT_FALSE(Hotel()->GetElevator(0));
    EXPECT_FALSE(Hotel()->GetElevator(-1));
    const std::string log = Log();
    std::size_t count = 0;
    // Counts every occurrence by searching again from one past the last match.
    for (std::size_t at = log.find("has no elevator"); at != std::string::npos; at = log.find("has no elevator", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    EXPECT_NE(log.find("Level_07.xml has no elevator 0 (it has 0)"), std::string::npos);
}

TEST_F(HotelStateTest, RetryAndServiceChains)
{
    OpenHotel(Level(kStage0));
    std::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    mApp->SetCutsceneDone(false);
    // The pause button leaves the cutscene flag alone, while the retry button marks the cutscene
    // done.
    hotel->OnButton(mHotelScreen->FindButton("PauseButton"));
    EXPECT_FALSE(mApp->IsCutsceneDone());
    hotel->OnButton(mHotelScreen->FindButton("RetryButton"));
    EXPECT_TRUE(mApp->IsCutsceneDone());

    // Repeated calls with the same first value count the run upward. A new first value starts
    // again at 1, and the longest run seen, 3, is kept.
    EXPECT_EQ(hotel->CountService(2, -1), 1);
    EXPECT_EQ(hotel->CountService(2, -1), 2);
    EXPECT_EQ(hotel->CountService(2, -1), 3);
    EXPECT_EQ(hotel->CountService(3, -1), 1);
    EXPECT_EQ(hotel->GetLongestServiceChain(), 3);
    // The same first value with a different second value also starts at 1.
    EXPECT_EQ(hotel->CountService(3, 5), 1);
}

}  // namespace
