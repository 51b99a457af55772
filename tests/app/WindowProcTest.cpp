// The main window's procedure: which messages it defers, the rules of the deferred
// queue, and how the queued messages reach the application between frames. Also the
// placement of the windowed window.

#include "tests/app/AppTestSupport.h"

#include "engine/app/WinMainLoop.h"
#include "platform/WindowMessage.h"

namespace {

using AppTest::TestApp;
using AppTest::TestSystem;
using Platform::WindowMessage;
namespace Msg = Platform::Msg;

// Access to the loop's mode for tests that run without a window.
class TestLoop : public Engine::WinMainLoop {
public:
    using WinMainLoop::mScreenWidth;
    using WinMainLoop::mWindowed;
};

// Wires services, a test application and the loop into a TestSystem. Send calls the loop's
// WindowProc directly, so the tests run without a real window.
class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system.MakeServices();
        app = AppTest::MakeApp();
        system.mApplication = app;
        loop = std::make_shared<TestLoop>();
        system.mMainLoop = loop;
    }

    std::intptr_t Send(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0,
                       Platform::WindowHandle window = nullptr)
    {
        WindowMessage m;
        // Defaults to the loop's own window, because records of another window are dropped.
        m.window = window != nullptr ? window : loop->GetWindow();
        m.message = message;
        m.wParam = wParam;
        m.lParam = lParam;
        return loop->WindowProc(m);
    }

    // Lists the queued message ids in queue order.
    std::vector<unsigned> Queued() const
    {
        std::vector<unsigned> messages;
        for (const WindowMessage& m : loop->GetDeferredMessages())
            messages.push_back(m.message);
        return messages;
    }

    TestSystem system;
    std::shared_ptr<TestApp> app;
    std::shared_ptr<TestLoop> loop;
};

TEST_F(WindowProcTest, ConsecutiveTimerTicksCollapseIntoOne)
{
    // Five ticks in a row become one record; the Move breaks the run, so the two ticks after it
    // become a second record.
    for (int i = 0; i < 5; ++i)
        Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    Send(Msg::Move);
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    EXPECT_EQ(Queued(), (std::vector<unsigned>{Msg::Timer, Msg::Move, Msg::Timer}));

    EXPECT_FALSE(loop->ProcessDeferredMessages(false));
    EXPECT_EQ(app->mTimerCalls, 2);
    EXPECT_EQ(loop->GetDeferredCount(), 0u);
}

TEST_F(WindowProcTest, NothingIsQueuedAfterAClose)
{
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    // Close returns -1 straight away. After it is queued, nothing else is queued, including a
    // second Close, until the queue is drained.
    EXPECT_EQ(Send(Msg::Close), -1);  // the window is not destroyed by the close box
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    Send(Msg::Size, Platform::SizeKind::Minimized);
    Send(Msg::Close);
    EXPECT_EQ(Queued(), (std::vector<unsigned>{Msg::Timer, Msg::Close}));

    loop->ProcessDeferredMessages(false);
    EXPECT_EQ(app->mCloseRequests, 1);
    EXPECT_TRUE(app->IsQuitting());
    EXPECT_TRUE(app->mMinimizedCalls.empty());

    // Once drained, messages are taken again.
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    EXPECT_EQ(loop->GetDeferredCount(), 1u);
}

TEST_F(WindowProcTest, OnlyOneHandlesASingleRecord)
{
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    Send(Msg::SysColorChange);
    // With one record per call, the first call handles the Timer and returns true because a record
    // remains. The second call handles the last one and returns false.
    EXPECT_TRUE(loop->ProcessDeferredMessages(true));
    EXPECT_EQ(app->mTimerCalls, 1);
    EXPECT_FALSE(loop->ProcessDeferredMessages(true));
}

TEST_F(WindowProcTest, MinimisingIsSeenAtOnceAndReportedOncePerChange)
{
    // Minimising is recorded when the message arrives, before processing; the two identical
    // messages produce a single callback.
    Send(Msg::Size, Platform::SizeKind::Minimized);
    EXPECT_TRUE(loop->IsMinimized());  // the very next pass sleeps
    Send(Msg::Size, Platform::SizeKind::Minimized);
    loop->ProcessDeferredMessages(false);
    EXPECT_EQ(app->mMinimizedCalls, (std::vector<bool>{true}));
    EXPECT_FALSE(app->IsUpdateEnabled());

    Send(Msg::Size, Platform::SizeKind::Restored);
    EXPECT_FALSE(loop->IsMinimized());
    loop->ProcessDeferredMessages(false);
    EXPECT_EQ(app->mMinimizedCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(app->IsUpdateEnabled());
}

TEST_F(WindowProcTest, RecordsOfAnotherWindowAreDropped)
{
    auto other = reinterpret_cast<Platform::WindowHandle>(0x10);
    Send(Msg::Close, 0, 0, other);
    Send(Msg::Size, Platform::SizeKind::Minimized, 0, other);
    loop->ProcessDeferredMessages(false);
    EXPECT_EQ(app->mCloseRequests, 0);
    EXPECT_TRUE(app->mMinimizedCalls.empty());
}

TEST_F(WindowProcTest, ActivationFollowsTheApplicationMessages)
{
    Send(Msg::ActivateApp, 0);
    EXPECT_FALSE(app->IsActive());
    EXPECT_FALSE(loop->IsActiveWindow());
    // Time moves on between the activation messages. A deactivation with no time after an
    // activation is ignored, and a later one counts.
    system.mFakeOS->mNow += 100;
    Send(Msg::ActivateApp, 1);
    EXPECT_TRUE(app->IsActive());
    // A deactivation right after an activation comes from a display-mode change.
    Send(Msg::ActivateApp, 0);
    EXPECT_TRUE(app->IsActive());
    system.mFakeOS->mNow += 100;
    Send(Msg::ActivateApp, 0);
    EXPECT_FALSE(app->IsActive());
    // EndSession makes the application quit without waiting for deferred processing.
    Send(Msg::EndSession);
    EXPECT_TRUE(app->IsQuitting());
}

TEST_F(WindowProcTest, DisplayChangeWhileWindowedOnlyRecordsTheNewMode)
{
    loop->mWindowed = true;
    loop->mScreenWidth = 1280;
    // wParam carries the bits per pixel; lParam packs the new width and height.
    Send(Msg::DisplayChange, 24, Platform::MakeLParam(1600, 900));
    loop->ProcessDeferredMessages(false);
    EXPECT_EQ(loop->GetScreenWidth(), 1600);
    EXPECT_EQ(loop->GetScreenHeight(), 900);
    EXPECT_EQ(loop->GetScreenBitsPerPixel(), 24);
    EXPECT_TRUE(loop->IsWindowed());
}

TEST_F(WindowProcTest, WithoutApplicationEverythingGetsDefaultHandling)
{
    // Without an application nothing is queued, not even Close.
    system.mApplication.reset();
    Send(Msg::Timer, Engine::WinMainLoop::kTimerId);
    Send(Msg::Close);
    EXPECT_EQ(loop->GetDeferredCount(), 0u);
}

TEST(WindowPlacement, CentredWindowSitsAboveTheMiddle)
{
    int x = 0, y = 0;
    // A position of -1, -1 asks for centring: x = (1920 - 1030) / 2 = 445, and y = 0.382 x (1040 -
    // 800) = 91.68, truncated to 91.
    Engine::WinMainLoop::PlaceWindow(-1, -1, 1030, 800, 0, 0, 1920, 1040, x, y);
    EXPECT_EQ(x, (1920 - 1030) / 2);
    EXPECT_EQ(y, static_cast<int>(0.382 * (1040 - 800)));
}

TEST(WindowPlacement, SavedPositionIsPulledBackInsideTheWorkArea)
{
    struct Case {
        int px, py, x, y;
    };
    // A saved position is moved to keep a 4-pixel margin inside the work area, even when it only
    // touches an edge, as the 0 to 4 case shows.
    const Case cases[] = {
        {100, 50, 100, 50},      // inside: kept
        {-300, -20, 4, 4},       // off the left and top
        {1500, 900, 886, 236},   // off the right and bottom: 1920-4-1030, 1040-4-800
        {0, 30, 4, 30},          // touching the left edge
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        Engine::WinMainLoop::PlaceWindow(c.px, c.py, 1030, 800, 0, 0, 1920, 1040, x, y);
        EXPECT_EQ(x, c.x) << c.px;
        EXPECT_EQ(y, c.y) << c.py;
    }
}

}  // namespace
