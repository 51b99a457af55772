#pragma once
// The debug console: a thread of its own that shows each log message as one
// coloured line (time, level letter, text) on the terminal while it is visible.
// Producers take one of 128 slots of a ring and queue it; the console thread shows
// the slot and frees it.
//
// The console never holds up the game: when every slot is taken a producer waits a
// short while for one to come free; when none does (the console is stuck), or the
// console thread has ended, the message is dropped from the console (the log files
// still have it) instead of blocking.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/app/core/Thread.h"

namespace Engine {

class Console {
public:
    static constexpr int kSlotCount = 128;
    static constexpr int kSlotMask = kSlotCount - 1;
    // Longer texts are cut to this many characters.
    static constexpr int kMaxTextLength = 1143;
    // How long a producer waits for a free slot before it drops its message.
    static constexpr unsigned kFullRingWaitMs = 200;

    struct ConsoleSlot {
        int mLevel = 0;
        wchar_t mText[kMaxTextLength + 1] = {};
    };

    // Starts the console thread (which returns once it runs); hidden at first.
    Console();
    // Closes the console and waits for its thread to end.
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The process's console, created on first use; empty when it could not start.
    // Only one attempt is made per process.
    static std::shared_ptr<Console> GetInstance();

    // Queues one message for display.
    void Post(const char* file, int line, const char* function, int level, const std::wstring& text);

    void SetVisible(bool visible);
    bool IsVisible() const { return mVisible.load(); }

    // Waits until the console thread runs or has ended; true when it runs.
    bool WaitUntilStarted();
    bool IsRunning() const { return mRunning.load(); }
    bool IsFinished() const { return mFinished.load(); }

    // Ends the console thread as closing its window would; later messages are dropped.
    void Close();

    // How long a producer waits for a free slot (tests lengthen or shorten it).
    void SetFullRingWait(unsigned milliseconds) { mFullRingWaitMs = milliseconds; }

    // Messages that could not be shown because no slot came free.
    int GetDroppedCount() const { return mDropped.load(); }
    int GetFreeSlotCount();

private:
    static int ThreadEntry(void* self);
    void Run();
    // Under the ring lock: waits (a short while at most) for a free slot. False when
    // none came free or the console has ended: the message is dropped.
    bool WaitForFreeSlot(std::unique_lock<std::mutex>& lock);
    void ShowMessage(const ConsoleSlot& slot);

    CriticalSection mDisplayLock;

    // The ring. Slots are filled and shown in ring order: a producer fills the slot at
    // the next-slot index and queues it in the same step, the console thread shows the
    // oldest queued slot and frees it afterwards.
    std::mutex mRingLock;
    std::condition_variable mSlotFreed;
    std::condition_variable mSlotQueued;
    std::array<ConsoleSlot, kSlotCount> mSlots;
    int mNextSlot = 0;
    int mFreeCount = kSlotCount;
    int mReadSlot = 0;
    int mQueuedCount = 0;
    bool mStalled = false;  // a wait for a slot timed out; cleared when one comes free
    bool mQuit = false;

    std::mutex mStateLock;
    std::condition_variable mStateChanged;
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mFinished{false};
    std::atomic<bool> mVisible{false};
    std::atomic<int> mDropped{0};
    std::atomic<unsigned> mFullRingWaitMs{kFullRingWaitMs};
    std::uint32_t mStartTime = 0;

    ThreadHandle mThread;
};

}  // namespace Engine
