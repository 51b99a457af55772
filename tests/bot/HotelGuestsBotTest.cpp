// The scripted player in a test game screen on the packed sample level: three guests
// made from their kinds' templates take places at reception desk 0, then walk to
// rooms on the upper floors, riding the elevator of "ElevatorShaft00" on the way.
// Each arrives within a frame bound, no guest's position is ever NaN, and the guests'
// trail in the log names their creation and the room node each walks to.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/TCustomer.h"
#include "Common/TElevator.h"
#include "Common/TReception.h"
#include "Common/TReceptionSlot.h"
#include "app/THotelConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/bot/GameTestScreen.h"
#include "tests/gameplay/SampleShaft.h"

using namespace GameplayTest;

namespace {

// Guest kind, the room it goes to, its floor.
struct Stay {
    const char* kind;
    const char* room;
    const char* roomNode;
};
const Stay kStays[] = {{"Vampire", "Room04Def", "Floor02Room04"},
                       {"Werewolf", "Room01Def", "Floor01Room01"},
                       {"Zombie", "Room05Def", "Floor02Room05"}};
constexpr int kGuests = 3;
// Forty seconds of game time from the desk to the room, the elevator's trips included.
constexpr int kFrameBound = 40 * 60;

// The level with its configuration, the shaft's elevator and desk 0; every frame after
// the screen's own update the elevator and then the guests move, and each guest's
// position is looked at.
class GuestsTestScreen : public Bot::GameTestScreen {
public:
    void OnLoaded() override
    {
        mGame->mConfig = THotelConfig::Create(mGame);
        mElevator = std::make_shared<AnimatedDoorElevator>();
        mElevator->Init(mElevator, kSampleShaft, mGame);
        mGame->mElevators.push_back(mElevator);
        mReception = TReception::Create(0, mGame);
    }

    void UpdateF(float dt) override
    {
        GameTestScreen::UpdateF(dt);
        if (mElevator)
            mElevator->Update(dt);
        for (std::size_t i = 0; i < mGuests.size(); ++i) {
            mGuests[i]->Update(dt);
            const Engine::Vector2 at = mGuests[i]->GetClip()->GetWorldPosition();
            if (!std::isfinite(at.x) || !std::isfinite(at.y))
                ++mNotANumber;
            if (mGuests[i]->IsInElevator())
                mRode[i] = true;
        }
    }

    std::shared_ptr<TElevator> mElevator;
    std::shared_ptr<TReception> mReception;
    std::vector<std::shared_ptr<TCustomer>> mGuests;
    bool mRode[kGuests] = {};
    int mNotANumber = 0;
};

TEST(HotelGuestsBot, ThreeGuestsLeaveTheReceptionForUpperFloorRoomsThroughTheElevator)
{
    const Bot::Result run = Bot::Run([](Bot::Player& bot) {
        std::shared_ptr<GuestsTestScreen> screen =
            Bot::OpenGameTestScreen<GuestsTestScreen>(bot, "properties/level/Level_00.xml");
        if (!screen)
            bot.Fail("the test screen is not on top");
        ASSERT_TRUE(screen->mLoaded);
        ASSERT_TRUE(screen->mGame->mConfig);
        ASSERT_TRUE(screen->mReception);
        ExpectSampleShaftLayout(*screen->mElevator);
        if (::testing::Test::HasFatalFailure())
            return;
        const std::shared_ptr<Engine::Scene> scene = screen->GetScene();
        const std::shared_ptr<Engine::Clip> characters = scene->GetRoot()->FindChildByPath("Characters");
        ASSERT_TRUE(characters);
        TGraph& graph = scene->GetGraphs().front();

        // The guests arrive: a copy of their kind's template each, at the first free
        // place of the desk, standing.
        for (const Stay& stay : kStays) {
            const auto source = scene->FindClip(std::string("_library.") + stay.kind);
            ASSERT_TRUE(source) << stay.kind;
            const auto clip = source->Clone();
            ASSERT_TRUE(characters->AddChild(clip));
            auto guest = std::make_shared<TCustomer>();
            const auto config = screen->mGame->mConfig->GetCustomerConfig(std::string("Client") + stay.kind);
            ASSERT_TRUE(config) << stay.kind;
            ASSERT_TRUE(guest->SetUp(guest, screen->mGame, clip, config));
            const auto place = screen->mReception->TakePlace(guest);
            ASSERT_TRUE(place) << stay.kind;
            EXPECT_EQ(place->mIndex, static_cast<int>(screen->mGuests.size()));
            guest->SetReceptionSlot(place);
            guest->PlaceAt(place->mNode);
            guest->SetAnimationState(EAnimationState::Idle, EAnimationState::None);
            screen->mGuests.push_back(guest);
        }
        bot.Step(10);

        // Off to their rooms, each leaving its place as it goes.
        const int start = bot.Frames();
        std::vector<int> arrived(kGuests, -1);
        for (int i = 0; i < kGuests; ++i) {
            const std::shared_ptr<TCustomer>& guest = screen->mGuests[static_cast<std::size_t>(i)];
            const TGraph::NodeList rooms = graph.FindNodes(kStays[i].room, scene->GetDrawMask());
            ASSERT_EQ(rooms.size(), 1u) << kStays[i].room;
            guest->MoveToRoom();
            guest->ClearReceptionSlot();
            guest->MoveToNode(guest, rooms.front(), [&arrived, &bot, i] { arrived[static_cast<std::size_t>(i)] = bot.Frames(); });
        }
        bot.Until("all three guests at their rooms", [&] {
            for (int frame : arrived)
                if (frame < 0)
                    return false;
            return true;
        });

        for (int i = 0; i < kGuests; ++i) {
            SCOPED_TRACE(kStays[i].kind);
            const std::shared_ptr<TCustomer>& guest = screen->mGuests[static_cast<std::size_t>(i)];
            EXPECT_LE(arrived[static_cast<std::size_t>(i)] - start, kFrameBound);
            EXPECT_TRUE(screen->mRode[i]) << "never rode the elevator";
            ASSERT_TRUE(guest->GetCurrentNode());
            EXPECT_EQ(guest->GetCurrentNode()->mName, kStays[i].roomNode);
            EXPECT_FALSE(guest->IsWalking());
            const Engine::Vector2 at = guest->GetClip()->GetWorldPosition();
            EXPECT_FLOAT_EQ(at.x, guest->GetCurrentNode()->mX);
            EXPECT_FLOAT_EQ(at.y, guest->GetCurrentNode()->mY);
        }
        EXPECT_EQ(screen->mNotANumber, 0);
        EXPECT_TRUE(screen->mReception->HasFreePlace());
        // The cabin gave every place back.
        EXPECT_TRUE(screen->mElevator->HasFreeSlots(3));
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
    for (const Stay& stay : kStays) {
        SCOPED_TRACE(stay.kind);
        const std::string who = std::string(stay.kind) + R"(\(\s*\d+\): )";
        EXPECT_TRUE(std::regex_search(run.log, std::regex(":D: " + who + "Created\n"))) << run.log;
        EXPECT_TRUE(std::regex_search(run.log, std::regex(":D: " + who + "Moving to " + stay.roomNode + "\n")))
            << run.log;
    }
}

}  // namespace
