#include "menus/TMenuSkipTutorialDialog.h"

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "engine/app/core/EventLog.h"
#include "menus/DialogKeys.h"

namespace {

TMenuSkipTutorialDialog::FlagStore& Store()
{
    static TMenuSkipTutorialDialog::FlagStore store;
    return store;
}

}  // namespace

void TMenuSkipTutorialDialog::SetFlagStore(FlagStore store)
{
    Store() = std::move(store);
}

void TMenuSkipTutorialDialog::SetTutorial(std::shared_ptr<TTutorial> tutorial)
{
    mTutorial = tutorial;
    mTutorialId.clear();
}

void TMenuSkipTutorialDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

void TMenuSkipTutorialDialog::Close()
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
        menus->ShowDialog(EMenuId::ID_BACK);
}

void TMenuSkipTutorialDialog::OnButtonNamed(const std::string& name)
{
    const bool yes = name == "YesButton";
    if (!yes && name != "NoButton")
        return;
    if (Store())
        Store()(GetFlagsKey(), !yes, true);
    Engine::LogAnalyticsEvent("SKIP_TUTORIAL_DIALOG", yes ? "skip=0" : "skip=1");
    // Held: closing lets go of the dialog, and the accept function may open the next.
    std::function<void()> accept = mOnAccept;
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    Close();
    if (yes && accept)
        accept();
}

std::shared_ptr<TMenuBase> TMenuSkipTutorialDialog::Create(std::shared_ptr<TApplication> app,
                                                           const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSkipTutorialDialog>(std::move(app), layoutPath);
}
