#include "menus/DialogKeys.h"

#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"

bool CloseDialogOnEscape(TMenuBase& dialog, int key)
{
    if (key != 27)
        return false;
    std::shared_ptr<TApplication> app = dialog.GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus || !menus->IsEscapeKeyEnabled())
        return false;
    menus->ShowDialog(EMenuId::ID_BACK);
    return true;
}
