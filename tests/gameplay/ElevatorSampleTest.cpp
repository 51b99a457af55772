// The elevator of the packed sample level: "ElevatorShaft00" laid out from Level_00.xml
// by an elevator that, as the hotel's does, makes an animated door of each floor's
// "Door", carrying two riders from floor 0 to floor 2; with and without its record.

#include <memory>
#include <string>
#include <vector>

#include "Common/TAnimatedDoor.h"
#include "Common/TElevator.h"
#include "app/THotelConfig.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "tests/gameplay/ElevatorRiders.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;
using EDoorState = TDoorBase::EDoorState;

namespace {

// Stands in for the hotel's elevator: one animated door per floor, on its "Door".
class AnimatedDoorElevator : public TElevator {
public:
    std::shared_ptr<TDoorBase> CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip) override
    {
        const std::shared_ptr<Engine::Clip> clip = floorClip->FindChildByPath("Door");
        if (!clip)
            return nullptr;
        return TAnimatedDoor::Create(clip, mOwner, EDoorState::Closed);
    }
    std::shared_ptr<TDoorBase> CreateRightDoor(const std::shared_ptr<Engine::Clip>&) override { return nullptr; }
};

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
        elevator->Init(elevator, "ElevatorShaft00", mGame);
        mGame->mElevators.push_back(elevator);

        const auto& floors = elevator->GetFloors();
        ASSERT_EQ(floors.size(), 3u);
        const float lines[] = {630.0f, 430.0f, 230.0f};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(floors[i].mNumber, i);
            EXPECT_FLOAT_EQ(elevator->GetFloorY(i), lines[i]);
            ASSERT_TRUE(std::dynamic_pointer_cast<TAnimatedDoor>(floors[i].mLeftDoor));
            EXPECT_FALSE(floors[i].mRightDoor);
        }
        EXPECT_EQ(elevator->GetSlots().size(), 3u);
        // The lowest floor's door plays its opening; the others stand closed.
        EXPECT_EQ(floors[0].mLeftDoor->GetState(), EDoorState::Opening);
        EXPECT_EQ(floors[1].mLeftDoor->GetState(), EDoorState::Closed);
        const auto strip = Engine::GetClipImage(floors[2].mClip->FindChildByPath("Door.Image"));
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->GetFrameCount(), 6);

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
        for (int i = 0; i < 1200 && !(elevator->GetState() == TElevator::EState::Idle &&
                                       elevator->GetRequests().empty() && elevator->GetFloorIndex() == 2);
             ++i)
            Step();

        EXPECT_EQ(Only(mJournal.Take()), (std::vector<std::string>{
                                             "Anna boards 0", "Boris boards 1", "departing at 0", "doors 0 closing",
                                             "doors 0 closed", "up at 0", "up at 1", "arriving at 2",
                                             "doors 2 opening", "Anna gets off at 2", "Boris gets off at 2",
                                             "idle at 2"}));
        EXPECT_EQ(floors[2].mLeftDoor->GetState(), EDoorState::Open);
        EXPECT_EQ(strip->GetCurrentFrame(), 5);
        EXPECT_FLOAT_EQ(elevator->GetCabin()->GetPosition().y, 230.0f);
        for (const auto& rider : riders)
            EXPECT_EQ(rider->GetParent(), Scene()->GetRoot());
    }

    // Without the doors' "open": an animated door gets there while the screen is drawn,
    // after the frame's look at it, and the next frame's update moves on at once.
    static std::vector<std::string> Only(const std::vector<std::string>& events)
    {
        std::vector<std::string> kept;
        for (const std::string& event : events) {
            if (event.find("open") == std::string::npos || event.find("opening") != std::string::npos)
                kept.push_back(event);
        }
        return kept;
    }

    ElevatorJournal mJournal;
};

TEST_F(ElevatorSampleTest, CarriesTwoRidersUpstairs)
{
    CarryTwoRidersUpstairs();
    EXPECT_EQ(Log().find("Elevator ElevatorShaft00"), std::string::npos) << Log();
}

TEST_F(ElevatorSampleTest, CarriesTwoRidersUpstairsWithoutItsRecordAndSaysSo)
{
    ASSERT_EQ(Scene()->GetVariables().erase("Elevator00Cfg"), 1u);
    mGame->mConfig = THotelConfig::Create(mGame);
    ASSERT_FALSE(mGame->mConfig->GetElevatorConfig(0));
    CarryTwoRidersUpstairs();
    EXPECT_NE(Log().find("Elevator ElevatorShaft00 has no configuration record Elevator00Cfg"), std::string::npos)
        << Log();
}

}  // namespace
