/*
 * Wraps getenv and getpid; an empty name reads as unset, and an unset variable also clears the
 * value.
 */
#include "platform/Process.h"

#include <cstdlib>
#include <unistd.h>

namespace Platform {

bool GetEnvironmentVariable(const std::string& name, std::string& value)
{
    const char* found = name.empty() ? nullptr : std::getenv(name.c_str());
    if (!found) {
        value.clear();
        return false;
    }
    value = found;
    return true;
}

unsigned GetProcessId()
{
    return static_cast<unsigned>(getpid());
}

}  // namespace Platform
