/*
 * Maps the two answer buttons to one boolean and applies it after the dialog has closed itself:
 * expert mode on the application, the difficulty-chosen mark on the current game profile, and one
 * analytics event. Escape is swallowed.
 */
#include "menus/TMenuChooseDifficultyDialog.h"

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "engine/app/core/EventLog.h"
#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"

void TMenuChooseDifficultyDialog::OnKey(int /*key*/)
{
    // The question needs an answer: Escape does not dismiss it.
}

void TMenuChooseDifficultyDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuChooseDifficultyDialog::OnButtonNamed(const std::string& name)
{
    const bool expert = name == "ExpertButton";
    // Any other button name is ignored, leaving the dialog open.
    if (!expert && name != "NormalButton")
        return;
    // Closing the dialog may drop the menu manager's reference to it; this local pointer keeps the
    // object alive for the rest of the method, which still uses it.
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    CloseTopDialog(*this);
    if (std::shared_ptr<TApplication> app = GetApplication())
        app->SetExpertMode(expert);
    if (std::shared_ptr<TGameProfile> profile = CurrentGameProfile(*this))
        profile->SetDifficultySelected(true);
    // The event is sent even when there was no application or game profile to update.
    Engine::LogAnalyticsEvent("CHOOSE_DIFFICULTY", expert ? "expert=1" : "expert=0");
}

std::shared_ptr<TMenuBase> TMenuChooseDifficultyDialog::Create(std::shared_ptr<TApplication> app,
                                                               const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuChooseDifficultyDialog>(std::move(app), layoutPath);
}
