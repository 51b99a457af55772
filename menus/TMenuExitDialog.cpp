#include "menus/TMenuExitDialog.h"

#include "app/TApplication.h"
#include "engine/scene/Commands.h"
#include "engine/widgets/Button.h"
#include "menus/DialogKeys.h"

void TMenuExitDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

void TMenuExitDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuExitDialog::OnButtonNamed(const std::string& name)
{
    if (name != "YesButton")
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::TCommandManager> commands = app ? app->GetCommandManager() : nullptr;
    if (!commands)
        return;
    // The quit runs in the application's next update, not inside the button's handler.
    std::weak_ptr<TApplication> weak = app;
    commands->AddCommand(
        [weak] {
            if (std::shared_ptr<TApplication> a = weak.lock())
                a->Quit();
        },
        0.0f, 0.0f);
}

std::shared_ptr<TMenuBase> TMenuExitDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuExitDialog>(std::move(app), layoutPath);
}
