#pragma once
// Threads, locks and interlocked operations.
//
// StartThread/BeginThread return only once the new thread has entered its
// procedure, so callers may rely on it running. The lock wrapper is re-entrant
// (a critical section may be entered again by the thread that holds it).

#include <cstdint>
#include <memory>
#include <mutex>

namespace Engine {

// A thread procedure: takes one pointer-sized argument and returns an int.
using ThreadFunction = int (*)(void* argument);

class ThreadObject;

// The handle of a started thread. Dropping the last copy without waiting lets
// the thread run on by itself (it is detached); WaitForThread joins it.
using ThreadHandle = std::shared_ptr<ThreadObject>;

// Results of WaitForThread.
constexpr unsigned THREAD_WAIT_DONE = 0;             // the thread has ended
constexpr unsigned THREAD_WAIT_FAILED = 0xFFFFFFFFu;  // no handle, or a thread waiting for itself

// Starts fn(argument) on a new thread with the given priority (see
// ThreadPriorityLevel) and returns once the thread runs; an empty handle when the
// thread cannot be created.
ThreadHandle BeginThread(ThreadFunction fn, void* argument, int priority);

// BeginThread without keeping the handle; true when the thread was started.
bool StartThread(ThreadFunction fn, void* argument, int priority);

// True where thread priorities can be set (always on this platform).
bool CanSetThreadPriority();

// The priority level a requested priority maps to: below -2 gives -15 (idle),
// -2..2 stay, above 2 gives 2 (highest).
int ThreadPriorityLevel(int priority);

// Waits without time limit until the thread has ended.
unsigned WaitForThread(const ThreadHandle& handle);

// Interlocked exchange of a 32-bit value (full barrier); returns the previous value.
std::int32_t AtomicExchange(volatile std::int32_t* target, std::int32_t value);

// Interlocked compare-and-exchange (full barrier): when *target equals comparand it
// becomes value. Returns the previous value. Note the argument order: comparand
// second, new value third.
std::int32_t AtomicCompareExchange(volatile std::int32_t* target, std::int32_t comparand,
                                   std::int32_t value);

// A re-entrant lock.
class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter();
    void Leave();

private:
    std::recursive_mutex mMutex;
};

// Enters a critical section for the lifetime of the guard.
class ScopedCriticalSection {
public:
    explicit ScopedCriticalSection(CriticalSection& section) : mSection(section) { mSection.Enter(); }
    ~ScopedCriticalSection() { mSection.Leave(); }
    ScopedCriticalSection(const ScopedCriticalSection&) = delete;
    ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
    CriticalSection& mSection;
};

}  // namespace Engine
