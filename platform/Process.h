#pragma once
// Process facts: environment variables and the process id.

#include <string>

namespace Platform {

// True and the value when the variable is set (an empty value counts as set).
bool GetEnvironmentVariable(const std::string& name, std::string& value);

unsigned GetProcessId();

}  // namespace Platform
