#pragma once
// The elevator shaft of the packed sample level, "ElevatorShaft00", for the tests that
// carry riders in it (the gameplay fixture and the scripted player): an elevator that
// makes an animated door of each floor's "Door", as the hotel's does, the checks of
// its layout and the trip of two riders from floor 0 to floor 2 as the journal sees it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/TAnimatedDoor.h"
#include "Common/TElevator.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"

namespace GameplayTest {

inline const char* const kSampleShaft = "ElevatorShaft00";

// Stands in for the hotel's elevator: one animated door per floor, on its "Door".
class AnimatedDoorElevator : public TElevator {
public:
    std::shared_ptr<TDoorBase> CreateLeftDoor(const std::shared_ptr<Engine::Clip>& floorClip) override
    {
        const std::shared_ptr<Engine::Clip> clip = floorClip->FindChildByPath("Door");
        if (!clip)
            return nullptr;
        return TAnimatedDoor::Create(clip, mOwner, TDoorBase::EDoorState::Closed);
    }
    std::shared_ptr<TDoorBase> CreateRightDoor(const std::shared_ptr<Engine::Clip>&) override { return nullptr; }
};

// The shaft as laid out just after Init: three floors on the floor lines, an animated
// door each (the lowest playing its opening, the others closed, six cels to a strip)
// and three cabin slots.
inline void ExpectSampleShaftLayout(const TElevator& elevator)
{
    using EDoorState = TDoorBase::EDoorState;
    const auto& floors = elevator.GetFloors();
    ASSERT_EQ(floors.size(), 3u);
    const float lines[] = {630.0f, 430.0f, 230.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(floors[i].mNumber, i);
        EXPECT_FLOAT_EQ(elevator.GetFloorY(i), lines[i]);
        ASSERT_TRUE(std::dynamic_pointer_cast<TAnimatedDoor>(floors[i].mLeftDoor));
        EXPECT_FALSE(floors[i].mRightDoor);
    }
    EXPECT_EQ(elevator.GetSlots().size(), 3u);
    EXPECT_EQ(floors[0].mLeftDoor->GetState(), EDoorState::Opening);
    EXPECT_EQ(floors[1].mLeftDoor->GetState(), EDoorState::Closed);
    const auto strip = Engine::GetClipImage(floors[2].mClip->FindChildByPath("Door.Image"));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->GetFrameCount(), 6);
}

// Whether the elevator has served everything and rests at floor 2.
inline bool RestsAtTopFloor(const TElevator& elevator)
{
    return elevator.GetState() == TElevator::EState::Idle && elevator.GetRequests().empty() &&
           elevator.GetFloorIndex() == 2;
}

// The journal of "Anna" and "Boris" boarding at floor 0 (in that order) and riding to
// floor 2, with the doors' "open" left out (see WithoutDoorsOpen).
inline std::vector<std::string> TwoRidersUpstairs()
{
    return {"Anna boards 0",   "Boris boards 1",  "departing at 0",     "doors 0 closing",
            "doors 0 closed",  "up at 0",         "up at 1",            "arriving at 2",
            "doors 2 opening", "Anna gets off at 2", "Boris gets off at 2", "idle at 2"};
}

// The events without the doors' "open": an animated door gets there while the screen
// is drawn, after the frame's look at it, and the next frame's update moves on at once.
inline std::vector<std::string> WithoutDoorsOpen(const std::vector<std::string>& events)
{
    std::vector<std::string> kept;
    for (const std::string& event : events) {
        if (event.find("open") == std::string::npos || event.find("opening") != std::string::npos)
            kept.push_back(event);
    }
    return kept;
}

// The warning of an elevator of the shaft without its configuration record.
inline const char* const kNoRecordWarning = "Elevator ElevatorShaft00 has no configuration record Elevator00Cfg";

}  // namespace GameplayTest
