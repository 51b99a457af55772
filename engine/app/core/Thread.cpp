#include "engine/app/core/Thread.h"

#include <cerrno>
#include <condition_variable>
#include <exception>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace Engine {

class ThreadObject {
public:
    ~ThreadObject()
    {
        if (mThread.joinable()) {
            mThread.detach();  // nobody waits: the thread runs on by itself
        }
    }

    std::thread mThread;
    std::mutex mJoinMutex;
};

namespace {

// Shared by the starter and the new thread; whichever lets go last frees it.
struct ThreadStartRecord {
    ThreadFunction mFunction = nullptr;
    void* mArgument = nullptr;
    int mPriority = 0;
    std::mutex mMutex;
    std::condition_variable mStartedSignal;
    bool mStarted = false;
};

// Thread priorities as nice increments relative to the starting thread: only a
// change is applied, so level 0 leaves the inherited niceness alone. Raising the
// priority needs privileges; without them the thread keeps its niceness.
int NiceIncrement(int level)
{
    switch (level) {
    case -15: return 19;
    case -2: return 10;
    case -1: return 5;
    case 1: return -5;
    case 2: return -10;
    default: return 0;
    }
}

void ApplyThreadPriority(int priority)
{
    const int increment = NiceIncrement(ThreadPriorityLevel(priority));
    if (increment == 0) {
        return;
    }
    const id_t tid = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno != 0) {
        return;
    }
    setpriority(PRIO_PROCESS, tid, current + increment);
}

// Runs on the new thread: takes what it needs from the record, reports that it
// runs, lets go of the record and calls the thread function.
int ThreadEntry(std::shared_ptr<ThreadStartRecord> record)
{
    const ThreadFunction function = record->mFunction;
    void* const argument = record->mArgument;
    ApplyThreadPriority(record->mPriority);
    {
        std::lock_guard<std::mutex> lock(record->mMutex);
        record->mStarted = true;
    }
    record->mStartedSignal.notify_all();
    record.reset();
    function(argument);
    return 0;
}

}  // namespace

int ThreadPriorityLevel(int priority)
{
    if (priority < -2) {
        return -15;
    }
    if (priority > 2) {
        return 2;
    }
    return priority;
}

bool CanSetThreadPriority()
{
    return true;
}

ThreadHandle BeginThread(ThreadFunction fn, void* argument, int priority)
{
    if (!fn) {
        return nullptr;
    }
    auto record = std::make_shared<ThreadStartRecord>();
    record->mFunction = fn;
    record->mArgument = argument;
    record->mPriority = CanSetThreadPriority() ? priority : 0;

    auto handle = std::make_shared<ThreadObject>();
    try {
        handle->mThread = std::thread(ThreadEntry, record);
    } catch (const std::system_error&) {
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(record->mMutex);
    record->mStartedSignal.wait(lock, [&] { return record->mStarted; });
    return handle;
}

bool StartThread(ThreadFunction fn, void* argument, int priority)
{
    return BeginThread(fn, argument, priority) != nullptr;
}

unsigned WaitForThread(const ThreadHandle& handle)
{
    if (!handle) {
        return THREAD_WAIT_FAILED;
    }
    std::lock_guard<std::mutex> lock(handle->mJoinMutex);
    if (handle->mThread.joinable()) {
        if (handle->mThread.get_id() == std::this_thread::get_id()) {
            return THREAD_WAIT_FAILED;
        }
        handle->mThread.join();
    }
    return THREAD_WAIT_DONE;
}

std::int32_t AtomicExchange(volatile std::int32_t* target, std::int32_t value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}

std::int32_t AtomicCompareExchange(volatile std::int32_t* target, std::int32_t comparand, std::int32_t value)
{
    std::int32_t expected = comparand;
    __atomic_compare_exchange_n(target, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return expected;
}

CriticalSection::CriticalSection() = default;
CriticalSection::~CriticalSection() = default;

void CriticalSection::Enter()
{
    mMutex.lock();
}

void CriticalSection::Leave()
{
    mMutex.unlock();
}

}  // namespace Engine
