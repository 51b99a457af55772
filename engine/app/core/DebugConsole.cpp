/*
 * Runs a console in a terminal view. Producers call Post to copy messages into a fixed ring of
 * slots under mRingLock, and a thread started by the constructor takes the slots in order and
 * writes each one as a coloured line showing the elapsed time and the level letter. GetInstance
 * makes the console on its first call and keeps it only if the thread opened the view. When the
 * ring is full, a producer waits once, up to mFullRingWaitMs; after that wait times out, later
 * posts are dropped at once until the thread frees a slot. After Close, or after a failed start,
 * posts are ignored.
 */
#include "engine/app/core/DebugConsole.h"

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "platform/Terminal.h"
#include "platform/Time.h"

namespace Engine {

namespace {

constexpr unsigned kSymbolColor = 0xC0C0C0;
constexpr unsigned kTimeColor = 0x80FF00;

// The process's console. The holder itself is never destroyed, so that a message
// logged during static destruction finds it; the console in it is released (its
// thread ended) by the reaper below.
struct ConsoleHolder {
    std::mutex lock;
    bool tried = false;
    std::shared_ptr<Console> console;
};

ConsoleHolder& Holder()
{
    static ConsoleHolder* holder = new ConsoleHolder;
    return *holder;
}

// This is a function-local static of GetInstance, so it exists from the first call and is
// destroyed at static destruction. It swaps the console out under the holder's lock and releases
// it outside that lock, because the destructor waits for the thread.
struct ConsoleReaper {
    ~ConsoleReaper()
    {
        std::shared_ptr<Console> console;
        {
            std::lock_guard<std::mutex> guard(Holder().lock);
            console.swap(Holder().console);
        }
        console.reset();
    }
};

}  // namespace

Console::Console()
{
    mThread = BeginThread(&Console::ThreadEntry, this, 0);
    // If no thread starts, mFinished is set so that WaitUntilStarted returns false instead of
    // blocking forever.
    if (!mThread) {
        std::lock_guard<std::mutex> guard(mStateLock);
        mFinished = true;
        mStateChanged.notify_all();
    }
}

Console::~Console()
{
    Close();
    if (mThread)
        WaitForThread(mThread);
}

std::shared_ptr<Console> Console::GetInstance()
{
    static ConsoleReaper reaper;
    ConsoleHolder& holder = Holder();
    std::lock_guard<std::mutex> guard(holder.lock);
    // Only the first call tries to start a console. A failed start is never retried, and later
    // calls get an empty reference.
    if (!holder.tried) {
        holder.tried = true;
        auto console = std::make_shared<Console>();
        if (console->WaitUntilStarted())
            holder.console = console;
    }
    return holder.console;
}

bool Console::WaitUntilStarted()
{
    std::unique_lock<std::mutex> lock(mStateLock);
    mStateChanged.wait(lock, [this] { return mRunning.load() || mFinished.load(); });
    return mRunning.load() && !mFinished.load();
}

void Console::Close()
{
    std::lock_guard<std::mutex> guard(mRingLock);
    mQuit = true;
    mSlotQueued.notify_all();
}

void Console::SetVisible(bool visible)
{
    mVisible = visible;
}

int Console::GetFreeSlotCount()
{
    std::lock_guard<std::mutex> guard(mRingLock);
    return mFreeCount;
}

bool Console::WaitForFreeSlot(std::unique_lock<std::mutex>& lock)
{
    // The wait happens once per stall. After a timed-out wait, mStalled stops later posts from
    // waiting while the ring is full, until Run frees a slot and clears it.
    if (mFreeCount == 0 && !mStalled && !mFinished.load() && !mQuit) {
        mSlotFreed.wait_for(lock, std::chrono::milliseconds(mFullRingWaitMs.load()),
                            [this] { return mFreeCount > 0 || mFinished.load() || mQuit; });
        if (mFreeCount == 0)
            mStalled = true;
    }
    return mFreeCount > 0 && !mFinished.load() && !mQuit;
}

void Console::Post(const char* /*file*/, int /*line*/, const char* /*function*/, int level,
                   const std::wstring& text)
{
    std::unique_lock<std::mutex> lock(mRingLock);
    if (mFinished.load() || mQuit)
        return;
    if (!WaitForFreeSlot(lock)) {
        ++mDropped;
        return;
    }
    ConsoleSlot& slot = mSlots[mNextSlot];
    slot.mLevel = level;
    // Text longer than kMaxTextLength characters is cut, and it is always terminated.
    size_t length = text.size() < static_cast<size_t>(kMaxTextLength) ? text.size() : kMaxTextLength;
    std::wmemcpy(slot.mText, text.data(), length);
    slot.mText[length] = L'\0';
    mNextSlot = (mNextSlot + 1) & kSlotMask;
    --mFreeCount;
    ++mQueuedCount;
    mSlotQueued.notify_one();
}

int Console::ThreadEntry(void* self)
{
    static_cast<Console*>(self)->Run();
    return 0;
}

void Console::Run()
{
    if (Platform::OpenTerminalView()) {
        mStartTime = Platform::GetTimeMs();
        {
            std::lock_guard<std::mutex> guard(mStateLock);
            mRunning = true;
            mStateChanged.notify_all();
        }
        std::unique_lock<std::mutex> lock(mRingLock);
        for (;;) {
            // Quit is tested before the queued count, so messages still queued at Close are never
            // shown.
            mSlotQueued.wait(lock, [this] { return mQuit || mQueuedCount > 0; });
            if (mQuit)
                break;
            const ConsoleSlot& slot = mSlots[mReadSlot];
            mReadSlot = (mReadSlot + 1) & kSlotMask;
            --mQueuedCount;
            // The lock is dropped while writing so producers can keep posting. The slot is counted
            // free only after it is shown, so it cannot be overwritten while it is being read.
            lock.unlock();
            ShowMessage(slot);
            lock.lock();
            ++mFreeCount;
            mStalled = false;
            mSlotFreed.notify_one();
        }
    }

    // Wake every producer waiting for a slot: none will come free any more.
    {
        // The view failed to open or Close was called; from here on, every Post returns at once.
        std::lock_guard<std::mutex> guard(mRingLock);
        mFinished = true;
        mSlotFreed.notify_all();
    }
    std::lock_guard<std::mutex> guard(mStateLock);
    mStateChanged.notify_all();
}

void Console::ShowMessage(const ConsoleSlot& slot)
{
    ScopedCriticalSection guard(mDisplayLock);
    // A hidden console still takes each message from the ring; it just discards it.
    if (!mVisible.load())
        return;
    // For example, 125430 ms elapsed gives minutes "  2", seconds "05" and hundredths "43".
    uint32_t elapsed = Platform::GetTimeMs() - mStartTime;
    char minutes[16], seconds[8], hundredths[8];
    std::snprintf(minutes, sizeof minutes, "%3u", elapsed / 60000u);
    std::snprintf(seconds, sizeof seconds, "%02u", (elapsed / 1000u) % 60u);
    std::snprintf(hundredths, sizeof hundredths, "%02u", (elapsed / 10u) % 100u);

    std::vector<Platform::TextRun> runs = {
        {"[", kSymbolColor},
        {minutes, kTimeColor},
        {":", kSymbolColor},
        {seconds, kTimeColor},
        {".", kSymbolColor},
        {hundredths, kTimeColor},
        {"]:", kSymbolColor},
        {GetLogLevelLetter(slot.mLevel), GetLogLevelLetterColor(slot.mLevel)},
        {": ", kSymbolColor},
        {WideToUtf8(slot.mText, std::wcslen(slot.mText)), GetLogLevelMessageColor(slot.mLevel)},
    };
    Platform::WriteTerminalLine(runs);
}

}  // namespace Engine
