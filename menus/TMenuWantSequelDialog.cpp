#include "menus/TMenuWantSequelDialog.h"

#include "menus/DialogKeys.h"

void TMenuWantSequelDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuWantSequelDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuWantSequelDialog>(std::move(app), layoutPath);
}
