#include "menus/TMenuSummaryDialog.h"

#include "menus/DialogKeys.h"

void TMenuSummaryDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuSummaryDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSummaryDialog>(std::move(app), layoutPath);
}
