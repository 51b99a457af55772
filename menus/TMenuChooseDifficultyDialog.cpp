#include "menus/TMenuChooseDifficultyDialog.h"

#include "menus/DialogKeys.h"

void TMenuChooseDifficultyDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuChooseDifficultyDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuChooseDifficultyDialog>(std::move(app), layoutPath);
}
