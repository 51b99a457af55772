/*
 * Tests InputManager by feeding it raw platform calls and comparing what a Recorder listener
 * receives, written as one text line per event, with the expected sequence. Each test gets a fresh
 * manager, initialised with a shared pointer to itself, and the recorder is added first, so
 * listeners added later in a test come after it. The cases cover key repeat, mouse button
 * bookkeeping, wheel totals, releasing everything on a display-mode or touch-mode change,
 * listeners changed during a broadcast, the four touch modes and the focus kind.
 */
#include "engine/app/core/InputManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Engine::InputListenerInterface;
using Engine::InputManager;

namespace {

// %g prints whole-number floats without decimals, so 10.0f becomes 10 and -2.0f becomes -2, which
// keeps the expected lines short.
std::string Fmt(float v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Writes every event it gets as one short line.
class Recorder : public InputListenerInterface {
public:
    std::vector<std::string> events;

    void OnKeyDown(int key) override { events.push_back("down " + std::to_string(key)); }
    void OnKeyUp(int key) override { events.push_back("up " + std::to_string(key)); }
    void OnKeyChar(int c) override { events.push_back("char " + std::to_string(c)); }
    void OnMouseDown(float x, float y, int b) override
    {
        events.push_back("mdown " + Fmt(x) + "," + Fmt(y) + " " + std::to_string(b));
    }
    void OnMouseUp(float x, float y, int b) override
    {
        events.push_back("mup " + Fmt(x) + "," + Fmt(y) + " " + std::to_string(b));
    }
    void OnMouseMove(float x, float y) override { events.push_back("move " + Fmt(x) + "," + Fmt(y)); }
    void OnMouseWheel(float total, float delta) override { events.push_back("wheel " + Fmt(total) + " " + Fmt(delta)); }
    void OnMouseEnter() override { events.push_back("enter"); }
    void OnMouseLeave() override { events.push_back("leave"); }
    void OnTouchBegan(int id, float x, float y, bool p) override { Touch("began", id, x, y, p); }
    void OnTouchEnded(int id, float x, float y, bool p) override { Touch("ended", id, x, y, p); }
    void OnTouchMoved(int id, float x, float y, bool p) override { Touch("moved", id, x, y, p); }
    void OnTouchCancelled(int id, float x, float y, bool p) override { Touch("cancelled", id, x, y, p); }

    // Swaps the list out: it returns what was recorded so far and leaves the list empty for the
    // next check.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

private:
    void Touch(const char* what, int id, float x, float y, bool primary)
    {
        events.push_back(std::string(what) + " " + std::to_string(id) + " " + Fmt(x) + "," + Fmt(y) +
                         (primary ? " p" : ""));
    }
};

class InputManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_shared<InputManager>();
        manager->Init(manager, true, true);
        recorder = std::make_shared<Recorder>();
        manager->AddListener(recorder);
    }

    std::shared_ptr<InputManager> manager;
    std::shared_ptr<Recorder> recorder;
};

using Lines = std::vector<std::string>;

TEST_F(InputManagerTest, KeysRepeatOnceButCharactersEveryTime)
{
    // A repeated KeyDown for a held key gives one down event, and a KeyUp for a key not held gives
    // none, but every KeyChar is passed on.
    manager->KeyDown(65);
    manager->KeyDown(65);  // auto-repeat
    manager->KeyChar(97);
    manager->KeyChar(97);
    EXPECT_TRUE(manager->IsKeyDown(65));
    manager->KeyUp(65);
    manager->KeyUp(65);  // not held any more
    manager->KeyDown(300);  // no such virtual key: ignored, nothing stored out of range
    EXPECT_FALSE(manager->IsKeyDown(300));
    EXPECT_EQ(recorder->Take(), (Lines{"down 65", "char 97", "char 97", "up 65"}));

    manager->KeyDown(0x10);
    manager->KeyDown(0x11);
    EXPECT_TRUE(manager->IsShiftDown());
    EXPECT_TRUE(manager->IsControlDown());
    EXPECT_FALSE(manager->IsAltDown());
}

TEST_F(InputManagerTest, ButtonsAlreadyHeldOrNotHeldBecomeMoves)
{
    // A move to the current position sends nothing. A press of a button already held, or a release
    // of one not held, is passed on as a move to its point.
    manager->MouseMove(5, 5);
    manager->MouseMove(5, 5);  // same place: nothing
    manager->MouseDown(10, 20, 1);
    manager->MouseDown(11, 21, 1);  // already held
    manager->MouseUp(12, 22, 1);
    manager->MouseUp(13, 23, 1);  // not held
    // Button -1 is kept as bit 31 of the button mask.
    manager->MouseDown(1, 2, -1);
    EXPECT_EQ(manager->GetMouseButtons(), 1u << 31);
    EXPECT_EQ(recorder->Take(),
              (Lines{"move 5,5", "mdown 10,20 1", "move 11,21", "mup 12,22 1", "move 13,23", "mdown 1,2 -1"}));
}

TEST_F(InputManagerTest, WheelReportsRunningTotalAndDelta)
{
    // Each event carries the running total, then the step. -2 gives total -2, the 0 step is
    // skipped, and 1 then brings the total to -1.
    manager->MouseWheel(-2.0f);
    manager->MouseWheel(0.0f);
    manager->MouseWheel(1.0f);
    EXPECT_EQ(recorder->Take(), (Lines{"wheel -2 -2", "wheel -1 1"}));
}

TEST_F(InputManagerTest, DisplayModeChangeReleasesEverythingHeldWithTheRightButtonCodes)
{
    manager->KeyDown(0x41);
    manager->KeyDown(0x10);
    manager->MouseDown(7, 8, -1);
    manager->MouseDown(7, 8, 3);
    manager->MouseDown(7, 8, 1);
    manager->TouchBegan(4, 1, 1, false);
    manager->TouchBegan(2, 3, 3, true);
    // Take clears the presses, so only the releases sent by the mode change are compared.
    recorder->Take();

    manager->OnDisplayModeChanged();
    // Buttons in bit order, the right button reported as -1 (its code), keys in code
    // order, touches in id order.
    EXPECT_EQ(recorder->Take(), (Lines{"mup 7,8 1", "mup 7,8 3", "mup 7,8 -1", "up 16", "up 65",
                                       "cancelled 2 3,3 p", "cancelled 4 1,1"}));
    // After the change the position is (0,0) and nothing is held, so a later ResetInput has
    // nothing to release.
    EXPECT_EQ(manager->GetMousePosition(), Engine::Vector2(0, 0));
    EXPECT_EQ(manager->GetMouseButtons(), 0u);
    EXPECT_TRUE(manager->GetActiveTouches().empty());
    manager->ResetInput();
    EXPECT_TRUE(recorder->Take().empty());
}

// Removes another listener, or adds one, from inside its handler.
class Meddler : public InputListenerInterface {
public:
    std::shared_ptr<InputListenerInterface> toRemove;
    std::shared_ptr<InputListenerInterface> toAdd;
    int calls = 0;

    void OnKeyChar(int) override
    {
        ++calls;
        if (toRemove)
            GetInputManager()->RemoveListener(toRemove);
        if (toAdd)
            GetInputManager()->AddListener(toAdd);
        // Resetting both pointers makes the change happen only during the first KeyChar, so the
        // second KeyChar leaves the list alone.
        toRemove.reset();
        toAdd.reset();
    }
};

TEST_F(InputManagerTest, ListenersChangedDuringABroadcastTakePartFromTheNextEvent)
{
    auto meddler = std::make_shared<Meddler>();
    auto removed = std::make_shared<Recorder>();
    auto added = std::make_shared<Recorder>();
    // Order: recorder, meddler, removed.
    manager->AddListener(meddler);
    manager->AddListener(removed);
    meddler->toRemove = removed;
    meddler->toAdd = added;
    std::weak_ptr<Recorder> removedWeak = removed;

    // During char 1, the meddler removes "removed" and adds "added". "added" then receives only
    // char 2, so a listener added mid-broadcast takes part from the next event.
    manager->KeyChar(1);
    removed.reset();  // only the broadcast's copy keeps it alive now: it must not be used after
    manager->KeyChar(2);

    // The weak pointer has expired, so once the broadcast is over nothing in the manager keeps the
    // removed listener alive.
    EXPECT_TRUE(removedWeak.expired());
    EXPECT_EQ(recorder->Take(), (Lines{"char 1", "char 2"}));
    EXPECT_EQ(added->Take(), (Lines{"char 2"}));
    EXPECT_EQ(meddler->calls, 2);
    // Adding a listener during a broadcast still sets its manager, as GetInputManager shows.
    EXPECT_EQ(added->GetInputManager(), manager.get());
}

TEST_F(InputManagerTest, RemovedListenerForgetsItsManager)
{
    manager->RemoveListener(recorder);
    EXPECT_EQ(recorder->GetInputManager(), nullptr);
    manager->KeyDown(1);
    EXPECT_TRUE(recorder->Take().empty());
}

struct TouchModeCase {
    int mode;
    Lines expected;
};

class TouchModes : public InputManagerTest, public testing::WithParamInterface<TouchModeCase> {};

// A primary finger and a second finger go down, move and go up, and the platform's own
// mouse sends a move and a click in between.
TEST_P(TouchModes, PrimaryTouchDrivesTheMouseAsTheModeSays)
{
    manager->SetTouchMode(GetParam().mode);
    manager->TouchBegan(1, 10, 10, true);
    manager->TouchBegan(2, 50, 50, false);
    manager->MouseMove(99, 99);
    manager->MouseDown(99, 99, 1);
    manager->MouseWheel(1.0f);
    manager->MouseEnter();
    manager->TouchMoved(1, 12, 12, true);
    manager->TouchMoved(2, 52, 52, false);
    manager->TouchEnded(1, 12, 12, true);
    manager->TouchEnded(2, 52, 52, false);
    EXPECT_EQ(recorder->Take(), GetParam().expected) << "mode " << GetParam().mode;
    // IsTouchActive is true in every mode except 0.
    EXPECT_EQ(manager->IsTouchActive(), GetParam().mode != 0);
}

// The expected lines show what each mode does. Mode 0 passes touches and the platform mouse
// through unchanged. Modes 1 to 3 drop the platform's own mouse events and turn the primary touch
// into a button-1 press, move and release. Mode 2 also passes the second finger as touches, and
// mode 3 passes every touch as well.
INSTANTIATE_TEST_SUITE_P(
    AllModes, TouchModes,
    testing::Values(
        TouchModeCase{0,
                      {"began 1 10,10 p", "began 2 50,50", "move 99,99", "mdown 99,99 1", "wheel 1 1", "enter",
                       "moved 1 12,12 p", "moved 2 52,52", "ended 1 12,12 p", "ended 2 52,52"}},
        TouchModeCase{1, {"mdown 10,10 1", "move 12,12", "mup 12,12 1"}},
        TouchModeCase{2,
                      {"mdown 10,10 1", "began 2 50,50", "move 12,12", "moved 2 52,52", "mup 12,12 1",
                       "ended 2 52,52"}},
        TouchModeCase{3,
                      {"mdown 10,10 1", "began 1 10,10 p", "began 2 50,50", "move 12,12", "moved 1 12,12 p",
                       "moved 2 52,52", "mup 12,12 1", "ended 1 12,12 p", "ended 2 52,52"}}));

TEST_F(InputManagerTest, SecondBeganWithAnActiveIdCancelsTheFirst)
{
    // A second began for id 7 cancels the first at its old point 1,1 and is not reported as a new
    // began. A move for id 8, which never began, is dropped.
    manager->TouchBegan(7, 1, 1, false);
    manager->TouchBegan(7, 2, 2, false);
    manager->TouchMoved(8, 3, 3, false);  // never began: nothing
    manager->TouchEnded(7, 4, 4, false);
    EXPECT_EQ(recorder->Take(), (Lines{"began 7 1,1", "cancelled 7 1,1", "ended 7 4,4"}));
}

TEST_F(InputManagerTest, ChangingTheTouchModeReleasesButtonsAndCancelsTouches)
{
    manager->MouseDown(3, 4, 1);
    manager->TouchBegan(5, 6, 6, false);
    recorder->Take();
    manager->SetTouchMode(0);  // unchanged: nothing
    EXPECT_TRUE(recorder->Take().empty());
    // A real change reports the button releases first and then the touch cancellations.
    manager->SetTouchMode(3);
    EXPECT_EQ(recorder->Take(), (Lines{"mup 3,4 1", "cancelled 5 6,6"}));
    EXPECT_EQ(manager->GetTouchMode(), 3);
}

// Overrides two hooks so a test can count focus-kind change notices and decide whether a point
// counts as inside the window.
class FocusProbe : public InputManager {
public:
    int changes = 0;
    bool inWindow = false;
    void OnFocusInputKindChanged() override { ++changes; }
    bool IsPointInWindow(const Engine::Vector2&) override { return inWindow; }
};

TEST(InputManagerFocus, FocusKindKeepsFourBitsAndReportsChangesOnly)
{
    auto probe = std::make_shared<FocusProbe>();
    probe->Init(probe, true, false);
    // Only the low four bits are kept, so 0x13 is stored as 3. Setting 0x03 next changes nothing,
    // and only one change is counted.
    probe->SetFocusInputKind(0x13);
    probe->SetFocusInputKind(0x03);
    EXPECT_EQ(probe->GetFocusInputKind(), 3);
    EXPECT_EQ(probe->changes, 1);
    // No main loop in this program: over the game only when inside the window.
    EXPECT_FALSE(probe->IsCursorOverGame());
    probe->inWindow = true;
    EXPECT_TRUE(probe->IsCursorOverGame());
    // No on-screen keyboard on the desktop.
    probe->ShowKeyboardFor(nullptr);
    EXPECT_FALSE(probe->IsKeyboardShown());
}

TEST(InputEvent, OnlyATapIsATap)
{
    // AsTap returns the event itself only for type Tap; type 2 gives null.
    Engine::InputEvent tap(Engine::InputEvent::Tap, Engine::Vector2(3, 4));
    Engine::InputEvent other(2, Engine::Vector2());
    EXPECT_EQ(tap.AsTap(), &tap);
    EXPECT_EQ(other.AsTap(), nullptr);
}

}  // namespace
