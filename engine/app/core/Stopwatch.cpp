/*
 * Measures time with std::chrono's steady clock, converting raw tick counts to milliseconds.
 */
#include "engine/app/core/Stopwatch.h"

#include <chrono>

namespace Engine {

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t CounterNow()
{
    return static_cast<std::int64_t>(Clock::now().time_since_epoch().count());
}

constexpr double COUNTS_PER_SECOND = static_cast<double>(Clock::period::den) / Clock::period::num;

}  // namespace

void Stopwatch::Start()
{
    mRunning = true;
    mStartCount = CounterNow();
}

void Stopwatch::Stop()
{
    if (mRunning) {
        Update();
        mRunning = false;
    }
}

void Stopwatch::Update()
{
    // Ticks per second come from the clock's period; Update works whether or not the watch runs
    // and measures from the last Start.
    mElapsedMs = static_cast<double>(CounterNow() - mStartCount) * 1000.0 / COUNTS_PER_SECOND;
}

}  // namespace Engine
