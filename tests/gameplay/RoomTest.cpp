// Rooms with animated doors: requests to open and close all doors complete in order once
// every door has arrived, a request leaves the queue before its function runs, single
// doors by name, the door order by priority, the layers beside the room clip.

#include <memory>
#include <string>
#include <vector>

#include "Common/TAnimatedDoor.h"
#include "Common/TRoomBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;
using EDoorState = TDoorBase::EDoorState;

namespace {

// Journals the hooks that announce arrivals next to the requests' functions.
class JournalRoom : public TRoomBase {
public:
    void OnDoorsOpening() override { ++mOpeningCalls; }
    void OnDoorsClosing() override { ++mClosingCalls; }
    void OnDoorsOpened() override { mJournal.push_back("opened"); }
    void OnDoorsClosed() override { mJournal.push_back("closed"); }

    std::vector<std::string> mJournal;
    int mOpeningCalls = 0;
    int mClosingCalls = 0;
};

class RoomTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        ASSERT_TRUE(LoadSampleResources({"CommonGame"}));
        ASSERT_TRUE(Open("Rooms.xml"));
    }

    // Room01 with its own door and its side door, both animated, in the given state,
    // updated every frame.
    std::shared_ptr<JournalRoom> MakeRoom(EDoorState::TYPE state)
    {
        auto room = std::make_shared<JournalRoom>();
        room->Init(room, mGame, Clip("_root.Floor01.Room01"), nullptr);
        room->AddDoor(TAnimatedDoor::Create(room->GetClip(), mGame, state), 0);
        room->AddDoor(TAnimatedDoor::Create(room->GetDoorsLayer()->FindChildByPath("SideDoor"), mGame, state), 0);
        std::weak_ptr<JournalRoom> weak = room;
        EachFrame([weak](float dt) {
            if (const auto kept = weak.lock())
                kept->Update(dt);
        });
        return room;
    }
    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const { return Scene()->FindClip(path); }

    // Frames until the condition holds; false after ten seconds.
    bool StepUntil(const std::function<bool()>& condition) { return GameplayFixture::StepUntil(condition, 600); }

    // A function that journals its name, the frame it runs in and the requests still
    // queued at that moment.
    std::function<void()> Note(const std::shared_ptr<JournalRoom>& room, const std::string& name)
    {
        JournalRoom* seen = room.get();
        return [this, seen, name]() {
            seen->mJournal.push_back(name + " at " + std::to_string(mFrames) + " leaving " +
                                     std::to_string(seen->GetDoorCommandCount()));
        };
    }
};

TEST_F(RoomTest, RequestsCompleteInOrderOnceEveryDoorHasArrived)
{
    auto room = MakeRoom(EDoorState::Open);
    room->CloseDoors(Note(room, "close 1"));
    room->CloseDoors(Note(room, "close 2"));
    room->OpenDoors(Note(room, "open"));
    EXPECT_EQ(room->GetDoorCommandCount(), 3u);
    EXPECT_EQ(room->mClosingCalls, 0);  // nothing before the next update

    Step();
    for (const TRoomBase::TDoorEntry& entry : room->GetDoors())
        EXPECT_TRUE(entry.mDoor->IsClosePending());
    EXPECT_TRUE(room->IsClosePending());
    Step();
    for (const TRoomBase::TDoorEntry& entry : room->GetDoors())
        EXPECT_EQ(entry.mDoor->GetState(), EDoorState::Closing);
    EXPECT_FALSE(room->AreDoorsClosed());
    EXPECT_TRUE(room->mJournal.empty());

    ASSERT_TRUE(StepUntil([&] { return !room->mJournal.empty(); }));
    const int closedAt = mFrames - 1;
    const std::string frame = std::to_string(closedAt);
    // Both closes in one update, each already out of the queue when it runs; the open
    // waits for the next update.
    EXPECT_EQ(room->mJournal,
              (std::vector<std::string>{"closed", "close 1 at " + frame + " leaving 2", "close 2 at " + frame + " leaving 1"}));
    EXPECT_TRUE(room->AreDoorsClosed());
    EXPECT_FALSE(room->IsOpenPending());
    EXPECT_GT(room->mClosingCalls, 2);  // every frame while the close was first
    Step();
    EXPECT_TRUE(room->IsOpenPending());

    ASSERT_TRUE(StepUntil([&] { return room->mJournal.size() == 5u; }));
    EXPECT_EQ(room->mJournal[3], "opened");
    EXPECT_EQ(room->mJournal[4].rfind("open at ", 0), 0u);
    EXPECT_EQ(room->mJournal[4].substr(room->mJournal[4].size() - 9), "leaving 0");
    EXPECT_TRUE(room->AreDoorsOpen());
    EXPECT_EQ(Engine::GetClipImage(Clip("_root.Floor01.Room01.Image"))->GetCurrentFrame(), 5);
}

TEST_F(RoomTest, AFunctionMayAskAgainOrLetTheRoomGo)
{
    // Asking again in the same direction is served in the next update, not in a loop.
    {
        auto room = MakeRoom(EDoorState::Closed);
        int calls = 0;
        std::function<void()> again;
        JournalRoom* raw = room.get();
        again = [&calls, &again, raw]() {
            ++calls;
            raw->CloseDoors(again);
        };
        room->CloseDoors(again);
        room->Update(kFrame);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(room->GetDoorCommandCount(), 1u);
        room->Update(kFrame);
        EXPECT_EQ(calls, 2);
    }
    // The last owner lets go in the first function: the update finishes on a live room
    // and the second function still runs.
    {
        auto room = std::make_shared<JournalRoom>();
        room->Init(room, mGame, Clip("_root.Floor01.Room01"), nullptr);
        room->AddDoor(TAnimatedDoor::Create(room->GetClip(), mGame, EDoorState::Closed), 0);
        std::weak_ptr<JournalRoom> watch = room;
        std::vector<std::string> ran;
        room->CloseDoors([&]() {
            ran.push_back("first");
            room.reset();
        });
        room->CloseDoors([&ran]() { ran.push_back("second"); });
        room->OpenDoors([&ran]() { ran.push_back("open"); });
        JournalRoom* raw = room.get();
        raw->Update(kFrame);
        EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
        EXPECT_TRUE(watch.expired());
    }
}

TEST_F(RoomTest, RoomsWhoseDoorsAreThereCompleteInTheirFirstUpdate)
{
    struct Case {
        const char* name;
        bool doors;
        bool open;
    };
    for (const Case c : {Case{"closing closed doors", true, false}, Case{"opening open doors", true, true},
                         Case{"closing no doors", false, false}, Case{"opening no doors", false, true}}) {
        auto room = std::make_shared<JournalRoom>();
        room->Init(room, mGame, Clip("_root.Floor01.Room01"), nullptr);
        if (c.doors)
            room->AddDoor(TAnimatedDoor::Create(room->GetClip(), mGame, c.open ? EDoorState::Open : EDoorState::Closed), 0);
        else {
            EXPECT_TRUE(room->AreDoorsOpen() && room->AreDoorsClosed()) << c.name;
            EXPECT_FALSE(room->IsOpenPending() || room->IsClosePending()) << c.name;
        }
        int done = 0;
        if (c.open)
            room->OpenDoors([&done]() { ++done; });
        else
            room->CloseDoors([&done]() { ++done; });
        EXPECT_EQ(done, 0) << c.name;
        room->Update(kFrame);
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_EQ(room->mJournal, std::vector<std::string>{c.open ? "opened" : "closed"}) << c.name;
        EXPECT_EQ(room->GetDoorCommandCount(), 0u) << c.name;
    }
}

TEST_F(RoomTest, ASingleDoorByName)
{
    auto room = MakeRoom(EDoorState::Closed);
    std::vector<std::string> ran;
    auto record = [&ran](const char* what) { return [&ran, what]() { ran.push_back(what); }; };

    EXPECT_FALSE(room->OpenDoor("Front", record("no such door")));
    EXPECT_FALSE(room->CloseDoor("SideDoor", record("no such door")));
    // Already there: at once.
    EXPECT_TRUE(room->CloseDoor("Side", record("side closed")));
    EXPECT_EQ(ran, std::vector<std::string>{"side closed"});
    // Otherwise the door is sent; an animated door calls back as it starts to move.
    EXPECT_TRUE(room->OpenDoor("Side", record("side opening")));
    EXPECT_EQ(room->FindDoor("Side")->GetCommandCount(), 1u);
    EXPECT_TRUE(room->IsOpenPending());
    EXPECT_EQ(ran.size(), 1u);
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"side closed", "side opening"}));
    EXPECT_EQ(room->FindDoor("Side")->GetState(), EDoorState::Opening);
    EXPECT_EQ(room->FindDoor("Room01")->GetState(), EDoorState::Closed);
    EXPECT_FALSE(room->AreDoorsOpen());
    EXPECT_FALSE(room->AreDoorsClosed());
}

TEST_F(RoomTest, DoorsByPriorityAndTheColourForEveryDoor)
{
    auto room = std::make_shared<TRoomBase>();
    room->Init(room, mGame, Clip("_root.Floor01.Room02"), nullptr);
    // Doors keep their clips weakly.
    std::vector<std::shared_ptr<Engine::Clip>> clips;
    auto door = [this, &clips](const std::string& name) {
        clips.push_back(Engine::Clip::Create(name));
        auto made = std::make_shared<TDoorBase>();
        made->Init(made, EDoorState::Closed, clips.back(), mGame);
        return made;
    };
    const auto low = door("FrontDoor");
    const auto first = door("BackDoor");
    const auto second = door("BackDoor");
    const auto high = door("FrontDoor");
    room->AddDoor(low, -5);
    room->AddDoor(first, 0);
    room->AddDoor(second, 0);
    room->AddDoor(nullptr, 3);
    room->AddDoor(high, 1);
    std::vector<std::pair<int, std::shared_ptr<TDoorBase>>> order;
    for (const TRoomBase::TDoorEntry& entry : room->GetDoors())
        order.emplace_back(entry.mPriority, entry.mDoor);
    EXPECT_EQ(order, (std::vector<std::pair<int, std::shared_ptr<TDoorBase>>>{
                         {1, high}, {0, low}, {0, first}, {0, second}}));
    EXPECT_EQ(room->FindDoor("Front"), high);
    EXPECT_EQ(room->FindDoor("Back"), first);
    EXPECT_FALSE(room->FindDoor("Side"));

    room->SetColorTag(TColorTag().Set(3));
    EXPECT_EQ(room->GetColorTag().Get(), 3);
    for (const auto& made : {low, first, second, high})
        EXPECT_EQ(made->GetColorTag().Get(), 3);
}

TEST_F(RoomTest, LayersBesideTheRoomClipAndTheClipsFoundInThem)
{
    auto room = std::make_shared<TRoomBase>();
    room->Init(room, mGame, Clip("_root.Floor01.Room01"), nullptr);
    EXPECT_EQ(room->LockOwner(), mGame);
    EXPECT_EQ(room->GetDoorsLayer(), Clip("_root.Floor01.Room01Doors"));
    EXPECT_EQ(room->GetOverlayLayer(), Clip("_root.Floor01.Room01Overlay"));
    EXPECT_EQ(room->GetVeryOverlayLayer(), Clip("_root.Floor01.Room01VeryOverlay"));
    const struct {
        const char* path;
        const char* found;
    } cases[] = {
        {"Sign", "_root.Floor01.Room01.Sign"},      {"Lamp", "_root.Floor01.Room01Doors.Lamp"},
        {"Stars", "_root.Floor01.Room01Overlay.Stars"}, {"Smoke", "_root.Floor01.Room01VeryOverlay.Smoke"},
        {"Bed", "_root.Floor01.Room01Doors.Bed"},   {"Room.Bed", "_root.Floor01.Room01.Room.Bed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(room->FindChildClip(c.path), Clip(c.found)) << c.path;
    EXPECT_FALSE(room->FindChildClip("Nothing"));

    // Without layers the room's "Room" child is still searched; a room without a clip
    // finds nothing.
    auto bare = std::make_shared<TRoomBase>();
    bare->Init(bare, mGame, Clip("_root.Floor01.Room02"), nullptr);
    EXPECT_FALSE(bare->GetDoorsLayer() || bare->GetOverlayLayer() || bare->GetVeryOverlayLayer());
    Clip("_root.Floor01.Room02")->CreateChild(nullptr, "Room")->CreateChild(nullptr, "Chair");
    EXPECT_EQ(bare->FindChildClip("Chair"), Clip("_root.Floor01.Room02.Room.Chair"));
    auto none = std::make_shared<TRoomBase>();
    none->Init(none, mGame, nullptr, nullptr);
    EXPECT_FALSE(none->FindChildClip("Sign"));
    EXPECT_FALSE(none->HitTest(0, 0));

    // No room has a shape to hit, wherever the point lies.
    for (const auto& point : {std::pair{100, -200}, std::pair{0, 0}, std::pair{130, -230}}) {
        EXPECT_FALSE(room->HitTest(point.first, point.second));
        EXPECT_FALSE(room->HitTestInner(point.first, point.second));
    }
}

}  // namespace
