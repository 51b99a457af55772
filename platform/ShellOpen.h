#pragma once
// Hands web addresses and new e-mail messages to the desktop. Only http, https and
// mailto addresses are handed on; anything else is refused. The hand-off runs the
// desktop's opener (xdg-open) directly, without a shell. Tests replace the launcher
// so that nothing is ever opened.

#include <functional>
#include <string>

namespace Platform {

// True for an http://, https:// or mailto: address (scheme in any case) that holds
// no white space, control characters, characters never valid unencoded in an
// address, nor the shell's quoting and expansion characters.
bool IsUrlAllowed(const std::string& url);

// Opens an allowed address with the current launcher; false when the address is
// refused or the launcher fails.
bool OpenUrl(const std::string& url);

// The launcher receives only allowed addresses. Returns the previous launcher; an
// empty launcher restores the default one.
using UrlLauncher = std::function<bool(const std::string& url)>;
UrlLauncher SetUrlLauncher(UrlLauncher launcher);

// The default launcher: starts "xdg-open <url>" by spawning it directly, with no
// inherited descriptors beyond the standard three; true when it was started.
bool LaunchWithXdgOpen(const std::string& url);

}  // namespace Platform
