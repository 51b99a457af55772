/*
 * Tests what a message box does when no dialog can be shown. The answer is the default button,
 * picked from the style's button set and its default-button flag, and the caption and text are
 * written to standard error. Dialogs also count as suppressed when no display is set or SDL's
 * video driver is dummy, even though the no-dialogs variable allows them.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

using Style = Platform::MessageBoxStyle;
using Result = Platform::MessageBoxResult;

TEST(MessageBox, DefaultAnswerIsTheDefaultButtonOfTheSet)
{
    // style combines one button set with icon and default-button flags. answer is the result
    // expected without a dialog; icon flags never change it.
    struct Case {
        unsigned style;
        int answer;
    } cases[] = {
        {Style::Ok, Result::Ok},
        {Style::Ok | Style::IconError, Result::Ok},
        {Style::OkCancel, Result::Ok},
        {Style::OkCancel | Style::DefaultButton2, Result::Cancel},
        {Style::YesNo, Result::Yes},
        {Style::YesNo | Style::IconQuestion | Style::DefaultButton2, Result::No},
        {Style::YesNoCancel | Style::DefaultButton3, Result::Cancel},
        {Style::AbortRetryIgnore | Style::DefaultButton2, Result::Retry},
        {Style::RetryCancel, Result::Retry},
        {Style::YesNo | Style::DefaultButton3, Result::Yes},  // no third button: the first
        {0xE, Result::Ok},                                    // unknown set: OK only
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::DefaultMessageBoxAnswer(c.style), c.answer) << std::hex << c.style;
}

TEST(MessageBox, WithoutDialogsTheTextGoesToStderrAndTheDefaultComesBack)
{
    // Forces suppression whatever display is present, so no real dialog can block the test.
    setenv("MIREVEIL_NO_DIALOGS", "1", 1);
    ASSERT_TRUE(Platform::DialogsSuppressed());

    // gtest's capture redirects stderr so that the fallback text can be searched.
    testing::internal::CaptureStderr();
    int answer = Platform::ShowMessageBox("Caption", "Game data files were corrupted.",
                                          Style::YesNo | Style::DefaultButton2);
    std::string err = testing::internal::GetCapturedStderr();
    // YesNo with DefaultButton2 gives the second button, No.
    EXPECT_EQ(answer, Result::No);
    EXPECT_NE(err.find("Caption"), std::string::npos);
    EXPECT_NE(err.find("Game data files were corrupted."), std::string::npos);
}

TEST(MessageBox, NoDisplayMeansNoDialogsEvenWhenAllowed)
{
    const char* saved = std::getenv("DISPLAY");
    // The saved text is copied before unsetenv can invalidate it. A missing value is recorded
    // through the null pointer, not through the empty string.
    std::string savedDisplay = saved ? saved : "";
    setenv("MIREVEIL_NO_DIALOGS", "0", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(Platform::DialogsSuppressed());

    setenv("DISPLAY", ":99", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // A display is set, but the dummy video driver still means dialogs are suppressed.
    EXPECT_TRUE(Platform::DialogsSuppressed());

    // Suppression is turned back on, so later tests never show a real dialog.
    setenv("MIREVEIL_NO_DIALOGS", "1", 1);
    if (saved)
        setenv("DISPLAY", savedDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

}  // namespace
