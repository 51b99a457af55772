// The granny: her waits drawn from her record's range; a visit only with more than
// 10 s left, always between two "Offscreen" nodes of her floor within the stage's mask;
// on the way a knock at the first guest outside asking for something, once a visit;
// driven away she walks on to the end, and a new visit follows. No pair of nodes, no
// way between them or a way off her floor retires her for the shift.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common/EAnimationState.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelRoom.h"
#include "app/TConfig.h"
#include "app/THotelGrannyIntruderConfig.h"
#include "engine/app/core/Random.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;
using Node = std::shared_ptr<Engine::TGraphNode>;

constexpr float kDt = 1.0f / 60.0f;

// A long shift with two guests at once; the granny waits 1 s between visits.
const std::string kRecords = R"(
    <struct name="Level00Cfg" Time="300" GoalPoints="5000" ExpertPoints="9000" Customers="0,ClientA,0,ClientA"/>
    <struct name="GrannyXCfg" Floor="1" MinTime="1" MaxTime="1"/>
    <struct name="Room01Def" clip="Room01"/><struct name="Room02Def" clip="Room02"/>
    <struct name="Room03Def" clip="Room03"/>)";

std::string RoomClip(int number)
{
    return "<clip name=\"Room0" + std::to_string(number) +
           "\"><clip name=\"TrapDeny\"/><clip name=\"Star00\"/><clip name=\"Star01\"/><clip name=\"Star02\"/></clip>";
}

// Floor 1: two ends with rooms 1 to 3 between them, and an end outside stage 0's mask.
// Floor 2 has one end, floor 3 two ends with no way between them, floor 4 two ends
// joined only through floor 5, floor 6 none.
const std::string kNodes = R"(
      <node name="Floor01Left" id="Offscreen" transx="0" transy="300">
        <neighbour name="Floor01Room01" weight="1"/></node>
      <node name="Floor01Room01" id="Room01Def" transx="100" transy="300">
        <neighbour name="Floor01Left" weight="1"/><neighbour name="Floor01Room02" weight="1"/></node>
      <node name="Floor01Room02" id="Room02Def" transx="200" transy="300">
        <neighbour name="Floor01Room01" weight="1"/><neighbour name="Floor01Room03" weight="1"/></node>
      <node name="Floor01Room03" id="Room03Def" transx="300" transy="300">
        <neighbour name="Floor01Room02" weight="1"/><neighbour name="Floor01Right" weight="1"/></node>
      <node name="Floor01Right" id="Offscreen" transx="400" transy="300">
        <neighbour name="Floor01Room03" weight="1"/><neighbour name="Floor01Hidden" weight="1"/></node>
      <node name="Floor01Hidden" id="Offscreen" group="10" transx="500" transy="300">
        <neighbour name="Floor01Right" weight="1"/></node>
      <node name="Floor02Lone" id="Offscreen" transx="0" transy="200"/>
      <node name="Floor03A" id="Offscreen" transx="0" transy="100"/>
      <node name="Floor03B" id="Offscreen" transx="400" transy="100"/>
      <node name="Floor04A" id="Offscreen" transx="0" transy="50">
        <neighbour name="Floor05Mid" weight="1"/></node>
      <node name="Floor05Mid" id="Stairs" transx="200" transy="50">
        <neighbour name="Floor04A" weight="1"/><neighbour name="Floor04B" weight="1"/></node>
      <node name="Floor04B" id="Offscreen" transx="400" transy="50">
        <neighbour name="Floor05Mid" weight="1"/></node>)";

// Outside "Characters": the level leaves her to the tests.
const std::string kGranny = R"(<clip name="GrannyX"><clip name="AnimIdle"/><clip name="AnimHit"/>
      <clip name="AnimWalkRight"/><clip name="AnimWalkLeft"/></clip>)";

class HotelGrannyTest : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure())
            return;
        Engine::CSrand(32);
        OpenHotel(Level(kRecords, RoomClip(1) + RoomClip(2) + RoomClip(3) + kGranny,
                        HotelTest::kPlayer + "<clip name=\"Igor\"/>", true, kNodes));
        ASSERT_TRUE(Hotel()) << Log();
        ASSERT_NO_FATAL_FAILURE(PlayFromBriefing());
        ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().size() == 2; })) << Log();
        mConfig = std::dynamic_pointer_cast<THotelGrannyIntruderConfig>(
            Hotel()->GetConfig()->GetCharacterConfig("GrannyX"));
        ASSERT_TRUE(mConfig);
    }

    void TearDown() override
    {
        mGranny.reset();
        mConfig.reset();
        HotelFixture::TearDown();
    }

    void MakeGranny()
    {
        mGranny = THotelGrannyIntruder::Create(Hotel(), Clip("GrannyX"));
        ASSERT_TRUE(mGranny) << Log();
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
    Node NodeNamed(const std::string& name) const { return Hotel()->FindNodeByName(name); }
    std::shared_ptr<THotelRoom> Room(int number) const { return Hotel()->GetRooms().at(number); }
    std::shared_ptr<THotelCustomer> Guest(int index) const { return Hotel()->GetCustomers().at(index); }

    // The granny alone, frame by frame, with `timeLeft` on the clock.
    void Run(float seconds, float timeLeft = 100.0f)
    {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            mGranny->UpdateIntruder(kDt, timeLeft);
    }
    template <class Done>
    bool RunUntil(Done done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            mGranny->UpdateIntruder(kDt, 100.0f);
        }
        return done();
    }
    bool Visiting() const { return mGranny->GetTargetNode() != nullptr; }

    // The guest in the room, asking from outside or not.
    void Seat(const std::shared_ptr<THotelCustomer>& guest, const std::shared_ptr<THotelRoom>& room, bool asking)
    {
        guest->AssignRoom(room);
        room->SetGuest(guest);
        guest->SetState(asking ? ECustomerState::Requesting : ECustomerState::InRoom);
    }

    std::shared_ptr<THotelGrannyIntruderConfig> mConfig;
    std::shared_ptr<THotelGrannyIntruder> mGranny;
};

TEST_F(HotelGrannyTest, HerWaitsLieInHerRecordsRangeAndNeedsHerRecord)
{
    mConfig->mMinTime = 2.0f;
    mConfig->mMaxTime = 4.0f;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        Engine::CSrand(seed);
        ASSERT_NO_FATAL_FAILURE(MakeGranny());
        EXPECT_GE(mGranny->GetWaitTimer(), 2.0f);
        EXPECT_LT(mGranny->GetWaitTimer(), 4.0f);
    }
    // A granny clip without a granny record of its name stays out.
    const auto clip = Clip("GrannyX");
    clip->SetName("GrannyNone");
    EXPECT_FALSE(THotelGrannyIntruder::Create(Hotel(), clip));
    EXPECT_FALSE(THotelGrannyIntruder::Create(Hotel(), nullptr));
}

TEST_F(HotelGrannyTest, SheVisitsOnlyWithMoreThanTenSecondsLeft)
{
    for (const auto& [timeLeft, visits] : {std::pair{10.0f, false}, std::pair{10.5f, true}}) {
        SCOPED_TRACE(timeLeft);
        ASSERT_NO_FATAL_FAILURE(MakeGranny());
        Run(0.9f, timeLeft);
        EXPECT_FALSE(Visiting());
        Run(0.2f, timeLeft);
        EXPECT_EQ(mGranny->IsWalking(), visits);
        EXPECT_EQ(Visiting(), visits);
        // Without a visit she is done for the shift, whatever the clock says later.
        EXPECT_EQ(mGranny->IsEngaged(), !visits);
        if (!visits) {
            Run(5.0f, 100.0f);
            EXPECT_FALSE(Visiting());
        }
    }
}

TEST_F(HotelGrannyTest, EveryVisitGoesBetweenTheTwoEndsOfHerFloorInEitherDirection)
{
    ASSERT_NO_FATAL_FAILURE(MakeGranny());
    const Node left = NodeNamed("Floor01Left");
    const Node right = NodeNamed("Floor01Right");
    std::set<std::pair<Node, Node>> seen;
    for (int visit = 0; visit < 12; ++visit) {
        SCOPED_TRACE(visit);
        ASSERT_TRUE(RunUntil([&] { return Visiting(); }));
        const Node start = mGranny->GetStartNode();
        const Node end = mGranny->GetEndNode();
        EXPECT_TRUE((start == left && end == right) || (start == right && end == left));
        EXPECT_EQ(mGranny->GetTargetNode(), start);
        seen.insert({start, end});
        // No guest asks: she walks through to the end, where the visit is over.
        ASSERT_TRUE(RunUntil([&] { return !Visiting(); }));
        EXPECT_FALSE(mGranny->IsEngaged());
        EXPECT_FALSE(mGranny->IsInHitState());
        EXPECT_NEAR(mGranny->GetClip()->GetWorldPosition().x, end->mX, 2.0f);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(HotelGrannyTest, WithoutAPairOfEndsOrAWayAlongHerFloorSheRetires)
{
    const struct {
        const char* label;
        int floor;
    } cases[] = {
        {"one end", 2},
        {"no way between the ends", 3},
        {"a way through another floor", 4},
        {"no end", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mConfig->mFloor = c.floor;
        ASSERT_NO_FATAL_FAILURE(MakeGranny());
        EXPECT_FALSE(mGranny->PlanVisit());
        Run(1.1f);
        EXPECT_TRUE(mGranny->IsEngaged());
        EXPECT_FALSE(mGranny->IsWalking());
        Run(10.0f);
        EXPECT_FALSE(Visiting());
    }
}

TEST_F(HotelGrannyTest, SheKnocksOnceAVisitAtTheFirstGuestAskingOutsideAndLeavesWhenDrivenAway)
{
    ASSERT_NO_FATAL_FAILURE(MakeGranny());
    ASSERT_TRUE(RunUntil([&] { return Visiting(); }));
    // Not reached yet, she cannot be driven away.
    mGranny->DriveAway();
    EXPECT_TRUE(mGranny->IsWalking());

    // Rooms by the order she meets them: the first guest stays in, the second asks.
    const Node firstStart = mGranny->GetStartNode();
    const bool fromLeft = firstStart == NodeNamed("Floor01Left");
    const auto near = Room(fromLeft ? 1 : 3);
    const auto middle = Room(2);
    const auto far = Room(fromLeft ? 3 : 1);
    Seat(Guest(0), near, false);
    Seat(Guest(1), middle, true);

    ASSERT_TRUE(RunUntil([&] { return !mGranny->IsWalking(); }));
    EXPECT_TRUE(mGranny->IsInHitState());
    EXPECT_TRUE(mGranny->IsEngaged());
    EXPECT_EQ(mGranny->GetTargetNode(), middle->GetDefinition());
    EXPECT_NEAR(mGranny->GetClip()->GetWorldPosition().x, middle->GetDefinition()->mX, 0.5f);
    // Knocking she stays, however long it takes.
    Run(30.0f);
    EXPECT_FALSE(mGranny->IsWalking());
    EXPECT_TRUE(mGranny->IsInHitState());

    // Driven away she passes another guest asking, and the visit ends at its end.
    near->SetGuest(nullptr);
    Seat(Guest(0), far, true);
    mGranny->DriveAway();
    EXPECT_TRUE(mGranny->IsWalking());
    EXPECT_FALSE(mGranny->IsInHitState());
    const Node end = mGranny->GetEndNode();
    ASSERT_TRUE(RunUntil([&] { return !mGranny->IsWalking(); }));
    EXPECT_FALSE(Visiting());
    EXPECT_FALSE(mGranny->IsEngaged());
    EXPECT_NEAR(mGranny->GetClip()->GetWorldPosition().x, end->mX, 2.0f);

    // The next visit knocks again, at the first guest asking on her way (the guest she
    // knocked at before may have gone back into its room meanwhile).
    ASSERT_TRUE(RunUntil([&] { return Visiting(); }));
    const bool leftAgain = mGranny->GetStartNode() == NodeNamed("Floor01Left");
    Node first;
    for (const int number : leftAgain ? std::vector<int>{1, 2, 3} : std::vector<int>{3, 2, 1}) {
        const auto guest = std::dynamic_pointer_cast<THotelCustomer>(Room(number)->GetGuest());
        if (!first && guest && guest->IsRequesting())
            first = Room(number)->GetDefinition();
    }
    ASSERT_TRUE(first);
    ASSERT_TRUE(RunUntil([&] { return !mGranny->IsWalking(); }));
    EXPECT_TRUE(mGranny->IsInHitState());
    EXPECT_EQ(mGranny->GetTargetNode(), first);
}

}  // namespace
