#include "menus/TMenuSignInDialog.h"

#include "menus/DialogKeys.h"

void TMenuSignInDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuSignInDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSignInDialog>(std::move(app), layoutPath);
}
