// Characters walking the navigation graph of tests/gameplay/data/Walk.xml: steps along
// a path, the node handler, the operations that end a walk, shaft ids, and rides in the
// sliding-door elevator, including the walks the elevator cannot serve and the calls
// and rides a character has left behind.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TCharacter.h"
#include "Common/TElevator.h"
#include "app/TCharacterConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;
using NodeHandle = TCharacter::NodeHandle;

namespace {

// Drives characters over the navigation graph of the opened level, either by calling their Update
// directly with a fixed step or through frame callbacks registered with EachFrame and run by Step
// and StepUntil. Make stands a character Idle at a named node. AddElevator binds an elevator to
// ElevatorShaft00 and adds it to the game's list, which is where a walk through a shaft looks for
// one. Drive updates that elevator and then the characters in one callback, with the shared
// mElevatorRuns flag able to freeze the cabin. WatchPhases records a character's phase only when
// it changes, and ExpectEmptyCabin checks that rides left no rider in a slot and returned both
// clips under _root.Characters.
class WalkTest : public GameplayFixture {
protected:
    // A fatal failure here leaves the test body unrun, so no test works on a scene whose level did
    // not open.
    void SetUp() override
    {
        GameplayFixture::SetUp();
        ASSERT_TRUE(Open("Walk.xml"));
    }

    // Looks only in the scene's first graph. A missing name is a non-fatal failure that names the
    // node and returns a null handle, so the test goes on and fails where the node is used.
    NodeHandle Node(const std::string& name) const
    {
        NodeHandle node = Scene()->GetGraphs().front().FindNode(name);
        EXPECT_TRUE(node) << name;
        return node;
    }
    // The clip that holds the characters' own clips. A rider's clip moves from here into a cabin
    // slot and is expected back here once the ride is over.
    std::shared_ptr<Engine::Clip> Characters() const { return Scene()->FindClip("_root.Characters"); }

    // A character of the scene standing Idle at the node.
    std::shared_ptr<TCharacter> Make(const std::string& name, const std::string& at, float speed = 100.0f)
    {
        auto character = std::make_shared<TCharacter>();
        // Each character gets a config of its own with only the speed set. At the default 100
        // units a second, one 0.4 s update covers 40 units.
        auto config = std::make_shared<TCharacterConfig>();
        config->mSpeed = speed;
        // A failed Init is only reported, so a wrong clip name still yields a character and the
        // later checks show the damage.
        EXPECT_TRUE(character->Init(character, mGame, Scene()->FindClip("_root.Characters." + name), config));
        character->SetAnimationState(EAnimationState::Idle, EAnimationState::None);
        // Placing after setting Idle makes the node the current node of a standing character that
        // is not walking.
        character->PlaceAt(Node(at));
        return character;
    }

    std::shared_ptr<TElevator> AddElevator()
    {
        auto elevator = std::make_shared<TElevator>();
        // The game's list is what a walk through the shaft searches. The 'no elevator in the
        // shaft' case shows a walk in shaft 1, where none runs.
        elevator->Init(elevator, "ElevatorShaft00", mGame);
        mGame->mElevators.push_back(elevator);
        return elevator;
    }
    // Each frame the elevator moves first, then the characters, as in the level.
    void Drive(const std::shared_ptr<TElevator>& elevator, const std::vector<std::shared_ptr<TCharacter>>& characters)
    {
        // The elevator and the characters are captured by value, so the callback keeps them alive.
        // mElevatorRuns is read through this on every frame, so a test can stop and restart the
        // cabin after Drive.
        EachFrame([this, elevator, characters](float dt) {
            if (mElevatorRuns)
                elevator->Update(dt);
            for (const auto& character : characters)
                character->Update(dt);
        });
    }

    static Engine::Vector2 At(const std::shared_ptr<TCharacter>& character)
    {
        return character->GetClip()->GetWorldPosition();
    }
    static Engine::Vector2 At(const NodeHandle& node) { return Engine::Vector2(node->mX, node->mY); }
    // Whether the clip sits in one of the cabin's places.
    static bool InCabin(const std::shared_ptr<TCharacter>& character, const TElevator& elevator)
    {
        // A boarded rider's clip is reparented under a slot's clip, so the parent, not the
        // character's own flags, tells whether it is in the cabin.
        for (const TElevator::TSlot& slot : elevator.GetSlots())
            if (character->GetClip()->GetParent() == slot.mClip)
                return true;
        return false;
    }
    static std::string Phase(const std::shared_ptr<TCharacter>& character, const TElevator& elevator)
    {
        // Waiting is checked before riding. The two mixed phases mark a character whose flags and
        // clip placement disagree, and the expected journals never contain them.
        if (!character->IsWalking())
            return "standing";
        if (character->IsWaitingForElevator())
            return "waiting";
        if (character->IsInElevator())
            return InCabin(character, elevator) ? "riding" : "riding outside the cabin";
        return InCabin(character, elevator) ? "walking in the cabin" : "walking";
    }
    // Journals the character's phases, frame by frame, once they change.
    void WatchPhases(const std::shared_ptr<TCharacter>& character, const std::shared_ptr<TElevator>& elevator,
                     std::vector<std::string>* phases)
    {
        // The phases vector is held by pointer, so it must outlive the callback. Tests that
        // declare it inside a loop clear mEachFrame first.
        EachFrame([character, elevator, phases](float) {
            const std::string phase = Phase(character, *elevator);
            // Only a change is recorded, so a phase held for many frames appears once.
            if (phases->empty() || phases->back() != phase)
                phases->push_back(phase);
        });
    }
    std::vector<std::string> ChildNames(const std::shared_ptr<Engine::Clip>& clip) const
    {
        std::vector<std::string> names;
        for (const auto& child : clip->GetChildren())
            names.push_back(child->GetName());
        return names;
    }
    void ExpectEmptyCabin(const TElevator& elevator)
    {
        // Every slot must have no rider and no child clips, so a rider whose clip stayed in the
        // cabin fails here.
        for (const TElevator::TSlot& slot : elevator.GetSlots()) {
            EXPECT_FALSE(slot.mRider);
            EXPECT_TRUE(slot.mClip->GetChildren().empty());
        }
        // Exactly Anna and Boris, in this order, must be back under the characters clip, so a clip
        // lost or left in a slot fails.
        EXPECT_EQ(ChildNames(Characters()), (std::vector<std::string>{"Anna", "Boris"}));
    }

    // Shared with Drive's callback. False freezes the elevator while the characters keep updating.
    // It is not reset between cases of a test, so each case sets it itself.
    bool mElevatorRuns = true;
};

TEST_F(WalkTest, WalksAlongThePathOneNodeAFrameAtMost)
{
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        float speed;
        // Run before the update of that number (from 0).
        std::function<void(TCharacter&, int)> before;
        // The clip's x after each update of 0.4 s (y stays 600).
        std::vector<float> xs;
        bool ends;  // the walk is over after the last update
        const char* standsAt;
        // How many times the WalkTo completion ran over all of the case's updates.
        int completions;
        // The direction expected at the end. Every case starts facing Right.
        int facing;
    };
    int asked = 0;
    // Returning false stops the walk at the node just reached, so the character stands at B
    // instead of going on to C. asked counts the calls, and the checks pin the from, reached and
    // next nodes it is given.
    const TCharacter::ArrivedHandler stopAtFirst = [&asked](std::shared_ptr<TCharacter> character, NodeHandle from,
                                                            NodeHandle reached, NodeHandle next) {
        ++asked;
        EXPECT_TRUE(character);
        EXPECT_EQ(from->mName, "A");
        EXPECT_EQ(reached->mName, "B");
        EXPECT_EQ(next->mName, "C");
        return false;
    };
    // With A at x 0, B at 100 and C at 200, speed 100 and 0.4 s updates move 40 units each: 40,
    // 80, then 100 at B, 140, 180, 200 at C, and 200 again in the update that ends the walk. In
    // the slow case x grows by 0.4 an update, as at one unit a second, not the 0.1 that 0.25 would
    // give.
    const std::vector<Case> cases = {
        // The 20 units beyond B are dropped; the walk ends in the update after C.
        {"straight", "A", "C", 100.0f, nullptr, {40, 80, 100, 140, 180, 200, 200}, true, "C", 1, EDirection::Right},
        {"slower than one unit a second", "A", "C", 0.25f, nullptr, {0.4f, 0.8f, 1.2f}, false, nullptr, 0,
         EDirection::Right},
        {"handler stops at the first node", "A", "C", 100.0f,
         [&stopAtFirst](TCharacter& c, int i) {
             // Installed before the first update, after the loop has cleared any handler.
             if (i == 0)
                 c.SetOnArrived(stopAtFirst);
         },
         {40, 80, 100}, true, "B", 1, EDirection::Right},
        // B to Same has no length: reached at once, landing on the node, facing kept.
        {"zero segment", "C", "Same", 100.0f, nullptr, {160, 120, 100, 100, 100}, true, "Same", 1,
         EDirection::Left},
        {"busy", "A", "C", 100.0f,
         [](TCharacter& c, int i) {
             // Busy before updates 0 and 1, so x stays 0 twice. It is cleared before update 2,
             // which moves the clip to 40.
             if (i == 0)
                 c.SetBusy();
             if (i == 2)
                 c.ClearBusy();
         },
         {0, 0, 40}, false, nullptr, 0, EDirection::Right},
    };
    // Each case makes a new character on Anna's clip and places it, so no walk or handler carries
    // over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        std::shared_ptr<TCharacter> anna = Make("Anna", c.from, c.speed);
        anna->SetOnArrived(nullptr);
        // Facing starts Right so that the zero segment case's Left comes from walking from C back
        // toward B.
        anna->SetDirection(EDirection::Right);
        int completions = 0;
        anna->WalkTo(Node(c.to), [&completions]() { ++completions; });
        ASSERT_TRUE(anna->IsWalking());
        // x holds the position before each update. The animation is checked only when the clip
        // moved, so updates spent busy or standing at the goal are skipped, while the update that
        // lands on B in the handler case must already show Idle.
        float x = At(anna).x;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.before)
                c.before(*anna, static_cast<int>(i));
            anna->Update(0.4f);
            const Engine::Vector2 at = At(anna);
            EXPECT_NEAR(at.x, c.xs[i], 1e-3f);
            EXPECT_FLOAT_EQ(at.y, 600.0f);
            // The character is walking after every update except the last one in cases that end.
            EXPECT_EQ(anna->IsWalking(), !(c.ends && i + 1 == c.xs.size()));
            if (at.x != x) {
                EXPECT_EQ(anna->GetAnimationState(), anna->IsWalking() ? EAnimationState::Walk : EAnimationState::Idle);
            }
            x = at.x;
        }
        EXPECT_EQ(completions, c.completions);
        // Only the handler case has both a before function and a node to stand at, so the busy
        // case expects no call to the handler.
        EXPECT_EQ(asked, c.before && c.standsAt ? 1 : 0);
        EXPECT_EQ(anna->GetDirection(), c.facing);
        if (c.standsAt) {
            EXPECT_EQ(anna->GetCurrentNode(), Node(c.standsAt));
            EXPECT_EQ(anna->GetAnimationState(), EAnimationState::Idle);
            // Standing, the character is held at its node.
            anna->Update(0.4f);
            EXPECT_EQ(At(anna), At(Node(c.standsAt)));
            EXPECT_EQ(completions, c.completions);
        }
    }
}

TEST_F(WalkTest, EndingAWalkRunsOrDropsItsCompletion)
{
    std::shared_ptr<TCharacter> anna = Make("Anna", "A");
    int completions = 0;
    // To the node stood at: done at once, no walk.
    anna->WalkTo(Node("A"), [&completions]() { ++completions; });
    // The completion runs inside WalkTo itself, before any update.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(anna->IsWalking());

    struct Case {
        const char* name;
        std::function<void(TCharacter&)> end;
        int completions;
        const char* standsAt;  // nullptr: no current node
        Engine::Vector2 clip;
    };
    // Each case ends a walk after one 0.4 s update from A, with the clip at x 40. StopWalking
    // drops the completion and leaves the clip there without a node. StopAtPoint runs it and moves
    // the clip to the point without a node. PlaceAt runs it and stands on Same at x 100.
    const std::vector<Case> cases = {
        {"StopWalking", [](TCharacter& c) { c.StopWalking(); }, 0, nullptr, {40, 600}},
        {"StopAt", [](TCharacter& c) { c.StopAtPoint(Engine::Vector2(5, 6)); }, 1, nullptr, {5, 6}},
        {"PlaceAt", [this](TCharacter& c) { c.PlaceAt(Node("Same")); }, 1, "Same", {100, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts from A. This PlaceAt comes while no walk is running, and the counter
        // is reset right after it.
        anna->PlaceAt(Node("A"));
        completions = 0;
        anna->WalkTo(Node("C"), [&completions]() { ++completions; });
        anna->Update(0.4f);
        c.end(*anna);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(anna->IsWalking());
        EXPECT_EQ(anna->GetCurrentNode(), c.standsAt ? Node(c.standsAt) : nullptr);
        EXPECT_EQ(At(anna), c.clip);
        // One more update proves the ended walk does not resume or move the clip.
        anna->Update(0.4f);
        EXPECT_EQ(At(anna), c.clip);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(WalkTest, ShaftIdsNeedBothNumbersInPlace)
{
    struct Case {
        const char* id;
        bool shaft;
        int shaftNumber;
        int floor;
    };
    // As the cases show, the two numbers are read at fixed places after the prefix, two digits
    // each, whatever stands between them: 'abcde' passes where 'Floor' would, and a one-digit
    // floor or a non-digit in either pair fails. The prefix is case-sensitive.
    const std::vector<Case> cases = {
        {"ElevatorShaft00Floor02", true, 0, 2},
        {"ElevatorShaft07abcde13 and more", true, 7, 13},
        {"ElevatorShaft", false, -1, -1},
        {"ElevatorShaft01Floor1", false, -1, -1},
        {"ElevatorShaft1xFloor11", false, -1, -1},
        {"ElevatorShaft11Floor1x", false, -1, -1},
        {"elevatorShaft00Floor00", false, -1, -1},
        {"Lift", false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto node = std::make_shared<Engine::TGraphNode>();
        node->mId = c.id;
        // Asking twice, and then for both numbers, must still log the warning only once per id.
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_EQ(TCharacter::IsElevatorShaftNode(node), c.shaft);
        EXPECT_EQ(TCharacter::GetShaftNumber(node), c.shaftNumber);
        EXPECT_EQ(TCharacter::GetFloorNumber(node), c.floor);
        // Only an id that looks like a shaft's and is none is reported, once.
        const bool warned = !c.shaft && std::string(c.id).rfind("ElevatorShaft", 0) == 0;
        EXPECT_EQ(Count(Log(), std::string("Node id ") + c.id + " has no shaft"), warned ? 1 : 0);
    }
    // A null node is no shaft node and has no shaft number.
    EXPECT_FALSE(TCharacter::IsElevatorShaftNode(nullptr));
    EXPECT_EQ(TCharacter::GetShaftNumber(nullptr), -1);

    // Such nodes are walked like any other.
    std::shared_ptr<TCharacter> anna = Make("Anna", "A");
    bool done = false;
    anna->WalkTo(Node("Odd3"), [&done]() { done = true; });
    // At most 20 updates of 0.5 s, which is 1000 units at speed 100, stopping early once the walk
    // is over.
    for (int i = 0; i < 20 && anna->IsWalking(); ++i)
        anna->Update(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(anna->GetCurrentNode(), Node("Odd3"));
    EXPECT_EQ(At(anna), Engine::Vector2(200, 700));
}

TEST_F(WalkTest, RidesFromTheLowestFloorToTheTop)
{
    std::shared_ptr<TElevator> elevator = AddElevator();
    std::shared_ptr<TCharacter> anna = Make("Anna", "C");
    // Where the ride puts the character, seen before its own update moves it on.
    Engine::Vector2 outAt(-1, -1);
    int outFacing = 0;
    // Unlike Drive, this callback notes whether Anna rode before the elevator's update. If that
    // update let her out, her position and facing are taken before her own update walks her on.
    EachFrame([&](float dt) {
        const bool wasRiding = anna->IsInElevator();
        elevator->Update(dt);
        if (wasRiding && !anna->IsInElevator()) {
            outAt = At(anna);
            outFacing = anna->GetDirection();
        }
        anna->Update(dt);
    });
    std::vector<std::string> phases;
    WatchPhases(anna, elevator, &phases);

    int completions = 0;
    anna->WalkTo(Node("Room2"), [&completions]() { ++completions; });
    // It waits at the walking node before the shaft, on floor 0.
    ASSERT_TRUE(StepUntil([&]() { return anna->IsWaitingForElevator(); }));
    EXPECT_EQ(At(anna), At(Node("Lift0")));
    EXPECT_EQ(anna->GetCurrentNode(), Node("Lift0"));
    // A call is pending on floor 0 while she waits.
    EXPECT_EQ(elevator->HasCallAt(0), true);

    ASSERT_TRUE(StepUntil([&]() { return !anna->IsWalking(); }));
    // One pass through each phase: no second wait and no walk inside the cabin.
    EXPECT_EQ(phases, (std::vector<std::string>{"walking", "waiting", "riding", "walking", "standing"}));
    // The ride leaves her on the Lift2 walking node facing Left, and she walks from there to
    // Room2.
    EXPECT_EQ(outAt, At(Node("Lift2")));
    EXPECT_EQ(outFacing, EDirection::Left);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(anna->GetCurrentNode(), Node("Room2"));
    EXPECT_EQ(At(anna), At(Node("Room2")));
    EXPECT_EQ(elevator->GetCurrentFloorNumber(), 2);
    EXPECT_TRUE(elevator->GetRequests().empty());
    ExpectEmptyCabin(*elevator);
}

TEST_F(WalkTest, WalksTheElevatorCannotServeEndAtTheLastWalkingNode)
{
    struct Case {
        const char* name;
        const char* from;  // placed here
        const char* to;
        const char* endsAt;
        const char* warning;
    };
    // Each warning is matched as a substring of the log. Each character ends at the last node it
    // could walk to, with no completion and nothing left queued in the elevator that all cases
    // share.
    const std::vector<Case> cases = {
        {"no elevator in the shaft", "East0", "East2", "East0", "No elevator runs in shaft 1: the walk ends at East0"},
        {"no start floor", "Cellar", "C", "Cellar", "has no floor 8 or 0: the walk ends at Cellar"},
        {"no destination floor", "C", "Attic", "Lift0", "has no floor 0 or 9: the walk ends at Lift0"},
        {"goal in the shaft", "C", "S2", "Lift0", "The walk to S2 ends inside the elevator shaft: it ends at Lift0"},
        {"start in the shaft", "S1", "Lift1", "S1", "A walk from the elevator shaft node S1 cannot start"},
    };
    std::shared_ptr<TElevator> elevator = AddElevator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<TCharacter> anna = Make("Anna", c.from);
        int completions = 0;
        anna->WalkTo(Node(c.to), [&completions]() { ++completions; });
        ASSERT_TRUE(anna->IsWalking());
        // The character updates before the elevator here, the reverse of Drive. There are up to
        // 100 quarter-second updates, stopping once the walk is over.
        for (int i = 0; i < 100 && anna->IsWalking(); ++i) {
            anna->Update(0.25f);
            elevator->Update(0.25f);
        }
        EXPECT_FALSE(anna->IsWalking());
        EXPECT_FALSE(anna->IsWaitingForElevator());
        EXPECT_EQ(anna->GetAnimationState(), EAnimationState::Idle);
        EXPECT_EQ(anna->GetCurrentNode(), Node(c.endsAt));
        EXPECT_EQ(At(anna), At(Node(c.endsAt)));
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(elevator->GetRequests().empty());
        // The whole log is printed when the count is wrong.
        EXPECT_EQ(Count(Log(), c.warning), 1) << Log();
    }
}

TEST_F(WalkTest, ACallLeftBehindNeverBoards)
{
    struct Case {
        const char* name;
        // Given up while waiting; the first walk's completions counted.
        std::function<void(TCharacter&)> giveUp;
        int firstCompletions;
    };
    // PlaceAt while waiting runs the first completion, as in EndingAWalkRunsOrDropsItsCompletion.
    // A new walk alone, or StopWalking first, drops it.
    const std::vector<Case> cases = {
        {"a new walk", [](TCharacter&) {}, 0},
        {"placed, then a new walk", [this](TCharacter& c) { c.PlaceAt(Node("Lift0")); }, 1},
        {"stopped, then placed and a new walk",
         [this](TCharacter& c) {
             c.StopWalking();
             c.PlaceAt(Node("C"));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's callbacks capture its character and its phases vector, which lived
        // on the stack, and its elevator is still in the game's list. Both are cleared before a
        // fresh elevator is added.
        mEachFrame.clear();
        mGame->mElevators.clear();
        std::shared_ptr<TElevator> elevator = AddElevator();
        std::shared_ptr<TCharacter> anna = Make("Anna", "C");
        Drive(elevator, {anna});
        std::vector<std::string> phases;
        WatchPhases(anna, elevator, &phases);
        // The cabin stands still until the character waits for it.
        mElevatorRuns = false;
        int first = 0;
        int second = 0;
        anna->WalkTo(Node("Room2"), [&first]() { ++first; });
        ASSERT_TRUE(StepUntil([&]() { return anna->IsWaitingForElevator(); }));
        c.giveUp(*anna);
        // The new walk starts where the character waited.
        anna->WalkTo(Node("A"), [&second]() { ++second; });
        // The new walk takes the character out of waiting at once, before any update.
        EXPECT_FALSE(anna->IsWaitingForElevator());
        mElevatorRuns = true;
        // Runs until the character stands still and every request is served. Thirty more frames
        // follow, and across all of them the phases must never show riding.
        ASSERT_TRUE(StepUntil([&]() { return !anna->IsWalking() && elevator->GetRequests().empty(); }));
        Step(30);
        EXPECT_EQ(first, c.firstCompletions);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(anna->GetCurrentNode(), Node("A"));
        EXPECT_EQ(At(anna), At(Node("A")));
        for (const std::string& phase : phases)
            EXPECT_EQ(phase.find("riding"), std::string::npos) << phase;
        ExpectEmptyCabin(*elevator);
    }
}

TEST_F(WalkTest, ACallLeftOnAnotherFloorDoesNotBoardTheNextWait)
{
    std::shared_ptr<TElevator> elevator = AddElevator();
    std::shared_ptr<TCharacter> anna = Make("Anna", "C");
    Drive(elevator, {anna});
    int boardedAt = -1;
    // Records the floor of the first frame in which Anna is in the elevator.
    EachFrame([&](float) {
        if (anna->IsInElevator() && boardedAt < 0)
            boardedAt = elevator->GetCurrentFloorNumber();
    });
    // The cabin is held, so the floor 0 call is still pending when Anna is moved to floor 1.
    mElevatorRuns = false;
    anna->WalkTo(Node("Room2"), nullptr);
    ASSERT_TRUE(StepUntil([&]() { return anna->IsWaitingForElevator(); }));
    // Taken to floor 1, she calls there; the call left on floor 0 is served first.
    anna->PlaceAt(Node("Lift1"));
    int done = 0;
    anna->WalkTo(Node("C"), [&done]() { ++done; });
    // One frame lets the new walk call from Lift1, after which calls on both floors are queued.
    Step();
    ASSERT_TRUE(anna->IsWaitingForElevator());
    EXPECT_TRUE(elevator->HasCallAt(0));
    EXPECT_TRUE(elevator->HasCallAt(1));
    mElevatorRuns = true;
    ASSERT_TRUE(StepUntil([&]() { return !anna->IsWalking(); }));
    // She boards on floor 1, not at the floor 0 call she left behind.
    EXPECT_EQ(boardedAt, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(At(anna), At(Node("C")));
    ExpectEmptyCabin(*elevator);
}

TEST_F(WalkTest, ARideLeftEarlyDoesNotThrowOutTheNextRiderOfItsPlace)
{
    std::shared_ptr<TElevator> elevator = AddElevator();
    std::shared_ptr<TCharacter> anna = Make("Anna", "C");
    std::shared_ptr<TCharacter> boris = Make("Boris", "Lift1");
    Drive(elevator, {anna, boris});
    std::vector<std::string> borisPhases;
    WatchPhases(boris, elevator, &borisPhases);
    int highestFloorRidden = -1;
    // Tracks the highest floor the cabin reaches while Boris is aboard.
    EachFrame([&](float) {
        if (boris->IsInElevator())
            highestFloorRidden = std::max(highestFloorRidden, elevator->GetCurrentFloorNumber());
    });

    int annaDone = 0;
    anna->WalkTo(Node("Room2"), [&annaDone]() { ++annaDone; });
    ASSERT_TRUE(StepUntil([&]() { return anna->IsInElevator(); }));
    // The slot index is kept to show that Boris later gets the same place.
    const int annaSlot = elevator->FindRiderSlot(anna->GetClip())->mIndex;
    // Anna's ride to floor 2 stays queued; her place is free at once.
    anna->PlaceAt(Node("C"));
    // Placing her ends the ride and runs her completion at once, and her clip is back under the
    // characters clip.
    EXPECT_EQ(annaDone, 1);
    EXPECT_FALSE(anna->IsInElevator());
    EXPECT_TRUE(elevator->HasRideTo(2));
    EXPECT_EQ(anna->GetClip()->GetParent(), Characters());
    EXPECT_EQ(At(anna), At(Node("C")));

    // Boris boards on floor 1, in Anna's place, and rides down to floor 0 by way of
    // floor 2, where Anna's ride is served.
    int borisDone = 0;
    boris->WalkTo(Node("C"), [&borisDone]() { ++borisDone; });
    ASSERT_TRUE(StepUntil([&]() { return boris->IsInElevator(); }));
    // Boris takes the slot Anna left, and her queued ride must not throw him out when it is
    // served.
    EXPECT_EQ(elevator->FindRiderSlot(boris->GetClip())->mIndex, annaSlot);
    ASSERT_TRUE(StepUntil([&]() { return !boris->IsWalking(); }));

    // Floor 2 shows that her queued ride was served with Boris aboard before he rode down to floor
    // 0.
    EXPECT_EQ(highestFloorRidden, 2);
    // His journal starts with standing because the watch begins before his walk does.
    EXPECT_EQ(borisPhases, (std::vector<std::string>{"standing", "waiting", "riding", "walking", "standing"}));
    EXPECT_EQ(borisDone, 1);
    EXPECT_EQ(At(boris), At(Node("C")));
    EXPECT_EQ(annaDone, 1);
    EXPECT_FALSE(anna->IsWalking());
    EXPECT_EQ(At(anna), At(Node("C")));
    EXPECT_TRUE(elevator->GetRequests().empty());
    ExpectEmptyCabin(*elevator);
}

TEST_F(WalkTest, ANewWalkStartsWhereTheCharacterIs)
{
    std::shared_ptr<TElevator> elevator = AddElevator();
    std::shared_ptr<TCharacter> anna = Make("Anna", "A");
    Drive(elevator, {anna});
    std::vector<std::string> phases;
    WatchPhases(anna, elevator, &phases);

    // In the frame its goal is reached (the walk ends only in the next one).
    int first = 0;
    int second = 0;
    anna->WalkTo(Node("B"), [&first]() { ++first; });
    // The condition holds in the frame the clip lands on B, while the walk is still running.
    ASSERT_TRUE(StepUntil([&]() { return At(anna) == At(Node("B")); }));
    ASSERT_TRUE(anna->IsWalking());
    EXPECT_EQ(anna->GetCurrentNode(), Node("B"));
    // The new walk replaces the old one, so the first completion never runs. The second runs only
    // when A is reached.
    anna->WalkTo(Node("A"), [&second]() { ++second; });
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(StepUntil([&]() { return !anna->IsWalking(); }));
    EXPECT_EQ(anna->GetCurrentNode(), Node("A"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // At the node before the shaft, before it calls: never from the shaft node.
    anna->PlaceAt(Node("C"));
    anna->WalkTo(Node("Room2"), nullptr);
    // Stops as soon as the clip stands on Lift0, before the character has called the elevator.
    ASSERT_TRUE(StepUntil([&]() { return At(anna) == At(Node("Lift0")); }));
    ASSERT_FALSE(anna->IsWaitingForElevator());
    EXPECT_EQ(anna->GetCurrentNode(), Node("Lift0"));
    second = 0;
    anna->WalkTo(Node("C"), [&second]() { ++second; });
    ASSERT_TRUE(StepUntil([&]() { return !anna->IsWalking(); }));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(anna->GetCurrentNode(), Node("C"));
    // No walk started from a shaft node, so the shaft warning never appears.
    EXPECT_EQ(Count(Log(), "cannot start"), 0);

    // During a ride: from the node where the ride ends.
    phases.clear();
    first = 0;
    second = 0;
    anna->WalkTo(Node("Room2"), [&first]() { ++first; });
    ASSERT_TRUE(StepUntil([&]() { return anna->IsInElevator(); }));
    // While riding, the current node is already Lift2, where the ride ends.
    EXPECT_EQ(anna->GetCurrentNode(), Node("Lift2"));
    // A new walk during the ride keeps the character in the cabin, and it continues from Lift2
    // once the cabin lets her out.
    anna->WalkTo(Node("Far2"), [&second]() { ++second; });
    EXPECT_TRUE(anna->IsInElevator());
    ASSERT_TRUE(StepUntil([&]() { return !anna->IsInElevator(); }));
    // She leaves near x 300, within 2 units, and then walks to Far2. The first walk's completion
    // is dropped.
    EXPECT_NEAR(At(anna).x, 300.0f, 2.0f);
    ASSERT_TRUE(StepUntil([&]() { return !anna->IsWalking(); }));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(At(anna), At(Node("Far2")));
    // The journal shows a single ride with no second wait.
    EXPECT_EQ(phases, (std::vector<std::string>{"walking", "waiting", "riding", "walking", "standing"}));
}

}  // namespace
