// Igor's jobs, traps and the targets of the player's actions at intruders, and the end
// of a guest's stay: ringing (refused for a job already queued, queued when the ring
// has played), Igor's chore by the request's kind, his way home; a trap blocking its
// floor until it is gone; the release of an action aimed at an intruder; the stars of
// a served guest and the price of a lost one, with the grannies and the cat around it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/ERequestState.h"
#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelItem.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelIgor.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;
using Node = std::shared_ptr<Engine::TGraphNode>;

// Fast walkers, a long shift and two guests at once; grannies that never set out.
const std::string kRecords = R"(
    <struct name="CharacterIgorCfg" Speed="400"/>
    <struct name="CharacterPlayerCfg" Speed="400"/>
    <struct name="Level00Cfg" Time="100" GoalPoints="5000" ExpertPoints="9000" Customers="0,ClientA,0,ClientA"/>
    <struct name="GrannyCfg" MinTime="1000" MaxTime="1000"/>
    <struct name="GrannyBCfg" MinTime="1000" MaxTime="1000"/>
    <struct name="GrannyCCfg" MinTime="1000" MaxTime="1000"/>
)";

// Rooms 1-3 on floor 1, room 4 on floor 2; room 5's node is named by a short floor
// label alone, room 6's begins with it.
const char* const kRoomNodes[] = {"Floor01Room01", "Floor01Room02", "Floor01Room03",
                                  "Floor02Room04", "Floor1",        "Floor1Room06"};

std::string Rooms()
{
    std::string variables;
    for (int room = 1; room <= 6; ++room)
        variables += "<struct name=\"Room0" + std::to_string(room) + "Def\" clip=\"Room0" + std::to_string(room) +
                     "\"/>";
    return variables;
}

std::string RoomClips()
{
    std::string clips;
    for (int room = 1; room <= 6; ++room)
        clips += "<clip name=\"Room0" + std::to_string(room) +
                 "\"><clip name=\"TrapDeny\"/><clip name=\"Star00\"/><clip name=\"Star01\"/>"
                 "<clip name=\"Star02\" visible=\"false\"/></clip>";
    return clips;
}

std::string Nodes()
{
    std::string nodes;
    for (int room = 1; room <= 6; ++room)
        nodes += std::string("<node name=\"") + kRoomNodes[room - 1] + "\" id=\"Room0" + std::to_string(room) +
                 "Def\" transx=\"" + std::to_string(100 * room) + "\" transy=\"400\"/>";
    return nodes + R"(
      <node name="Floor01TrapA" id="TrapA" transx="150" transy="400"/>
      <node name="Floor01TrapB" id="TrapB" transx="250" transy="400"/>
      <node name="Floor00CatSpot" id="CatSpot" transx="700" transy="600"/>)";
}

std::string TrapClip(const std::string& name)
{
    return "<clip name=\"" + name + "\"><clip name=\"Start\"/><clip name=\"Run\"/><clip name=\"Stop\"/></clip>";
}

const std::string kCharacters = R"(
      <clip name="Player"><clip name="AnimIdle"/><clip name="AnimRing"/></clip>
      <clip name="Igor"><clip name="AnimIdle"/><clip name="AnimClean"/><clip name="AnimWash"/>
        <clip name="AnimGetOut"/></clip>
      <clip name="Granny"/><clip name="GrannyB"/><clip name="GrannyC"/><clip name="Huckster"/>
      <clip name="Cat"/>)";

// A strip of six cels played once, a tenth of a second each. Clips hold their images
// weakly: the strips live as long as the test program.
void AttachStrip(const std::shared_ptr<Engine::Clip>& clip)
{
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(60, 10);
    image->Animate(6, 1, 10, Engine::ImageAnimInfo::kOnce);
    kept.push_back(image);
    auto content = std::make_shared<Engine::TImageExRenderable>(image);
    // As the scene loader does for a picture of several cels.
    content->SetStartFrame(0);
    clip->AttachContent(content);
}

class HotelIgorTrapsTest : public HotelFixture {
protected:
    // Opens the stage, plays on from the briefing and waits for the two guests.
    void Play(bool endless = false)
    {
        // The traps' looks, and the trap layers of the floors they lie on.
        OpenHotel(Level(kRecords + Rooms(), RoomClips() + "<clip name=\"Traps\">" + TrapClip("TrapA") +
                                                TrapClip("TrapB") + TrapClip("TrapShort") + "</clip>" +
                                                "<clip name=\"Floor01Trap\"/><clip name=\"Floor1Trap\"/>",
                        kCharacters, true, Nodes()),
                  0, endless);
        ASSERT_TRUE(Hotel()) << Log();
        Frame();
        CloseDialog();
        Frame(6);
        ASSERT_EQ(Hotel()->GetState(), EHotelState::Playing);
        ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().size() == 2; })) << Log();
        ASSERT_TRUE(Hotel()->GetIgor());
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }

    std::shared_ptr<THotelRoom> Room(int number) const { return Hotel()->GetRooms().at(number); }

    std::shared_ptr<THotelCustomer> Guest(int index) const { return Hotel()->GetCustomers().at(index); }

    // The guest takes the room (as dragging it there would).
    void PutIn(const std::shared_ptr<THotelCustomer>& guest, int room)
    {
        guest->AssignRoom(Room(room));
        Room(room)->SetGuest(guest);
    }

    // The rooms whose "TrapDeny" sign shows.
    std::vector<int> Signs() const
    {
        std::vector<int> rooms;
        for (const auto& [number, room] : Hotel()->GetRooms())
            if (room->IsTrapDenyShown())
                rooms.push_back(number);
        return rooms;
    }

    // A trap with the looks of that clip lying on the node of that id (by default the
    // same).
    std::shared_ptr<THotelTrap> Trap(const std::string& name, const std::string& node = "")
    {
        return THotelTrap::Create(Hotel(), Hotel()->FindDefinition(node.empty() ? name : node), Clip("Traps." + name));
    }

    // The level's command queue once: a trap's loop takes its next turn there, and a
    // removal asked for begins its stop.
    void NextTurn() { Hotel()->GetCommandManager()->Update(0.0f); }

    std::shared_ptr<TRequest> Request(int kind)
    {
        auto item = std::make_shared<TItem>();
        EXPECT_TRUE(item->Init(item, Hotel(), nullptr, "Chore", kind, 0, 0, nullptr, nullptr));
        auto request = std::make_shared<TRequest>();
        EXPECT_TRUE(request->Init(request, Hotel(), nullptr, item, 0.0f));
        return request;
    }

    std::vector<std::string> JobNames() const
    {
        std::vector<std::string> names;
        for (const auto& job : *Hotel()->GetIgorActions())
            names.push_back(job->mName);
        return names;
    }

    std::shared_ptr<THotelGrannyIntruder> Granny(const std::string& name) const
    {
        for (const auto& intruder : Hotel()->GetIntruders())
            if (intruder->GetClip()->GetName() == name)
                return std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
        return nullptr;
    }

    std::shared_ptr<THotelCatIntruder> Cat()
    {
        return THotelCatIntruder::Create(Hotel(), Clip("Characters.Cat"), nullptr);
    }

    bool IgorAtHome() const
    {
        const auto igor = Hotel()->GetIgor();
        return !igor->IsWalking() && igor->GetCurrentNode() && igor->GetCurrentNode()->mId == "IgorDef";
    }
};

// ---- Ringing for Igor ---------------------------------------------------------------------

TEST_F(HotelIgorTrapsTest, ARungJobJoinsIgorsQueueWhenTheRingHasPlayedAndARepeatedRingIsRefused)
{
    Play();
    AttachStrip(Clip("Characters.Player.AnimRing"));
    const auto player = Hotel()->GetHotelPlayer();
    const Node desk = Hotel()->FindDefinition("Reception00Slot00");
    // Igor is busy with a chore: the jobs wait in his queue.
    Hotel()->GetIgor()->SetAnimationState(EAnimationState::Clean, EAnimationState::None);

    Hotel()->RingIgor("Customer00", nullptr, desk, nullptr);
    EXPECT_EQ(player->GetAnimationState(), EAnimationState::Ring);
    EXPECT_TRUE(JobNames().empty());

    // A second ring of the same name within the first ring's animation is no repeat
    // yet: starting its animation ends the first one's wait, and both are queued.
    Hotel()->RingIgor("Customer00", nullptr, desk, nullptr);
    EXPECT_EQ(JobNames(), std::vector<std::string>{"Customer00"});
    ASSERT_TRUE(FramesUntil([&] { return player->GetAnimationState() == EAnimationState::Idle; }, 120));
    EXPECT_EQ(JobNames(), (std::vector<std::string>{"Customer00", "Customer00"}));

    // Once the name is queued, ringing for it again queues nothing and plays no ring.
    Hotel()->RingIgor("Customer00", nullptr, desk, nullptr);
    EXPECT_NE(player->GetAnimationState(), EAnimationState::Ring);
    EXPECT_EQ(JobNames().size(), 2u);
}

TEST_F(HotelIgorTrapsTest, IgorWashesCleansOrThrowsOutByTheRequestsKindAndHandlesItAtTheEnd)
{
    Play();
    for (const char* chore : {"AnimClean", "AnimWash", "AnimGetOut"})
        AttachStrip(Clip(std::string("Characters.Igor.") + chore));
    const auto igor = Hotel()->GetIgor();
    const struct {
        int kind;  // -1: no request
        int state;
    } cases[] = {
        {14, EAnimationState::Wash},   // IgorPool
        {13, EAnimationState::Clean},  // IgorMess
        {12, EAnimationState::GetOut}, // Trap
        {16, EAnimationState::GetOut}, // Granny
        {-1, EAnimationState::GetOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::shared_ptr<TRequest> request = c.kind < 0 ? nullptr : Request(c.kind);
        Hotel()->OnIgorArrived(request);
        EXPECT_EQ(igor->GetAnimationState(), c.state);
        if (request) {
            EXPECT_FALSE(request->IsFinished());
        }
        ASSERT_TRUE(FramesUntil([&] { return igor->GetAnimationState() == EAnimationState::Idle; }, 120));
        if (request) {
            EXPECT_EQ(request->GetState(), ERequestState::Handled);
        }
    }
}

TEST_F(HotelIgorTrapsTest, IgorArrivesRunsTheOnDoneFirstThenChoresAndGoesHomeAfterTheLastJob)
{
    Play();
    AttachStrip(Clip("Characters.Igor.AnimWash"));
    const auto igor = Hotel()->GetIgor();
    const auto pool = Request(14);
    const auto mess = Request(13);
    std::vector<int> seenOnArrival;
    Hotel()->RingIgor("Customer00", pool, Hotel()->FindDefinition("Reception00Slot00"),
                      [&] { seenOnArrival.push_back(igor->GetAnimationState()); });
    Hotel()->RingIgor("Customer01", mess, Hotel()->FindDefinition("Reception00Slot01"), nullptr);
    ASSERT_EQ(JobNames().size(), 2u);

    ASSERT_TRUE(FramesUntil([&] { return !seenOnArrival.empty(); })) << Log();
    // The on-done function ran on arrival, before the chore began.
    EXPECT_NE(seenOnArrival.front(), EAnimationState::Wash);
    EXPECT_EQ(igor->GetAnimationState(), EAnimationState::Wash);
    EXPECT_FALSE(pool->IsFinished());
    // While a job waits he does not go home; after the last one he does.
    ASSERT_TRUE(FramesUntil([&] { return mess->IsFinished(); })) << Log();
    EXPECT_EQ(pool->GetState(), ERequestState::Handled);
    EXPECT_TRUE(FramesUntil([&] { return IgorAtHome(); }));
    EXPECT_TRUE(JobNames().empty());
}

// ---- Traps --------------------------------------------------------------------------------

TEST_F(HotelIgorTrapsTest, ATrapBlocksTheGuestsOfItsFloorAndSignsItsEmptyRooms)
{
    Play();
    PutIn(Guest(0), 1);
    PutIn(Guest(1), 4);
    const auto trap = Trap("TrapA");
    ASSERT_TRUE(trap);
    Hotel()->AddTrap(trap);

    EXPECT_EQ(Hotel()->GetTraps(), std::vector<std::shared_ptr<THotelTrap>>{trap});
    EXPECT_TRUE(trap->IsAnimating());
    EXPECT_TRUE(trap->GetClip()->FindChildByPath("Run")->IsVisible());
    // Floor 1: the occupied room is blocked through its guest, the empty ones signed.
    EXPECT_EQ(Signs(), (std::vector<int>{2, 3}));
    EXPECT_EQ(Guest(0)->GetBlockingTraps(), std::vector<std::shared_ptr<THotelTrap>>{trap});
    EXPECT_TRUE(Guest(1)->GetBlockingTraps().empty());
    // Applied every frame, the trap is still listed once.
    Frame(2);
    EXPECT_EQ(Guest(0)->GetBlockingTraps().size(), 1u);
    EXPECT_EQ(Signs(), (std::vector<int>{2, 3}));
}

TEST_F(HotelIgorTrapsTest, ARemovedTrapClearsItsFloorAndTheNextFrameShowsTheTrapsStillThere)
{
    struct Case {
        bool jobWaiting;
        bool igorWalksHome;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.jobWaiting);
        Play();
        PutIn(Guest(0), 1);
        const auto first = Trap("TrapA");
        const auto second = Trap("TrapB");
        Hotel()->AddTrap(first);
        Hotel()->AddTrap(second);
        EXPECT_EQ(Guest(0)->GetBlockingTraps().size(), 2u);

        const auto igor = Hotel()->GetIgor();
        igor->PlaceAt(Hotel()->FindDefinition("Reception00Slot00"));
        if (c.jobWaiting)
            Hotel()->RingIgor("Customer01", nullptr, Hotel()->FindDefinition("Reception00Slot01"), nullptr);
        Hotel()->StopTrap(first);
        NextTurn();
        EXPECT_TRUE(first->IsGone());
        EXPECT_EQ(igor->IsWalking(), c.igorWalksHome);
        // Every sign of the floor goes, although the second trap lies there.
        EXPECT_TRUE(Signs().empty());
        EXPECT_EQ(Guest(0)->GetBlockingTraps(), std::vector<std::shared_ptr<THotelTrap>>{second});

        // A room emptied on the blocked floor is signed in the next frame too.
        Room(1)->SetGuest(nullptr);
        Frame();
        EXPECT_EQ(Signs(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Hotel()->GetTraps(), std::vector<std::shared_ptr<THotelTrap>>{second});
        EXPECT_EQ(Guest(0)->GetBlockingTraps(), std::vector<std::shared_ptr<THotelTrap>>{second});
    }
}

TEST_F(HotelIgorTrapsTest, AGoneTrapWhoseStopStillPlaysBlocksNothing)
{
    Play();
    AttachStrip(Clip("Traps.TrapA.Stop"));
    const auto trap = Trap("TrapA");
    Hotel()->AddTrap(trap);
    trap->RequestRemove(nullptr, nullptr);
    NextTurn();
    ASSERT_TRUE(trap->IsGone());
    ASSERT_FALSE(trap->IsRemoved());

    // A guest placed on the floor meanwhile gets nothing, no room is signed again.
    PutIn(Guest(0), 2);
    Frame(3);
    EXPECT_EQ(Hotel()->GetTraps().size(), 1u);
    EXPECT_TRUE(trap->IsAnimating());
    EXPECT_TRUE(Signs().empty());
    EXPECT_TRUE(Guest(0)->GetBlockingTraps().empty());

    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetTraps().empty(); }, 120));
    EXPECT_TRUE(trap->IsRemoved());
    EXPECT_FALSE(trap->IsAnimating());
}

TEST_F(HotelIgorTrapsTest, AShortFloorKeyMatchesOnlyANodeNamedExactlyLikeIt)
{
    Play();
    // Node names are unique: the short key's trap lies on room 5's node "Floor1" itself.
    Hotel()->AddTrap(Trap("TrapShort", "Room05Def"));
    // "Floor1" matches the room node "Floor1", not "Floor1Room06" which merely begins so.
    EXPECT_EQ(Signs(), std::vector<int>{5});
}

TEST_F(HotelIgorTrapsTest, ClickingATrapArmsItAndRingsIgorWhoStopsItOnArrival)
{
    Play();
    const auto trap = Trap("TrapA");
    Hotel()->AddTrap(trap);
    const Node target = Hotel()->FindDefinition("Reception00Slot00");
    std::weak_ptr<THotelImpl> level = Hotel();
    std::weak_ptr<THotelTrap> weakTrap = trap;
    auto stop = [level, weakTrap] {
        if (auto hotel = level.lock())
            hotel->StopTrap(weakTrap.lock());
    };

    Hotel()->OnTrapClicked(trap, stop, target);
    EXPECT_TRUE(trap->IsArmed());
    EXPECT_EQ(JobNames(), std::vector<std::string>{"TrapAtFloor01TrapA"});
    // An armed trap refuses a second click.
    Hotel()->OnTrapClicked(trap, stop, target);
    EXPECT_EQ(JobNames().size(), 1u);

    // On arrival the trap is stopped: its floor is free and Igor, without another
    // job, heads home.
    ASSERT_TRUE(FramesUntil([&] { return trap->IsGone(); })) << Log();
    EXPECT_TRUE(JobNames().empty());
    EXPECT_TRUE(Signs().empty());
    EXPECT_TRUE(FramesUntil([&] { return IgorAtHome(); }));
}

// ---- Releasing an action at an intruder ---------------------------------------------------

TEST_F(HotelIgorTrapsTest, ReleasingAnIntruderActionLetsGoTheCatAndTheHucksterButNotTheGranny)
{
    Play();
    const Node spot = Hotel()->FindNodeByName("Floor00CatSpot");
    const auto cat = Cat();
    ASSERT_TRUE(cat);
    cat->SetTargetNode(spot);
    cat->Hold();
    Hotel()->AddIntruder(cat);
    auto huckster = std::dynamic_pointer_cast<THotelHucksterIntruder>(Hotel()->GetIntruders().back());
    for (const auto& intruder : Hotel()->GetIntruders())
        if (auto found = std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder))
            huckster = found;
    ASSERT_TRUE(huckster);
    const auto trap = Trap("TrapB");
    huckster->SetTrap(trap);
    huckster->SetTargetNode(spot);
    huckster->SetTrapArmed(true);
    const auto granny = Granny("Granny");
    granny->SetTargetNode(spot);
    granny->SetAnimationState(EAnimationState::Hit, EAnimationState::None);
    // A granny at another node is no target either way.
    const auto other = Granny("GrannyB");
    other->SetTargetNode(Hotel()->FindDefinition("Room01Def"));

    // The marker leaves its parent; one that never had a parent is left alone.
    auto action = std::make_shared<THotelImpl::TAction>();
    action->mName = "IntruderAtFloor00CatSpot";
    action->mMarker = Clip("Characters")->CreateChild(nullptr, "Marker");
    action->mCancelled = true;
    EXPECT_TRUE(Hotel()->ReleaseAction(action));
    EXPECT_FALSE(Clip("Characters.Marker"));
    EXPECT_TRUE(cat->IsFree());
    EXPECT_FALSE(huckster->IsTrapArmed());
    EXPECT_FALSE(trap->IsArmed());
    EXPECT_TRUE(granny->IsInHitState());

    auto loose = std::make_shared<THotelImpl::TAction>();
    loose->mName = "LaundryDef";
    loose->mMarker = Engine::Clip::Create("Loose");
    cat->Hold();
    EXPECT_FALSE(Hotel()->ReleaseAction(loose));
    EXPECT_FALSE(cat->IsFree());
}

// ---- Served and lost guests ---------------------------------------------------------------

TEST_F(HotelIgorTrapsTest, AServedGuestAddsTheLitStarsOfItsRoomAndTakesItsCat)
{
    Play();
    PutIn(Guest(0), 1);
    const auto cat = Cat();
    Guest(0)->SetCat(cat);
    Hotel()->AddIntruder(cat);
    const int points = Hotel()->GetHotelPlayer()->GetPoints();

    Hotel()->OnCustomerServed(Guest(0));
    EXPECT_EQ(Hotel()->GetStarCount(), 2);
    EXPECT_EQ(Hotel()->GetCustomersServed(), 1);
    EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints(), points);
    EXPECT_EQ(std::count(Hotel()->GetIntruders().begin(), Hotel()->GetIntruders().end(), cat), 0);

    // Without a room: counted, no stars.
    Hotel()->OnCustomerServed(Guest(1));
    EXPECT_EQ(Hotel()->GetStarCount(), 2);
    EXPECT_EQ(Hotel()->GetCustomersServed(), 2);
}

TEST_F(HotelIgorTrapsTest, ALostGuestCostsAHundredPointsAndInEndlessPlayAHeartOnce)
{
    for (const bool endless : {false, true}) {
        SCOPED_TRACE(endless);
        Play(endless);
        PutIn(Guest(0), 1);
        const int points = Hotel()->GetHotelPlayer()->GetPoints();
        // Only an endless stage keeps the hotel's health.
        ASSERT_EQ(static_cast<bool>(Hotel()->GetHealth()), endless);
        const int health = endless ? Hotel()->GetHealth()->GetLevel() : 0;

        Guest(0)->SetState(ECustomerState::Leaving);
        Guest(0)->SetState(ECustomerState::Leaving);
        EXPECT_EQ(Hotel()->GetCustomersLost(), 1);
        EXPECT_EQ(Hotel()->GetLostPoints(), -100);
        EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints(), points - 100);
        if (endless) {
            EXPECT_EQ(Hotel()->GetHealth()->GetLevel(), health - 1);
        }
    }
}

TEST_F(HotelIgorTrapsTest, OnlyTheFirstHittingGrannyOfALostGuestsRoomLeaves)
{
    Play();
    PutIn(Guest(0), 1);
    const Node room1 = Room(1)->GetDefinition();
    for (const char* name : {"Granny", "GrannyB", "GrannyC"}) {
        ASSERT_TRUE(Granny(name)) << name;
        Granny(name)->SetTargetNode(room1);
    }
    // GrannyC visits the room without hitting: she is never the one.
    Granny("Granny")->SetAnimationState(EAnimationState::Hit, EAnimationState::None);
    Granny("GrannyB")->SetAnimationState(EAnimationState::Hit, EAnimationState::None);
    EXPECT_EQ(Hotel()->FindHittingGranny(Room(1)), Granny("Granny"));
    EXPECT_FALSE(Hotel()->FindHittingGranny(Room(2)));
    EXPECT_FALSE(Hotel()->FindHittingGranny(nullptr));

    Guest(0)->SetState(ECustomerState::Leaving);
    EXPECT_FALSE(Granny("Granny")->IsInHitState());
    EXPECT_TRUE(Granny("GrannyB")->IsInHitState());
    EXPECT_EQ(Hotel()->FindHittingGranny(Room(1)), Granny("GrannyB"));
}

TEST_F(HotelIgorTrapsTest, ALostGuestsCarriedCatLeavesTheIntrudersAndThePlayersHands)
{
    Play();
    PutIn(Guest(0), 1);
    const auto cat = Cat();
    Guest(0)->SetCat(cat);
    Hotel()->AddIntruder(cat);
    cat->Store();
    Hotel()->PlayerTryPickUp(cat->GetItem());

    Guest(0)->SetState(ECustomerState::Leaving);
    EXPECT_EQ(std::count(Hotel()->GetIntruders().begin(), Hotel()->GetIntruders().end(), cat), 0);
    EXPECT_FALSE(Hotel()->GetHotelPlayer()->HasItem(cat->GetItem()));
}

}  // namespace
