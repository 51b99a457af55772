// Frame pacing: ticks of a 60 Hz display, the null renderer's switch tests use, and
// the pacing of presents where the display does not hold them (given moments, no
// clock).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Renderer/Renderer/FramePacer.h"
#include "Renderer/Renderer/NullRenderer.h"
#include "Renderer/Renderer/PresentPacer.h"

namespace {

using Engine::FramePacer;
using Engine::PresentPacer;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(FramePacer, TicksKeepTheirPhaseLieAheadAndDoNotDrift)
{
    FramePacer pacer(60);
    const FramePacer::Clock::time_point start(std::chrono::seconds(100));
    auto next = [&](std::int64_t ns) { return pacer.NextTick(start + nanoseconds(ns)) - start; };
    EXPECT_EQ(next(0), nanoseconds(16666667));          // the first call sets the phase
    EXPECT_EQ(next(1000000), nanoseconds(16666667));    // a quick frame waits for the same tick
    EXPECT_EQ(next(16666667), nanoseconds(33333334));   // on a tick: the one after
    EXPECT_EQ(next(40000000), nanoseconds(50000000));   // a slow frame waits for the tick after it
    const std::int64_t hour = std::int64_t(3600) * 1000000000;
    EXPECT_EQ(next(hour - 1), nanoseconds(hour));       // tick 216000, exactly an hour on
}

TEST(NullRendererPacing, OnUnlessTheEnvironmentOrTheTestSwitchesItOff)
{
    const char* before = std::getenv("MIREVEIL_NO_FRAME_PACING");
    const std::string saved = before != nullptr ? before : "";
    ::unsetenv("MIREVEIL_NO_FRAME_PACING");
    EXPECT_TRUE(Engine::NullRenderer().IsFramePacing());
    ::setenv("MIREVEIL_NO_FRAME_PACING", "0", 1);
    EXPECT_TRUE(Engine::NullRenderer().IsFramePacing());
    ::setenv("MIREVEIL_NO_FRAME_PACING", "1", 1);
    Engine::NullRenderer renderer;
    EXPECT_FALSE(renderer.IsFramePacing());
    renderer.SetFramePacing(true);
    EXPECT_TRUE(renderer.IsFramePacing());
    if (before != nullptr)
        ::setenv("MIREVEIL_NO_FRAME_PACING", saved.c_str(), 1);
    else
        ::unsetenv("MIREVEIL_NO_FRAME_PACING");
}

}  // namespace

namespace {

// Runs a loop of `frames` passes on `pacer`: each pass works for `work` after the loop
// went on, and the present then returns after `present` (a display that holds it
// until its refresh makes that the rest of the period). Answers the waits asked for.
std::vector<nanoseconds> RunLoop(PresentPacer& pacer, int frames, nanoseconds work, nanoseconds present,
                                 bool vsync, PresentPacer::Clock::time_point& now)
{
    std::vector<nanoseconds> waits;
    for (int i = 0; i < frames; ++i) {
        now += work + present;
        const PresentPacer::Clock::time_point until = pacer.AfterPresent(now, vsync);
        EXPECT_GE(until, now);
        waits.push_back(until - now);
        now = until;
    }
    return waits;
}

}  // namespace

TEST(PresentPacer, WaitsOnlyWhenVsyncIsAskedForAndPresentsReturnWellUnderAPeriod)
{
    struct Case {
        const char* what;
        bool vsync;
        nanoseconds work;
        nanoseconds present;
        bool paced;
    };
    const Case cases[] = {
        {"a display that ignores the interval", true, milliseconds(2), milliseconds(1), true},
        {"a display that holds presents until its refresh", true, milliseconds(2), nanoseconds(14666667), false},
        {"vertical sync off (the benchmark)", false, milliseconds(2), milliseconds(1), false},
        {"frames that take most of a period by themselves", true, milliseconds(14), milliseconds(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentPacer pacer(60);
        PresentPacer::Clock::time_point now(std::chrono::seconds(50));
        const std::vector<nanoseconds> waits = RunLoop(pacer, 40, c.work, c.present, c.vsync, now);
        EXPECT_EQ(pacer.IsPacing(), c.paced);
        // Until the passes are measured nothing waits.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(waits[i], nanoseconds(0)) << "frame " << i;
        if (c.paced) {
            // Paced: the loop goes on at the ticks of a 60 Hz display.
            nanoseconds passes(0);
            for (int i = 20; i < 40; ++i)
                passes += c.work + c.present + waits[i];
            EXPECT_NEAR(double(passes.count()) / 20.0, 1e9 / 60.0, 1.0);
        } else {
            for (nanoseconds wait : waits)
                EXPECT_EQ(wait, nanoseconds(0));
        }
    }
}

TEST(PresentPacer, KeepsPacingOnceWaitingAndStopsWhenVsyncIsTurnedOff)
{
    PresentPacer pacer(0);  // rate unknown: 60
    EXPECT_EQ(pacer.GetRate(), 60);
    PresentPacer::Clock::time_point now(std::chrono::seconds(7));
    RunLoop(pacer, 20, milliseconds(1), milliseconds(1), true, now);
    ASSERT_TRUE(pacer.IsPacing());
    // Its own waits do not count as passes: the loop stays paced.
    RunLoop(pacer, 40, milliseconds(1), milliseconds(1), true, now);
    EXPECT_TRUE(pacer.IsPacing());
    // Vertical sync off: at once no wait, and measured afresh when it comes back.
    for (nanoseconds wait : RunLoop(pacer, 3, milliseconds(1), milliseconds(1), false, now))
        EXPECT_EQ(wait, nanoseconds(0));
    EXPECT_FALSE(pacer.IsPacing());
    for (nanoseconds wait : RunLoop(pacer, 16, milliseconds(1), milliseconds(1), true, now))
        EXPECT_EQ(wait, nanoseconds(0));
    EXPECT_GT(RunLoop(pacer, 1, milliseconds(1), milliseconds(1), true, now)[0], nanoseconds(0));

    // A display at 144 Hz that holds its presents is not slowed to 60.
    PresentPacer fast(144);
    RunLoop(fast, 40, milliseconds(2), nanoseconds(4944444), true, now);
    EXPECT_FALSE(fast.IsPacing());
}
