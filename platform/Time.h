#pragma once
// Time services: the millisecond system timer, sleeping and the high-resolution
// counter. The millisecond timer is a 32-bit value that wraps around after about
// 49.7 days, exactly as callers of the original timer expect.

#include <cstdint>

namespace Platform {

// Milliseconds of the monotonic clock, truncated to 32 bits (keeps the wrap-around).
uint32_t GetTimeMs();

// Suspends the calling thread for at least the given number of milliseconds.
void SleepMs(uint32_t milliseconds);

// A monotonic counter and its frequency in counts per second (nanoseconds here).
uint64_t GetPerformanceCounter();
uint64_t GetPerformanceFrequency();

// The timer resolution is already 1 ms on this system; these keep the calls balanced.
void BeginTimerPeriod();
void EndTimerPeriod();

}  // namespace Platform
