/*
 * Reads the monotonic clock in nanoseconds and derives both the millisecond timer and the
 * performance counter from it. The counter's frequency is therefore fixed at one billion counts
 * per second. Sleeping uses nanosleep.
 */
#include "platform/Time.h"

#include <cerrno>
#include <ctime>

namespace Platform {

namespace {

uint64_t MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

}  // namespace

uint32_t GetTimeMs()
{
    // The cast keeps only the low 32 bits. For example, 4294967296 ms reads as 0 and 4294967297 ms
    // reads as 1.
    return static_cast<uint32_t>(MonotonicNs() / 1000000ull);
}

void SleepMs(uint32_t milliseconds)
{
    timespec request{};
    request.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    // Splits milliseconds into seconds and nanoseconds: 1500 gives 1 s and 500000000 ns.
    request.tv_nsec = static_cast<long>(milliseconds % 1000u) * 1000000L;
    timespec remaining{};
    // Restart after signals so that the caller always sleeps the full time.
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR)
        request = remaining;
}

uint64_t GetPerformanceCounter()
{
    return MonotonicNs();
}

uint64_t GetPerformanceFrequency()
{
    return 1000000000ull;
}

void BeginTimerPeriod() {}

void EndTimerPeriod() {}

}  // namespace Platform
