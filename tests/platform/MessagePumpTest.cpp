// The main thread's message queue: posting and dispatching, registered messages, the
// window timers counted from the clock, and display changes found on a timer tick.

#include <gtest/gtest.h>

#include <vector>

#include "platform/MessagePump.h"

namespace {

using Platform::WindowMessage;
namespace Msg = Platform::Msg;

// Replaces the pump's clock and desktop-mode query with fields of the fixture, and gives one fake
// window a procedure that records each message. Tests then move time by changing now and change
// the display mode through width and height.
class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this, so every call reads the current now rather than a copy taken
        // at SetUp.
        Platform::SetPumpClock([this] { return now; });
        Platform::SetDesktopModeQuery([this](int& w, int& h, int& bits) {
            w = width;
            h = height;
            bits = 32;
            return true;
        });
        Platform::SetWindowProcedure(window, [this](const WindowMessage& m) {
            received.push_back(m);
            // Returning the message number lets a test tell this procedure's answer apart from the
            // default handling's 0.
            return static_cast<std::intptr_t>(m.message);
        });
    }
    void TearDown() override
    {
        // Forgets the window and clears both hooks, so no lambda that captures this outlives the
        // fixture.
        Platform::ForgetWindow(window);
        Platform::SetPumpClock(nullptr);
        Platform::SetDesktopModeQuery(nullptr);
    }

    // Dispatches everything that waits.
    void Pump()
    {
        WindowMessage m;
        // Loops until nothing waits, so timer ticks and display changes that are due at the
        // current now are delivered too.
        while (Platform::PeekMessage(m))
            Platform::DispatchMessage(m);
    }

    std::vector<unsigned> ReceivedMessages() const
    {
        std::vector<unsigned> messages;
        for (const WindowMessage& m : received)
            messages.push_back(m.message);
        return messages;
    }

    Platform::WindowHandle window = reinterpret_cast<Platform::WindowHandle>(0x100);
    std::uint32_t now = 5000;
    int width = 1920;
    int height = 1080;
    std::vector<WindowMessage> received;
};

TEST_F(MessagePumpTest, PostedMessagesReachTheProcedureInOrder)
{
    Platform::PostMessage(window, Msg::Move, 1, 2);
    Platform::PostMessage(window, Msg::Close, 0, 0);
    Pump();
    // Delivery follows posting order, and each message keeps its window and both parameters.
    ASSERT_EQ(ReceivedMessages(), (std::vector<unsigned>{Msg::Move, Msg::Close}));
    EXPECT_EQ(received[0].wParam, 1u);
    EXPECT_EQ(received[0].lParam, 2);
    EXPECT_EQ(received[0].window, window);

    // A window without procedure gets the default handling.
    WindowMessage other;
    other.window = reinterpret_cast<Platform::WindowHandle>(0x200);
    other.message = Msg::Paint;
    // 0 comes from the default handling, which differs from the Paint number this fixture's
    // procedure would return.
    EXPECT_EQ(Platform::DispatchMessage(other), 0);
}

TEST_F(MessagePumpTest, RegisteredMessagesAreNumberedByName)
{
    unsigned a = Platform::RegisterWindowMessage("MireveilNotify");
    unsigned b = Platform::RegisterWindowMessage("OtherNotify");
    // Registered numbers start at FirstRegistered. Asking again for the same name returns the same
    // number, and the empty name is refused with 0.
    EXPECT_GE(a, Msg::FirstRegistered);
    EXPECT_NE(a, b);
    EXPECT_EQ(Platform::RegisterWindowMessage("MireveilNotify"), a);
    EXPECT_EQ(Platform::RegisterWindowMessage(""), 0u);
}

TEST_F(MessagePumpTest, TimerTicksOncePerElapsedPeriod)
{
    // With a period of 1000 from now 5000, nothing is due at 5999. At 6000 exactly one Timer
    // arrives, carrying id 100 in wParam.
    Platform::SetTimer(window, 100, 1000);
    Pump();
    EXPECT_TRUE(received.empty());
    now += 999;
    Pump();
    EXPECT_TRUE(received.empty());
    now += 1;
    Pump();
    ASSERT_EQ(ReceivedMessages(), (std::vector<unsigned>{Msg::Timer}));
    EXPECT_EQ(received[0].wParam, 100u);

    // A long stall gives one tick, not one per missed period.
    received.clear();
    now += 5000;
    Pump();
    EXPECT_EQ(ReceivedMessages(), (std::vector<unsigned>{Msg::Timer}));

    // After KillTimer, no tick arrives however much time passes.
    Platform::KillTimer(window, 100);
    received.clear();
    now += 5000;
    Pump();
    EXPECT_TRUE(received.empty());
}

TEST_F(MessagePumpTest, TimerSurvivesTheWrapOfTheClock)
{
    // The timer is set 256 ticks before the 32-bit clock wraps. Adding 1000 wraps now to 0x2E8,
    // and 0x2E8 minus 0xFFFFFF00 taken modulo 2^32 is still 1000, so the tick is due.
    now = 0xFFFFFF00u;
    Platform::SetTimer(window, 100, 1000);
    now += 1000;  // wraps
    Pump();
    EXPECT_EQ(ReceivedMessages(), (std::vector<unsigned>{Msg::Timer}));
}

TEST_F(MessagePumpTest, DisplayChangeIsFoundOnTheTimerTick)
{
    Platform::SetTimer(window, 100, 1000);
    width = 1280;
    height = 720;
    Pump();
    EXPECT_TRUE(received.empty());  // only polled when the timer fires

    now += 1000;
    Pump();
    // DisplayChange follows the Timer of the same tick. wParam holds the 32 bits per pixel, and
    // lParam packs the width 1280 into the low word and the height 720 into the high word.
    ASSERT_EQ(ReceivedMessages(), (std::vector<unsigned>{Msg::Timer, Msg::DisplayChange}));
    EXPECT_EQ(received[1].wParam, 32u);
    EXPECT_EQ(Platform::LowWord(static_cast<std::uintptr_t>(received[1].lParam)), 1280u);
    EXPECT_EQ(Platform::HighWord(static_cast<std::uintptr_t>(received[1].lParam)), 720u);

    // The same mode again changes nothing.
    received.clear();
    now += 1000;
    Pump();
    EXPECT_EQ(ReceivedMessages(), (std::vector<unsigned>{Msg::Timer}));
}

TEST_F(MessagePumpTest, ForgottenWindowLosesItsMessagesAndTimers)
{
    Platform::SetTimer(window, 100, 1000);
    Platform::PostMessage(window, Msg::Move, 0, 0);
    // Forgetting the window drops both the queued Move and the pending timer, so nothing is
    // dispatched even after two periods.
    Platform::ForgetWindow(window);
    now += 2000;
    Pump();
    EXPECT_TRUE(received.empty());
}

}  // namespace
