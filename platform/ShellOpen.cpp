/*
 * Opens web and mail links with the user's handler. OpenUrl checks the URL, then calls the
 * launcher installed by SetUrlLauncher, or xdg-open when none is installed. The launcher is copied
 * under its lock and called outside it, so a launcher may call SetUrlLauncher without blocking on
 * the lock. LaunchWithXdgOpen checks the URL again because it can also be called directly.
 */
#include "platform/ShellOpen.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

std::mutex gLauncherLock;
UrlLauncher gLauncher;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool IsRefusedByte(unsigned char c)
{
    if (c <= 0x20 || c == 0x7F)
        return true;  // controls and white space
    // Quotes, backquote, dollar, backslash, angle brackets, caret, braces and pipe are refused
    // anywhere in the URL; bytes of 0x80 and above pass.
    return std::strchr("\"'`$\\<>^{}|", c) != nullptr;
}

}  // namespace

bool IsUrlAllowed(const std::string& url)
{
    size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else if (StartsWithNoCase(url, "mailto:"))
        schemeLength = 7;
    else
        return false;
    // A scheme with nothing after it is refused: "mailto:" alone gives false.
    if (url.size() == schemeLength)
        return false;
    for (unsigned char c : url)
        if (IsRefusedByte(c))
            return false;
    return true;
}

UrlLauncher SetUrlLauncher(UrlLauncher launcher)
{
    std::lock_guard<std::mutex> guard(gLauncherLock);
    UrlLauncher previous = std::move(gLauncher);
    gLauncher = std::move(launcher);
    return previous;
}

bool OpenUrl(const std::string& url)
{
    if (!IsUrlAllowed(url))
        return false;
    UrlLauncher launcher;
    {
        std::lock_guard<std::mutex> guard(gLauncherLock);
        launcher = gLauncher;
    }
    return launcher ? launcher(url) : LaunchWithXdgOpen(url);
}

bool LaunchWithXdgOpen(const std::string& url)
{
    if (!IsUrlAllowed(url))
        return false;

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // Descriptors such as the single-instance lock must not live on in the browser.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    sigset_t none;
    sigemptyset(&none);
    // The child starts with an empty signal mask, so signals the caller blocks are not blocked in
    // xdg-open.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string program = "xdg-open";
    std::string argument = url;
    // argv needs non-const char pointers, hence the two copies, which live until posix_spawnp
    // returns.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp searches PATH for xdg-open, and the child gets this process's environment.
    int error = posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;

    // Reap the opener when it ends, without making the caller wait for it.
    std::thread([pid] {
        int status = 0;
        // Retries only when interrupted by a signal; any other error ends the wait.
        while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace Platform
