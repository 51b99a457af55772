// The scripted player in a test game screen: the running game, headless on the packed
// Game.pak, opens a screen that loads Level_00.xml's scene the way a game mode will,
// lays out "ElevatorShaft00" with an elevator that makes an animated door of each
// floor's "Door" (as the hotel's will) and carries two riders from floor 0 to floor 2:
// the doors close, the cabin rises, the doors open and both riders get off in the
// order they asked. Without the "Elevator00Cfg" record the trip is the same and the
// log says why the defaults hold.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/TElevator.h"
#include "app/TApplication.h"
#include "app/THotelConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/bot/GameTestScreen.h"
#include "tests/gameplay/ElevatorRiders.h"
#include "tests/gameplay/SampleShaft.h"

using namespace GameplayTest;

namespace {

// The test game screen on the packed sample level: it reads the configuration from
// the level through its game, lays the sample shaft's elevator out and runs it (and
// the journal's look at it) every frame after the screen's own update.
class ElevatorTestScreen : public Bot::GameTestScreen {
public:
    void OnLoaded() override
    {
        if (mWithoutRecord)
            mRecordRemoved = GetScene()->GetVariables().erase("Elevator00Cfg") == 1;
        mGame->mConfig = THotelConfig::Create(mGame);
        mElevator = std::make_shared<AnimatedDoorElevator>();
        mElevator->Init(mElevator, kSampleShaft, mGame);
        mGame->mElevators.push_back(mElevator);
        mJournal.Watch(*mElevator);
    }

    void UpdateF(float dt) override
    {
        GameTestScreen::UpdateF(dt);
        if (mElevator) {
            mElevator->Update(dt);
            mJournal.Watch(*mElevator);
        }
    }

    bool mWithoutRecord = false;
    bool mRecordRemoved = false;
    std::shared_ptr<TElevator> mElevator;
    ElevatorJournal mJournal;
};

std::shared_ptr<ElevatorTestScreen> OpenTestScreen(Bot::Player& bot, bool withoutRecord)
{
    return Bot::OpenGameTestScreen<ElevatorTestScreen>(
        bot, "properties/level/Level_00.xml",
        [withoutRecord](ElevatorTestScreen& screen) { screen.mWithoutRecord = withoutRecord; });
}

// The two riders' trip in the running game; the run's log for the callers' checks.
std::string RideUpstairs(bool withoutRecord)
{
    const Bot::Result run = Bot::Run([&](Bot::Player& bot) {
        std::shared_ptr<ElevatorTestScreen> screen = OpenTestScreen(bot, withoutRecord);
        if (!screen)
            bot.Fail("the test screen is not on top");
        ASSERT_TRUE(screen->mLoaded);
        EXPECT_EQ(screen->mRecordRemoved, withoutRecord);
        EXPECT_EQ(!screen->mGame->mConfig->GetElevatorConfig(0), withoutRecord);
        ASSERT_EQ(bot.App().GetCurrentGame(), screen->mGame);
        TElevator& elevator = *screen->mElevator;
        ExpectSampleShaftLayout(elevator);
        if (::testing::Test::HasFatalFailure())
            return;

        screen->mJournal.Take();
        std::vector<std::shared_ptr<Engine::Clip>> riders;
        for (const char* name : {"Anna", "Boris"}) {
            riders.push_back(screen->GetScene()->GetRoot()->CreateChild(nullptr, name));
            screen->mJournal.Ride(elevator, riders.back(), 2);
        }
        bot.Until("the cabin resting at floor 2", [&] { return RestsAtTopFloor(elevator); });

        EXPECT_EQ(WithoutDoorsOpen(screen->mJournal.Take()), TwoRidersUpstairs());
        EXPECT_EQ(elevator.GetFloors()[2].mLeftDoor->GetState(), TDoorBase::EDoorState::Open);
        // The door's strip played to its last cel.
        const auto strip = Engine::GetClipImage(elevator.GetFloors()[2].mClip->FindChildByPath("Door.Image"));
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->GetCurrentFrame(), 5);
        EXPECT_FLOAT_EQ(elevator.GetCabin()->GetPosition().y, 230.0f);
        for (const auto& rider : riders)
            EXPECT_EQ(rider->GetParent(), screen->GetScene()->GetRoot());
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    return run.log;
}

TEST(ElevatorBot, CarriesTwoRidersFromFloor0To2InTheRunningGame)
{
    const std::string log = RideUpstairs(false);
    EXPECT_EQ(log.find("Elevator ElevatorShaft00"), std::string::npos) << log;
}

TEST(ElevatorBot, WithoutItsRecordCarriesThemAllTheSameAndSaysSo)
{
    const std::string log = RideUpstairs(true);
    // Once for the elevator, not once a frame of the trip.
    const std::size_t first = log.find(kNoRecordWarning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(kNoRecordWarning, first + 1), std::string::npos) << log;
}

}  // namespace
