/*
 * Turns style bits into a message box: the low four bits pick the button set, the next four the
 * icon, and the next four the default button. ShowMessageBox checks DialogsSuppressed first. When
 * boxes are suppressed, or SDL fails to show one, the caption and text go to stderr and the
 * default button's answer comes back without waiting. Otherwise each button carries its
 * MessageBoxResult value as its SDL button id, so the id SDL reports is returned as it is.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Platform {

namespace {

struct Button {
    int id;
    const char* label;
};

std::vector<Button> ButtonsOf(unsigned style)
{
    switch (style & MessageBoxStyle::ButtonMask) {
    case MessageBoxStyle::OkCancel:
        return {{MessageBoxResult::Ok, "OK"}, {MessageBoxResult::Cancel, "Cancel"}};
    case MessageBoxStyle::AbortRetryIgnore:
        return {{MessageBoxResult::Abort, "Abort"}, {MessageBoxResult::Retry, "Retry"},
                {MessageBoxResult::Ignore, "Ignore"}};
    case MessageBoxStyle::YesNoCancel:
        return {{MessageBoxResult::Yes, "Yes"}, {MessageBoxResult::No, "No"},
                {MessageBoxResult::Cancel, "Cancel"}};
    case MessageBoxStyle::YesNo:
        return {{MessageBoxResult::Yes, "Yes"}, {MessageBoxResult::No, "No"}};
    case MessageBoxStyle::RetryCancel:
        return {{MessageBoxResult::Retry, "Retry"}, {MessageBoxResult::Cancel, "Cancel"}};
    default:
        return {{MessageBoxResult::Ok, "OK"}};
    }
}

size_t DefaultIndex(unsigned style, size_t count)
{
    // Bits 8 to 11 give a zero-based index: DefaultButton2 (0x100) gives 1. An index past the set
    // falls back to the first button, so DefaultButton3 on YesNo gives Yes.
    size_t index = (style & MessageBoxStyle::DefaultMask) >> 8;
    return index < count ? index : 0;
}

// The answer when the box is closed without a button: Cancel where there is one,
// else No, else the only button.
int EscapeAnswer(const std::vector<Button>& buttons)
{
    for (const Button& b : buttons)
        if (b.id == MessageBoxResult::Cancel)
            return b.id;
    for (const Button& b : buttons)
        if (b.id == MessageBoxResult::No)
            return b.id;
    // Reached only by sets with neither Cancel nor No: Ok gives Ok and AbortRetryIgnore gives
    // Ignore.
    return buttons.size() == 1 ? buttons[0].id : buttons.back().id;
}

bool HasDisplay()
{
    // The dummy and offscreen SDL drivers show no window, whatever DISPLAY says.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An X11 or Wayland display counts only when its variable is set and non-empty.
    return (x11 && x11[0]) || (wayland && wayland[0]);
}

int ToStderr(const std::string& caption, const std::string& text, unsigned style)
{
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return DefaultMessageBoxAnswer(style);
}

}  // namespace

int DefaultMessageBoxAnswer(unsigned style)
{
    std::vector<Button> buttons = ButtonsOf(style);
    return buttons[DefaultIndex(style, buttons.size())].id;
}

bool DialogsSuppressed()
{
    const char* flag = std::getenv("MIREVEIL_NO_DIALOGS");
    // Any non-empty value other than exactly "0" suppresses the boxes: "1" and "no" both do, while
    // "0" and "" fall through to the display check.
    if (flag && flag[0] && std::strcmp(flag, "0") != 0)
        return true;
    return !HasDisplay();
}

int ShowMessageBox(const std::string& caption, const std::string& text, unsigned style,
                   SDL_Window* owner)
{
    if (DialogsSuppressed())
        return ToStderr(caption, text, style);

    std::vector<Button> buttons = ButtonsOf(style);
    size_t defaultIndex = DefaultIndex(style, buttons.size());
    int escapeId = EscapeAnswer(buttons);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        // Return picks the default button and Escape picks the escape answer; one button can carry
        // both flags, as the single OK does.
        if (i == defaultIndex)
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].id == escapeId)
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back({flags, buttons[i].id, buttons[i].label});
    }

    Uint32 icon = 0;
    // IconQuestion has no SDL icon of its own and shows as information; with no icon bits the
    // flags stay 0.
    switch (style & MessageBoxStyle::IconMask) {
    case MessageBoxStyle::IconError:
        icon = SDL_MESSAGEBOX_ERROR;
        break;
    case MessageBoxStyle::IconWarning:
        icon = SDL_MESSAGEBOX_WARNING;
        break;
    case MessageBoxStyle::IconInformation:
    case MessageBoxStyle::IconQuestion:
        icon = SDL_MESSAGEBOX_INFORMATION;
        break;
    default:
        break;
    }

    // Title, message and button labels point into caption, text, data and the string literals, all
    // of which outlive the SDL call.
    SDL_MessageBoxData box{};
    box.flags = icon;
    box.window = owner;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        return ToStderr(caption, text, style);
    // -1: closed without a button.
    return pressed < 0 ? escapeId : pressed;
}

}  // namespace Platform
