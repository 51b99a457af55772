#pragma once
// Paces frames as a display refreshing at a fixed rate does with a swap interval of
// one: Wait returns at the next refresh tick after the moment it is called. The ticks
// keep the phase of the first call, so a frame that takes longer than a period waits
// for the tick after it, and a program that draws nothing still runs its loop at the
// display's rate instead of as fast as the processor allows.

#include <chrono>

namespace Engine {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(int ticksPerSecond = 60);

    // The first tick after now; the first call sets the phase of the ticks.
    Clock::time_point NextTick(Clock::time_point now);
    // Sleeps until the first tick after the present moment.
    void Wait();

    int GetRate() const { return mRate; }

    // False when the environment variable MIREVEIL_NO_FRAME_PACING is set to
    // anything but "" or "0": tests that step frames switch every pacing off.
    static bool EnabledByEnvironment();

private:
    int mRate;
    bool mStarted = false;
    Clock::time_point mOrigin;
};

}  // namespace Engine
