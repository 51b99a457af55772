#include "platform/SingleInstance.h"

#include "platform/Folders.h"

#include <errno.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Platform {

namespace {

std::string JoinPath(const std::string& folder, const std::string& file)
{
    if (folder.empty())
        return file;
    if (folder.back() == '/')
        return folder + file;
    return folder + "/" + file;
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The socket's address in the abstract namespace (a name after a leading zero byte):
// the lock's name (shortened, for people reading socket lists), the user id and a
// hash of the folder and the name. Always fits, whatever the folder's length.
socklen_t MakeSignalAddress(const std::string& folder, const std::string& name, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    const std::string key = WithoutTrailingSlashes(folder) + '\0' + name;
    char text[96];
    std::snprintf(text, sizeof(text), "%.40s.%u.%016llx", name.c_str(), static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(Fnv1a(key)));
    const std::size_t size = std::strlen(text);
    std::memcpy(address.sun_path + 1, text, size);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
}

std::string Describe(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Whether the peer of an accepted connection runs as this user.
bool IsSameUser(int connection)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::getuid();
}

}  // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

std::unique_ptr<InstanceLock> InstanceLock::Acquire(const std::string& folder, const std::string& name)
{
    std::unique_ptr<InstanceLock> lock(new InstanceLock());
    lock->mLockPath = JoinPath(folder, name + ".lock");

    // Opened as every file of the per-user folder, the user's alone and never through a
    // link; nothing is ever written to it, the lock is all it holds.
    std::string why;
    int fd = OpenPrivateDescriptor(lock->mLockPath, "ab", &why);
    if (fd < 0) {
        lock->mError = "the lock file can't be used: " + why;
        return lock;  // no guard possible; run anyway
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;  // another copy runs
        lock->mError = Describe("the lock file can't be locked", error);
        return lock;
    }
    lock->mLockFd = fd;

    sockaddr_un address;
    socklen_t length = MakeSignalAddress(folder, name, address);
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0) {
        lock->mError = Describe("no socket", errno);
        return lock;
    }
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(s, 4) != 0) {
        lock->mError = Describe("the socket can't listen", errno);
        ::close(s);
        return lock;
    }
    lock->mSocketFd = s;
    return lock;
}

bool InstanceLock::TakeSignals()
{
    if (mSocketFd < 0)
        return false;
    bool any = false;
    for (;;) {
        int c = ::accept4(mSocketFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            break;
        any = IsSameUser(c) || any;
        ::close(c);
    }
    return any;
}

void InstanceLock::Release()
{
    if (mSocketFd >= 0) {
        ::close(mSocketFd);
        mSocketFd = -1;
    }
    if (mLockFd >= 0) {
        ::flock(mLockFd, LOCK_UN);
        ::close(mLockFd);
        mLockFd = -1;
    }
}

bool SignalFirstInstance(const std::string& folder, const std::string& name, std::string* error)
{
    sockaddr_un address;
    socklen_t length = MakeSignalAddress(folder, name, address);
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        if (error)
            *error = Describe("no socket", errno);
        return false;
    }
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), length) == 0;
    if (!ok && error)
        *error = Describe("the running copy can't be reached", errno);
    ::close(s);
    return ok;
}

namespace {

std::atomic<EndProcessHook> gEndProcessHook{nullptr};

}  // namespace

void SetEndProcessHook(EndProcessHook hook)
{
    gEndProcessHook = hook;
}

void EndProcess(int exitCode)
{
    if (EndProcessHook hook = gEndProcessHook.load())
        hook(exitCode);
    std::fflush(nullptr);
    ::_exit(exitCode);
}

}  // namespace Platform
