/*
 * Handles the answer to the play-the-tutorial question. Both buttons go to OnButtonNamed, which
 * writes the answer into the current game profile (for the dialog's tutorial id, or for every
 * tutorial when it has none). It then logs the answer, closes the dialog, and either skips the
 * asking tutorial or runs the accept callback. SetTutorial must come before SetTutorialId, as
 * SetTutorial clears the id.
 */
#include "menus/TMenuSkipTutorialDialog.h"

#include "app/TGameProfile.h"
#include "app/TTutorial.h"
#include "engine/app/core/EventLog.h"
#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"
#include "menus/DialogKeys.h"

void TMenuSkipTutorialDialog::SetTutorial(std::shared_ptr<TTutorial> tutorial)
{
    mTutorial = tutorial;
    mTutorialId.clear();
}

void TMenuSkipTutorialDialog::OnKey(int key)
{
    // Kept alive because closing on Escape can drop the last reference before SkipTutorial runs.
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    if (CloseDialogOnEscape(*this, key))
        SkipTutorial();
}

void TMenuSkipTutorialDialog::SkipTutorial()
{
    std::shared_ptr<TTutorial> tutorial = mTutorial.lock();
    // The tutorial is weakly held; one that is gone or already finished is left alone.
    if (tutorial && !tutorial->IsFinished())
        tutorial->Skip();
}

void TMenuSkipTutorialDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuSkipTutorialDialog::OnButtonNamed(const std::string& name)
{
    const bool yes = name == "YesButton";
    if (!yes && name != "NoButton")
        return;
    if (std::shared_ptr<TGameProfile> profile = CurrentGameProfile(*this)) {
        // Both calls store skip = !yes and asked = true; an empty id writes the flags of every
        // tutorial.
        if (mTutorialId.empty())
            profile->SetAllTutorialFlags(!yes, true);
        else
            profile->SetTutorialFlags(mTutorialId, !yes, true);
    }
    // skip=0 for Yes and skip=1 for No, matching the flag just stored.
    Engine::LogAnalyticsEvent("SKIP_TUTORIAL_DIALOG", yes ? "skip=0" : "skip=1");
    // Held: closing lets go of the dialog, and the accept function may open the next.
    std::function<void()> accept = mOnAccept;
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    CloseTopDialog(*this);
    // Both branches run after the close; No ends the tutorial, while Yes runs the copied accept
    // function.
    if (!yes)
        SkipTutorial();
    else
        RunIfSet(accept);
}

std::shared_ptr<TMenuBase> TMenuSkipTutorialDialog::Create(std::shared_ptr<TApplication> app,
                                                           const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSkipTutorialDialog>(std::move(app), layoutPath);
}
