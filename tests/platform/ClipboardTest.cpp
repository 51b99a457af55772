/*
 * Checks that the clipboard calls fail and clear their output string while SDL's video subsystem
 * is down, and that text set after video starts reads back byte for byte.
 */
#include "platform/Clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(Clipboard, TextRoundTripsOnceVideoRunsAndFailsBefore)
{
    std::string text = "x";
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        EXPECT_FALSE(Platform::GetClipboardText(text));
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(Platform::SetClipboardText("early"));
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    EXPECT_TRUE(Platform::SetClipboardText("h\xC3\xA9llo \xE2\x99\xA5"));
    EXPECT_TRUE(Platform::GetClipboardText(text));
    EXPECT_EQ(text, "h\xC3\xA9llo \xE2\x99\xA5");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
