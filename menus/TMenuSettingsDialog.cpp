#include "menus/TMenuSettingsDialog.h"

#include "menus/DialogKeys.h"

void TMenuSettingsDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuSettingsDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSettingsDialog>(std::move(app), layoutPath);
}
