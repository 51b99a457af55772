#pragma once
// Only one copy of the program runs per user. The first copy holds a lock file in the
// per-user folder (flock) and listens on a socket; a later copy finds the lock taken,
// connects to the socket to ask the first copy to come to the front, and ends.
//
// The lock file is named after the application followed by "Notify" ("<name>.lock"),
// in a folder the engine keeps owner-only, so no other user can take the lock; like
// every file there it is opened only as a regular file of its own, never through a
// link (anything else in its place leaves the program without the guard). The
// socket lives in Linux's abstract namespace under a name made from the user id, the
// folder and the lock's name: no file, so no limit from the length of the folder's
// path (a socket file's path must fit in 108 bytes) and nothing left behind by a copy
// that crashed. Any local user may connect to an abstract socket, so only
// connections of the same user count as signals.

#include <memory>
#include <string>

namespace Platform {

class InstanceLock {
public:
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock in the folder (which must exist). Null when another copy holds
    // it. When the lock cannot be made at all (for instance an unwritable folder, or a
    // link in the lock file's place), the program runs without the single-instance
    // guard: a lock object that holds nothing is returned; GetError says why.
    static std::unique_ptr<InstanceLock> Acquire(const std::string& folder, const std::string& name);

    // Whether the lock is really held (false for the guard-less fallback above).
    bool IsHeld() const { return mLockFd >= 0; }
    // Whether later copies can reach this one; when not, GetError says why.
    bool IsListening() const { return mSocketFd >= 0; }
    const std::string& GetError() const { return mError; }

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
    std::string mError;
};

// Asks the copy that holds the lock to come to the front. False when it can't be
// reached; error (when given) then says why.
bool SignalFirstInstance(const std::string& folder, const std::string& name, std::string* error = nullptr);

// Ends the process at once with the exit code: output is flushed, but no exit
// handlers or static destructors run (nothing is saved on the way out).
[[noreturn]] void EndProcess(int exitCode);

// Called by EndProcess before it ends the process; null (the default) calls nothing.
// A test process puts one in place that fails the running test: a program run inside
// a test that ended the process (a second copy does, with code 0) would otherwise end
// the test unseen. A hook that returns lets the end go on.
using EndProcessHook = void (*)(int exitCode);
void SetEndProcessHook(EndProcessHook hook);

}  // namespace Platform
