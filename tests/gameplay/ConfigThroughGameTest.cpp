// The configuration as a game mode builds it: loaded through its game (scene of the
// game's screen, the application's play state and current profile), applied and
// offered in the game's scene, and nothing but empty results once the game, its
// screen or its scene is gone.

#include <gtest/gtest.h>

#include "app/TBoardingHouseConfig.h"
#include "app/TProfile.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

using GameplayTest::GameplayFixture;

class ConfigThroughGameTest : public GameplayFixture {
protected:
    // Reads the current profile anew on each call, so it always reflects whatever UseProfile set
    // for this test.
    std::shared_ptr<TProfile> Profile() const { return mApp->GetProfileManager()->GetCurrentProfile(); }
    // The path must name a clip in the game's scene, because the result of FindClip is used
    // without a check.
    bool Visible(const std::string& path) const { return Scene()->FindClip(path)->IsVisible(); }
};

TEST_F(ConfigThroughGameTest, UpgradeLevelsComeFromAndGoBackToTheCurrentProfile)
{
    UseProfile();
    mApp->SetCurrentLevel(2);
    Profile()->SetInt("Level_02.Elevator00", 1);
    Profile()->SetInt("Common.Plant", 1);
    // A level-1 key is set so the test can show that only keys with the current level's prefix,
    // here "Level_02", are read.
    Profile()->SetInt("Level_01.Elevator00", 0);  // another level's key is not read
    ASSERT_TRUE(Open("Upgrades.xml"));
    auto config = Config();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->GetGame(), mGame);
    EXPECT_EQ(config->GetLevelPrefix(), "Level_02");
    EXPECT_FLOAT_EQ(config->GetElevatorConfig(0)->GetScaledLiftSpeed(), 300.0f);
    EXPECT_EQ(config->GetUpgradeConfigs().at("Plant")->GetLevel(), 1);

    // Released with the save flag: the levels go back and the profiles are saved.
    config->GetUpgradeConfigs().at("Elevator00")->SetLevel(0);
    // ProfileSaveCost measures how many store saves one profile save makes, so the check at the
    // end works whatever that count is; the counter is zeroed just before the release so that only
    // the release's saves are counted.
    const int oneSave = ProfileSaveCost();
    ASSERT_GT(oneSave, 0);
    mStore->mSaves = 0;
    // Both owners are dropped, the game's reference and then the local one; the levels are written
    // back only when the last one goes.
    mGame->mConfig.reset();
    config.reset();
    // The default of -9 tells a missing key apart from a stored value.
    EXPECT_EQ(Profile()->GetInt("Level_02.Elevator00", -9), 0);
    EXPECT_EQ(Profile()->GetInt("Common.Plant", -9), 1);
    EXPECT_EQ(mStore->mSaves, oneSave);
}

TEST_F(ConfigThroughGameTest, EndlessModeResetsTheLevelsAndWritesNothing)
{
    UseProfile();
    mApp->SetEndless(true);
    Profile()->SetInt("Common.Plant", 1);
    ASSERT_TRUE(Open("Upgrades.xml"));
    // In endless mode a stored level of 1 is read as 0, and changing it writes nothing.
    // Common.Plant stays 1, and no Level_00 key is ever created, which is why -9 comes back.
    EXPECT_TRUE(Config()->IsEndless());
    EXPECT_EQ(Config()->GetUpgradeConfigs().at("Plant")->GetLevel(), 0);
    Config()->GetUpgradeConfigs().at("Plant")->SetLevel(1);
    mGame->mConfig.reset();
    EXPECT_EQ(Profile()->GetInt("Common.Plant", -9), 1);
    EXPECT_EQ(Profile()->GetInt("Level_00.Elevator00", -9), -9);
}

TEST_F(ConfigThroughGameTest, WithoutAProfileTheLevelsStayUnbought)
{
    ASSERT_TRUE(Open("Upgrades.xml"));
    // With no profile every upgrade, elevators included, reports -1, the unbought level.
    EXPECT_EQ(Config()->GetUpgradeConfigs().at("Plant")->GetLevel(), -1);
    EXPECT_EQ(Config()->GetElevatorConfig(0)->GetLevel(), -1);
}

TEST_F(ConfigThroughGameTest, TheCurrentStageRecordFollowsTheApplication)
{
    ASSERT_TRUE(Open("Upgrades.xml"));
    auto config = Config();
    // The current stage is looked up on each call, not cached at load: stage 0 gives Level_00,
    // stage 3 gives Level_03, and stage 4 has no record, so it gives null. Once the screen is
    // closed, even stage 0 gives null.
    EXPECT_EQ(config->GetCurrentLevelConfig(), config->GetLevelConfigs().at("Level_00"));
    mApp->SetCurrentStage(3);
    EXPECT_EQ(config->GetCurrentLevelConfig(), config->GetLevelConfigs().at("Level_03"));
    mApp->SetCurrentStage(4);
    EXPECT_FALSE(config->GetCurrentLevelConfig());
    mApp->SetCurrentStage(0);
    CloseScreen();
    EXPECT_FALSE(config->GetCurrentLevelConfig());
}

TEST_F(ConfigThroughGameTest, StageGoalsFollowTheApplicationsExpertMode)
{
    UseProfile();
    ASSERT_TRUE(Open("Upgrades.xml"));
    auto stage = Config()->GetCurrentLevelConfig();
    ASSERT_TRUE(stage);
    const struct {
        bool expert;
        float goal, expertGoal, patience;
    } cases[] = {{false, 50.0f, 90.0f, 0.0f}, {true, 70.0f, 120.0f, -5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expert);
        mApp->SetExpertMode(c.expert);
        ASSERT_EQ(mApp->IsExpertMode(), c.expert);
        EXPECT_FLOAT_EQ(stage->GetGoalPoints(mApp), c.goal);
        EXPECT_FLOAT_EQ(stage->GetExpertPoints(mApp), c.expertGoal);
        EXPECT_FLOAT_EQ(stage->GetPatienceModifier(mApp), c.patience);
    }
    // No application: the normal goals.
    EXPECT_FLOAT_EQ(stage->GetGoalPoints(std::shared_ptr<TApplication>()), 50.0f);
}

TEST_F(ConfigThroughGameTest, UpgradesApplyAndAreOfferedInTheGamesScene)
{
    ASSERT_TRUE(Open("Upgrades.xml"));
    auto elevator = Config()->GetUpgradeConfigs().at("Elevator00");
    auto plant = Config()->GetUpgradeConfigs().at("Plant");
    auto bell = Config()->GetUpgradeConfigs().at("Bell");

    elevator->SetLevel(1);
    elevator->Apply(mGame);
    EXPECT_TRUE(Visible("_root.Lobby.Sofa"));
    elevator->SetLevel(0);
    elevator->Apply(mGame);
    EXPECT_FALSE(Visible("_root.Lobby.Sofa"));
    // A step and its sets on their own.
    elevator->mSteps[1]->Apply(mGame);
    EXPECT_TRUE(Visible("_root.Lobby.Sofa"));
    elevator->mSteps[1]->GetClips()->Revert(mGame);
    EXPECT_FALSE(Visible("_root.Lobby.Sofa"));
    // Applying the value set changes no clip, so nothing here checks visibility.
    elevator->mSteps[1]->GetValues()->Apply(mGame);  // numbers show nothing

    // The scene's draw mask picks the stages a step is offered in; the bell needs the
    // plant bought.
    const struct {
        int mask;
        int plantLevel;
        bool plantOffered, bellOffered;
    } cases[] = {{1, 1, true, true}, {2, 1, false, false}, {4, 0, true, true}, {4, -1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        Scene()->SetDrawMask(c.mask);
        plant->SetLevel(c.plantLevel);
        EXPECT_EQ(plant->IsAvailable(mGame), c.plantOffered);
        EXPECT_EQ(bell->IsAvailable(mGame), c.bellOffered);
    }
    // Without the game's configuration nothing is offered.
    Scene()->SetDrawMask(-1);
    auto config = std::move(mGame->mConfig);
    EXPECT_FALSE(plant->IsAvailable(mGame));
    mGame->mConfig = config;
    EXPECT_TRUE(plant->IsAvailable(mGame));
}

TEST_F(ConfigThroughGameTest, AGoneGameScreenOrSceneGivesEmptyResults)
{
    ASSERT_TRUE(Open("Upgrades.xml"));
    auto config = Config();
    auto elevator = config->GetUpgradeConfigs().at("Elevator00");
    auto sofa = Scene()->FindClip("_root.Lobby.Sofa");
    elevator->SetLevel(1);
    // Level 1 would show the sofa, so the sofa staying hidden proves that no Apply reached the
    // scene.
    sofa->SetActive(false);

    // No game at all, then a game whose screen has gone.
    const std::shared_ptr<IGame> none;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Round 0 passes no game; round 1 passes the fixture's game after its screen has closed.
        const std::shared_ptr<IGame> game = round == 0 ? none : std::shared_ptr<IGame>(mGame);
        if (round == 1)
            CloseScreen();
        elevator->Apply(game);
        elevator->mSteps[1]->Apply(game);
        elevator->mSteps[1]->GetClips()->Apply(game);
        EXPECT_FALSE(sofa->IsVisible());
        EXPECT_FALSE(elevator->IsAvailable(game));
        // A configuration created without a usable game has no elevator records and no current
        // stage.
        EXPECT_FALSE(THotelConfig::Create(game)->GetElevatorConfig(0));
        EXPECT_FALSE(TBoardingHouseConfig::Create(game)->GetCurrentLevelConfig());
    }
    // The configuration loaded earlier also loses its current stage once the screen has gone.
    EXPECT_FALSE(config->GetCurrentLevelConfig());
}

TEST_F(ConfigThroughGameTest, TheBoardingHouseLoadsThroughItsGameToo)
{
    ASSERT_TRUE(Open("Upgrades.xml"));
    auto config = TBoardingHouseConfig::Create(mGame);
    EXPECT_TRUE(config->GetElevatorConfig(0));
    EXPECT_EQ(config->GetCurrentLevelConfig(), config->GetLevelConfigs().at("Level_00"));
}

}  // namespace
