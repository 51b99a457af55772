/*
 * IsEscapeKey checks the key code before asking the menu manager; CloseDialogOnEscape builds on it
 * so a key handler can stop once the key was used.
 */
#include "menus/DialogKeys.h"

#include "app/TApplication.h"
#include "app/TMenuBase.h"
#include "app/TMenuManager.h"
#include "menus/DialogAnswers.h"

bool IsEscapeKey(TMenuBase& dialog, int key)
{
    // Any other key returns before the application is looked up.
    if (key != 27)
        return false;
    std::shared_ptr<TApplication> app = dialog.GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    return menus && menus->IsEscapeKeyEnabled();
}

bool CloseDialogOnEscape(TMenuBase& dialog, int key)
{
    if (!IsEscapeKey(dialog, key))
        return false;
    CloseTopDialog(dialog);
    return true;
}
