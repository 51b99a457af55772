/*
 * Each run's 0xRRGGBB colour becomes a 24-bit escape, so 0xFF4719 gives 255;71;25. Without colour,
 * only the text and the newline remain.
 */
#include "platform/Terminal.h"

#include <gtest/gtest.h>

TEST(Terminal, LinesCarryOneColourEscapePerRunAndAReset)
{
    std::vector<Platform::TextRun> runs = {{"[", 0xC0C0C0}, {"E", 0xFF4719}, {"text é", 0xFF704D}};
    EXPECT_EQ(Platform::FormatTerminalLine(runs, true),
              "\x1b[38;2;192;192;192m[\x1b[38;2;255;71;25mE\x1b[38;2;255;112;77mtext é\x1b[0m\n");
    EXPECT_EQ(Platform::FormatTerminalLine(runs, false), "[Etext é\n");
}
