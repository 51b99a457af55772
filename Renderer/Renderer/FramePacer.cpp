#include "Renderer/Renderer/FramePacer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Engine {

FramePacer::FramePacer(int ticksPerSecond) : mRate(ticksPerSecond > 0 ? ticksPerSecond : 60) {}

FramePacer::Clock::time_point FramePacer::NextTick(Clock::time_point now)
{
    if (!mStarted) {
        mOrigin = now;
        mStarted = true;
    }
    // Tick k lies at origin + k / rate seconds, computed whole each time so that no
    // rounding adds up over a long run.
    using std::chrono::nanoseconds;
    constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
    const std::int64_t elapsed = std::chrono::duration_cast<nanoseconds>(now - mOrigin).count();
    const std::int64_t tick = elapsed * mRate / kNanosecondsPerSecond + 1;
    const std::int64_t at = (tick * kNanosecondsPerSecond + mRate - 1) / mRate;
    return mOrigin + std::chrono::duration_cast<Clock::duration>(nanoseconds(at));
}

bool FramePacer::EnabledByEnvironment()
{
    const char* off = std::getenv("MIREVEIL_NO_FRAME_PACING");
    return off == nullptr || *off == '\0' || std::strcmp(off, "0") == 0;
}

void FramePacer::Wait()
{
    std::this_thread::sleep_until(NextTick(Clock::now()));
}

}  // namespace Engine
