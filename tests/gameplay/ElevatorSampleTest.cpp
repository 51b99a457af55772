// The elevator of the packed sample level: "ElevatorShaft00" laid out from Level_00.xml
// by an elevator that, as the hotel's does, makes an animated door of each floor's
// "Door", carrying two riders from floor 0 to floor 2; with and without its record.

#include <memory>
#include <string>
#include <vector>

#include "Common/TElevator.h"
#include "app/THotelConfig.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "tests/gameplay/ElevatorRiders.h"
#include "tests/gameplay/SampleShaft.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;
using EDoorState = TDoorBase::EDoorState;

namespace {

// Loads the sample resources, opens the sample level, and drives an AnimatedDoorElevator on
// kSampleShaft frame by frame while an ElevatorJournal records what it does.
class ElevatorSampleTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        ASSERT_TRUE(LoadSampleResources({"Init", "CommonGame", "CommonGameBackgrounds"}));
        ASSERT_TRUE(OpenSampleLevel());
    }

    void CarryTwoRidersUpstairs()
    {
        auto elevator = std::make_shared<AnimatedDoorElevator>();
        elevator->Init(elevator, kSampleShaft, mGame);
        // Registered with the game so the per-frame callback can reach it through
        // mGame->GetElevator(0).
        mGame->mElevators.push_back(elevator);
        ExpectSampleShaftLayout(*elevator);
        // A failed layout assertion inside the helper would make indexing floors[2] below unsafe,
        // so the helper returns early.
        if (HasFatalFailure())
            return;
        const auto& floors = elevator->GetFloors();
        const auto strip = Engine::GetClipImage(floors[2].mClip->FindChildByPath("Door.Image"));

        // One watch records the resting state, and Take discards those first events, so the
        // journal holds only the trip.
        mJournal.Watch(*elevator);
        mJournal.Take();
        std::vector<std::shared_ptr<Engine::Clip>> riders;
        for (const char* name : {"Anna", "Boris"}) {
            riders.push_back(Scene()->GetRoot()->CreateChild(nullptr, name));
            mJournal.Ride(*elevator, riders.back(), 2);
        }
        EachFrame([this](float dt) {
            mGame->GetElevator(0)->Update(dt);
            mJournal.Watch(*mGame->GetElevator(0));
        });
        // The loop is capped at 1200 steps, so a stuck elevator fails the expectations below
        // instead of hanging the test.
        for (int i = 0; i < 1200 && !RestsAtTopFloor(*elevator); ++i)
            Step();

        EXPECT_EQ(WithoutDoorsOpen(mJournal.Take()), TwoRidersUpstairs());
        EXPECT_EQ(floors[2].mLeftDoor->GetState(), EDoorState::Open);
        // Cel 5 is the last one, so floor 2's door image has fully played open.
        EXPECT_EQ(strip->GetCurrentFrame(), 5);
        EXPECT_FLOAT_EQ(elevator->GetCabin()->GetPosition().y, 230.0f);
        // Riders who got off are back under the scene root rather than in a cabin slot.
        for (const auto& rider : riders)
            EXPECT_EQ(rider->GetParent(), Scene()->GetRoot());
    }

    ElevatorJournal mJournal;
};

TEST_F(ElevatorSampleTest, CarriesTwoRidersUpstairs)
{
    CarryTwoRidersUpstairs();
    // With its record present, the elevator logs nothing under its own name.
    EXPECT_EQ(Log().find("Elevator ElevatorShaft00"), std::string::npos) << Log();
}

TEST_F(ElevatorSampleTest, CarriesTwoRidersUpstairsWithoutItsRecordAndSaysSo)
{
    // Removing exactly this variable and rebuilding the config leaves elevator 0 without a record,
    // which the assertion below confirms before the trip.
    ASSERT_EQ(Scene()->GetVariables().erase("Elevator00Cfg"), 1u);
    mGame->mConfig = THotelConfig::Create(mGame);
    ASSERT_FALSE(mGame->mConfig->GetElevatorConfig(0));
    CarryTwoRidersUpstairs();
    EXPECT_NE(Log().find(kNoRecordWarning), std::string::npos) << Log();
}

}  // namespace
