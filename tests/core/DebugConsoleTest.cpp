/*
 * Tests the debug console by swapping the platform terminal for a sink that records each line as
 * its coloured runs. The tests then drive Console from one thread or from several producer
 * threads. The sink runs on the console's own thread. While mHold is set, the sink blocks inside a
 * line until Release, which lets a test fill every slot and then watch producers wait, drop and
 * recover. TearDown releases the sink and restores the previous sink and the terminal view, so a
 * failing test can't leave the console thread stuck or the next test without a terminal.
 */
#include "engine/app/core/DebugConsole.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Terminal.h"
#include "tests/support/Wait.h"

namespace {

using Engine::Console;
using namespace std::chrono_literals;

// Collects the console's lines instead of the terminal; can hold the console thread
// inside a line until released.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink appends the line and wakes any waiter before it blocks, so WaitForLines already
        // counts the line being held.
        mPrevious = Platform::SetTerminalSink([this](const std::vector<Platform::TextRun>& runs) {
            std::unique_lock<std::mutex> lock(mLock);
            mLines.push_back(runs);
            mChanged.notify_all();
            // wait gives up mLock while it is held here, so Hold, Release and LineCount on the
            // test thread can still take the lock.
            mChanged.wait(lock, [this] { return !mHold; });
        });
    }
    void TearDown() override
    {
        Release();
        Platform::SetTerminalSink(mPrevious);
        Platform::SetTerminalViewAvailable(true);
    }

    void Hold()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mHold = true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mHold = false;
        mChanged.notify_all();
    }
    bool WaitForLines(size_t count)
    {
        std::unique_lock<std::mutex> lock(mLock);
        // Returns false if the count isn't reached within TestWait::kLimit, so a console that
        // never writes fails the assertion instead of hanging the test.
        return mChanged.wait_for(lock, TestWait::kLimit, [&] { return mLines.size() >= count; });
    }
    size_t LineCount()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mLines.size();
    }
    // The message is always the last run of a line, which is runs[9] in the layout checked below.
    static std::string Message(const std::vector<Platform::TextRun>& runs) { return runs.back().utf8; }

    Platform::TerminalSink mPrevious;
    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<std::vector<Platform::TextRun>> mLines;
    bool mHold = false;
};

TEST_F(ConsoleTest, EachMessageIsOneColouredLineInTheDocumentedLayout)
{
    Console console;
    ASSERT_TRUE(console.WaitUntilStarted());
    console.SetVisible(true);
    console.Post("f.cpp", 1, "F", 3, L"broken \u00e9");
    console.Post("f.cpp", 2, "F", 9, std::wstring(2000, L'x'));
    ASSERT_TRUE(WaitForLines(2));

    const auto& runs = mLines[0];
    ASSERT_EQ(runs.size(), 10u);
    // Null entries are the time fields and are checked only for width, because their digits vary:
    // 1 is minutes, 3 is seconds and 5 is the fraction. Entry 7 is the level letter, which is E
    // for level 3.
    const char* symbols[] = {"[", nullptr, ":", nullptr, ".", nullptr, "]:", "E", ": "};
    for (int i = 0; i < 9; ++i) {
        if (symbols[i]) {
            EXPECT_EQ(runs[i].utf8, symbols[i]) << i;
        }
    }
    EXPECT_EQ(runs[1].utf8.size(), 3u);  // "%3d" minutes
    EXPECT_EQ(runs[3].utf8.size(), 2u);
    EXPECT_EQ(runs[5].utf8.size(), 2u);
    EXPECT_EQ(runs[0].rgb, 0xC0C0C0u);
    EXPECT_EQ(runs[1].rgb, 0x80FF00u);
    EXPECT_EQ(runs[7].rgb, 0xFF4719u);
    // The wide text reaches the sink as UTF-8, so é becomes the two bytes C3 A9.
    EXPECT_EQ(runs[9].utf8, "broken \xC3\xA9");
    EXPECT_EQ(runs[9].rgb, 0xFF704Du);

    // The second message uses level 9. It gets a blank letter and the default message colour, and
    // its 2000 characters are cut to kMaxTextLength.
    EXPECT_EQ(mLines[1][7].utf8, " ");
    EXPECT_EQ(mLines[1][9].rgb, 0xC0C0C0u);
    EXPECT_EQ(Message(mLines[1]).size(), static_cast<size_t>(Console::kMaxTextLength));
}

TEST_F(ConsoleTest, ManyMessagesFromManyThreadsAreAllShownInOrderAndFreeTheirSlots)
{
    Console console;
    ASSERT_TRUE(console.WaitUntilStarted());
    console.SetVisible(true);
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&console, t] {
            for (int i = 0; i < kEach; ++i)
                console.Post("f.cpp", 1, "F", 1, std::to_wstring(t) + L":" + std::to_wstring(i));
        });
    for (auto& p : producers)
        p.join();
    ASSERT_TRUE(WaitForLines(kThreads * kEach));
    EXPECT_EQ(console.GetDroppedCount(), 0);

    // Lines from different threads interleave, but each thread's numbers must still arrive as 0,
    // 1, 2 and so on; next holds the number expected from each thread.
    std::vector<int> next(kThreads, 0);
    for (const auto& runs : mLines) {
        std::string text = Message(runs);
        int t = std::stoi(text.substr(0, text.find(':')));
        EXPECT_EQ(std::stoi(text.substr(text.find(':') + 1)), next[t]++);
    }
    // The free-slot count can lag behind the last line, so it is polled until every slot is back.
    EXPECT_TRUE(TestWait::Until([&] { return console.GetFreeSlotCount() == Console::kSlotCount; }))
        << console.GetFreeSlotCount() << " slots free";
}

TEST_F(ConsoleTest, The129thMessageWaitsForASlotWhileTheConsoleIsBusy)
{
    Console console;
    console.SetFullRingWait(60000);  // long enough never to give up here
    ASSERT_TRUE(console.WaitUntilStarted());
    console.SetVisible(true);
    Hold();
    console.Post("f.cpp", 1, "F", 1, L"m0");
    ASSERT_TRUE(WaitForLines(1));  // the console thread is inside the first line
    // m0's slot stays taken while its line is held, so these posts, kSlotCount in all with m0, use
    // up every slot.
    for (int i = 1; i < Console::kSlotCount; ++i)
        console.Post("f.cpp", 1, "F", 1, L"m" + std::to_wstring(i));
    EXPECT_EQ(console.GetFreeSlotCount(), 0);

    auto late = std::async(std::launch::async, [&] { console.Post("f.cpp", 1, "F", 1, L"m128"); });
    // The extra post must still be blocked after 100 ms. Release lets the console move on and free
    // a slot, and the post then completes without being counted as dropped.
    EXPECT_EQ(late.wait_for(100ms), std::future_status::timeout);
    Release();
    late.get();
    ASSERT_TRUE(WaitForLines(Console::kSlotCount + 1));
    EXPECT_EQ(Message(mLines.back()), "m128");
    EXPECT_EQ(console.GetDroppedCount(), 0);
}

TEST_F(ConsoleTest, AStuckConsoleCostsOneShortWaitThenDropsUntilItRecovers)
{
    Console console;
    // With only a 50 ms wait, the two drops below finish well inside the 10 s check.
    console.SetFullRingWait(50);
    ASSERT_TRUE(console.WaitUntilStarted());
    console.SetVisible(true);
    Hold();
    for (int i = 0; i < Console::kSlotCount; ++i)
        console.Post("f.cpp", 1, "F", 1, L"m");
    ASSERT_TRUE(WaitForLines(1));

    auto start = std::chrono::steady_clock::now();
    console.Post("f.cpp", 1, "F", 1, L"lost");  // waits its short while, then drops
    console.Post("f.cpp", 1, "F", 1, L"lost");  // the console is known stuck: at once
    EXPECT_EQ(console.GetDroppedCount(), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    Release();
    // Once released, the held lines drain and the two dropped posts never appear, so exactly
    // kSlotCount lines arrive before "again".
    ASSERT_TRUE(WaitForLines(Console::kSlotCount));
    console.Post("f.cpp", 1, "F", 1, L"again");
    ASSERT_TRUE(WaitForLines(Console::kSlotCount + 1));
    EXPECT_EQ(Message(mLines.back()), "again");
}

TEST_F(ConsoleTest, AConsoleThatEndedOrNeverStartedNeverBlocksProducers)
{
    // With no terminal view the console never starts: WaitUntilStarted returns false, IsFinished
    // is true, and three ring-fulls of posts return without blocking.
    Platform::SetTerminalViewAvailable(false);
    {
        Console failed;
        EXPECT_FALSE(failed.WaitUntilStarted());
        EXPECT_TRUE(failed.IsFinished());
        for (int i = 0; i < 3 * Console::kSlotCount; ++i)
            failed.Post("f.cpp", 1, "F", 1, L"nobody");
    }
    Platform::SetTerminalViewAvailable(true);

    Console closed;
    closed.SetFullRingWait(60000);
    ASSERT_TRUE(closed.WaitUntilStarted());
    closed.SetVisible(true);
    Hold();
    closed.Post("f.cpp", 1, "F", 1, L"first");
    ASSERT_TRUE(WaitForLines(1));
    for (int i = 1; i < Console::kSlotCount; ++i)
        closed.Post("f.cpp", 1, "F", 1, L"queued");
    // A producer waits for a slot; then the console goes away under it.
    auto waiting = std::async(std::launch::async, [&] { closed.Post("f.cpp", 1, "F", 1, L"late"); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    // Close is called while a producer waits for a slot, and that waiting post must then return
    // within kLimit.
    closed.Close();
    Release();
    EXPECT_EQ(waiting.wait_for(TestWait::kLimit), std::future_status::ready);
    // Closed (its thread may still be ending): nothing more is taken, nobody waits.
    for (int i = 0; i < 3 * Console::kSlotCount; ++i)
        closed.Post("f.cpp", 1, "F", 1, L"after");
    EXPECT_TRUE(TestWait::Until([&] { return closed.IsFinished(); })) << "the console thread ends after Close";
    // Only the first, held line reaches the sink; none of the queued, late or after posts is
    // written.
    EXPECT_EQ(LineCount(), 1u);
}

TEST_F(ConsoleTest, AHiddenConsoleShowsNothingButKeepsTheRingMoving)
{
    Console console;
    ASSERT_TRUE(console.WaitUntilStarted());
    // SetVisible is never called, so nothing is shown. Even so, every slot must come back with
    // nothing dropped, which shows hidden messages are still taken off the ring.
    for (int i = 0; i < 3 * Console::kSlotCount; ++i)
        console.Post("f.cpp", 1, "F", 1, L"quiet");
    EXPECT_TRUE(TestWait::Until([&] { return console.GetFreeSlotCount() == Console::kSlotCount; }))
        << console.GetFreeSlotCount() << " slots free";
    EXPECT_EQ(console.GetDroppedCount(), 0);
    EXPECT_EQ(LineCount(), 0u);
}

}  // namespace
