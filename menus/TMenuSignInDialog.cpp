/*
 * Runs the sign-in flow. SetUp feeds a failed result into OnSignInResult, which calls StartSignIn;
 * results then come back through weak-pointer callbacks, either directly or through
 * OnServiceResult. A success closes the dialog and runs the signed-in callback. A failure starts
 * another attempt, and ShowFailure takes over only when no attempt can start. Every close goes
 * through CloseAndRun, which keeps the dialog alive across CloseTopDialog and runs the callback
 * afterwards.
 */
#include "menus/TMenuSignInDialog.h"

#include "app/TApplication.h"
#include "app/TProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"
#include "menus/DialogKeys.h"

void TMenuSignInDialog::SetUp()
{
    TMenuBase::SetUp();
    // Reuses the failure path for the first attempt: with ok false it goes straight to
    // StartSignIn, and on to ShowFailure if nothing starts.
    OnSignInResult(false, nullptr);
}

void TMenuSignInDialog::OnKey(int key)
{
    // Escape answers the failure panel only: while signing in there is nothing to close.
    if (!IsEscapeKey(*this, key))
        return;
    ButtonPtr ok = FindButton("OkButton");
    // Escape counts as OK only when that button is found and visible; a missing or hidden button
    // leaves the key unused.
    if (ok && ok->IsVisible())
        OnButtonNamed("OkButton");
}

void TMenuSignInDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuSignInDialog::OnButtonNamed(const std::string& name)
{
    // Any other name is ignored; OK closes without a sign-in and runs the closed callback.
    if (name == "OkButton")
        CloseAndRun(mOnClosed);
}

void TMenuSignInDialog::OnSignInResult(bool ok, std::shared_ptr<TProfile> /*profile*/)
{
    if (ok) {
        CloseAndRun(mOnSignedIn);
        return;
    }
    // A failed result leads to a fresh attempt; the failure panel shows only when no attempt could
    // be started.
    if (StartSignIn())
        return;
    ShowFailure();
}

void TMenuSignInDialog::OnServiceResult(bool ok, std::wstring /*playerName*/)
{
    OnSignInResult(ok, nullptr);
}

bool TMenuSignInDialog::StartSignIn()
{
    // The results may come after the dialog has gone: they reach it only while it lives.
    std::weak_ptr<TMenuSignInDialog> weak = SharedFromThisAs<TMenuSignInDialog>();
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    // The profile manager handles the sign-in only in profile mode 2; otherwise, or without a
    // manager, the main loop's hook is tried.
    if (profiles && profiles->GetProfileMode() == 2) {
        return profiles->SignIn([weak](bool ok, std::shared_ptr<TProfile> profile) {
            if (std::shared_ptr<TMenuSignInDialog> dialog = weak.lock())
                dialog->OnSignInResult(ok, std::move(profile));
        });
    }
    std::shared_ptr<Engine::IMainLoop> loop = Engine::System::GetMainLoop();
    // False when there is no main loop or when its hook reports that nothing started.
    return loop && loop->SignIn([weak](bool ok, std::wstring name) {
        if (std::shared_ptr<TMenuSignInDialog> dialog = weak.lock())
            dialog->OnServiceResult(ok, std::move(name));
    });
}

void TMenuSignInDialog::ShowFailure()
{
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> failed = root ? root->FindChildByPath("FailedDialog") : nullptr;
    // Without a failure panel there is nothing to show, so the dialog closes as if OK had been
    // pressed.
    if (!failed) {
        CloseAndRun(mOnClosed);
        return;
    }
    failed->SetVisible(true);
    // Hides the waiting panel so that only the failure panel remains.
    if (std::shared_ptr<Engine::Clip> waiting = root->FindChildByPath("Dialog"))
        waiting->SetVisible(false);
}

void TMenuSignInDialog::CloseAndRun(const std::function<void()>& callback)
{
    // Held: closing lets go of the dialog; the callback then sees the screen below on top.
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    const std::function<void()> run = callback;
    CloseTopDialog(*this);
    RunIfSet(run);
}

std::shared_ptr<TMenuBase> TMenuSignInDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSignInDialog>(std::move(app), layoutPath);
}
