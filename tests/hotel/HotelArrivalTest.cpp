// Guests arriving on the stage's schedule: several in one frame, held back by a full
// desk or luggage store, the level-time cut-off, the tutorial's arrival step, the
// endless reschedule and its names, and a guest lost when its patience runs out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/TReception.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;

// Guests that lose patience after a second and walk fast, and one that waits long.
const std::string kClients = R"(
    <struct name="ClientBCfg" Template="Vampire" Requests="1,Drink" Patience="1" Speed="400"/>
    <struct name="ClientCCfg" Template="Vampire" Requests="1,Drink" Patience="1000" Speed="400"/>)";

std::string Stage(const std::string& customers, int time = 10)
{
    return kClients + "\n    <struct name=\"Level00Cfg\" Time=\"" + std::to_string(time) +
           "\" GoalPoints=\"5000\" ExpertPoints=\"9000\" Customers=\"" + customers + "\"/>";
}

// A luggage store of `count` places.
std::string StoreClips(int count)
{
    std::string clips = "<clip name=\"LuggageStore\">";
    for (int i = 0; i < count; ++i)
        clips += "<clip name=\"Slot0" + std::to_string(i) + "\"/>";
    return clips + "</clip>";
}

std::string StoreNodes(int count)
{
    std::string nodes;
    for (int i = 0; i < count; ++i)
        nodes += "<node name=\"Floor00Luggage0" + std::to_string(i) + "\" id=\"LuggageSlot0" + std::to_string(i) +
                 "\" transx=\"" + std::to_string(150 + 20 * i) + "\" transy=\"600\"/>";
    return nodes;
}

const std::string kSecondDesk = R"(<node name="Floor00DeskB" id="Reception01Slot00" transx="380" transy="600"/>)";

class HotelArrivalTest : public HotelFixture {
protected:
    // Opens the stage and plays on from the briefing; the play clock is then set to 0.
    void Play(const std::string& records, const std::string& extra = "", const std::string& nodes = "",
              bool endless = false)
    {
        std::string level = Level(records, extra, "<clip name=\"Player\"/><clip name=\"Igor\"/>", true, nodes);
        // The guests bring luggage (without items) for the store to keep.
        const std::string plain = "<clip name=\"Vampire\"/>";
        level.replace(level.find(plain), plain.size(),
                      "<clip name=\"Vampire\"><clip name=\"Luggage\"><clip name=\"Icon\"/></clip></clip>");
        OpenHotel(level, 0, endless);
        ASSERT_TRUE(Hotel()) << Log();
        ASSERT_NO_FATAL_FAILURE(PlayFromBriefing());
    }

    std::vector<std::string> Guests() const
    {
        std::vector<std::string> names;
        for (const auto& customer : Hotel()->GetCustomers())
            names.push_back(customer->GetClip() ? customer->GetClip()->GetName() : "?");
        return names;
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }

};

TEST_F(HotelArrivalTest, GuestsDueTogetherArriveInOneFrameAsFarAsTheDeskAndTheStoreTakeThem)
{
    struct Case {
        int storePlaces;
        std::vector<std::string> firstFrame;
    };
    const Case cases[] = {
        // Two desk places: the third guest waits although a shelf is free.
        {3, {"Customer00", "Customer01"}},
        // One shelf: only the first in schedule order comes now.
        {1, {"Customer00"}},
        // No store at all keeps no luggage and holds nobody back.
        {0, {"Customer00", "Customer01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storePlaces);
        Play(Stage("2,ClientC,2,ClientC,2,ClientC"), c.storePlaces ? StoreClips(c.storePlaces) : "",
             StoreNodes(c.storePlaces));
        Hotel()->SetPlayTime(1.9f);
        Frame();
        EXPECT_TRUE(Guests().empty());
        Hotel()->SetPlayTime(2.0f);
        Frame();
        EXPECT_EQ(Guests(), c.firstFrame);
        EXPECT_EQ(Hotel()->GetCustomerQueue().size(), 3u - c.firstFrame.size());
        EXPECT_TRUE(Clip("Characters.Customer00"));
        EXPECT_NE(Log().find("Customer00( 1): In reception at slot 0"), std::string::npos) << Log();
    }
}

TEST_F(HotelArrivalTest, AFullDeskHoldsBackOnlyItsOwnGuests)
{
    Play(Stage("1,ClientC,1,ClientC,1,ClientC,1,ClientC(1)"), "", kSecondDesk);
    Hotel()->SetPlayTime(1.0f);
    Frame();
    EXPECT_EQ(Guests(), (std::vector<std::string>{"Customer00", "Customer01", "Customer03"}));
    ASSERT_EQ(Hotel()->GetCustomerQueue().size(), 1u);
    EXPECT_EQ(Hotel()->GetCustomerQueue().front()->mIndex, 2);
    EXPECT_FALSE(Hotel()->GetCustomerQueue().front()->mSpawned);
}

TEST_F(HotelArrivalTest, NobodyArrivesOnceTheLevelTimeIsPlayed)
{
    struct Case {
        float playTime;
        std::size_t arrived;
    };
    for (const Case& c : {Case{9.9f, 1}, Case{10.0f, 0}, Case{40.0f, 0}}) {
        SCOPED_TRACE(c.playTime);
        Play(Stage("5,ClientC"));
        Hotel()->SetPlayTime(c.playTime);
        Frame();
        EXPECT_EQ(Guests().size(), c.arrived);
        EXPECT_EQ(Hotel()->GetCustomerQueue().size(), 1u - c.arrived);
    }
}

TEST_F(HotelArrivalTest, TheTutorialsArrivalStepBringsOneGuestWhateverItsTime)
{
    const std::string tutorial = R"(
    <clip name="Tutorial">
      <clip name="Arrive"><clip name="Action"><clip name="SpawnCustomer"/></clip></clip>
      <clip name="Look"><clip name="Next"/></clip>
      <clip name="Again"><clip name="Action"><clip name="SpawnCustomer"/></clip></clip>
      <clip name="Bye"><clip name="Next"/></clip>
    </clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>)";
    const std::string records = Stage("50,ClientC,60,ClientC,70,ClientC(1)") + R"(
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>)";
    UseProfile();
    std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile())
        ->SetAllTutorialFlags(false, true);
    Play(records, tutorial);
    std::shared_ptr<TTutorial> steps = Hotel()->GetTutorial();
    ASSERT_TRUE(steps);
    // The arrival step brought the first guest at once and is done.
    EXPECT_EQ(Guests(), std::vector<std::string>{"Customer00"});
    ASSERT_TRUE(FramesUntil([&] { return steps->GetIndex() == 1 && !steps->IsStepPending(); }));
    // Other steps bring nobody, and the clock stands.
    Frame(30);
    EXPECT_EQ(Guests().size(), 1u);
    EXPECT_FLOAT_EQ(Hotel()->GetPlayTime(), 0.0f);
    steps->OnAction(nullptr);
    ASSERT_TRUE(FramesUntil([&] { return steps->GetIndex() >= 2; }));
    Frame(3);
    EXPECT_EQ(Guests(), (std::vector<std::string>{"Customer00", "Customer01"}));
    EXPECT_GE(steps->GetIndex(), 3);
}

TEST_F(HotelArrivalTest, EndlessGuestsComeBackSoonerAsPlayGoesOnUnderANameNoGuestHas)
{
    Play(Stage("0,ClientC", 100), "", "", true);
    // The first arrival, at play time 0, comes back one level time later.
    ASSERT_EQ(Guests(), std::vector<std::string>{"Customer00"});
    ASSERT_EQ(Hotel()->GetCustomerQueue().size(), 1u);
    std::shared_ptr<THotelImpl::TCustomerInfo> entry = Hotel()->GetCustomerQueue().front();
    EXPECT_FLOAT_EQ(entry->mArrivalTime, 100.0f);
    EXPECT_FALSE(entry->mSpawned);

    // At 2100 s the interval is 100 - 25.285 s. The first guest is still in the hotel:
    // the second gets a name of its own (they would share requests and keys).
    Hotel()->SetPlayTime(2100.0f);
    Frame();
    EXPECT_NEAR(entry->mArrivalTime, 174.715f, 0.01f);
    const std::vector<std::string> guests = Guests();
    ASSERT_EQ(guests.size(), 2u);
    EXPECT_EQ(guests[0], "Customer00");
    EXPECT_NE(guests[1], "Customer00");
    EXPECT_TRUE(Clip("Characters." + guests[1]));
}

TEST_F(HotelArrivalTest, AGuestOutOfPatienceIsLostOnceLeavesAndTheShiftEnds)
{
    UseProfile();
    Play(Stage("1,ClientB"), StoreClips(1), StoreNodes(1));
    ASSERT_TRUE(FramesUntil([&] { return Guests().size() == 1; }));
    std::shared_ptr<THotelCustomer> guest = Hotel()->GetCustomers().front();
    EXPECT_EQ(guest->GetState(), ECustomerState::Reception);
    EXPECT_TRUE(guest->GetReceptionSlot());
    EXPECT_TRUE(guest->GetLuggageSlot());

    ASSERT_TRUE(FramesUntil([&] { return guest->GetState() == ECustomerState::Leaving; }, 120));
    EXPECT_EQ(Hotel()->GetCustomersLost(), 1);
    EXPECT_EQ(Hotel()->GetLostPoints(), THotelImpl::kLostCustomerPoints);
    // The shelf is free at once; the desk place once the guest has shown its sorrow.
    EXPECT_FALSE(guest->GetLuggageSlot());
    EXPECT_FALSE(guest->HasLeftRoom());
    guest->SetState(ECustomerState::Leaving);
    EXPECT_EQ(Hotel()->GetCustomersLost(), 1);

    ASSERT_TRUE(FramesUntil([&] { return Guests().empty(); }));
    EXPECT_TRUE(guest->HasLeftRoom());
    EXPECT_FALSE(guest->GetReceptionSlot());
    EXPECT_TRUE(Hotel()->GetReceptions()[0]->HasFreePlace());
    EXPECT_FALSE(Clip("Characters.Customer00"));
    EXPECT_TRUE(Hotel()->IsShiftOver());
    ASSERT_TRUE(FramesUntil([&] { return Top() == "ID_SUMMARY"; }, 200));
}

TEST_F(HotelArrivalTest, ALostGuestWithNoWayOutEndsItsStayWhereItStands)
{
    // The second desk's place is on no path to the entrance.
    Play(Stage("1,ClientB(1)"), "", kSecondDesk);
    ASSERT_TRUE(FramesUntil([&] { return Guests().size() == 1; }));
    std::shared_ptr<THotelCustomer> guest = Hotel()->GetCustomers().front();
    ASSERT_TRUE(FramesUntil([&] { return Guests().empty(); }, 240));
    EXPECT_EQ(guest->GetState(), ECustomerState::Leaving);
    EXPECT_TRUE(guest->HasLeftRoom());
    EXPECT_EQ(Hotel()->GetCustomersLost(), 1);
}

}  // namespace
