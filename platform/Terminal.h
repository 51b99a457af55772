#pragma once
// The debug console's view: coloured lines on the terminal (stderr). Each line is
// a sequence of runs of text, each run with its own colour, written at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

struct TextRun {
    std::string utf8;
    uint32_t rgb = 0xC0C0C0;  // 0xRRGGBB
};

// One line: every run in its colour (24-bit escapes when colour is on), then the
// colour reset and a line feed.
std::string FormatTerminalLine(const std::vector<TextRun>& runs, bool color);

// Whether stderr is a terminal that takes colours (and NO_COLOR is not set).
bool TerminalSupportsColor();

// Writes one line to the terminal, or to the sink a test installed.
void WriteTerminalLine(const std::vector<TextRun>& runs);

// Test seam: a sink that receives the lines instead of the terminal. Returns the
// previous sink; an empty one restores the terminal.
using TerminalSink = std::function<void(const std::vector<TextRun>& runs)>;
TerminalSink SetTerminalSink(TerminalSink sink);

// Whether the view can be opened. Tests switch it off to exercise a console that
// fails to start.
bool OpenTerminalView();
void SetTerminalViewAvailable(bool available);

}  // namespace Platform
