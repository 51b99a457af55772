#include "platform/Folders.h"

#include "platform/Libraries.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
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

std::FILE* OpenPrivateFile(const std::string& path, const char* mode)
{
    if (path.empty() || !mode)
        return nullptr;
    const std::string m = mode;
    int flags = O_CLOEXEC;
    if (m == "wb")
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
    else if (m == "ab")
        flags |= O_WRONLY | O_CREAT | O_APPEND;
    else if (m == "r+b")
        flags |= O_RDWR;
    else
        return nullptr;
    // The umask can only take rights away from 0600; the change below gives back any
    // it took and narrows a file made earlier with wider rights.
    int fd = open(path.c_str(), flags, kPrivateFileMode);
    if (fd < 0)
        return nullptr;
    if (!NarrowToPrivate(fd)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

bool MakePrivateFile(const std::string& path)
{
    if (path.empty())
        return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0)
        return false;
    bool narrowed = NarrowToPrivate(fd);
    return close(fd) == 0 && narrowed;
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
