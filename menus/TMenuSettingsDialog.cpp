#include "menus/TMenuSettingsDialog.h"

#include "menus/ButtonLog.h"
#include "menus/DialogKeys.h"

void TMenuSettingsDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

void TMenuSettingsDialog::OnButtonClick(ButtonPtr button)
{
    LogButtonClick(button);
}

void TMenuSettingsDialog::OnButtonCheck(ButtonPtr button)
{
    LogButtonCheck(button);
}

void TMenuSettingsDialog::OnSlideEnd(ButtonPtr button)
{
    LogButtonSlide(button);
}

std::shared_ptr<TMenuBase> TMenuSettingsDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSettingsDialog>(std::move(app), layoutPath);
}
