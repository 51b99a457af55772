// The hotel guest: set-up (requests by chance, kinds, the cat), the patience clock and
// its runs, the mood looks, the stay from the reception into the room and out again,
// and the wishes that interrupt, disturb or wander.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "app/TConfig.h"
#include "app/TGameProfile.h"
#include "app/THotelCustomerConfig.h"
#include "app/TItemKind.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/app/core/Random.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;


// Two rooms on the ground floor, reached from the second desk; two sleepwalk nodes
// (one with `oneSleepwalkNode`).
std::string Nodes(bool oneSleepwalkNode)
{
    std::string nodes = R"(
      <node name="Floor00DeskB" id="Reception01Slot00" transx="380" transy="600">
        <neighbour name="Floor00Room01" weight="1"/></node>
      <node name="Floor00DeskC" id="Reception01Slot01" transx="390" transy="600">
        <neighbour name="Floor00Room01" weight="1"/></node>
      <node name="Floor00Room01" id="Room01Def" transx="440" transy="600">
        <neighbour name="Floor00DeskB" weight="1"/><neighbour name="Floor00DeskC" weight="1"/>
        <neighbour name="Floor00Room02" weight="1"/><neighbour name="Floor00SleepA" weight="1"/></node>
      <node name="Floor00Room02" id="Room02Def" transx="520" transy="600">
        <neighbour name="Floor00Room01" weight="1"/><neighbour name="Floor00SleepB" weight="1"/></node>
      <node name="Floor00SleepA" id="Floor00Sleepwalk" transx="460" transy="600">
        <neighbour name="Floor00Room01" weight="1"/></node>)";
    nodes += std::string(R"(<node name="Floor00SleepB" id=")") + (oneSleepwalkNode ? "Nowhere" : "Floor00Sleepwalk") +
             R"(" transx="560" transy="600"><neighbour name="Floor00Room02" weight="1"/></node>)";
    return nodes;
}

std::string RoomClip(int number)
{
    return "<clip name=\"Room0" + std::to_string(number) + "\" transx=\"" + std::to_string(300 + 100 * number) +
           R"(" transy="430"><clip name="Request" visible="false"><clip name="Background"/></clip>
           <clip name="ZzzParticle" visible="false"/><clip name="Star00"/></clip>)";
}

// The guest template with a patience meter of `icons` places and the mood looks of
// "AnimIdle", the cat template, and the bubble pictures of the kinds asked for.
std::string Library(int icons)
{
    const std::string health = HotelTest::HealthPlaces(icons);
    const std::string items =
        HotelTest::ItemPictures({"Drink", "Food", "Cash", "Reception", "Granny", "Elvis", "ElvisAnnoy", "DevilAnnoy",
                                 "Yeti", "Flasher", "Sleepwalk", "Laundry", "Cat"});
    return "<clip name=\"Vampire\">" + health +
           R"(<clip name="AnimIdle"><clip name="Normal"/><clip name="Irritated"/><clip name="Angry"/></clip>
           <clip name="AnimJoy"/><clip name="Particle"/></clip><clip name="Kitty"/>)" +
           items;
}

class HotelCustomerTest : public HotelFixture {
protected:
    // A stage whose guests (records ClientR and, with `second`, ClientS) arrive at the
    // second desk; play runs once the briefing is closed.
    void Play(const std::string& first, const std::string& second = "", int icons = 5,
              bool oneSleepwalkNode = false, const std::string& tutorial = "")
    {
        std::string customers = "0.2,ClientR(1)";
        if (!second.empty())
            customers += ",0.2,ClientS(1)";
        std::string records = R"(<struct name="Level00Cfg" Time="1000" GoalPoints="5000" ExpertPoints="9000" Customers=")" +
                              customers + R"("/>
               <struct name="Room01Def" clip="Room01"/><struct name="Room02Def" clip="Room02"/>
               <struct name="ClientRCfg" Template="Vampire" Speed="400" )" +
                              first + "/>";
        if (!second.empty())
            records += R"(<struct name="ClientSCfg" Template="Vampire" Speed="400" )" + second + "/>";
        if (!tutorial.empty())
            records += R"(<struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
               <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>)";
        const std::string hosts =
            tutorial.empty() ? std::string()
                             : tutorial + R"(<clip name="NextHost" transx="700" transy="700"/>
                                            <clip name="SkipHost" transx="900" transy="700"/>)";
        std::string level = Level(records, RoomClip(1) + RoomClip(2) + hosts,
                                  HotelTest::kPlayer + "<clip name=\"Igor\"/>", true, Nodes(oneSleepwalkNode));
        const std::string plain = "<clip name=\"Vampire\"/>";
        level.replace(level.find(plain), plain.size(), Library(icons));
        OpenHotel(level);
        ASSERT_TRUE(Hotel()) << Log();
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        const std::size_t guests = second.empty() ? 1 : 2;
        ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().size() == guests; })) << Log();
        mGuest = Hotel()->GetCustomers().front();
        if (guests == 2)
            mOther = Hotel()->GetCustomers().back();
        mRoom = Hotel()->GetRooms().at(1);
        mRoom2 = Hotel()->GetRooms().at(2);
    }

    // Gives the guest the room and waits until it is inside.
    void CheckIn(const std::shared_ptr<THotelCustomer>& guest, const std::shared_ptr<THotelRoom>& room)
    {
        guest->AssignRoom(room);
        room->SetGuest(guest);
        guest->MoveToRoom();
        ASSERT_TRUE(FramesUntil([&] { return guest->GetState() == ECustomerState::InRoom; })) << Log();
    }

    // Waits for the guest's next request to be shown and the guest to ask at its door;
    // its kind, or -1.
    int NextShownKind(const std::shared_ptr<THotelCustomer>& guest)
    {
        const bool shown = FramesUntil([&] {
            const auto request = THotelRequest::AsHotelRequest(guest->GetCurrentRequest());
            return request && request->IsVisible() && guest->GetState() != ECustomerState::InRoom;
        });
        return shown ? guest->GetCurrentRequestKind() : -1;
    }

    std::shared_ptr<THotelCustomer> mGuest;
    std::shared_ptr<THotelCustomer> mOther;
    std::shared_ptr<THotelRoom> mRoom;
    std::shared_ptr<THotelRoom> mRoom2;
};

TEST_F(HotelCustomerTest, AStayGoesFromTheReceptionIntoTheRoomThroughItsWishesToTheLaundry)
{
    // The chance-0 request never comes; a configured Reception request is dropped.
    Play(R"(Tag="Zombie" Requests="0.5,Drink,0.5,Book(0),0.5,Reception,0.5,Food" Patience="100")");
    EXPECT_EQ(mGuest->GetPendingRequestKinds(), (std::vector<int>{EItemKind::Drink, EItemKind::Food}));
    EXPECT_NE(Log().find("A configured request of kind Reception cannot be asked for: dropped"), std::string::npos);
    EXPECT_NE(Log().find("In reception at slot 0"), std::string::npos);
    EXPECT_TRUE(mGuest->IsZombie());
    EXPECT_EQ(mGuest->GetRepeatCount(), 3);
    // At the desk the guest waits on its Reception request.
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Reception);
    const std::shared_ptr<TRequest> reception = mGuest->GetCurrentRequest();

    CheckIn(mGuest, mRoom);
    EXPECT_NE(Log().find("Room \"Room01\" assigned"), std::string::npos);
    EXPECT_NE(Log().find("Entering the room"), std::string::npos);
    EXPECT_EQ(reception->GetState(), ERequestState::Handled);
    // Handling the Reception request gives back no patience.
    EXPECT_EQ(mGuest->GetPatience()->GetLevel(), 5);

    for (const int kind : {EItemKind::Drink, EItemKind::Food}) {
        ASSERT_EQ(NextShownKind(mGuest), kind) << Log();
        ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Requesting; }));
        EXPECT_EQ(Hotel()->FindRunningRequest(mGuest->GetClip()->GetName()), mGuest->GetCurrentRequest());
        mGuest->GetPatience()->SetLevel(3);
        mGuest->GetCurrentRequest()->Handle();
        // Served requests give back one icon.
        EXPECT_EQ(mGuest->GetPatience()->GetLevel(), 4);
    }

    // Nothing left: served, with the laundry left in the room; the stay ends once it
    // has been collected.
    EXPECT_EQ(mGuest->GetState(), ECustomerState::Served);
    EXPECT_EQ(Hotel()->GetCustomersServed(), 1);
    ASSERT_EQ(NextShownKind(mGuest), 9);
    EXPECT_FALSE(mGuest->HasLeftRoom());
    Frame(200);
    EXPECT_FALSE(mGuest->HasLeftRoom());
    EXPECT_EQ(mRoom->GetGuest(), mGuest);
    mGuest->GetCurrentRequest()->Handle();
    EXPECT_FALSE(mRoom->GetGuest());
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().empty(); })) << Log();
    EXPECT_TRUE(mGuest->HasLeftRoom());
    // Set again, a stay's end counts nothing more.
    mGuest->SetState(ECustomerState::Served);
    mGuest->SetState(ECustomerState::Served);
    EXPECT_EQ(Hotel()->GetCustomersServed(), 1);
}

struct ClockCase {
    const char* record;
    int icons;
    std::vector<float> runs;
    bool tooLow;
};

class HotelCustomerClockTest : public HotelCustomerTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(HotelCustomerClockTest, ThePatienceClockRunsShorterForEveryLostIconAndNeverBelowOneSecond)
{
    const ClockCase& c = GetParam();
    Play(c.record, "", c.icons);
    // The Reception request's clock runs at the desk; driven here directly.
    const std::shared_ptr<TRequest> clock = mGuest->GetCurrentRequest();
    ASSERT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Reception);
    for (std::size_t run = 0; run < c.runs.size(); ++run) {
        EXPECT_FLOAT_EQ(clock->GetWorkTime(), c.runs[run]) << "run " << run;
        clock->Update(c.runs[run] - 0.2f);
        EXPECT_EQ(mGuest->GetPatience()->GetLevel(), c.icons - static_cast<int>(run)) << "run " << run;
        clock->Update(0.3f);
    }
    EXPECT_EQ(mGuest->GetPatience()->GetLevel(), 0);
    EXPECT_EQ(mGuest->GetState(), ECustomerState::Leaving);
    EXPECT_EQ(Log().find("Resulting patience is -20.00, setting to one second.") != std::string::npos, c.tooLow);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 1);
    // The guest lost at the desk leaves after its sad look.
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().empty(); }, 200)) << Log();
    EXPECT_TRUE(mGuest->HasLeftRoom());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, HotelCustomerClockTest,
    ::testing::Values(ClockCase{R"(Requests="1,Drink" Patience="30" PatiencePenalty="5")", 4, {30.0f, 25.0f, 20.0f, 15.0f},
                                false},
                      ClockCase{R"(Requests="1,Drink" Patience="10" PatiencePenalty="30")", 3, {10.0f, 1.0f, 1.0f},
                                true}));

TEST_F(HotelCustomerTest, TheIdleLookFollowsThePatienceLevel)
{
    Play(R"(Requests="1,Drink" Patience="100")");
    const std::shared_ptr<Engine::Clip> idle = mGuest->GetClip()->FindChildByPath("AnimIdle");
    const std::vector<std::pair<int, std::string>> moods{{5, "Normal"}, {4, "Irritated"}, {3, "Irritated"},
                                                         {2, "Angry"},  {1, "Angry"},     {0, "Angry"}};
    for (const auto& [level, mood] : moods) {
        mGuest->GetPatience()->SetLevel(level);
        mGuest->ApplyStateAnimation(ECustomerState::Reception);
        ASSERT_TRUE(mGuest->GetAnimationClip()) << level;
        EXPECT_EQ(mGuest->GetAnimationClip()->GetName(), mood) << level;
        // Only the variant of the mood shows.
        for (const auto& child : idle->GetChildren())
            EXPECT_EQ(child->IsVisible(), child->GetName() == mood) << level << " " << child->GetName();
    }
    EXPECT_EQ(THotelCustomer::GetMoodName(6), "");
    // A clip without the variant stands for itself.
    const std::shared_ptr<Engine::Clip> bare = Engine::Clip::Create("AnimJoy");
    EXPECT_EQ(mGuest->FindMoodClip(bare, 3), bare);
}

TEST_F(HotelCustomerTest, AJoyOfTwoPartsPlaysBothBeforeTheServedGuestGoesOn)
{
    Play(R"(Requests="1,Drink" Patience="100")");
    // The joy's parts: 0.2 s each, played once (the test keeps their pictures, as the
    // resource manager would).
    const std::shared_ptr<Engine::Clip> joy = mGuest->GetClip()->FindChildByPath("AnimJoy");
    ASSERT_TRUE(joy);
    std::vector<std::shared_ptr<SceneTest::TestImage>> strips;
    for (const char* name : {"Cheer", "Smile"}) {
        auto strip = strips.emplace_back(std::make_shared<SceneTest::TestImage>(32, 16));
        strip->Animate(2, 1, 10, Engine::ImageAnimInfo::kOnce);
        auto part = std::make_shared<Engine::TImageExRenderable>(strip);
        part->ResetAnimation();
        joy->CreateChild(part, name);
    }
    const auto shown = [&joy](const char* name) { return joy->FindChildByPath(name)->IsVisible(); };
    CheckIn(mGuest, mRoom);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Requesting; }));
    mGuest->GetCurrentRequest()->Handle();
    ASSERT_EQ(mGuest->GetState(), ECustomerState::Served);
    EXPECT_TRUE(shown("Cheer"));
    EXPECT_FALSE(shown("Smile"));

    // The first part over, the second plays and the guest still cheers; only then does
    // its joy end.
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] { return ++frames, shown("Smile"); }, 60));
    EXPECT_FALSE(shown("Cheer"));
    EXPECT_NEAR(frames, 12, 2);
    EXPECT_EQ(mGuest->GetAnimationState(), EAnimationState::Joy);
    frames = 0;
    ASSERT_TRUE(FramesUntil([&] { return ++frames, mGuest->GetAnimationState() != EAnimationState::Joy; }, 60));
    EXPECT_NEAR(frames, 12, 2);
    // The laundry stays for the player.
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Laundry);
}

TEST_F(HotelCustomerTest, AGrannyInterruptsTheWishWhichComesBackWhenSheLeaves)
{
    Play(R"(Requests="1,Drink" Patience="100")");
    CheckIn(mGuest, mRoom);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink);
    const std::shared_ptr<TRequest> drink = mGuest->GetCurrentRequest();

    mGuest->OnGrannyArrived(nullptr);
    EXPECT_EQ(drink->GetState(), ERequestState::Canceled);
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Granny);
    EXPECT_FLOAT_EQ(mGuest->GetCurrentRequest()->GetSpeed(), 2.0f);
    ASSERT_EQ(mGuest->GetPendingRequests().size(), 1u);
    EXPECT_EQ(mGuest->GetPendingRequests().front().mKind, EItemKind::Drink);
    EXPECT_FLOAT_EQ(mGuest->GetPendingRequests().front().mDelay, 0.51f);

    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Granny);
    mGuest->OnGrannyLeft(nullptr);
    EXPECT_EQ(NextShownKind(mGuest), EItemKind::Drink);
}

TEST_F(HotelCustomerTest, ElvisHowlsOnlyForListenersAndTheWerewolfDoesNotMind)
{
    // No listener next door: the song is called off with a warning.
    Play(R"(Requests="1,Elvis,1,Drink" Patience="100")", R"(Tag="Werewolf" Requests="0,Food" Patience="100")");
    CheckIn(mGuest, mRoom);
    CheckIn(mOther, mRoom2);
    ASSERT_EQ(NextShownKind(mOther), EItemKind::Food);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink) << Log();
    EXPECT_NE(Log().find("Cannot howl - no interesting listeners on the same floor."), std::string::npos);

    // A howl that goes on interrupts a plain guest, not the Werewolf.
    const auto howl = THotelRequest::CreateForKind(Hotel(), mGuest, EItemKind::Elvis, 0.0f);
    ASSERT_TRUE(howl);
    mOther->UpdateAnnoyer(howl);
    EXPECT_TRUE(mOther->HasAnnoyance(EItemKind::ElvisAnnoy));
    Frame(60);
    EXPECT_EQ(mOther->GetCurrentRequestKind(), EItemKind::Food);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Requesting; }));
    mGuest->UpdateAnnoyer(howl);
    Frame();
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::ElvisAnnoy);
    ASSERT_FALSE(mGuest->GetPendingRequests().empty());
    EXPECT_EQ(mGuest->GetPendingRequests().front().mKind, EItemKind::Drink);
    // The song over, the interruption ends and the wish comes back.
    howl->Handle();
    mGuest->UpdateAnnoyer(howl);
    EXPECT_EQ(NextShownKind(mGuest), EItemKind::Drink) << Log();
}

TEST_F(HotelCustomerTest, EveryWishOfTheDevilDisturbsTheFloorWithASecondRequestWhileItLasts)
{
    Play(R"(Requests="0,Drink" Patience="100")", R"(Tag="Devil" Requests="2,Food" Patience="100")");
    EXPECT_TRUE(mOther->IsAnnoyedBy(EItemKind::Drink));
    EXPECT_FALSE(mGuest->IsAnnoyedBy(EItemKind::Drink));
    EXPECT_TRUE(mGuest->IsAnnoyedBy(EItemKind::Granny));
    EXPECT_EQ(THotelCustomer::AnnoyKindFor(EItemKind::Drink), EItemKind::DevilAnnoy);
    CheckIn(mGuest, mRoom);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Requesting; }));
    CheckIn(mOther, mRoom2);
    ASSERT_EQ(NextShownKind(mOther), EItemKind::Food);
    const std::shared_ptr<TRequest> food = mOther->GetCurrentRequest();
    EXPECT_EQ(Hotel()->GetDisturbances().size(), 1u);

    Frame();
    ASSERT_TRUE(mGuest->GetSecondRequest()) << Log();
    EXPECT_EQ(mGuest->GetSecondRequest()->GetItem()->GetKind(), EItemKind::DevilAnnoy);
    EXPECT_FLOAT_EQ(mGuest->GetCurrentRequest()->GetSpeed(), 2.0f);

    food->Handle();
    EXPECT_TRUE(Hotel()->GetDisturbances().empty());
    EXPECT_FALSE(mGuest->GetSecondRequest());
    EXPECT_FLOAT_EQ(mGuest->GetCurrentRequest()->GetSpeed(), 1.0f);
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Drink);
}

TEST_F(HotelCustomerTest, TheInvisibleFlashesARequestingNeighbourOncePerStay)
{
    Play(R"(Tag="Invisible" Requests="0,Drink,0,Food" Patience="100")", R"(Requests="0,Food" Patience="100")");
    CheckIn(mOther, mRoom2);
    ASSERT_EQ(NextShownKind(mOther), EItemKind::Food);
    ASSERT_TRUE(FramesUntil([&] { return mOther->GetState() == ECustomerState::Requesting; }));

    CheckIn(mGuest, mRoom);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Flashing; })) << Log();
    EXPECT_TRUE(mGuest->IsFlashing());
    // The wish waits at the front, five seconds late.
    ASSERT_FALSE(mGuest->GetPendingRequests().empty());
    EXPECT_EQ(mGuest->GetPendingRequests().front().mKind, EItemKind::Drink);
    EXPECT_FLOAT_EQ(mGuest->GetPendingRequests().front().mDelay, 5.0f);

    ASSERT_TRUE(FramesUntil([&] { return mOther->GetCurrentRequestKind() == EItemKind::Flasher; })) << Log();
    ASSERT_EQ(NextShownKind(mOther), EItemKind::Flasher) << Log();
    mOther->GetCurrentRequest()->Handle();
    // The flasher goes home; its wish comes back, the Food one after it, and no second
    // flash although the neighbour asks again.
    ASSERT_EQ(NextShownKind(mOther), EItemKind::Food);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink) << Log();
    mGuest->GetCurrentRequest()->Handle();
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Food);
    EXPECT_EQ(mOther->GetCurrentRequestKind(), EItemKind::Food);
}

// The sleep sign belongs to the guest asleep inside: a guest goes back in and falls
// asleep until its last wish comes, and the sign goes when it leaves from there, served
// (its song called off for want of listeners) or lost.
TEST_F(HotelCustomerTest, AGuestLeavingItsRoomTakesTheSleepSignAlong)
{
    Play(R"(Requests="0.1,Drink,0.1,Elvis" Patience="100")", R"(Requests="0.1,Drink,5,Food" Patience="100")");
    const auto sleepSign = [&](int room) {
        return mHotelScreen->GetScene()->FindClip("_root.Room0" + std::to_string(room) + ".ZzzParticle")->IsVisible();
    };
    const auto serveTheDrink = [&](const std::shared_ptr<THotelCustomer>& guest,
                                   const std::shared_ptr<THotelRoom>& room) {
        CheckIn(guest, room);
        ASSERT_EQ(NextShownKind(guest), EItemKind::Drink) << Log();
        ASSERT_TRUE(FramesUntil([&] { return guest->GetState() == ECustomerState::Requesting; }));
        guest->GetCurrentRequest()->Handle();
    };
    // Alone on the floor: nobody to hear the song.
    serveTheDrink(mGuest, mRoom);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Served; })) << Log();
    EXPECT_NE(Log().find("Cannot howl - no interesting listeners on the same floor."), std::string::npos);
    EXPECT_FALSE(sleepSign(1));

    serveTheDrink(mOther, mRoom2);
    ASSERT_TRUE(sleepSign(2));
    mOther->SetState(ECustomerState::Leaving);
    EXPECT_FALSE(sleepSign(2));
}

TEST_F(HotelCustomerTest, ASleepwalkerWandersBetweenItsFloorsNodesAndIsCaughtHome)
{
    Play(R"(Requests="0,Sleepwalk,0,Drink" Patience="100")");
    CheckIn(mGuest, mRoom);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Special; })) << Log();
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Sleepwalk);
    EXPECT_FLOAT_EQ(mGuest->GetSpeed(), 40.0f);
    // It walks between the two sleepwalk nodes, never to the one it stands on.
    std::vector<std::string> reached;
    ASSERT_TRUE(FramesUntil([&] {
        const auto node = mGuest->GetCurrentNode();
        // While walking, the node walked to.
        if (node && node->mId == "Floor00Sleepwalk" &&
            (reached.empty() || reached.back() != node->mName))
            reached.push_back(node->mName);
        return reached.size() >= 3;
    }, 3000)) << Log();
    EXPECT_NE(reached[0], reached[1]);
    EXPECT_EQ(reached[0], reached[2]);

    mGuest->OnSleepwalkerCaught();
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink) << Log();
    // Caught again while awake: nothing but the error line.
    mGuest->OnSleepwalkerCaught();
    EXPECT_NE(Log().find("NotitySleepwalkerCatched - but Im awake!"), std::string::npos);
    EXPECT_EQ(mGuest->GetCurrentRequestKind(), EItemKind::Drink);
}

TEST_F(HotelCustomerTest, WithOneSleepwalkNodeTheSleepwalkIsCalledOff)
{
    Play(R"(Requests="0,Sleepwalk,0,Drink" Patience="100")", "", 5, true);
    CheckIn(mGuest, mRoom);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink) << Log();
    EXPECT_NE(Log().find("Cannot sleepwalk - nodes not found on my floor."), std::string::npos);
}

// A running tutorial holds a guest's wishes back until its step shows the request.
TEST_F(HotelCustomerTest, WhileATutorialRunsTheGuestAsksOnlyAtItsShowRequestStep)
{
    UseProfile();
    std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile())
        ->SetAllTutorialFlags(false, true);
    Play(R"(Patience="30" Requests="0,Drink")", "", 5, false,
         R"(<clip name="Tutorial">
              <clip name="Arrive"><clip name="Action"><clip name="SpawnCustomer"/></clip></clip>
              <clip name="Serve"><clip name="Action"><clip name="DrinkDef"/></clip></clip>
              <clip name="Ask"><clip name="Action"><clip name="ShowRequest"/></clip></clip>
            </clip>)");
    const std::shared_ptr<TTutorial> tutorial = Hotel()->GetTutorial();
    ASSERT_TRUE(tutorial && tutorial->IsRunning());
    ASSERT_TRUE(FramesUntil([&] { return tutorial->GetCurrentAction() == "DrinkDef"; }));
    ASSERT_NO_FATAL_FAILURE(CheckIn(mGuest, mRoom));

    // Another step: the guest stays in and asks for nothing.
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_EQ(mGuest->GetState(), ECustomerState::InRoom);
    const auto held = THotelRequest::AsHotelRequest(mGuest->GetCurrentRequest());
    EXPECT_FALSE(held && held->IsVisible() && !held->IsFinished());

    // The request's step: the wish comes.
    tutorial->OnAction(nullptr);
    ASSERT_TRUE(FramesUntil([&] { return tutorial->GetCurrentAction() == "ShowRequest"; }));
    EXPECT_EQ(NextShownKind(mGuest), EItemKind::Drink);
}

TEST_F(HotelCustomerTest, CombingAGuestThatAsksForSomethingElseChangesNothing)
{
    Play(R"(Requests="0,Drink,0,Yeti" Patience="100")");
    mGuest->StartCombing();
    EXPECT_NE(Log().find("Not in state REQUEST?|!!"), std::string::npos);
    CheckIn(mGuest, mRoom);
    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Drink);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Requesting; }));
    mGuest->StartCombing();
    EXPECT_NE(Log().find("Not requesting Combing|!!"), std::string::npos);
    EXPECT_EQ(mGuest->GetState(), ECustomerState::Requesting);
    mGuest->GetCurrentRequest()->Handle();

    ASSERT_EQ(NextShownKind(mGuest), EItemKind::Yeti);
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Requesting; }));
    mGuest->StartCombing();
    EXPECT_EQ(mGuest->GetState(), ECustomerState::Special);
    // The level ends the combing: out of state 5, back into the room.
    mGuest->GetCurrentRequest()->Handle();
    EXPECT_EQ(mGuest->GetState(), ECustomerState::Served);
}

TEST_F(HotelCustomerTest, ARequestNothingCanServeIsSkippedAndTheNextFollows)
{
    // No cat came with this guest: its Cat request cannot be made.
    Play(R"(Requests="0,Cat,0,Drink" Patience="100")");
    EXPECT_FALSE(mGuest->GetCat());
    CheckIn(mGuest, mRoom);
    EXPECT_EQ(NextShownKind(mGuest), EItemKind::Drink) << Log();
    EXPECT_NE(Log().find("Nothing can serve a request of kind Cat (15): not made"), std::string::npos);
}

TEST_F(HotelCustomerTest, TheCatComesWithItsGuestAndAMissingOrUnplaceableTemplateFailsTheSetUp)
{
    Play(R"(Requests="0,Cat" Patience="100" CatTemplate="Kitty")");
    const std::shared_ptr<THotelCatIntruder> cat = mGuest->GetCat();
    ASSERT_TRUE(cat) << Log();
    EXPECT_EQ(cat->GetClip()->GetName(), mGuest->GetClip()->GetName() + "Cat");
    EXPECT_EQ(cat->GetClip()->GetParent()->GetName(), "Characters");

    auto config = std::dynamic_pointer_cast<THotelCustomerConfig>(Hotel()->GetConfig()->GetConfig("ClientR"));
    ASSERT_TRUE(config);
    const auto characters = mHotelScreen->GetScene()->GetRoot()->FindChildByPath("Characters");
    const auto tryCreate = [&](const std::string& catTemplate) {
        config->mCatTemplate = catTemplate;
        const auto clip = mGuest->GetClip()->Clone();
        clip->SetName("Probe" + catTemplate);
        characters->AddChild(clip);
        const auto guest = THotelCustomer::Create(Hotel(), clip, config);
        characters->RemoveChild(clip);
        return guest != nullptr;
    };
    EXPECT_FALSE(tryCreate("NoSuchCat"));
    // A clip named like the template under "Characters" refuses the copy.
    characters->AddNewChild(nullptr, "Kitty");
    EXPECT_FALSE(tryCreate("Kitty"));
    EXPECT_NE(Log().find("Cannot place a copy of the cat template \"Kitty\""), std::string::npos);
}

}  // namespace
