// Doors through their updates: the sliding door's leaf and the animated door's image,
// the order in which their completion functions run, and doors that cannot move.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/TAnimatedDoor.h"
#include "Common/TSlidingDoor.h"
#include "engine/app/core/Log.h"
#include "engine/scene/ClipUtils.h"
#include "tests/app/AppTestSupport.h"
#include "tests/gameplay/support/GameplayTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;
using EDoorState = TDoorBase::EDoorState;

namespace {

// Builds door clips on a scene fixture and appends the name of each completion function to mDone
// as it runs. It also reads the log back from a temporary app data folder, so tests can count the
// warnings a door writes.
class DoorTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The app data folder is pointed at mFolder before the log files restart, so the log that
        // Log() reads from mFolder's log.txt is this test's alone.
        AppTest::UseAppDataFolder(mFolder);
        RestartLogFiles();
        // Six cels of a tenth of a second each, played once.
        mStrip->Animate(6, 1, 10, ImageAnimInfo::kOnce);
    }
    void TearDown() override { SetAppDataFolder(L""); }

    // A door clip with the named parts: "Image" (the six-cel strip), "Open" at (-30, 0)
    // and "Close" at (0, 0).
    Clip::Handle DoorClip(const std::string& name, bool image, bool open, bool close)
    {
        Clip::Handle door = Clip::Create(name);
        if (image)
            door->AddChild(ImageClip("Image", mStrip));
        // With "Open" 30 units left of "Close", a sliding leaf travels 30 units: it rests at x 0
        // when closed and at x -30 when open.
        if (open)
            door->CreateChild(nullptr, "Open")->SetPosition(-30.0f, 0.0f);
        if (close)
            door->CreateChild(nullptr, "Close");
        return door;
    }
    std::function<void()> Record(const std::string& what)
    {
        // The lambda captures this, so a completion must not run after the fixture is gone; mDone
        // keeps the order in which completions actually ran.
        return [this, what]() { mDone.push_back(what); };
    }
    // One frame: the door's update, then the clip's update and drawing (an image's
    // animation ends while it is drawn).
    void Frame(TDoorBase& door, const Clip::Handle& clip, float dt)
    {
        // The door updates before the clip, so whatever the door starts in this frame is already
        // advanced by the same dt when the clip updates and draws.
        door.Update(dt);
        clip->Update(dt);
        clip->Draw(&mGraphics);
    }
    // For a sliding door the "Image" child is the leaf that moves between the "Close" and "Open"
    // positions.
    float LeafX(const Clip::Handle& clip) const { return clip->FindChildByPath("Image")->GetPosition().x; }
    std::string Log() const
    {
        std::ifstream in(mFolder.Path() / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    AppTest::TempFolder mFolder{"doors"};
    std::shared_ptr<TestImage> mStrip = MakeImage(60, 10);
    Graphics mGraphics;
    // Completion names in the order they ran; cleared by hand where one test loops over several
    // doors.
    std::vector<std::string> mDone;
};

TEST_F(DoorTest, SlidingDoorServesEveryCommandOfItsTargetOnArrival)
{
    Clip::Handle clip = DoorClip("LeftDoor", true, true, true);
    // The door starts closed, with its leaf at the "Close" end.
    auto door = TSlidingDoor::Create(clip, {}, EDoorState::Closed);
    EXPECT_EQ(LeafX(clip), 0.0f);
    door->Open(Record("open 1"));
    door->Close(Record("close"));
    door->Open(Record("open 2"));
    // Nothing moves until the first Update; the three commands only wait in the queue.
    EXPECT_TRUE(door->IsOpenPending());

    // 300 units/s over 30 units: half way after 0.05 s.
    Frame(*door, clip, 0.05f);
    EXPECT_TRUE(door->IsOpening());
    EXPECT_FLOAT_EQ(LeafX(clip), -15.0f);
    EXPECT_TRUE(mDone.empty());

    Frame(*door, clip, 0.05f);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FLOAT_EQ(LeafX(clip), -30.0f);
    // Reaching open runs both open completions in queue order, passing over the close between
    // them, which stays queued.
    EXPECT_EQ(mDone, (std::vector<std::string>{"open 1", "open 2"}));
    EXPECT_TRUE(door->IsClosePending());

    // The close then takes 0.1 s as well, half of it in this frame.
    Frame(*door, clip, 0.05f);
    EXPECT_TRUE(door->IsClosing());
    Frame(*door, clip, 0.05f);
    EXPECT_TRUE(door->IsClosed());
    EXPECT_FLOAT_EQ(LeafX(clip), 0.0f);
    EXPECT_EQ(mDone.back(), "close");
    EXPECT_EQ(door->GetCommandCount(), 0u);
}

TEST_F(DoorTest, SlidingDoorWithCoincidentEndsCompletesInTheFrameItTakesACommand)
{
    Clip::Handle clip = DoorClip("Door", true, true, true);
    // "Open" now coincides with "Close", so there is no distance to travel in either direction.
    clip->FindChildByPath("Open")->SetPosition(0.0f, 0.0f);
    auto door = TSlidingDoor::Create(clip, {}, EDoorState::Closed);
    door->Open(Record("open"));
    door->SetSpeed(0.0f);  // stored as 0.01 units/s: still no distance to go
    EXPECT_FLOAT_EQ(door->GetSpeed(), 0.01f);
    // A zero-length frame is enough, since no travel is needed.
    Frame(*door, clip, 0.0f);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_EQ(mDone, std::vector<std::string>{"open"});
}

TEST_F(DoorTest, SlidingDoorSetStateSnapsTheLeafAndQueuesBehindAMotion)
{
    Clip::Handle clip = DoorClip("LeftDoor", true, true, true);
    // Created open, the leaf starts at the "Open" end, x -30.
    auto door = TSlidingDoor::Create(clip, {}, EDoorState::Open);
    EXPECT_FLOAT_EQ(LeafX(clip), -30.0f);
    door->SetSpeed(100.0f);
    door->Close(Record("close"));
    Frame(*door, clip, 0.05f);
    EXPECT_FLOAT_EQ(LeafX(clip), -25.0f);

    // Open in the middle of the close: the leaf jumps to the open end, the close goes
    // on from there (0.1 s of it at once) and the queued open runs after it.
    door->SetState(EDoorState::Open);
    EXPECT_TRUE(door->IsClosing());
    // Going on from -30, 0.1 s at 100 units/s covers 10 units, which puts the leaf at -20.
    EXPECT_FLOAT_EQ(LeafX(clip), -20.0f);
    EXPECT_TRUE(mDone.empty());

    // The remaining 20 units take 0.2 s at 100 units/s, so the close completes in this frame.
    Frame(*door, clip, 0.2f);
    EXPECT_TRUE(door->IsClosed());
    EXPECT_EQ(mDone, std::vector<std::string>{"close"});
    Frame(*door, clip, 0.1f);
    EXPECT_TRUE(door->IsOpening());
    // Together with the previous frame this is 0.3 s, which at 100 units/s covers exactly the 30
    // units back to -30.
    Frame(*door, clip, 0.2f);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_FLOAT_EQ(LeafX(clip), -30.0f);
}

TEST_F(DoorTest, AnimatedDoorRunsCompletionsAtTheStartAndRestsWhenTheImageHasPlayed)
{
    Clip::Handle clip = DoorClip("Door", true, false, false);
    auto door = TAnimatedDoor::Create(clip, {}, EDoorState::Open);
    auto image = GetClipImage(clip->FindChildByPath("Image"));
    door->Close(Record("close 1"));
    door->Open(Record("open"));
    door->Close(Record("close 2"));

    // A zero-length frame is enough to start the close. Both close completions run as it starts,
    // not when it finishes.
    Frame(*door, clip, 0.0f);
    EXPECT_TRUE(door->IsClosing());
    EXPECT_EQ(mDone, (std::vector<std::string>{"close 1", "close 2"}));
    EXPECT_TRUE(image->IsAnimating());

    // Commands wait while the image plays (0.6 s).
    Frame(*door, clip, 0.3f);
    EXPECT_TRUE(door->IsClosing());
    EXPECT_EQ(mDone.size(), 2u);
    // 0.3 s plus 0.35 s passes the strip's 0.6 s, so the animation ends and the door rests closed.
    Frame(*door, clip, 0.35f);
    EXPECT_TRUE(door->IsClosed());
    EXPECT_FALSE(image->IsAnimating());
    EXPECT_EQ(image->GetCurrentFrame(), 0);  // played backwards: the first cel

    // The queued open is taken in the next update, and its completion runs at once.
    Frame(*door, clip, 0.0f);
    EXPECT_TRUE(door->IsOpening());
    EXPECT_EQ(mDone.back(), "open");
    // 0.7 s covers the whole 0.6 s strip; played forwards, it ends on cel 5, the last of six.
    Frame(*door, clip, 0.7f);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_EQ(image->GetCurrentFrame(), 5);
}

TEST_F(DoorTest, AnimatedDoorSetStateNeverRestsInAMovingState)
{
    // The asked state may itself be a moving one; moving is the state reached at once, rest is the
    // state after the image has played.
    const struct {
        EDoorState::TYPE start, asked, moving, rest;
    } cases[] = {
        {EDoorState::Closed, EDoorState::Open, EDoorState::Opening, EDoorState::Open},
        {EDoorState::Closed, EDoorState::Opening, EDoorState::Opening, EDoorState::Open},
        {EDoorState::Open, EDoorState::Closing, EDoorState::Closing, EDoorState::Closed},
    };
    for (const auto& c : cases) {
        Clip::Handle clip = DoorClip("Door", true, false, false);
        auto door = TAnimatedDoor::Create(clip, {}, c.start);
        door->SetState(c.asked);
        EXPECT_EQ(door->GetState(), c.moving) << c.asked;
        // 0.7 s is longer than the six tenth-second cels, so every case must come to rest.
        Frame(*door, clip, 0.7f);
        EXPECT_EQ(door->GetState(), c.rest) << c.asked;
        EXPECT_EQ(door->GetCommandCount(), 0u);
    }
}

TEST_F(DoorTest, DoorsThatCannotMoveReachEachStateAtOnceInQueueOrder)
{
    // Each case leaves out one part the door needs to move; lack is the quoted part name expected
    // in the warning.
    const struct {
        const char* name;
        bool animated, image, open, close;
        const char* lack;
    } cases[] = {
        {"AnimatedNoImage", true, false, true, true, "\"Image\""},
        {"SlidingNoImage", false, false, true, true, "\"Image\""},
        {"SlidingNoOpen", false, true, false, true, "\"Open\""},
        {"SlidingNoClose", false, true, true, false, "\"Close\""},
    };
    for (const auto& c : cases) {
        mDone.clear();
        Clip::Handle clip = DoorClip(c.name, c.image, c.open, c.close);
        // Held through the base type, so both kinds of door go through the same checks.
        std::shared_ptr<TDoorBase> door;
        if (c.animated)
            door = TAnimatedDoor::Create(clip, {}, EDoorState::Closed);
        else
            door = TSlidingDoor::Create(clip, {}, EDoorState::Closed);
        EXPECT_TRUE(door->IsStill()) << c.name;

        door->Open(Record("open 1"));
        door->Close(Record("close"));
        door->Open(Record("open 2"));
        // One zero-length frame serves all three commands in queue order, and the door ends in the
        // last state asked.
        Frame(*door, clip, 0.0f);
        EXPECT_EQ(mDone, (std::vector<std::string>{"open 1", "close", "open 2"})) << c.name;
        EXPECT_TRUE(door->IsOpen()) << c.name;
        EXPECT_EQ(door->GetCommandCount(), 0u) << c.name;

        // A completion that asks again is served in the next update, not in a loop.
        door->Close([&door, this]() {
            mDone.push_back("again");
            // A null completion is accepted here; the door still has to reach the state.
            door->Open(nullptr);
        });
        Frame(*door, clip, 0.0f);
        EXPECT_TRUE(door->IsClosed()) << c.name;
        Frame(*door, clip, 0.0f);
        EXPECT_TRUE(door->IsOpen()) << c.name;

        // Asked for a moving state, a door that cannot move lands on that state's end at once.
        door->SetState(EDoorState::Closing);
        EXPECT_TRUE(door->IsClosed()) << c.name;

        const std::string log = Log();
        // The warning appears once per door, however many commands it was given; each case's name
        // keeps its count separate.
        EXPECT_EQ(GameplayTest::Count(log, std::string("Door ") + c.name + " has no " + c.lack), 1) << log;
    }
}

TEST_F(DoorTest, NameDropsATrailingDoor)
{
    const struct {
        const char* clip;
        const char* name;
    } cases[] = {{"Door", ""}, {"LeftDoor", "Left"}, {"DoorLeftDoor", "DoorLeftDoor"}, {"Gate", "Gate"}};
    for (const auto& c : cases) {
        Clip::Handle clip = DoorClip(c.clip, true, true, true);
        EXPECT_EQ(TSlidingDoor::Create(clip, {}, EDoorState::Closed)->GetName(), c.name);
    }
    // Here the clip is a temporary passed straight to Create, unlike the clips held by the cases
    // above, and the expected name is empty.
    auto orphan = TSlidingDoor::Create(DoorClip("LeftDoor", true, true, true), {}, EDoorState::Closed);
    EXPECT_EQ(orphan->GetName(), "");
}

}  // namespace
