#include "platform/Folders.h"

#include "platform/Libraries.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Platform {

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/')
        return result->pw_dir;
    return std::string();
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool UserFolderProc(int folder, std::string* path)
{
    if (!path || folder != kFolderRoamingAppData)
        return false;
    *path = GetUserDataHome();
    return !path->empty();
}

// The facility is offered in the table of libraries loaded by name.
const bool gRegistered = [] {
    RegisterLibraryProc(kShellLibrary, kShellFolderProc, reinterpret_cast<ProcAddress>(&UserFolderProc));
    return true;
}();

}  // namespace

std::string GetUserDataHome()
{
    // Relative values are invalid for the base-directory variables and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return WithoutTrailingSlash(xdg);
    std::string home = HomeFolder();
    if (home.empty())
        return std::string();
    return WithoutTrailingSlash(home) + "/.local/share";
}

std::string GetExecutablePath()
{
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return std::string();
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string GetCurrentDirectory()
{
    std::vector<char> buffer(PATH_MAX + 1);
    if (!getcwd(buffer.data(), buffer.size()))
        return std::string();
    return buffer.data();
}

bool SetCurrentDirectory(const std::string& path)
{
    return !path.empty() && chdir(path.c_str()) == 0;
}

bool MakeDirectory(const std::string& path)
{
    return !path.empty() && mkdir(path.c_str(), 0700) == 0;
}

bool RemoveFile(const std::string& path)
{
    return !path.empty() && unlink(path.c_str()) == 0;
}

namespace {

constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kPrivateFolderMode = S_IRWXU;

// Sets an open file's rights to the user's alone, unless they already are.
bool NarrowToPrivate(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    if ((info.st_mode & 07777) == kPrivateFileMode)
        return true;
    return fchmod(fd, kPrivateFileMode) == 0;
}

}  // namespace

namespace {

std::atomic<int> gFileStepFailures[static_cast<int>(FileStep::Count)];

// The error number a test set for the step, else 0 (the step asks the system).
int InjectedFailure(FileStep step)
{
    return gFileStepFailures[static_cast<int>(step)].load(std::memory_order_relaxed);
}

std::string FileName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(std::string* error, const std::string& what, int number)
{
    if (error)
        *error = what + ": " + std::strerror(number);
    return false;
}

bool WriteAll(int fd, const unsigned char* data, std::size_t size, int& number)
{
    while (size > 0) {
        if ((number = InjectedFailure(FileStep::Write)) != 0)
            return false;
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            number = errno;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The system's word on opening a file of the per-user folder.
std::string OpeningError(const std::string& path, int number)
{
    return "opening " + FileName(path) + ": " + std::strerror(number);
}

// Why a file of the per-user folder could not be opened: what stands in its place when
// that is the reason, else the system's word.
std::string OpenFailure(const std::string& path, int number)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return FileName(path) + " is a symbolic link";
        if (!S_ISREG(info.st_mode))
            return FileName(path) + " is not a regular file";
    }
    return OpeningError(path, number);
}

}  // namespace

int OpenPrivateDescriptor(const std::string& path, const char* mode, std::string* error)
{
    auto refuse = [error](std::string why) {
        if (error)
            *error = std::move(why);
        return -1;
    };
    if (path.empty() || !mode)
        return refuse("no file to open");
    const std::string m = mode;
    // Never truncated by the open itself: what is there is checked first.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    if (m == "wb" || m == "ab")
        flags |= O_WRONLY | O_CREAT | (m == "ab" ? O_APPEND : 0);
    else if (m == "r+b")
        flags |= O_RDWR;
    else
        return refuse("no such way to open " + FileName(path));
    // O_NOFOLLOW refuses a link in the file's place; O_NONBLOCK keeps a FIFO there from
    // holding the open until a reader or writer comes. The umask can only take rights
    // away from 0600; the change below gives back any it took and narrows a file made
    // earlier with wider rights.
    const int fd = open(path.c_str(), flags, kPrivateFileMode);
    if (fd < 0)
        return refuse(OpenFailure(path, errno));
    struct stat info {};
    std::string why;
    if (fstat(fd, &info) != 0)
        why = OpeningError(path, errno);
    else if (!S_ISREG(info.st_mode))
        why = FileName(path) + " is not a regular file";
    else if (info.st_nlink != 1)
        why = FileName(path) + " has another name (a hard link)";
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || !NarrowToPrivate(fd) ||
             (m == "wb" && ftruncate(fd, 0) != 0))
        why = OpeningError(path, errno);
    if (!why.empty()) {
        close(fd);
        return refuse(std::move(why));
    }
    return fd;
}

std::FILE* OpenPrivateFile(const std::string& path, const char* mode, std::string* error)
{
    const int fd = OpenPrivateDescriptor(path, mode, error);
    if (fd < 0)
        return nullptr;
    std::FILE* file = fdopen(fd, mode);
    if (!file) {
        if (error)
            *error = OpeningError(path, errno);
        close(fd);
    }
    return file;
}

bool MakePrivateFile(const std::string& path, std::string* error)
{
    const int fd = OpenPrivateDescriptor(path, "ab", error);
    return fd >= 0 && close(fd) == 0;
}

void SetFileStepFailure(FileStep step, int error)
{
    if (step < FileStep::Count)
        gFileStepFailures[static_cast<int>(step)].store(error, std::memory_order_relaxed);
}

bool ReplacePrivateFile(const std::string& path, const std::string& temporary, const void* data, std::size_t size,
                        std::string* error)
{
    if (path.empty() || temporary.empty() || path == temporary || (!data && size > 0)) {
        if (error)
            *error = "no file to write";
        return false;
    }
    // A temporary file left by a run that ended mid-save, or anything planted in its
    // place, goes first; removing a link removes only the link. A folder stays, and
    // the exclusive creation below then fails on it.
    unlink(temporary.c_str());
    int number = InjectedFailure(FileStep::Create);
    int fd = -1;
    if (number == 0) {
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
        number = fd < 0 ? errno : 0;
    }
    if (fd < 0)
        return Fail(error, "creating " + FileName(temporary), number);

    std::string failed;  // the step that failed, empty while none has
    if (!NarrowToPrivate(fd)) {
        failed = "protecting";
        number = errno;
    } else if (!WriteAll(fd, static_cast<const unsigned char*>(data), size, number)) {
        failed = "writing";
    } else if ((number = InjectedFailure(FileStep::Sync)) != 0 || fsync(fd) != 0) {
        failed = "flushing";
        number = number != 0 ? number : errno;
    }
    // A close can report a write that the system only now failed to complete.
    const int closeFailure = InjectedFailure(FileStep::Close);
    const bool closed = close(fd) == 0;
    if (failed.empty() && (closeFailure != 0 || !closed)) {
        failed = "closing";
        number = closeFailure != 0 ? closeFailure : errno;
    }
    if (!failed.empty()) {
        unlink(temporary.c_str());
        return Fail(error, failed + " " + FileName(temporary), number);
    }
    if ((number = InjectedFailure(FileStep::Rename)) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        number = number != 0 ? number : errno;
        unlink(temporary.c_str());
        return Fail(error, "renaming " + FileName(temporary) + " to " + FileName(path), number);
    }
    // The rename itself reaches the disk with its folder.
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

bool MakePrivateFolder(const std::string& path)
{
    if (path.empty())
        return false;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
    if (ok && (info.st_mode & 07777 & ~kPrivateFolderMode) != 0)
        ok = fchmod(fd, info.st_mode & kPrivateFolderMode) == 0;
    close(fd);
    return ok;
}

bool IsWritableFolder(const std::string& path)
{
    return !path.empty() && access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace Platform
