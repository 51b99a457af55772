/*
 * Formats runs of coloured text into one line and writes it to stderr, or hands the runs to an
 * installed sink instead. A mutex guards the sink. WriteTerminalLine copies the sink under the
 * lock and calls the copy after releasing it, so a sink may call SetTerminalSink without
 * deadlocking. A separate atomic flag, set by SetTerminalViewAvailable, answers OpenTerminalView.
 */
#include "platform/Terminal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace Platform {

namespace {

std::mutex gSinkLock;
TerminalSink gSink;
std::atomic<bool> gAvailable{true};

}  // namespace

std::string FormatTerminalLine(const std::vector<TextRun>& runs, bool color)
{
    std::string line;
    for (const TextRun& run : runs) {
        if (color) {
            char escape[32];
            // The 0xRRGGBB value is split into three bytes. For example, the default 0xC0C0C0
            // gives "\x1b[38;2;192;192;192m".
            std::snprintf(escape, sizeof escape, "\x1b[38;2;%u;%u;%um", (run.rgb >> 16) & 0xFFu,
                          (run.rgb >> 8) & 0xFFu, run.rgb & 0xFFu);
            line += escape;
        }
        line += run.utf8;
    }
    // The reset is only added when colours were written, so the last run's colour does not carry
    // over into later stderr output.
    if (color)
        line += "\x1b[0m";
    line += '\n';
    return line;
}

bool TerminalSupportsColor()
{
    const char* noColor = std::getenv("NO_COLOR");
    // NO_COLOR only counts when it is set to a non-empty value. An empty NO_COLOR leaves colour
    // on.
    if (noColor && noColor[0])
        return false;
    const char* term = std::getenv("TERM");
    if (!term || !term[0] || std::strcmp(term, "dumb") == 0)
        return false;
    return isatty(STDERR_FILENO) == 1;
}

void WriteTerminalLine(const std::vector<TextRun>& runs)
{
    TerminalSink sink;
    {
        std::lock_guard<std::mutex> guard(gSinkLock);
        // The sink is copied so that it runs outside the lock. A sink replaced meanwhile still
        // receives this one line.
        sink = gSink;
    }
    if (sink) {
        sink(runs);
        return;
    }
    std::string line = FormatTerminalLine(runs, TerminalSupportsColor());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

TerminalSink SetTerminalSink(TerminalSink sink)
{
    std::lock_guard<std::mutex> guard(gSinkLock);
    TerminalSink previous = std::move(gSink);
    gSink = std::move(sink);
    return previous;
}

bool OpenTerminalView()
{
    return gAvailable.load();
}

void SetTerminalViewAvailable(bool available)
{
    gAvailable.store(available);
}

}  // namespace Platform
