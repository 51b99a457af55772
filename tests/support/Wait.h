#pragma once
// Waiting for the work of other threads (the loader, the console, the mixer, another
// process): on the condition itself, with a wall-clock limit far above what an idle
// machine needs, so that a loaded machine or a sanitizer build only makes the wait
// longer. Never a count of frames or polls, never a fixed sleep.

#include <chrono>
#include <thread>

namespace TestWait {

// The limit of one wait.
constexpr std::chrono::seconds kLimit{60};

// Polls the condition until it holds; false when the limit passed first.
template <class Condition>
bool Until(Condition&& condition, std::chrono::milliseconds limit = kLimit,
           std::chrono::milliseconds poll = std::chrono::milliseconds(2))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(poll);
    }
    return true;
}

}  // namespace TestWait

namespace TestWait {

// How a run of frames ended.
enum class FramesEnd { Done, OutOfFrames, OutOfTime };

// Runs frames (`step`) until `done` holds (checked before each frame). Frames while
// `busy` holds (threaded work the frames wait for, such as the background loader,
// which runs on wall-clock time) do not count against `maxFrames`; they are bounded
// by `limit` of wall-clock time in all. `frames` (when given) receives the frames
// counted.
template <class Done, class Busy, class Step>
FramesEnd Frames(Done&& done, Busy&& busy, Step&& step, int maxFrames, int* frames = nullptr,
                 std::chrono::milliseconds limit = kLimit)
{
    int counted = 0;
    std::chrono::steady_clock::duration waited{};
    FramesEnd end = FramesEnd::Done;
    for (;;) {
        if (done())
            break;
        if (busy()) {
            if (waited >= limit) {
                end = FramesEnd::OutOfTime;
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            step();
            waited += std::chrono::steady_clock::now() - start;
            continue;
        }
        if (counted >= maxFrames) {
            end = FramesEnd::OutOfFrames;
            break;
        }
        ++counted;
        step();
    }
    if (frames != nullptr)
        *frames = counted;
    return end;
}

}  // namespace TestWait
