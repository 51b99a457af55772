/*
 * Both helpers reach the application through the dialog and accept each missing link: no
 * application, menu manager or profile manager makes them do nothing or return empty.
 */
#include "menus/DialogAnswers.h"

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"

void CloseTopDialog(TMenuBase& dialog)
{
    std::shared_ptr<TApplication> app = dialog.GetApplication();
    if (std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
        menus->ShowDialog(EMenuId::ID_BACK);
}

std::shared_ptr<TGameProfile> CurrentGameProfile(TMenuBase& dialog)
{
    std::shared_ptr<TApplication> app = dialog.GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    // A current profile that is not a TGameProfile also yields empty, because dynamic_pointer_cast
    // returns null for it.
    return profiles ? std::dynamic_pointer_cast<TGameProfile>(profiles->GetCurrentProfile()) : nullptr;
}
