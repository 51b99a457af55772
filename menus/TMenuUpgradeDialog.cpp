#include "menus/TMenuUpgradeDialog.h"

#include "menus/DialogKeys.h"

void TMenuUpgradeDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuUpgradeDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuUpgradeDialog>(std::move(app), layoutPath);
}
