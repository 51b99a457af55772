#include "menus/TMenuConfirmDialog.h"

#include "menus/DialogKeys.h"

void TMenuConfirmDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuConfirmDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuConfirmDialog>(std::move(app), layoutPath);
}
