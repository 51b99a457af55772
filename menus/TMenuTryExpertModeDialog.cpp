/*
 * Closes the expert-mode offer on either answer, then acts on it in a fixed order. Yes turns
 * expert mode on through the application. Both answers mark the current profile, run the answered
 * callback and log an analytics event.
 */
#include "menus/TMenuTryExpertModeDialog.h"

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "engine/app/core/EventLog.h"
#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"

void TMenuTryExpertModeDialog::OnKey(int /*key*/)
{
    // The question needs an answer: Escape does not dismiss it.
}

void TMenuTryExpertModeDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuTryExpertModeDialog::OnButtonNamed(const std::string& name)
{
    const bool raise = name == "YesButton";
    // Any other button is ignored and the dialog stays open.
    if (!raise && name != "NoButton")
        return;
    // Held: closing lets go of the dialog.
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    // The dialog is closed before any effect, so the callback runs once it has gone.
    CloseTopDialog(*this);
    std::shared_ptr<TApplication> app = GetApplication();
    if (raise && app)
        app->SetExpertMode(true);
    if (std::shared_ptr<TGameProfile> profile = CurrentGameProfile(*this)) {
        profile->SetDifficultySelected(true);
        profile->SetExpertInRowAsked(true);
    }
    RunIfSet(mOnAnswered);
    // raise=1 for Yes and raise=0 for No.
    Engine::LogAnalyticsEvent("RAISE_DIFFICULTY", raise ? "raise=1" : "raise=0");
}

std::shared_ptr<TMenuBase> TMenuTryExpertModeDialog::Create(std::shared_ptr<TApplication> app,
                                                            const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuTryExpertModeDialog>(std::move(app), layoutPath);
}
