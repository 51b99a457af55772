#include "menus/TMenuTryExpertModeDialog.h"

#include "menus/DialogKeys.h"

void TMenuTryExpertModeDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuTryExpertModeDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuTryExpertModeDialog>(std::move(app), layoutPath);
}
