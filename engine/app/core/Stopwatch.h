#pragma once
// A high-resolution stopwatch over the monotonic performance counter. Not locked:
// each user keeps its own.

#include <cstdint>

namespace Engine {

class Stopwatch {
public:
    Stopwatch() = default;

    // Sets the running flag and takes the current counter value as the start.
    void Start();
    // When running: Update, then clears the running flag; otherwise nothing.
    void Stop();
    // Elapsed = (counter now - start) in milliseconds.
    void Update();

    double GetElapsedMs() const { return mElapsedMs; }
    bool IsRunning() const { return mRunning; }

private:
    std::int64_t mStartCount = 0;
    double mElapsedMs = 0.0;
    bool mRunning = false;
};

}  // namespace Engine
