#include "app/TGameBase.h"

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"

void TGameBase::OnKey(int key)
{
    if (key != 27)
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (menus && menus->IsStarted() && menus->IsEscapeKeyEnabled())
        menus->ShowDialog(EMenuId::ID_IN_GAME);
}

std::shared_ptr<TMenuBase> TGameBase::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TGameBase>(std::move(app), layoutPath);
}
