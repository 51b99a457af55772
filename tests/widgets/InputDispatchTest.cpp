// Input from the window's messages to the widgets: which widget gets each press,
// release, drag, hover change and key, in order, with its widget-relative position.
// Positions below are game units; the window sees them doubled.

#include <functional>

#include "tests/widgets/WidgetTestSupport.h"

namespace {

using WidgetTest::InputFixture;
using WidgetTest::Log;
using WidgetTest::MakeWidget;
using WidgetTest::RecordingWidget;
namespace Msg = Platform::Msg;
namespace Vk = Platform::Vk;

// Declared ahead so that each case's script can take the fixture by reference before the fixture's
// class is defined.
class InputDispatchTest;

// One table row: the name becomes the test's suffix through the instantiation's name lambda, the
// script drives the fixture, and the expected log must match in full and in order.
struct DispatchCase {
    const char* name;
    std::function<void(InputDispatchTest&)> script;
    Log expected;
};

// A sits at game (100,100) and B at (300,100), both 50 square. Only A wants focus, so pressing B
// logs Down without GotFocus. The using lines make the inherited helpers public, which lets the
// table's lambdas call them.
class InputDispatchTest : public InputFixture, public ::testing::WithParamInterface<DispatchCase> {
public:
    void SetUp() override
    {
        InputFixture::SetUp();
        a = MakeWidget("A", &log, 100, 100, 50, 50);
        b = MakeWidget("B", &log, 300, 100, 50, 50);
        a->mWantsFocus = true;
        AddTopLevel(a);
        AddTopLevel(b);
    }

    // A machine with a touch screen and no mouse: the primary touch is the mouse.
    std::shared_ptr<Engine::InputManager> UseTouchOnly()
    {
        // Touch positions given to this manager are window pixels, so (220,220) is game (110,110),
        // inside A at (10,10).
        auto touch = std::make_shared<Engine::InputManager>();
        touch->Init(touch, false, true);
        touch->SetTouchMode(3);
        touch->AddListener(std::make_shared<Engine::WidgManInputListener>(manager));
        // The new manager replaces the system's one and gets its own widget-manager listener; the
        // fixture's desktop input manager is left as it was.
        system.mInputManager = touch;
        return touch;
    }

    std::shared_ptr<RecordingWidget> a;
    std::shared_ptr<RecordingWidget> b;
    friend struct DispatchCase;
    using InputFixture::Click;
    using InputFixture::input;
    using InputFixture::Key;
    using InputFixture::KeyDown;
    using InputFixture::KeyUp;
    using InputFixture::manager;
    using InputFixture::MoveTo;
    using InputFixture::Press;
    using InputFixture::Release;
    using InputFixture::Send;
};

TEST_P(InputDispatchTest, Case)
{
    GetParam().script(*this);
    EXPECT_EQ(log, GetParam().expected);
}

// Trace of the first case: the press at (110,110) is A's (10,10). The move to (200,120) is A's
// (100,20), outside it, so the Drag is followed by Leave. The release at (320,110) is A's
// (220,10), and only after it does B, now under the mouse, get Enter and Move(20,10).
const DispatchCase kCases[] = {
    {"DragOffAndBackThenReleaseElsewhere",
     [](InputDispatchTest& t) {
         t.MoveTo(110, 110);
         t.Press(110, 110);
         t.MoveTo(200, 120);
         t.MoveTo(120, 120);
         t.MoveTo(320, 110);
         t.Release(320, 110);
     },
     {"A:Enter", "A:Move(10,10)", "A:GotFocus", "A:Down(10,10,0,1)", "A:Drag(100,20)", "A:Leave", "A:Drag(20,20)",
      "A:Enter", "A:Drag(220,10)", "A:Leave", "A:Up(220,10,0,1)", "B:Enter", "B:Move(20,10)"}},
    {"PressOnBWhileAIsHeldReleasesAFirst",
     [](InputDispatchTest& t) {
         t.MoveTo(110, 110);
         t.Press(110, 110);
         t.MoveTo(310, 110);
         // Button 1 in the log is the right button. Both screens hear RightClick, B first, before
         // A's held press is ended with Up and B's Down follows.
         t.Press(310, 110, Msg::RightButtonDown);
     },
     {"A:Enter", "A:Move(10,10)", "A:GotFocus", "A:Down(10,10,0,1)", "A:Drag(210,10)", "A:Leave", "B:RightClick",
      "A:RightClick", "B:Enter", "B:Move(10,10)", "A:Up(210,10,0,1)", "B:Down(10,10,1,1)"}},
    {"RightClickTellsEveryScreenFirstMiddleAndLeftDoNot",
     [](InputDispatchTest& t) {
         t.Press(310, 110, Msg::RightButtonDown);
         t.Release(310, 110, Msg::RightButtonUp);
         t.Press(310, 110, Msg::MiddleButtonDown);
         t.Release(310, 110, Msg::MiddleButtonUp);
         t.Click(310, 110);
     },
     {"B:RightClick", "A:RightClick", "B:Enter", "B:Move(10,10)", "B:Down(10,10,1,1)", "B:Up(10,10,1,1)",
      "B:Down(10,10,2,1)", "B:Up(10,10,2,1)", "B:Down(10,10,0,1)", "B:Up(10,10,0,1)"}},
    {"CtrlTabGivesNoCharacterAndNoKeyUp",
     [](InputDispatchTest& t) {
         t.Click(110, 110);
         // While Control is held, Tab's character and key-up never reach A, but Control's own
         // key-up (17) does. Without Control, Tab gives KeyDown, Char and KeyUp.
         t.KeyDown(Vk::Control);
         t.KeyDown(Vk::Tab);
         t.Send(Msg::Char, 9, 1);
         t.KeyUp(Vk::Tab);
         t.KeyUp(Vk::Control);
         t.KeyDown(Vk::Tab);
         t.Send(Msg::Char, 9, 1);
         t.KeyUp(Vk::Tab);
     },
     {"A:Enter", "A:Move(10,10)", "A:GotFocus", "A:Down(10,10,0,1)", "A:Up(10,10,0,1)", "A:KeyDown(17)",
      "A:KeyDown(9)", "A:KeyUp(17)", "A:KeyDown(9)", "A:Char(9)", "A:KeyUp(9)"}},
    {"DisablingTheFocusWidgetDropsFocusAndHoverForGood",
     [](InputDispatchTest& t) {
         t.Click(110, 110);
         // Disabling the focused, hovered widget logs Leave then LostFocus, and the manager keeps
         // no focus after it is enabled again, so the 'x' below logs nothing.
         t.a->SetDisabled(true);
         t.Click(110, 110);  // nothing to hit
         t.a->SetDisabled(false);  // under the still mouse: hovered again, not focused
         EXPECT_EQ(t.manager->GetFocus(), nullptr);
         t.Send(Msg::Char, 'x', 1);
     },
     {"A:Enter", "A:Move(10,10)", "A:GotFocus", "A:Down(10,10,0,1)", "A:Up(10,10,0,1)", "A:Leave", "A:LostFocus",
      "A:Enter", "A:Move(10,10)"}},
    {"EnablingAnEnabledWidgetUnderTheMouseRefreshesItsHover",
     [](InputDispatchTest& t) {
         t.a->SetVisible(false);
         t.MoveTo(110, 110);
         t.input->MouseLeave();
         t.a->SetVisible(true);  // the mouse is outside: no hover
         t.a->SetDisabled(false);
     },
     {"A:Enter", "A:Move(10,10)"}},
    {"HoverFollowsWidgetsAppearingUnderAStillMouseOnlyWhileItIsInside",
     [](InputDispatchTest& t) {
         t.b->SetVisible(false);
         t.MoveTo(310, 110);
         t.b->SetVisible(true);
         t.input->MouseLeave();  // the cursor left the window
         t.b->SetVisible(false);
         t.b->SetVisible(true);
         EXPECT_EQ(t.manager->GetOverWidget(), nullptr);
         t.manager->MouseMoveOrDrag(310, 110);
         // The (-65536,-65536) point lies outside every widget and ends B's hover.
         t.manager->MouseMoveOrDrag(-65536, -65536);
     },
     {"B:Enter", "B:Move(10,10)", "B:Leave", "B:Enter", "B:Move(10,10)", "B:Leave"}},
    {"ATouchOnlyMachineLeavesNoHover",
     [](InputDispatchTest& t) {
         auto touch = t.UseTouchOnly();
         touch->TouchBegan(1, 220.0f, 220.0f, true);
         touch->TouchMoved(1, 240.0f, 220.0f, true);
         touch->TouchEnded(1, 240.0f, 220.0f, true);
         EXPECT_EQ(t.manager->GetOverWidget(), nullptr);
         // The -65636 in the log is -65536 taken relative to A's left and top edges at 100.
         touch->TouchMoved(2, 620.0f, 220.0f, true);  // a finger that only moves hovers nothing
     },
     // A held finger that moves drags "nowhere" (only a dragged slider tracks it);
     // the release drags to its point, and the hover goes at the end.
     {"A:Enter", "A:Move(10,10)", "A:GotFocus", "A:Down(10,10,0,1)", "A:Drag(-65636,-65636)", "A:Leave",
      "A:Drag(20,10)", "A:Enter", "A:Up(20,10,0,1)", "A:Leave"}},
    {"ATapIsOneWholeLeftClickWithoutHover",
     [](InputDispatchTest& t) {
         Engine::WidgManInputListener listener(t.manager);
         listener.OnGesture3(std::make_shared<Engine::InputEvent>(Engine::InputEvent::Tap, Engine::Vector2(620, 220)));
         // An event kind other than Tap logs nothing. The tap at window (620,220) is game
         // (310,110), B's (10,10).
         listener.OnGesture3(std::make_shared<Engine::InputEvent>(2, Engine::Vector2(220, 220)));  // not a tap
         EXPECT_EQ(t.manager->GetOverWidget(), nullptr);
     },
     {"B:Enter", "B:Move(10,10)", "B:Down(10,10,0,1)", "B:Up(10,10,0,1)", "B:Leave"}},
};

// The lambda turns each row's name into the instance name, so the names must stay unique and valid
// as test names.
INSTANTIATE_TEST_SUITE_P(Edges, InputDispatchTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

TEST_F(InputFixture, TheListenerDoesNothingOnceTheManagerIsGone)
{
    auto screen = MakeWidget("S", &log, 0, 0, 1024, 768);
    AddTopLevel(screen);
    Engine::WidgManInputListener listener(manager);
    app.reset();
    system.mApplication.reset();
    // Every owner the fixture holds of the manager is released before the listener is called.
    manager.reset();
    listener.OnMouseDown(10, 10, 1);
    listener.OnKeyChar('a');
    EXPECT_TRUE(log.empty());
}

TEST_F(InputFixture, FocusWaitsForTheWindowAndKeysGoOnlyToTheFocusWidget)
{
    auto a = MakeWidget("A", &log, 0, 0, 50, 50);
    auto b = MakeWidget("B", &log, 100, 0, 50, 50);
    AddTopLevel(a);
    AddTopLevel(b);
    Send(Msg::Char, 'x', 1);  // no focus widget: nowhere
    // With the window unfocused, the log still shows only one A:GotFocus across the lost and
    // regained window focus.
    manager->LostFocus();
    manager->SetFocus(a.get());
    EXPECT_EQ(manager->GetFocus(), a.get());
    manager->GotFocus();
    manager->SetFocus(b.get());
    Send(Msg::Char, 'y', 1);
    auto stranger = MakeWidget("C", &log, 0, 0, 5, 5);  // not in this tree
    // A widget outside the tree cannot take focus: the focus becomes null and B logs LostFocus.
    manager->SetFocus(stranger.get());
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(log, (Log{"A:GotFocus", "A:LostFocus", "B:GotFocus", "B:Char(121)", "B:LostFocus"}));
    // The 'y' character counts as input in the current frame.
    EXPECT_EQ(manager->GetLastInputUpdate(), manager->GetFrameCount());
}

}  // namespace
