#pragma once
// What the dialogs do with an answer: close themselves, then act on the current game
// profile and the application, run their callbacks and send their usage events.

#include <functional>
#include <memory>

class TGameProfile;
class TMenuBase;

// Closes the top dialog through the menu manager ("ID_BACK" opened as a dialog).
void CloseTopDialog(TMenuBase& dialog);

// The current profile of the dialog's application when it is a game profile; empty
// otherwise.
std::shared_ptr<TGameProfile> CurrentGameProfile(TMenuBase& dialog);

// Runs a callback that is set.
inline void RunIfSet(const std::function<void()>& callback)
{
    if (callback)
        callback();
}
