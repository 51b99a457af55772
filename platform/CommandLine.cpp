/*
 * Produces the process command line as one quoted string, reading the NUL-separated arguments from
 * /proc and formatting them through JoinCommandLine.
 */
#include "platform/CommandLine.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace Platform {

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i] != nullptr ? argv[i] : "";
        if (i > 0)
            text += ' ';
        // E.g. {"/bin/game", "-w", "a b"} gives "/bin/game" -w "a b" with the path always quoted;
        // a null entry becomes "" like an empty argument.
        if (i == 0 || arg.empty() || arg.find(' ') != std::string::npos)
            text += '"' + arg + '"';
        else
            text += arg;
    }
    return text;
}

std::string GetCommandLineText()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    if (!in)
        return std::string();
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::string current;
    // Every NUL ends an argument, so an empty argument between two NULs survives; a final piece
    // with no NUL is kept too.
    for (char c : raw) {
        if (c == '\0') {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        args.push_back(current);
    std::vector<const char*> pointers;
    for (const std::string& a : args)
        pointers.push_back(a.c_str());
    return JoinCommandLine(static_cast<int>(pointers.size()), pointers.data());
}

}  // namespace Platform
