#pragma once
// Signs the player in to a platform player account and tells the screen that opened it
// how that went. While the request runs the layout's "Dialog" panel shows; when no
// request can be started, the "FailedDialog" panel (whose "OkButton" closes the dialog)
// takes its place, or the dialog closes at once when the layout has no such panel. The
// desktop has no player-account service, so there it always ends on the failure panel.

#include <functional>
#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TProfile;

class TMenuSignInDialog : public TMenuBase {
public:
    // The layout, then the first attempt.
    void SetUp() override;
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    // Called after a sign-in, once the dialog has closed.
    void SetOnSignedIn(std::function<void()> callback) { mOnSignedIn = std::move(callback); }
    // Called when the dialog closes without a sign-in.
    void SetOnClosed(std::function<void()> callback) { mOnClosed = std::move(callback); }

    // The result of the profile manager's sign-in: success closes; a failure starts a
    // new attempt, or shows the failure panel when none can start.
    void OnSignInResult(bool ok, std::shared_ptr<TProfile> profile);
    // The result of the main loop's sign-in hook (the player's name is not used).
    void OnServiceResult(bool ok, std::wstring playerName);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // Starts a sign-in through the profile manager (profile mode 2) or the main loop's
    // hook; true when one started and its result will come later.
    bool StartSignIn();
    void ShowFailure();
    // Closes, then runs the callback.
    void CloseAndRun(const std::function<void()>& callback);

    std::function<void()> mOnSignedIn;
    std::function<void()> mOnClosed;
};
