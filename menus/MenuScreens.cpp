/*
 * Binds each menu id to the static Create function that builds its screen, then gives the menu
 * manager a callback that passes a cut-scene name and mode to a screen. The registry and the
 * manager later call these; nothing here creates a screen. Registering must happen before any of
 * these ids is shown, because the registry has no other way to build them.
 */
#include "menus/MenuScreens.h"

#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "menus/TMenuChooseDifficultyDialog.h"
#include "menus/TMenuChooseProfile.h"
#include "menus/TMenuConfirmDialog.h"
#include "menus/TMenuCreateProfileDialog.h"
#include "menus/TMenuCredits.h"
#include "menus/TMenuCutscene.h"
#include "menus/TMenuExitDialog.h"
#include "menus/TMenuInGame.h"
#include "menus/TMenuIntro.h"
#include "menus/TMenuLoading.h"
#include "menus/TMenuMain.h"
#include "menus/TMenuReportProfileCorruptionDialog.h"
#include "menus/TMenuSelectLevel.h"
#include "menus/TMenuSettingsDialog.h"
#include "menus/TMenuSignInDialog.h"
#include "menus/TMenuSkipTutorialDialog.h"
#include "menus/TMenuSummaryDialog.h"
#include "menus/TMenuTryExpertModeDialog.h"
#include "menus/TMenuUpgradeDialog.h"
#include "menus/TMenuWantSequelDialog.h"

void RegisterMenuScreens()
{
    using M = EMenuId;
    SetMenuFactory(M::ID_MAIN, &TMenuMain::Create);
    SetMenuFactory(M::ID_CHOOSE_PROFILE, &TMenuChooseProfile::Create);
    SetMenuFactory(M::ID_SETTINGS_DIALOG, &TMenuSettingsDialog::Create);
    SetMenuFactory(M::ID_EXIT_DIALOG, &TMenuExitDialog::Create);
    SetMenuFactory(M::ID_IN_GAME, &TMenuInGame::Create);
    // ID_BREIFING and ID_SUMMARY are both built by TMenuSummaryDialog::Create; the id is the only
    // thing that differs between the two registrations.
    SetMenuFactory(M::ID_BREIFING, &TMenuSummaryDialog::Create);
    SetMenuFactory(M::ID_SUMMARY, &TMenuSummaryDialog::Create);
    SetMenuFactory(M::ID_SELECT_LEVEL, &TMenuSelectLevel::Create);
    SetMenuFactory(M::ID_CREDITS, &TMenuCredits::Create);
    SetMenuFactory(M::ID_CREATE_PROFILE, &TMenuCreateProfileDialog::Create);
    // The plain confirmation and the reset-profile confirmation share one class and one Create
    // function.
    SetMenuFactory(M::ID_CONFIRM_DIALOG, &TMenuConfirmDialog::Create);
    SetMenuFactory(M::ID_CONFIRM_RESET_PROFILE_DIALOG, &TMenuConfirmDialog::Create);
    SetMenuFactory(M::ID_UPGRADE_DIALOG, &TMenuUpgradeDialog::Create);
    SetMenuFactory(M::ID_INTRO, &TMenuIntro::Create);
    SetMenuFactory(M::ID_LOADING, &TMenuLoading::Create);
    SetMenuFactory(M::ID_SKIP_TUTORIAL_DIALOG, &TMenuSkipTutorialDialog::Create);
    SetMenuFactory(M::ID_CHOOSE_DIFFICULTY_DIALOG, &TMenuChooseDifficultyDialog::Create);
    SetMenuFactory(M::ID_TRY_EXPERT_MODE_DIALOG, &TMenuTryExpertModeDialog::Create);
    // Every id here maps to exactly one factory; an id with no call in this list has no factory
    // from this function.
    SetMenuFactory(M::ID_REPORT_PROFILE_CORRUPTION_DIALOG, &TMenuReportProfileCorruptionDialog::Create);
    SetMenuFactory(M::ID_CUTSCENE, &TMenuCutscene::Create);
    SetMenuFactory(M::ID_WANT_SEQUEL_DIALOG, &TMenuWantSequelDialog::Create);
    SetMenuFactory(M::ID_SIGN_IN, &TMenuSignInDialog::Create);
    // The menu manager hands the setter a plain TMenuBase; the cast lets it act only on a
    // TMenuCutscene, so a name and mode sent to any other screen are dropped without effect.
    TMenuManager::SetCutsceneSetter([](const std::shared_ptr<TMenuBase>& menu, const std::string& name, int mode) {
        if (auto cutscene = std::dynamic_pointer_cast<TMenuCutscene>(menu))
            cutscene->SetCutscene(name, mode);
    });
}
