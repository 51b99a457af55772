/*
 * Routes the exit prompt's input: Escape goes to the shared dialog helper, and a click is reduced
 * to its button's name so that only "YesButton" acts.
 */
#include "menus/TMenuExitDialog.h"

#include "app/TApplication.h"
#include "engine/widgets/Button.h"
#include "menus/AfterClick.h"
#include "menus/DialogKeys.h"

void TMenuExitDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

void TMenuExitDialog::OnButtonClick(ButtonPtr button)
{
    // A null button is ignored.
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuExitDialog::OnButtonNamed(const std::string& name)
{
    if (name != "YesButton")
        return;
    RunInNextUpdate(*this, [](TApplication& app) { app.Quit(); });
}

std::shared_ptr<TMenuBase> TMenuExitDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuExitDialog>(std::move(app), layoutPath);
}
