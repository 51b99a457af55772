/*
 * Tests the thread layer: starting threads with or without keeping the handle, joining, priority
 * mapping, 32-bit atomic exchange, a reentrant critical section and the Stopwatch. Gate lets the
 * main thread hold a worker at a known point. The worker sets entered, spins until release is set,
 * then writes result. This lets the test prove that BeginThread returned while the worker was
 * still running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/app/core/Stopwatch.h"
#include "engine/app/core/Thread.h"

using namespace Engine;

namespace {

struct Gate {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<int> result{0};
};

int WaitAtGate(void* argument)
{
    auto* gate = static_cast<Gate*>(argument);
    gate->entered = true;
    // Yielding lets the main thread run and set release while the worker spins.
    while (!gate->release) {
        std::this_thread::yield();
    }
    gate->result = 42;
    return 0;
}

int ReturnAtOnce(void* argument)
{
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    return 7;
}

}  // namespace

TEST(Thread, BeginThreadReturnsWhileTheThreadRunsAndWaitJoins)
{
    Gate gate;
    ThreadHandle handle = BeginThread(WaitAtGate, &gate, 0);
    ASSERT_TRUE(handle);
    // result must still be 0, because the worker cannot pass the gate until release is set on the
    // next line.
    EXPECT_EQ(gate.result.load(), 0);  // still held at the gate
    gate.release = true;
    EXPECT_EQ(WaitForThread(handle), THREAD_WAIT_DONE);
    EXPECT_TRUE(gate.entered.load());
    EXPECT_EQ(gate.result.load(), 42);
    EXPECT_EQ(WaitForThread(handle), THREAD_WAIT_DONE);  // waiting again returns at once
    EXPECT_EQ(WaitForThread(nullptr), THREAD_WAIT_FAILED);
}

TEST(Thread, ThreadsThatReturnAtOnce)
{
    std::atomic<int> count{0};
    for (int i = 0; i < 50; ++i) {
        // (i % 7) - 3 cycles the priority through -3 to 3, so the starts cover out-of-range values
        // as well as valid ones.
        ThreadHandle handle = BeginThread(ReturnAtOnce, &count, (i % 7) - 3);
        ASSERT_TRUE(handle);
        WaitForThread(handle);
    }
    EXPECT_EQ(count.load(), 50);
    // Started without keeping the handle: the thread runs on by itself.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(StartThread(ReturnAtOnce, &count, 0));
    }
    // With no handles to join, the test can only wait for the count to reach 60, ten more than
    // after the first loop.
    while (count.load() < 60) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(StartThread(nullptr, nullptr, 0));
}

TEST(Thread, PriorityLevels)
{
    const int requested[] = {-7, -3, -2, -1, 0, 1, 2, 5};
    // Requests below -2 become -15, requests above 2 become 2, and -2 to 2 pass through unchanged.
    const int level[] = {-15, -15, -2, -1, 0, 1, 2, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(ThreadPriorityLevel(requested[i]), level[i]) << requested[i];
    }
    EXPECT_TRUE(CanSetThreadPriority());
}

TEST(Thread, AtomicOperations)
{
    std::int32_t flag = 0;
    EXPECT_EQ(AtomicExchange(&flag, 1), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(AtomicCompareExchange(&flag, 0, 5), 1);  // comparand differs: unchanged
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(AtomicCompareExchange(&flag, 1, 5), 1);  // comparand second, new value third
    EXPECT_EQ(flag, 5);
}

TEST(Thread, CriticalSectionIsReentrantAndExclusive)
{
    CriticalSection section;
    {
        ScopedCriticalSection outer(section);
        // Taking the section a second time on the same thread must not deadlock.
        ScopedCriticalSection inner(section);
    }
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 10000; ++i) {
            ScopedCriticalSection lock(section);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    // 20000 means no increment was lost, so the section kept the two threads apart.
    EXPECT_EQ(counter, 20000);
}

TEST(Stopwatch, MeasuresOnlyWhileRunning)
{
    Stopwatch watch;
    // Stopping a watch that was never started reads zero.
    watch.Stop();
    EXPECT_EQ(watch.GetElapsedMs(), 0.0);
    EXPECT_FALSE(watch.IsRunning());
    watch.Start();
    EXPECT_TRUE(watch.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    watch.Stop();
    const double elapsed = watch.GetElapsedMs();
    EXPECT_GE(elapsed, 1.0);
    // A second Stop must not add the time since the first Stop.
    watch.Stop();
    EXPECT_EQ(watch.GetElapsedMs(), elapsed);
}
