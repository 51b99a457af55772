#include "platform/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

bool MakeSocketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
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
    lock->mSocketPath = JoinPath(folder, name + ".sock");

    int fd = ::open(lock->mLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return lock;  // no guard possible; run anyway
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return nullptr;  // another copy runs
        return lock;
    }
    lock->mLockFd = fd;

    // The lock is ours, so a socket file left there belongs to a copy that ended
    // without cleaning up.
    sockaddr_un address;
    if (!MakeSocketAddress(lock->mSocketPath, address))
        return lock;
    ::unlink(lock->mSocketPath.c_str());
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        return lock;
    mode_t old = ::umask(0077);
    int bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::umask(old);
    if (bound != 0 || ::listen(s, 4) != 0) {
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
        any = true;
        ::close(c);
    }
    return any;
}

void InstanceLock::Release()
{
    if (mSocketFd >= 0) {
        ::close(mSocketFd);
        mSocketFd = -1;
        ::unlink(mSocketPath.c_str());
    }
    if (mLockFd >= 0) {
        ::flock(mLockFd, LOCK_UN);
        ::close(mLockFd);
        mLockFd = -1;
    }
}

bool SignalFirstInstance(const std::string& folder, const std::string& name)
{
    sockaddr_un address;
    if (!MakeSocketAddress(JoinPath(folder, name + ".sock"), address))
        return false;
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(s);
    return ok;
}

void EndProcess(int exitCode)
{
    std::fflush(nullptr);
    ::_exit(exitCode);
}

}  // namespace Platform
