#include "menus/TMenuCreateProfileDialog.h"

#include "menus/DialogKeys.h"

void TMenuCreateProfileDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuCreateProfileDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuCreateProfileDialog>(std::move(app), layoutPath);
}
