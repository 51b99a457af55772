#include "menus/TMenuReportProfileCorruptionDialog.h"

#include "menus/DialogKeys.h"

void TMenuReportProfileCorruptionDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuReportProfileCorruptionDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuReportProfileCorruptionDialog>(std::move(app), layoutPath);
}
