#include "platform/Folders.h"

#include "platform/Libraries.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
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

}  // namespace Platform
