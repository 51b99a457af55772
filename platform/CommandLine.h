#pragma once
// The process command line as one text, the way the desktop hands it to a program:
// the program path in double quotes, then each argument after a space (an argument
// that holds a space or is empty is put in double quotes).

#include <string>

namespace Platform {

// From /proc/self/cmdline; empty when it can't be read.
std::string GetCommandLineText();

// The same text for the given arguments.
std::string JoinCommandLine(int argc, const char* const* argv);

}  // namespace Platform
