// The null renderer's frame pacing: ticks of a 60 Hz display, and the switch tests use.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Renderer/Renderer/FramePacer.h"
#include "Renderer/Renderer/NullRenderer.h"

namespace {

using Engine::FramePacer;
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
