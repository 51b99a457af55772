#pragma once
// Message boxes. Shown with SDL's message box; without a display, or when the
// environment asks for no dialogs (MIREVEIL_NO_DIALOGS=1, as in tests and CI), the
// text goes to stderr and the default answer comes back at once.

#include <string>

struct SDL_Window;

namespace Platform {

// Style bits: one button set, an optional icon and the default button.
struct MessageBoxStyle {
    enum : unsigned {
        Ok = 0x0,
        OkCancel = 0x1,
        AbortRetryIgnore = 0x2,
        YesNoCancel = 0x3,
        YesNo = 0x4,
        RetryCancel = 0x5,
        ButtonMask = 0xF,

        IconError = 0x10,
        IconQuestion = 0x20,
        IconWarning = 0x30,
        IconInformation = 0x40,
        IconMask = 0xF0,

        DefaultButton1 = 0x000,
        DefaultButton2 = 0x100,
        DefaultButton3 = 0x200,
        DefaultMask = 0xF00,
    };
};

// The button that closed the box.
struct MessageBoxResult {
    enum : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
};

// Shows a modal box (over the owner window when given) and returns the button
// pressed; closing the box counts as Cancel (or No, Ok where there is no Cancel).
int ShowMessageBox(const std::string& caption, const std::string& text, unsigned style,
                   SDL_Window* owner = nullptr);

// The answer a box of this style gives without the user: its default button.
int DefaultMessageBoxAnswer(unsigned style);

// True when boxes must not be shown: MIREVEIL_NO_DIALOGS set (and not "0"), or no
// display to show them on.
bool DialogsSuppressed();

}  // namespace Platform
