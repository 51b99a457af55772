// The elevator on the shafts of tests/gameplay/data/Elevator.xml: its layout, the call
// queue and the cabin's trips with riders made of callbacks, boarding and leaving, and
// the speeds it falls back to.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TElevator.h"
#include "Common/TSlidingDoor.h"
#include "tests/gameplay/ElevatorRiders.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;
using EDoorState = TDoorBase::EDoorState;

namespace {

// The events that name one of the parts.
std::vector<std::string> Only(const std::vector<std::string>& events, const std::vector<std::string>& parts)
{
    std::vector<std::string> kept;
    for (const std::string& event : events) {
        if (std::any_of(parts.begin(), parts.end(),
                        [&event](const std::string& part) { return event.find(part) != std::string::npos; }))
            kept.push_back(event);
    }
    return kept;
}

class ElevatorTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        ASSERT_TRUE(Open("Elevator.xml"));
    }

    std::shared_ptr<TElevator> Make(const std::string& name)
    {
        auto elevator = std::make_shared<TElevator>();
        elevator->Init(elevator, name, mGame);
        return elevator;
    }
    // Updates the elevator every frame and writes what it does into the journal.
    std::shared_ptr<TElevator> Drive(const std::string& name)
    {
        std::shared_ptr<TElevator> elevator = Make(name);
        mJournal.Watch(*elevator);
        mJournal.Take();
        EachFrame([this, elevator](float dt) {
            elevator->Update(dt);
            mJournal.Watch(*elevator);
        });
        return elevator;
    }
    bool StepUntilIdleAndEmpty(const TElevator& elevator)
    {
        return StepUntil([&elevator]() {
            return elevator.GetState() == TElevator::EState::Idle && elevator.GetRequests().empty();
        });
    }
    std::shared_ptr<Engine::Clip> Lobby(const std::string& name = "") const
    {
        return Scene()->FindClip(name.empty() ? "_root.Lobby" : "_root.Lobby." + name);
    }
    std::vector<std::string> LobbyNames() const
    {
        std::vector<std::string> names;
        for (const auto& child : Lobby()->GetChildren())
            names.push_back(child->GetName());
        return names;
    }

    ElevatorJournal mJournal;
    const std::vector<std::string> mEveryone{"Before", "Anna", "Boris", "Chloe", "Dmitri", "After"};
};

TEST_F(ElevatorTest, LayoutSortsTheFloorsAndPutsTheCabinAtTheLowest)
{
    std::shared_ptr<TElevator> elevator = Make("ElevatorShaft00");
    const auto& floors = elevator->GetFloors();
    ASSERT_EQ(floors.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(floors[i].mNumber, i);
        EXPECT_EQ(floors[i].mClip->GetName(), "Floor0" + std::to_string(i));
        ASSERT_TRUE(floors[i].mLeftDoor && floors[i].mRightDoor);
        EXPECT_EQ(floors[i].mLeftDoor->GetName(), "Left");
        // Only the lowest floor's doors stand open, their leaves at the "Open" ends.
        const EDoorState::TYPE expected = i == 0 ? EDoorState::Open : EDoorState::Closed;
        EXPECT_EQ(floors[i].mLeftDoor->GetState(), expected);
        EXPECT_EQ(floors[i].mRightDoor->GetState(), expected);
    }
    EXPECT_FLOAT_EQ(floors[0].mClip->FindChildByPath("LeftDoor.Image")->GetPosition().x, -30.0f);
    EXPECT_FLOAT_EQ(floors[1].mClip->FindChildByPath("LeftDoor.Image")->GetPosition().x, 0.0f);

    EXPECT_EQ(elevator->GetFloorIndex(), 0);
    EXPECT_EQ(elevator->GetState(), TElevator::EState::Idle);
    EXPECT_FLOAT_EQ(elevator->GetCabinY(), 500.0f);
    EXPECT_EQ(elevator->GetCabin()->GetPosition(), Engine::Vector2(0.0f, 500.0f));
    EXPECT_FLOAT_EQ(elevator->GetFloorY(-4), 500.0f);
    EXPECT_FLOAT_EQ(elevator->GetFloorY(9), 100.0f);

    // Slots in child order, whatever their names say; "Slo" is none.
    const auto& slots = elevator->GetSlots();
    ASSERT_EQ(slots.size(), 3u);
    const char* const slotNames[] = {"Slot7", "Slot", "Slot1"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slots[i].mIndex, i);
        EXPECT_EQ(slots[i].mClip->GetName(), slotNames[i]);
    }
    EXPECT_EQ(elevator->GetWidth(), 80);
    EXPECT_EQ(elevator->GetHeight(), 600);

    // Names after "Floor" that are no decimal number (or too large for one) are logged.
    const std::string log = Log();
    EXPECT_EQ(Count(log, "ElevatorShaft00: \"FloorX1\" is no floor"), 1) << log;
    EXPECT_EQ(Count(log, "ElevatorShaft00: \"Floor99999999999\" is no floor"), 1) << log;

    // A variable without size still gives a working elevator.
    std::shared_ptr<TElevator> unsized = Make("ElevatorShaftXY");
    EXPECT_EQ(unsized->GetFloors().size(), 3u);
    EXPECT_EQ(unsized->GetWidth(), 0);
    EXPECT_EQ(unsized->GetHeight(), 0);
}

TEST_F(ElevatorTest, ConfigNumberIsTheTwoDigitsEndingAFifteenCharacterName)
{
    const struct {
        const char* name;
        int number;
    } cases[] = {{"ElevatorShaft00", 0}, {"ElevatorShaft05", 5}, {"ElevatorShaft42", 42},
                 {"ElevatorShaftXY", 0}, {"ElevatorShaft-1", 0}, {"ElevatorShaft7", 0}, {"NoShaft", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Make(c.name)->GetConfigNumber(), c.number) << c.name;
}

TEST_F(ElevatorTest, FailedLayoutLeavesAnEmptyElevatorThatRefusesRequests)
{
    for (const char* name : {"Missing", "NoShaft", "NoFloors", "NoCabin", "NoSlots", ""}) {
        std::shared_ptr<TElevator> elevator = Make(name);
        EXPECT_TRUE(elevator->GetFloors().empty()) << name;
        EXPECT_TRUE(elevator->GetSlots().empty()) << name;
        EXPECT_FALSE(elevator->GetCabin()) << name;
        EXPECT_EQ(elevator->GetFloorIndex(), -1) << name;
        EXPECT_EQ(elevator->GetCurrentFloorNumber(), -1) << name;
        bool called = false;
        EXPECT_FALSE(elevator->Call(0, 0, [&called](std::shared_ptr<TElevator>, int) { called = true; })) << name;
        EXPECT_EQ(elevator->Board(Lobby("Anna"), 1), -1) << name;
        elevator->Update(0.5f);
        EXPECT_FALSE(called) << name;
    }

    // Set up again, an elevator starts afresh: requests and riders are dropped.
    std::shared_ptr<TElevator> elevator = Make("ElevatorShaft00");
    ASSERT_EQ(elevator->Board(Lobby("Anna"), 1), 0);
    ASSERT_TRUE(elevator->RequestRide(2, 0, nullptr));
    elevator->Update(0.1f);
    elevator->Init(elevator, "ElevatorShaft00", mGame);
    EXPECT_TRUE(elevator->GetRequests().empty());
    EXPECT_TRUE(elevator->HasFreeSlots(3));
    EXPECT_EQ(elevator->GetState(), TElevator::EState::Idle);

    // Without the game screen (a stage being torn down) nothing is laid out, nothing
    // breaks.
    CloseScreen();
    EXPECT_TRUE(Make("ElevatorShaft00")->GetFloors().empty());
    elevator->Update(0.1f);
    mGame.reset();
    elevator->Update(0.1f);
    EXPECT_TRUE(Make("ElevatorShaft00")->GetFloors().empty());
}

TEST_F(ElevatorTest, RequestsForTheCabinsFloorAreServedWithoutTheDoors)
{
    std::shared_ptr<TElevator> elevator = Drive("ElevatorShaft00");
    std::vector<std::string> served;
    const auto record = [&served](const std::string& what) {
        return [&served, what](std::shared_ptr<TElevator>, int floor) {
            served.push_back(what + " " + std::to_string(floor));
        };
    };
    EXPECT_TRUE(elevator->Call(0, 0, record("call")));
    EXPECT_TRUE(elevator->RequestRide(0, 3, record("ride")));
    EXPECT_TRUE(elevator->Call(0, 0, nullptr));
    // A floor the elevator lacks: refused, never served.
    EXPECT_FALSE(elevator->Call(7, 0, record("call")));
    EXPECT_FALSE(elevator->RequestRide(-1, 0, record("ride")));
    EXPECT_EQ(elevator->GetRequests().size(), 3u);

    Step();
    EXPECT_EQ(served, (std::vector<std::string>{"call 0", "ride 0"}));
    EXPECT_TRUE(elevator->GetRequests().empty());
    EXPECT_EQ(elevator->GetFloors()[0].mLeftDoor->GetCommandCount(), 0u);
    Step(120);
    EXPECT_EQ(served.size(), 2u);
    EXPECT_TRUE(mJournal.Take().empty());  // neither the cabin nor a door moved
}

TEST_F(ElevatorTest, TwoCallsUpstairsAndTheRideBack)
{
    std::shared_ptr<TElevator> elevator = Drive("ElevatorShaft00");
    mJournal.Travel(*elevator, Lobby("Anna"), 2, 0);
    mJournal.Travel(*elevator, Lobby("Boris"), 2, 0);
    ASSERT_TRUE(StepUntil([this]() { return Lobby("Boris") == nullptr; }));
    ASSERT_TRUE(StepUntilIdleAndEmpty(*elevator));

    // The doors close, the cabin rises past floor 1 (nobody to serve there) and at
    // floor 2 serves both calls in queue order once the doors are open; then back.
    EXPECT_EQ(mJournal.Take(), (std::vector<std::string>{
                                   "departing at 0", "doors 0 closing", "doors 0 closed", "up at 0", "up at 1",
                                   "arriving at 2", "doors 2 opening", "Anna called at 2", "Anna boards 0",
                                   "Boris called at 2", "Boris boards 1", "doors 2 open", "idle at 2",
                                   "departing at 2", "doors 2 closing", "doors 2 closed", "down at 2", "down at 1",
                                   "arriving at 0", "doors 0 opening", "Anna gets off at 0", "Boris gets off at 0",
                                   "doors 0 open", "idle at 0"}));
    // A floor takes 200 / 200 s, the doors 30 / 300 s.
    EXPECT_NEAR(mFrames, 2 * (6 + 120 + 6) + 6, 12);
    EXPECT_EQ(LobbyNames(), mEveryone);
    EXPECT_FLOAT_EQ(elevator->GetCabinY(), 500.0f);
    EXPECT_TRUE(elevator->HasFreeSlots(3));
}

TEST_F(ElevatorTest, TheCabinStopsOnTheWayOnlyWhereSomebodyIsServed)
{
    std::shared_ptr<TElevator> elevator = Drive("ElevatorShaft00");
    mJournal.Travel(*elevator, Lobby("Anna"), 2, 0);
    ASSERT_TRUE(StepUntil([&elevator]() { return elevator->GetState() == TElevator::EState::MovingUp; }));
    mJournal.Travel(*elevator, Lobby("Chloe"), 1, 0);
    ASSERT_TRUE(StepUntil([this]() { return Lobby("Anna") != nullptr && Lobby("Chloe") != nullptr && mFrames > 60; }));
    ASSERT_TRUE(StepUntilIdleAndEmpty(*elevator));

    // Chloe's call stops the cabin at floor 1 on its way up; on the way down nobody
    // gets off or waits there, so it passes; at floor 0 the riders leave in the order
    // they asked.
    EXPECT_EQ(Only(mJournal.Take(), {"arriving", "Anna", "Chloe", "at 1"}),
              (std::vector<std::string>{"arriving at 1", "Chloe called at 1", "Chloe boards 0",
                                        "idle at 1", "departing at 1", "up at 1", "arriving at 2",
                                        "Anna called at 2", "Anna boards 1", "down at 1", "arriving at 0",
                                        "Chloe gets off at 0", "Anna gets off at 0"}));
    EXPECT_EQ(LobbyNames(), mEveryone);
}

TEST_F(ElevatorTest, AFullCabinPassesCallsAndTakesItsRidersFirst)
{
    std::shared_ptr<TElevator> elevator = Drive("ElevatorShaft00");
    mJournal.Travel(*elevator, Lobby("Dmitri"), 1, 0);
    for (const char* name : {"Anna", "Boris", "Chloe"})
        mJournal.Ride(*elevator, Lobby(name), 2);
    ASSERT_FALSE(elevator->HasFreeSlots(1));

    // Idle with a full cabin: the rides move before the earlier call.
    Step();
    std::vector<bool> rides;
    for (const auto& request : elevator->GetRequests())
        rides.push_back(request->mRide);
    EXPECT_EQ(rides, (std::vector<bool>{true, true, true, false}));

    ASSERT_TRUE(StepUntilIdleAndEmpty(*elevator));
    EXPECT_EQ(Only(mJournal.Take(), {"arriving", "Anna", "Boris", "Chloe", "Dmitri", "at 1"}),
              (std::vector<std::string>{"Anna boards 0", "Boris boards 1", "Chloe boards 2", "up at 1",
                                        "arriving at 2", "Anna gets off at 2", "Boris gets off at 2",
                                        "Chloe gets off at 2", "arriving at 1", "Dmitri called at 1",
                                        "Dmitri boards 0", "idle at 1", "departing at 1", "down at 1",
                                        "arriving at 0", "Dmitri gets off at 0"}));
    EXPECT_EQ(LobbyNames(), mEveryone);
}

TEST_F(ElevatorTest, RidersGetOffBeforeTheWaitingGetOn)
{
    std::shared_ptr<TElevator> elevator = Drive("ElevatorShaft00");
    // Dmitri needs all three places; his call stands first in the queue.
    mJournal.Travel(*elevator, Lobby("Dmitri"), 2, 0, 3);
    mJournal.Ride(*elevator, Lobby("Anna"), 2);
    mJournal.Ride(*elevator, Lobby("Boris"), 2);
    ASSERT_TRUE(StepUntil([this]() { return Lobby("Dmitri") == nullptr; }));
    EXPECT_EQ(Only(mJournal.Take(), {"Anna", "Boris", "Dmitri"}),
              (std::vector<std::string>{"Anna boards 0", "Boris boards 1", "Anna gets off at 2", "Boris gets off at 2",
                                        "Dmitri called at 2", "Dmitri boards 0"}));
    for (const auto& slot : elevator->GetSlots())
        EXPECT_EQ(slot.mRider, elevator->GetSlots()[0].mRider);
}

TEST_F(ElevatorTest, BoardingAndLeavingRules)
{
    std::shared_ptr<TElevator> elevator = Drive("ElevatorShaft00");
    const std::shared_ptr<Engine::Clip> anna = Lobby("Anna");
    EXPECT_FALSE(elevator->HasFreeSlots(0));
    EXPECT_TRUE(elevator->HasFreeSlots(3));
    EXPECT_FALSE(elevator->HasFreeSlots(4));
    EXPECT_EQ(elevator->Board(anna, 0), -1);
    EXPECT_EQ(elevator->Board(anna, 4), -1);
    EXPECT_EQ(elevator->Board(nullptr, 1), -1);

    // A rider of two places: a placeholder keeps its place in the lobby.
    ASSERT_EQ(elevator->Board(anna, 2), 0);
    EXPECT_EQ(anna->GetParent(), elevator->GetSlots()[0].mClip);
    EXPECT_EQ(anna->GetPosition(), Engine::Vector2(0.0f, 0.0f));
    EXPECT_EQ(LobbyNames(), (std::vector<std::string>{"Before", "AnnaElevatorShaft00", "Boris", "Chloe", "Dmitri",
                                                      "After"}));
    EXPECT_EQ(elevator->GetSlots()[1].mRider, anna);
    EXPECT_EQ(elevator->Board(anna, 1), -1);
    EXPECT_FALSE(elevator->Leave(1, false));
    EXPECT_FALSE(elevator->Leave(3, false));
    EXPECT_FALSE(elevator->Leave(2, false));
    EXPECT_TRUE(elevator->Leave(0, false));
    EXPECT_TRUE(elevator->HasFreeSlots(3));
    EXPECT_EQ(LobbyNames(), mEveryone);

    // A slot that already holds a clip of the rider's name refuses it: the rider stays
    // where it was and no placeholder is left to clash with the next try.
    const auto impostor = elevator->GetSlots()[0].mClip->CreateChild(nullptr, "Chloe");
    EXPECT_EQ(elevator->Board(Lobby("Chloe"), 1), -1);
    EXPECT_EQ(LobbyNames(), mEveryone);
    elevator->GetSlots()[0].mClip->RemoveChild(impostor);

    // A clip of the rider's name took its place in the lobby meanwhile: the rider still
    // leaves its slot.
    ASSERT_EQ(elevator->Board(anna, 1), 0);
    const auto other = Lobby()->CreateChild(nullptr, "Anna");
    EXPECT_TRUE(elevator->Leave(0, false));
    EXPECT_FALSE(anna->GetParent());
    EXPECT_EQ(elevator->GetSlots()[0].mClip->GetChildCount(), 0);
    EXPECT_FALSE(Lobby("AnnaElevatorShaft00"));
    Lobby()->RemoveChild(other);
    Lobby()->InsertChildBefore(Lobby("Boris"), anna);
    EXPECT_EQ(LobbyNames(), mEveryone);

    // Nobody boards or leaves a moving cabin, unless taken out of it.
    mJournal.Ride(*elevator, Lobby("Boris"), 2);
    ASSERT_TRUE(StepUntil([&elevator]() { return elevator->GetState() == TElevator::EState::MovingUp; }));
    EXPECT_EQ(elevator->Board(Lobby("Chloe"), 1), -1);
    EXPECT_FALSE(elevator->Leave(0, false));
    EXPECT_TRUE(elevator->Leave(0, true));
    EXPECT_EQ(LobbyNames(), mEveryone);
}

TEST_F(ElevatorTest, SpeedsFallBackToTheDefaultsWithOneWarning)
{
    const struct {
        const char* name;
        float lift, doors;
        const char* warning;
    } cases[] = {
        {"ElevatorShaft00", 200.0f, 300.0f, nullptr},
        {"ElevatorShaftXY", 200.0f, 300.0f, nullptr},  // digits that do not convert: record 0
        {"ElevatorShaft05", 280.0f, 200.0f, "Elevator ElevatorShaft05 has no configuration record Elevator05Cfg"},
        {"ElevatorShaft03", 280.0f, 200.0f, "Elevator ElevatorShaft03 has a lift speed of 0"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<TElevator> elevator = Make(c.name);
        ASSERT_TRUE(elevator->Call(2, 0, nullptr));
        const TDoorBase& door = *elevator->GetFloors()[0].mLeftDoor;
        for (int i = 0; i < 600 && elevator->GetState() != TElevator::EState::MovingUp; ++i)
            elevator->Update(0.01f);
        ASSERT_EQ(elevator->GetState(), TElevator::EState::MovingUp) << c.name;
        EXPECT_FLOAT_EQ(door.GetSpeed(), c.doors) << c.name;
        const float y = elevator->GetCabinY();
        elevator->Update(0.5f);
        EXPECT_FLOAT_EQ(y - elevator->GetCabinY(), c.lift * 0.5f) << c.name;
        for (int i = 0; i < 100; ++i)
            elevator->Update(0.01f);
        if (c.warning)
            EXPECT_EQ(Count(Log(), c.warning), 1) << c.name << "\n" << Log();
        else
            EXPECT_EQ(Count(Log(), std::string("Elevator ") + c.name + " has"), 0) << c.name << "\n" << Log();
    }
}

TEST_F(ElevatorTest, DoorsThatCannotMoveDoNotHoldTheCabin)
{
    std::shared_ptr<TElevator> elevator = Drive("StillElevator");
    EXPECT_EQ(Count(Log(), "has no \"Image\" child"), 3);
    mJournal.Ride(*elevator, Lobby("Anna"), 2);
    ASSERT_TRUE(StepUntilIdleAndEmpty(*elevator));
    // The doors reach each state in the update after they are asked (they never pass
    // through a moving state); the journal sees floor 2's doors open only after the
    // update that opened them and served Anna.
    EXPECT_EQ(Only(mJournal.Take(), {"doors", "arriving", "Anna"}),
              (std::vector<std::string>{"Anna boards 0", "doors 0 closed", "arriving at 2", "Anna gets off at 2",
                                        "doors 2 open"}));
    for (const auto& floor : elevator->GetFloors()) {
        const auto& door = floor.mLeftDoor ? floor.mLeftDoor : floor.mRightDoor;
        EXPECT_EQ(door->GetCommandCount(), 0u);
    }
}

}  // namespace
