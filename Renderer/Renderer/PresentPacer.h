#pragma once
// Paces presents where the display does not. With a swap interval asked for, a
// display that honours it holds each present until its refresh, so one pass of the
// program's loop takes a refresh period. Some do not (a virtual X server refuses the
// interval, some drivers ignore it), and the loop then runs as fast as the processor
// allows, a whole core for frames nobody sees. When the passes of the last frames take
// well under a period on average, each present waits for the next tick of a
// FramePacer at the display's rate instead. Without a swap interval asked for (a
// benchmark, a player who turned it off) nothing ever waits.
//
// The caller gives the moments (tests give their own clock) and does the waiting.

#include "Renderer/Renderer/FramePacer.h"

namespace Engine {

class PresentPacer {
public:
    using Clock = FramePacer::Clock;

    // The display's refresh rate; 0 or less when unknown (taken as 60).
    explicit PresentPacer(int refreshRate = 60);

    // After a present that returned at `now`, `vsync` telling whether a swap interval
    // is asked for: the moment to wait until before the loop goes on, `now` itself
    // when there is nothing to wait for.
    Clock::time_point AfterPresent(Clock::time_point now, bool vsync);

    bool IsPacing() const { return mPacing; }
    int GetRate() const { return mPacer.GetRate(); }

private:
    // Passes of the loop averaged for the decision.
    static constexpr int kSamples = 16;

    FramePacer mPacer;
    Clock::duration mPeriod;
    Clock::duration mSamples[kSamples] = {};
    Clock::duration mSum{0};
    int mCount = 0;
    int mNext = 0;
    bool mResumed = false;
    Clock::time_point mResumedAt;
    bool mPacing = false;
};

}  // namespace Engine
