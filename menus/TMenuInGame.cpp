#include "menus/TMenuInGame.h"

#include "menus/DialogKeys.h"

void TMenuInGame::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuInGame::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuInGame>(std::move(app), layoutPath);
}
