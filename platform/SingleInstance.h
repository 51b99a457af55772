#pragma once
// Only one copy of the program runs per user. The first copy holds a lock file in the
// per-user folder (flock) and listens on a Unix-domain socket beside it; a later copy
// finds the lock taken, connects to the socket to ask the first copy to come to the
// front, and ends.
//
// Both files are named after the application followed by "Notify" ("<name>.lock" and
// "<name>.sock"). The folder is created owner-only by the engine, so no other user can
// take the lock or reach the socket.

#include <memory>
#include <string>

namespace Platform {

class InstanceLock {
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock in the folder (which must exist). Null when another copy holds
    // it. When the lock cannot be made at all (for instance an unwritable folder), the
    // program runs without the single-instance guard: a lock object that holds nothing
    // is returned.
    static std::unique_ptr<InstanceLock> Acquire(const std::string& folder, const std::string& name);

    // Whether the lock is really held (false for the guard-less fallback above).
    bool IsHeld() const { return mLockFd >= 0; }

    // Takes every signal that arrived since the last call; true when at least one did.
    // Never blocks.
    bool TakeSignals();

    // Releases the lock and closes the socket (also done by the destructor).
    void Release();

private:
    InstanceLock() = default;

    int mLockFd = -1;
    int mSocketFd = -1;
    std::string mLockPath;
    std::string mSocketPath;
};

// Asks the copy that holds the lock to come to the front. False when it can't be
// reached (no socket, or the path does not fit a socket address).
bool SignalFirstInstance(const std::string& folder, const std::string& name);

// Ends the process at once with the exit code: output is flushed, but no exit
// handlers or static destructors run (nothing is saved on the way out).
[[noreturn]] void EndProcess(int exitCode);

}  // namespace Platform
