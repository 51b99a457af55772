// A guest's stay in its room: its requests one after another as bubbles in the room,
// registered with the level under the guest's name; served when nothing is left, with
// the room's stars lit by the patience left; lost when its patience runs out; either way
// its laundry, and the level lets it go once that is collected. The stars a room lights.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "app/TConfig.h"
#include "app/THotelCustomerConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;

constexpr int kDrink = 2;
constexpr int kFood = 3;
constexpr int kCash = 5;

// A room on the ground floor, reached from the second desk; out of it the way leads
// to the entrance. Sleepwalkers of floor 0 go to "Floor00Sleepwalk".
const std::string kNodes = R"(
      <node name="Floor00DeskB" id="Reception01Slot00" transx="380" transy="600">
        <neighbour name="Floor00Room01" weight="1"/></node>
      <node name="Floor00Room01" id="Room01Def" transx="440" transy="600">
        <neighbour name="Floor00DeskB" weight="1"/><neighbour name="Floor00Start" weight="1"/>
        <neighbour name="Floor00SleepA" weight="1"/></node>
      <node name="Floor00SleepA" id="Floor00Sleepwalk" transx="460" transy="600">
        <neighbour name="Floor00Room01" weight="1"/></node>)";

// Room 1 with its bubble and three stars, the third put out unless `stars` is 3.
std::string RoomClip(int stars = 3)
{
    std::string room = R"(<clip name="Room01" transx="400" transy="430">
      <clip name="Request" visible="false"><clip name="Background"/></clip>)";
    for (int i = 0; i < 3; ++i)
        room += "<clip name=\"Star0" + std::to_string(i) + "\"" + (i < stars ? "" : " visible=\"false\"") + "/>";
    return room + "</clip>";
}

// The guest template with a patience meter of `icons` places, and the bubble pictures
// of the kinds the tests ask for.
std::string Library(int icons)
{
    const std::string health = HotelTest::HealthPlaces(icons);
    const std::string items = HotelTest::ItemPictures({"Drink", "Food", "Cash", "Yeti", "Sleepwalk"});
    return "<clip name=\"Vampire\">" + health + "</clip>" + items;
}

class HotelGuestRequestsTest : public HotelFixture {
protected:
    // A stage whose one guest (record ClientR with the given requests and patience)
    // arrives at the second desk; play runs once the briefing is closed.
    void Play(const std::string& requests, const std::string& patience, int icons = 5, int stars = 3)
    {
        const std::string records =
            R"x(<struct name="Level00Cfg" Time="100" GoalPoints="5000" ExpertPoints="9000" Customers="0.2,ClientR(1)"/>
               <struct name="Room01Def" clip="Room01"/>
               <struct name="ClientRCfg" Template="Vampire" Speed="400" Requests=")x" +
            requests + "\" " + patience + "/>";
        std::string level = Level(records, RoomClip(stars), HotelTest::kPlayer + "<clip name=\"Igor\"/>", true,
                                  kNodes);
        const std::string plain = "<clip name=\"Vampire\"/>";
        level.replace(level.find(plain), plain.size(), Library(icons));
        OpenHotel(level);
        ASSERT_TRUE(Hotel()) << Log();
        if (mBeforeArrival)
            mBeforeArrival();
        Frame();
        ASSERT_EQ(Top(), "ID_BREIFING");
        CloseDialog();
        ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().size() == 1; })) << Log();
        mGuest = Hotel()->GetCustomers().front();
        mRoom = Hotel()->GetRooms().at(1);
    }

    // Gives the guest the room and waits until it is inside.
    void CheckIn()
    {
        mGuest->AssignRoom(mRoom);
        mRoom->SetGuest(mGuest);
        mGuest->MoveToRoom();
        ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::InRoom; })) << Log();
    }

    std::string Name() const { return mGuest->GetClip()->GetName(); }

    // Waits for the guest's next request to be shown; its kind, or -1.
    int NextShownKind()
    {
        const bool shown = FramesUntil([&] {
            const auto request = THotelRequest::AsHotelRequest(mGuest->GetCurrentRequest());
            const int state = mGuest->GetState();
            return request && request->IsVisible() && state != ECustomerState::InRoom &&
                   state != ECustomerState::OutsideRoom;
        });
        if (!shown)
            return -1;
        return mGuest->GetCurrentRequest()->GetItem()->GetKind();
    }

    std::shared_ptr<Engine::Clip> Bubble() const { return mRoom->GetRequestClip(); }

    std::shared_ptr<THotelCustomer> mGuest;
    std::shared_ptr<THotelRoom> mRoom;
    // Runs once the stage is built, before the guest arrives.
    std::function<void()> mBeforeArrival;
};

TEST_F(HotelGuestRequestsTest, AGuestAsksForItsRequestsInOrderIsServedLightsStarsByPatienceAndLeaves)
{
    // The chance 0 request never comes.
    Play("0.5,Drink,0.5,Food,0.5,Book(0),0.5,Cash", "Patience=\"20\" PatiencePenalty=\"5\"");
    EXPECT_EQ(mGuest->GetPendingRequestKinds(), (std::vector<int>{kDrink, kFood, kCash}));
    CheckIn();

    for (const int kind : {kDrink, kFood, kCash}) {
        ASSERT_EQ(NextShownKind(), kind) << Log();
        const std::shared_ptr<TRequest> request = mGuest->GetCurrentRequest();
        EXPECT_EQ(mGuest->GetState(), ECustomerState::Requesting);
        // Registered under the guest's clip name; the bubble shows the item's picture.
        EXPECT_EQ(Hotel()->FindRunningRequest(Name()), request);
        EXPECT_TRUE(Bubble()->IsVisible());
        EXPECT_TRUE(Bubble()->FindChildByPath(request->GetItem()->GetRequestClip()->GetName()));
        EXPECT_TRUE(mGuest->GetPatience()->IsVisible());

        // A served request gives an icon back: four of five are left.
        if (kind == kCash)
            mGuest->GetPatience()->SetLevel(3);
        request->Handle();
        // The next wish is made at once and shows once it is due.
        EXPECT_NE(mGuest->GetCurrentRequest(), request);
        EXPECT_FALSE(Bubble()->IsVisible());
        EXPECT_FALSE(request->GetItem()->GetRequestClip()->GetParent());
        EXPECT_EQ(mGuest->GetState(), kind == kCash ? ECustomerState::Served : ECustomerState::InRoom);
        Frame();
        EXPECT_NE(Hotel()->FindRunningRequest(Name()), request);
    }

    // Four of five patience icons: two full thirds, two of the room's three stars.
    ASSERT_EQ(mGuest->GetState(), ECustomerState::Served) << Log();
    EXPECT_EQ(mRoom->CountVisibleStars(), 2);
    EXPECT_EQ(mRoom->GetVisibleStars().back()->GetName(), "Star01");
    EXPECT_EQ(mGuest->GetRoom(), mRoom);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 0);

    // The laundry left in the room, once collected, ends the stay; the level lets the
    // guest go.
    ASSERT_EQ(NextShownKind(), 9) << Log();
    EXPECT_EQ(mRoom->GetGuest(), mGuest);
    mGuest->GetCurrentRequest()->Handle();
    EXPECT_FALSE(mRoom->GetGuest());
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().empty(); })) << Log();
    EXPECT_TRUE(mGuest->HasLeftRoom());
    EXPECT_FALSE(mGuest->GetClip()->GetParent());
    EXPECT_TRUE(Hotel()->IsShiftOver());
    EXPECT_NE(Log().find("Leaving the room"), std::string::npos);
}

TEST_F(HotelGuestRequestsTest, ThePlayerServesEveryRequestInAChainAndTheServedGuestsStarsCount)
{
    Play("0.5,Drink,0.5,Drink,0.5,Drink", "Patience=\"20\" PatiencePenalty=\"5\"");
    CheckIn();
    const std::shared_ptr<THotelPlayer> player = Hotel()->GetHotelPlayer();
    int expected = player->GetPoints();
    for (int chain = 1; chain <= 3; ++chain) {
        ASSERT_EQ(NextShownKind(), kDrink) << Log();
        ASSERT_TRUE(Hotel()->PlayerPickUpKind(kDrink));
        const std::shared_ptr<TRequest> served = mGuest->GetCurrentRequest();
        // What the player's arrival at the room does: 10 times the chain, and the
        // quick-service bonus of 20 for a request served at once.
        Hotel()->OnRoomReached(mRoom);
        expected += 10 * chain + 20;
        EXPECT_EQ(player->GetPoints(), expected) << "serve " << chain;
        EXPECT_FALSE(player->HasKind(kDrink));
        EXPECT_EQ(served->GetState(), ERequestState::Handled);
    }
    ASSERT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Served; }, 5)) << Log();
    EXPECT_EQ(Hotel()->GetCustomersServed(), 1);
    EXPECT_EQ(Hotel()->GetStarCount(), mRoom->CountVisibleStars());
    EXPECT_GT(Hotel()->GetStarCount(), 0);
    EXPECT_EQ(Hotel()->GetLongestServiceChain(), 3);
}

TEST_F(HotelGuestRequestsTest, PatienceRunningOutInTheRoomLosesTheGuestOnce)
{
    // Two icons: the first wait lasts 1 s, the second 1 - 0.25 s; then the guest is lost.
    Play("0,Drink,0,Food", "Patience=\"1\" PatiencePenalty=\"0.25\"", 2);
    CheckIn();
    ASSERT_EQ(NextShownKind(), kDrink);
    const std::shared_ptr<TRequest> request = mGuest->GetCurrentRequest();
    int frames = 0;
    ASSERT_TRUE(FramesUntil([&] { return ++frames, mGuest->GetState() == ECustomerState::Leaving; }, 400));
    // The level's frame alone runs the request: 1.75 s of frames, not half of it.
    EXPECT_NEAR(frames * GameplayTest::kFrame, 1.75f, 0.1f);
    EXPECT_EQ(mGuest->GetPatience()->GetLevel(), 0);
    EXPECT_EQ(request->GetCompletionCount(), 2);
    EXPECT_EQ(request->GetState(), ERequestState::Canceled);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 1);
    EXPECT_EQ(mRoom->CountVisibleStars(), 3);

    // Lost again later counts nothing more. The Food request never comes: the laundry
    // left in the room does, and the guest stays until the player has collected it.
    mGuest->SetState(ECustomerState::Leaving);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 1);
    ASSERT_EQ(NextShownKind(), 9) << Log();
    Frame(200);
    EXPECT_EQ(mRoom->GetGuest(), mGuest);
    EXPECT_FALSE(mGuest->HasLeftRoom());
    EXPECT_FALSE(Hotel()->IsShiftOver());

    // Collected and taken to the laundry, it counts like a served guest's, and the stay
    // ends.
    const std::shared_ptr<THotelPlayer> player = Hotel()->GetHotelPlayer();
    const int points = player->GetPoints();
    Hotel()->OnRoomReached(mRoom);
    EXPECT_TRUE(player->HasKind(9));
    EXPECT_FALSE(mRoom->GetGuest());
    Hotel()->OnLaundryReached(false);
    EXPECT_EQ(player->GetPoints(), points + 10);
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetCustomers().empty(); })) << Log();
    EXPECT_TRUE(mGuest->HasLeftRoom());
    EXPECT_FALSE(mGuest->GetCurrentRequest());
    EXPECT_FALSE(Hotel()->FindRunningRequest(Name()));
    EXPECT_TRUE(Hotel()->IsShiftOver());
}

TEST_F(HotelGuestRequestsTest, ALastRequestServedAtNoPatienceGivesOneIconBackAndNoStar)
{
    Play("0,Drink", "Patience=\"100\"");
    // One star for every full third of the five icons.
    const std::vector<std::pair<int, int>> earned{{5, 3}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}};
    for (const auto& [level, stars] : earned) {
        mGuest->GetPatience()->SetLevel(level);
        EXPECT_EQ(mGuest->CountEarnedStars(), stars) << level;
    }
    mGuest->GetPatience()->SetLevel(5);
    CheckIn();
    ASSERT_EQ(NextShownKind(), kDrink);
    mGuest->GetPatience()->SetLevel(0);
    mGuest->GetCurrentRequest()->Handle();
    EXPECT_EQ(mGuest->GetPatience()->GetLevel(), 1);
    EXPECT_EQ(mGuest->GetState(), ECustomerState::Served);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 0);
    EXPECT_EQ(mRoom->CountVisibleStars(), 0);
}

TEST_F(HotelGuestRequestsTest, ARoomPutsOutTheStarsAServedGuestDidNotEarnUntilItsNextGuest)
{
    // Star02 is not lit (no upgrade): a room never lights more stars than it shows.
    Play("0,Drink", "Patience=\"100\"", 5, 2);
    const std::vector<std::pair<int, int>> cases{{3, 2}, {2, 2}, {1, 1}, {0, 0}, {-1, 0}};
    for (const auto& [earned, lit] : cases) {
        mRoom->LightStars(earned);
        EXPECT_EQ(mRoom->CountVisibleStars(), lit) << earned;
    }
    mRoom->SetGuest(mGuest);
    EXPECT_EQ(mRoom->CountVisibleStars(), 2);
    EXPECT_FALSE(mRoom->GetClip()->FindChildByPath("Star02")->IsVisible());
}

TEST_F(HotelGuestRequestsTest, ARequestOfAKindNoItemHasIsSkippedAndTheNextOneComes)
{
    // A record that (past its reading) asks first for a kind the table lacks.
    mBeforeArrival = [this] {
        auto record = std::dynamic_pointer_cast<THotelCustomerConfig>(Hotel()->GetConfig()->GetConfig("ClientR"));
        ASSERT_TRUE(record);
        record->mRequests.insert(record->mRequests.begin(), TRequestConfig(77, 0.0f, 1.0f));
    };
    Play("0,Drink", "Patience=\"100\"");
    EXPECT_EQ(mGuest->GetPendingRequestKinds(), (std::vector<int>{77, kDrink}));
    CheckIn();
    EXPECT_EQ(NextShownKind(), kDrink) << Log();
    EXPECT_NE(Log().find("No request for item kind 77"), std::string::npos);
    mGuest->GetCurrentRequest()->Handle();
    // Nothing left to ask for: served.
    EXPECT_TRUE(FramesUntil([&] { return mGuest->GetState() == ECustomerState::Served; }, 5)) << Log();
}

}  // namespace
