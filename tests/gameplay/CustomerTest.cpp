// Guests without their walk: set-up and the log trail, the countdown, the held flag
// with its deferred work, sending a guest (or its mover) to a node, going to the room
// from the reception place, and giving the place back. Walking itself is recorded, not
// done: the recording classes stand in for the walk operations.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/TCustomer.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;

namespace {

using NodeHandle = TCharacter::NodeHandle;

// Records the walk operations it is asked for instead of walking.
template <class Base>
class Recording : public Base {
public:
    void WalkTo(const NodeHandle& node, std::function<void()> callback) override
    {
        mCalls.push_back("WalkTo " + (node ? node->mName : std::string("-")));
        mWalkDone = std::move(callback);
    }
    void PlaceAt(const NodeHandle& node) override
    {
        mCalls.push_back("PlaceAt " + (node ? node->mName : std::string("-")));
    }
    // A pointer region without a picture: enough for HasHitMap.
    void GiveHitRegion() { this->mHitMaps.push_back(std::make_shared<TCharacter::THitMap>()); }

    std::vector<std::string> mCalls;
    std::function<void()> mWalkDone;
};

class TestCustomer : public Recording<TCustomer> {
public:
    float Timer() const { return mTimer; }
};

NodeHandle Node(const std::string& name, const std::string& id)
{
    auto node = std::make_shared<Engine::TGraphNode>();
    node->mName = name;
    node->mId = id;
    return node;
}

class CustomerTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        WriteFile("Lobby.xml", "<scene><root/></scene>");
        ASSERT_TRUE(Open("Lobby.xml"));
    }

    // A guest clip with its animations and a patience meter of three places.
    static std::shared_ptr<Engine::Clip> GuestClip(const std::string& name, bool withHealth = true)
    {
        auto clip = Engine::Clip::Create(name);
        clip->CreateChild(nullptr, "AnimIdle");
        clip->CreateChild(nullptr, "AnimWalkRight");
        if (withHealth) {
            auto health = clip->CreateChild(nullptr, "Health");
            for (int i = 0; i < 3; ++i)
                health->CreateChild(nullptr, "H" + std::to_string(i))->CreateChild(nullptr, "Icon");
        }
        return clip;
    }
    std::shared_ptr<TestCustomer> MakeGuest(const std::string& name = "Vampire", bool withHealth = true)
    {
        auto guest = std::make_shared<TestCustomer>();
        EXPECT_TRUE(guest->SetUp(guest, mGame, GuestClip(name, withHealth), nullptr));
        return guest;
    }

    // The guests' trail in log.txt: "<level letter>: <message>" per line.
    std::vector<std::string> Trail() const
    {
        std::vector<std::string> lines;
        std::istringstream in(Log());
        for (std::string line; std::getline(in, line);) {
            // The file starts with a byte order mark.
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (line.rfind("[TCustomer.cpp", 0) != 0)
                continue;
            const std::size_t text = line.find("]:");
            lines.push_back(text == std::string::npos ? line : line.substr(text + 2));
        }
        return lines;
    }
};

TEST_F(CustomerTest, SetUpLogsItsLifeWithTheClipNameAndOwnerCount)
{
    auto guest = MakeGuest();
    EXPECT_EQ(guest->GetAnimationState(), EAnimationState::None);
    EXPECT_FALSE(guest->GetClip()->FindChildByPath("AnimIdle")->IsVisible());
    EXPECT_FALSE(guest->IsWaiting());
    ASSERT_TRUE(guest->GetPatience());
    EXPECT_EQ(guest->GetPatience()->GetIconCount(), 3);
    EXPECT_EQ(guest->GetPatience()->GetClip(), guest->GetClip()->FindChildByPath("Health"));

    // Each owner besides the log call counts; a going guest has none.
    auto level = guest;
    TCustomer::Log(Engine::ELogLevel::Debug, guest.get(), "In reception at slot %d", 2);
    TCustomer::Log(Engine::ELogLevel::Info, nullptr, "no guest");
    level.reset();
    TCustomer::Log(Engine::ELogLevel::Debug, guest.get(), "%s", "twice");
    guest.reset();
    // At set-up the level's handle and the argument made from it both own the guest.
    EXPECT_EQ(Trail(), (std::vector<std::string>{"D: Vampire( 2): Created", "D: Vampire( 2): In reception at slot 2",
                                                 "I: <unnamed>( 0): no guest", "D: Vampire( 1): twice",
                                                 "D: Vampire( 0): Destroyed"}));
    // The line names the log call in this class's own source.
    EXPECT_NE(Log().find("[TCustomer.cpp"), std::string::npos);

    auto unbound = std::make_shared<TCustomer>();
    EXPECT_FALSE(unbound->SetUp(unbound, mGame, nullptr, nullptr));
    EXPECT_FALSE(unbound->GetPatience());
    unbound.reset();
    EXPECT_EQ(Trail().back(), "D: <unnamed>( 0): Destroyed") << "no \"Created\" without a clip";
}

TEST_F(CustomerTest, ALongMessageIsCutAndAGuestWithoutHealthHasAnEmptyMeter)
{
    auto guest = MakeGuest("Mummy", false);
    ASSERT_TRUE(guest->GetPatience());
    EXPECT_EQ(guest->GetPatience()->GetIconCount(), 0);
    guest->GetPatience()->SetLevel(0);
    guest->GetPatience()->SetHalfIcon(true);
    guest->LeaveRoom();
    EXPECT_NE(Log().find("Patience meter without a clip"), std::string::npos);

    TCustomer::Log(Engine::ELogLevel::Debug, guest.get(), "%s", std::string(5000, 'z').c_str());
    const std::string line = Trail().back();
    const std::string head = "D: Mummy( 1): ";
    ASSERT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 40);
    // A log line holds 2047 characters at most, its prefix included.
    EXPECT_EQ(line.size() - 3, 2047u);
    EXPECT_EQ(line.find_first_not_of('z', head.size()), std::string::npos);
}

TEST_F(CustomerTest, TheCountdownRunsItsFunctionOnceAndStopsAtZero)
{
    auto guest = MakeGuest();
    int runs = 0;
    guest->SetTimer(2.0f, [&runs] { ++runs; });
    guest->Update(1.5f);
    EXPECT_EQ(runs, 0);
    EXPECT_FLOAT_EQ(guest->Timer(), 0.5f);
    guest->Update(0.7f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(guest->Timer(), 0.0f);
    guest->Update(1.0f);
    guest->Update(0.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(guest->Timer(), 0.0f);

    // The function may let the level's last reference to the guest go.
    std::weak_ptr<TestCustomer> watch = guest;
    TestCustomer* raw = guest.get();
    raw->SetTimer(0.1f, [&guest] { guest.reset(); });
    raw->Update(0.2f);
    EXPECT_TRUE(watch.expired());
}

TEST_F(CustomerTest, HeldGuestsDeferOnlyTheLatestWork)
{
    auto guest = MakeGuest();
    std::vector<std::string> ran;
    // Not held: at once.
    guest->RunWhenNotWaiting([&ran] { ran.push_back("now"); });
    guest->RunWhenNotWaiting(nullptr);
    EXPECT_EQ(ran, std::vector<std::string>{"now"});

    guest->SetWaiting(true);
    guest->RunWhenNotWaiting([&ran] { ran.push_back("first"); });
    guest->RunWhenNotWaiting([&ran] { ran.push_back("second"); });
    // Held again: the flag only.
    guest->SetWaiting(true);
    EXPECT_TRUE(guest->IsWaiting());
    EXPECT_EQ(ran.size(), 1u);
    guest->SetWaiting(false);
    EXPECT_FALSE(guest->IsWaiting());
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "second"}));
    // Nothing waits any more.
    guest->SetWaiting(false);
    guest->SetWaiting(true);
    guest->SetWaiting(false);
    EXPECT_EQ(ran.size(), 2u);

    // Deferred work that holds the guest strongly would keep it alive for ever.
    guest->SetWaiting(true);
    guest->RunWhenNotWaiting([&ran] { ran.push_back("never"); });
    std::weak_ptr<TestCustomer> watch = guest;
    guest.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(CustomerTest, MovingAndPlacingGoThroughTheMoverOrRunTheCallbackAtOnce)
{
    auto guest = MakeGuest();
    auto mover = std::make_shared<Recording<TCharacter>>();
    const NodeHandle lift = Node("Floor00Lift", "Lift00");
    struct Case {
        bool placing;
        bool withMover;
        std::vector<std::string> moverCalls;
        int runsBeforeArrival;
    };
    const Case cases[] = {
        {false, true, {"WalkTo Floor00Lift"}, 0},
        {false, false, {}, 1},
        {true, true, {"PlaceAt Floor00Lift"}, 1},
        {true, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.placing ? "place" : "move") + (c.withMover ? " with mover" : " without"));
        mover->mCalls.clear();
        int runs = 0;
        std::vector<std::string> order;
        auto callback = [&runs, &order] {
            ++runs;
            order.push_back("callback");
        };
        const std::shared_ptr<TCharacter> who = c.withMover ? mover : nullptr;
        if (c.placing)
            guest->PlaceAtNode(who, lift, callback);
        else
            guest->MoveToNode(who, lift, callback);
        EXPECT_EQ(mover->mCalls, c.moverCalls);
        EXPECT_EQ(runs, c.runsBeforeArrival);
        // The mover's walk carries the callback to its end.
        if (!c.placing && c.withMover) {
            ASSERT_TRUE(mover->mWalkDone);
            mover->mWalkDone();
            EXPECT_EQ(runs, 1);
        }
        EXPECT_EQ(Trail().back(), std::string("D: Vampire( 1): ") + (c.placing ? "Placing at" : "Moving to") +
                                      " Floor00Lift")
            << "the node's name, not its id";
    }
    EXPECT_TRUE(guest->mCalls.empty());
}

TEST_F(CustomerTest, GoingToTheRoomStartsFromThePlacesWaitingNode)
{
    auto guest = MakeGuest();
    auto slot = std::make_shared<TReceptionSlot>();
    slot->mNode = Node("Floor00Desk0", "Reception00Slot00");
    slot->mWaitNode = Node("Floor00Queue0", "Reception00Slot00Wait");
    guest->SetReceptionSlot(slot);
    EXPECT_EQ(guest->GetReceptionSlot(), slot);
    guest->GiveHitRegion();
    ASSERT_TRUE(guest->HasHitMap());

    guest->MoveToRoom();
    EXPECT_EQ(guest->mCalls, std::vector<std::string>{"PlaceAt Floor00Queue0"});
    EXPECT_FALSE(guest->HasHitMap()) << "a guest on its way to a room cannot be picked";
    EXPECT_EQ(Trail().back(), "D: Vampire( 1): Moving to room");
}

TEST_F(CustomerTest, AGuestThatLostItsPlaceIsNotMovedToTheRoom)
{
    auto guest = MakeGuest();
    auto slot = std::make_shared<TReceptionSlot>();
    slot->mNode = slot->mWaitNode = Node("Floor00Desk0", "Reception00Slot00");
    guest->SetReceptionSlot(slot);
    // The desk let its place go while the player held the guest; the other guest
    // never had one.
    slot.reset();
    auto other = MakeGuest("Zombie");
    for (TestCustomer* who : {guest.get(), other.get()}) {
        SCOPED_TRACE(who->GetClip()->GetName());
        who->GiveHitRegion();
        who->MoveToRoom();
        EXPECT_TRUE(who->mCalls.empty());
        EXPECT_FALSE(who->HasHitMap());
        const std::vector<std::string> trail = Trail();
        ASSERT_GE(trail.size(), 2u);
        EXPECT_EQ(trail[trail.size() - 2], "D: " + who->GetClip()->GetName() + "( 1): Moving to room");
        EXPECT_EQ(trail.back().rfind("W: " + who->GetClip()->GetName() + "( 1): Moving to room without", 0), 0u)
            << trail.back();
    }
}

TEST_F(CustomerTest, LeavingGivesThePlaceBackOnce)
{
    auto guest = MakeGuest();
    auto room = Engine::Clip::Create("Room01");
    auto meter = guest->GetPatience();
    meter->AttachTo(room);
    ASSERT_EQ(meter->GetClip()->GetParent(), room);

    struct Case {
        const char* how;
        std::function<void(TestCustomer&)> leave;
        bool meterHome;
        bool hitRegionGone;
    };
    const Case cases[] = {
        {"clear", [](TestCustomer& g) { g.ClearReceptionSlot(); }, false, false},
        {"leave reception", [](TestCustomer& g) { g.LeaveReception(nullptr, [] { FAIL() << "not called"; }); },
         false, true},
        {"leave room", [](TestCustomer& g) { g.LeaveRoom(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto slot = std::make_shared<TReceptionSlot>();
        int frees = 0;
        slot->mCustomer = guest;
        // A release empties mOnFree while it runs, as the desk's does.
        slot->mOnFree = [&frees, weak = std::weak_ptr<TReceptionSlot>(slot)] {
            ++frees;
            auto locked = weak.lock();
            locked->mOnFree = nullptr;
            locked->mCustomer.reset();
        };
        guest->SetReceptionSlot(slot);
        guest->GiveHitRegion();
        c.leave(*guest);
        EXPECT_EQ(frees, 1);
        EXPECT_FALSE(guest->GetReceptionSlot());
        EXPECT_TRUE(slot->mCustomer.expired());
        EXPECT_EQ(guest->HasHitMap(), !c.hitRegionGone);
        EXPECT_EQ(meter->GetClip()->GetParent() == guest->GetClip(), c.meterHome);
        c.leave(*guest);
        EXPECT_EQ(frees, 1);
    }
    EXPECT_FALSE(meter->IsVisible());

    // A place destroyed meanwhile is only forgotten.
    auto gone = std::make_shared<TReceptionSlot>();
    guest->SetReceptionSlot(gone);
    gone.reset();
    guest->ClearReceptionSlot();
    EXPECT_FALSE(guest->GetReceptionSlot());
}

}  // namespace
