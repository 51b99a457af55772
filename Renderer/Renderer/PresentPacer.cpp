#include "Renderer/Renderer/PresentPacer.h"

namespace Engine {

PresentPacer::PresentPacer(int refreshRate)
    : mPacer(refreshRate > 0 ? refreshRate : 60),
      mPeriod(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / mPacer.GetRate())
{
}

PresentPacer::Clock::time_point PresentPacer::AfterPresent(Clock::time_point now, bool vsync)
{
    if (!vsync) {
        // Measured afresh once an interval is asked for again.
        mCount = 0;
        mNext = 0;
        mSum = Clock::duration(0);
        mResumed = false;
        mPacing = false;
        return now;
    }
    // One pass: from the moment the loop went on after the last present (after any
    // wait of ours) to the return of this one. A display that holds presents makes it
    // a refresh period long.
    if (mResumed) {
        const Clock::duration pass = now - mResumedAt;
        if (mCount == kSamples)
            mSum -= mSamples[mNext];
        else
            ++mCount;
        mSamples[mNext] = pass;
        mSum += pass;
        mNext = (mNext + 1) % kSamples;
    }
    // Well under a period: under three quarters of one on average.
    if (mCount == kSamples)
        mPacing = mSum * 4 < mPeriod * 3 * kSamples;
    const Clock::time_point until = mPacing ? mPacer.NextTick(now) : now;
    mResumed = true;
    mResumedAt = until;
    return until;
}

}  // namespace Engine
