/*
 * Drives the main menu screen. SetUp attaches a particle manager, loads the layout, then shows
 * either the profile-corruption report or runs the start sequence. SetDisabled runs that sequence
 * again whenever a dialog above closes, so a sequence cut short by a dialog resumes, and it only
 * becomes a no-op after completing. Button visibility follows the profile manager's mode and flags
 * from the main loop, refreshed on every UpdateF. A click first gives SignIn a chance to take it,
 * then is dispatched by button name, and mPendingNewGame carries a new-game request across the
 * profile-choosing dialog.
 */
#include "menus/TMenuMain.h"

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ButtonController.h"
#include "menus/TMenuCreateProfileDialog.h"
#include "menus/TMenuSignInDialog.h"

namespace {

// Scene path of the clip that RefreshProfileButtons shows whenever the profile mode is not 0.
const char kPlayerCover[] = "Profile.PIVOT_Player_info.Player_info.PIVOT_MV_player_info.MV_player_info.MV_player_info_hide";

std::shared_ptr<Engine::IMainLoop> MainLoop()
{
    return Engine::System::GetMainLoop();
}

// False without a main loop; SignIn and the visibility of the account button depend on this check.
bool IsPlayerAccountAvailable()
{
    std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
    return loop && loop->IsGameCenterAvailable();
}

bool IsOpenFeintAvailable()
{
    std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
    return loop && loop->IsOpenFeintAvailable();
}

void PlayMenuMusic()
{
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet("Menu");
}

void SetMenuActive(bool active)
{
    if (std::shared_ptr<Engine::IMainLoop> loop = MainLoop())
        loop->SetMenuActive(active);
}

// Null when the application, profile manager, current profile or its game profile is missing.
std::shared_ptr<TGameProfile> CurrentGameProfile(const std::shared_ptr<TApplication>& app)
{
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    return profile ? profile->GetGameProfile() : nullptr;
}

}  // namespace

TMenuMain::~TMenuMain() = default;

void TMenuMain::SetUp()
{
    // The scene's particle clips start their systems in this manager.
    mParticleManager = std::make_shared<Particles::ParticleManager>();
    if (mScene)
        mScene->SetParticleManager(mParticleManager);
    // Runs after the manager is attached; when IsSetUp reports false afterwards, nothing below
    // runs, not even the start sequence.
    TMenuBase::SetUp();
    if (!IsSetUp())
        return;
    UpdateProfileName();
    UpdateWelcomeText();

    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (profiles && menus && !profiles->GetFailedProfiles().empty()) {
        // The start sequence follows when the report closes and this screen is enabled.
        menus->ShowDialog(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG);
        return;
    }
    // Reached only when no profile failed to load, or when there is no profile manager or menu
    // manager.
    RunStartSequence();
}

void TMenuMain::AddedToManager(Engine::WidgetManager* manager)
{
    TMenuBase::AddedToManager(manager);
    std::shared_ptr<TApplication> app = GetApplication();
    if (app)
        app->SetEndless(false);
    UpdateProfileName();
    UpdateWelcomeText();
    PlayMenuMusic();
    if (app)
        app->SetGameInProgress(false);
}

void TMenuMain::RemovedFromManager(Engine::WidgetManager* manager)
{
    TMenuBase::RemovedFromManager(manager);
}

void TMenuMain::RunStartSequence()
{
    // Once completed, later calls from SetDisabled return here at once.
    if (mStartSequenceDone)
        return;
    RefreshProfileButtons();
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    // Without a profile manager the mode reads as 0.
    const int mode = profiles ? profiles->GetProfileMode() : 0;
    if (mode != 2) {
        if (profiles && menus && profiles->GetProfileCount() == 0) {
            // Runs again when this screen is enabled after the dialog.
            menus->ShowDialog(EMenuId::ID_CREATE_PROFILE, [](std::shared_ptr<TMenuBase> menu) {
                // The callback receives the created menu; the cast keeps it from touching a menu
                // of another type.
                if (auto dialog = std::dynamic_pointer_cast<TMenuCreateProfileDialog>(menu))
                    dialog->SetMandatory();
            });
            return;
        }
        CheckDifficulty();
        // Only one sign-in runs on this path: the main loop's own service is preferred, and SignIn
        // runs only when that service is unavailable.
        if (IsOpenFeintAvailable())
            MainLoop()->OpenFeintSignIn();
        else if (IsPlayerAccountAvailable())
            SignIn(true, false);
    } else {
        // In mode 2 both sign-ins may run, in the opposite order, and no profile count or
        // difficulty check is made.
        if (IsPlayerAccountAvailable())
            SignIn(true, false);
        if (IsOpenFeintAvailable())
            MainLoop()->OpenFeintSignIn();
    }
    PlayMenuMusic();
    RefreshButtons();
    SetMenuActive(true);
    if (ButtonPtr moreGames = FindButton("MoreGamesButton")) {
        std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
        // More games stays disabled without a main loop.
        moreGames->SetEnabled(loop && loop->HasMoreGames());
    }
    // A zero-length update refreshes the profile buttons and the scene before the flag is set.
    UpdateF(0.0f);
    mStartSequenceDone = true;
}

// Opens the difficulty dialog only when a current game profile exists and has none selected; with
// no profile it does nothing.
void TMenuMain::CheckDifficulty()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TGameProfile> profile = CurrentGameProfile(app);
    if (profile && !profile->IsDifficultySelected())
        if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager())
            menus->ShowDialog(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
}

void TMenuMain::SetDisabled(bool disabled)
{
    TMenuBase::SetDisabled(disabled);
    // Before setup only the base class is told; nothing below runs, not even SetMenuActive.
    if (!IsSetUp())
        return;
    UpdateProfileName();
    UpdateWelcomeText();
    RefreshProfileButtons();
    if (!disabled) {
        RunStartSequence();
        std::shared_ptr<TApplication> app = GetApplication();
        // A new game was asked for while no profile existed. If one is current now, the player
        // goes on to level selection; if the dialog closed without a profile, the request is
        // dropped.
        if (mPendingNewGame) {
            std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
            if (profiles && profiles->GetCurrentProfile()) {
                if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager())
                    menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
            } else {
                mPendingNewGame = false;
            }
            CheckDifficulty();
        } else {
            if (app) {
                app->SetGameInProgress(false);
                app->SetEndless(false);
            }
            PlayMenuMusic();
            CheckDifficulty();
        }
        RefreshButtons();
    }
    // The main loop is told the menu is active exactly while this screen is enabled.
    SetMenuActive(!disabled);
}

void TMenuMain::SetButtonVisible(const std::string& name, bool visible)
{
    if (ButtonPtr button = FindButton(name))
        button->SetVisible(visible);
}

void TMenuMain::RefreshButtons()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
    SetButtonVisible("NewEndlessButton", true);
    // The newsletter buttons hide only when the show flag is set and the main loop reports the
    // newsletter done; with the flag off they stay visible whatever the loop says.
    const bool newsletter = !(app && app->GetShowNewsletterButtons()) || !(loop && loop->IsNewsletterDone());
    SetButtonVisible("NewsletterButton", newsletter);
    SetButtonVisible("NewsletterLiteButton", newsletter);
    SetButtonVisible("SequelButton", !(loop && loop->IsRated()));
    // Called after the visibility changes, so the controller sees the new state.
    if (mButtonController)
        mButtonController->Update();
}

void TMenuMain::RefreshProfileButtons()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
    const int mode = profiles ? profiles->GetProfileMode() : 0;

    // Mode 0 shows the profile and name buttons; mode 2 shows leaderboards and achievements; the
    // name button can also be forced on by the application.
    SetButtonVisible("ProfileButton", mode == 0);
    SetButtonVisible("ProfileNameButton", (app && app->GetShowProfileNameButton()) || mode == 0);
    SetButtonVisible("LeaderboardsButton", mode == 2);
    SetButtonVisible("AchievementsButton", mode == 2);
    if (ButtonPtr count = FindButton("GameCountButton")) {
        // Without a main loop the count reads -1. The counter's layout clip is shown only for a
        // positive count, so 0 games hides it.
        const int games = loop ? loop->GetGameCount() : -1;
        count->SetText(std::to_wstring(games));
        if (std::shared_ptr<Engine::Clip> layout = count->GetLayoutClip())
            layout->SetVisible(games > 0);
    }
    if (mScene && mScene->GetRoot())
        if (std::shared_ptr<Engine::Clip> cover = mScene->GetRoot()->FindChildByPath(kPlayerCover))
            cover->SetVisible(mode != 0);
    if (ButtonPtr openFeint = FindButton("OpenFeintButton")) {
        openFeint->SetEnabled(true);
        openFeint->SetVisible(IsOpenFeintAvailable());
    }
    if (ButtonPtr account = FindButton("GameCenterButton")) {
        account->SetEnabled(true);
        account->SetVisible(IsPlayerAccountAvailable());
    }
    if (mButtonController)
        mButtonController->Update();
}

// A missing profile or an empty name gives a single space, never an empty string.
std::wstring TMenuMain::ShownName() const
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    std::wstring name = profile ? profile->GetName() : std::wstring();
    return name.empty() ? std::wstring(L" ") : name;
}

void TMenuMain::UpdateProfileName()
{
    if (ButtonPtr button = FindButton("ProfileNameButton"))
        button->SetText(ShownName());
}

void TMenuMain::UpdateWelcomeText()
{
    std::shared_ptr<Engine::Clip> clip =
        mScene && mScene->GetRoot() ? mScene->GetRoot()->FindChildByPath("WelcomeText") : nullptr;
    std::shared_ptr<TApplication> app = GetApplication();
    if (!clip || !app)
        return;
    std::wstring text = app->GetString("COMMON_WELCOME");
    // Only the first "%1" is replaced: "Hello %1" with the name "Player" becomes "Hello Player".
    const std::size_t at = text.find(L"%1");
    if (at != std::wstring::npos)
        text.replace(at, 2, ShownName());
    Engine::SetClipTextW(clip, text);
}

void TMenuMain::Update()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
    // Only hides, by the same rule RefreshButtons uses; showing the buttons is left to
    // RefreshButtons.
    if (app && app->GetShowNewsletterButtons() && loop && loop->IsNewsletterDone()) {
        SetButtonVisible("NewsletterButton", false);
        SetButtonVisible("NewsletterLiteButton", false);
    }
    TMenuBase::Update();
}

void TMenuMain::UpdateF(float dt)
{
    // Refreshed before the base update on every frame, so the visibilities follow the mode and the
    // main loop without an explicit event.
    RefreshProfileButtons();
    TMenuBase::UpdateF(dt);
    if (mParticleManager)
        mParticleManager->Update(dt);
    // Marked dirty every frame, since the particles change even when nothing else does.
    MarkDirty();
}

void TMenuMain::Draw(Engine::Graphics* g)
{
    TMenuBase::Draw(g);
    // The particles are rendered in DrawOverlay, not by the base Draw.
    DeferOverlay(0);
}

void TMenuMain::DrawOverlay(Engine::Graphics* g)
{
    if (mParticleManager)
        mParticleManager->Render(g);
}

void TMenuMain::GetResourceGroups(NameList& groups, NameList& atlases)
{
    // Each name is appended to both lists in the same order; neither list is cleared first.
    for (const char* name : {"Menu", "MainMenuBackground", "MainMenuLocalized", "MenuSelectLevel",
                             "MenuSelectLevelLocalized", "MenuSimpleButtons"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

void TMenuMain::OnButtonClick(ButtonPtr button)
{
    if (!button)
        return;
    std::shared_ptr<Engine::IMainLoop> loop = MainLoop();
    // Clicks are ignored while a platform view is open or the platform is busy.
    if (loop && (loop->IsPlatformViewOpen() || loop->IsPlatformBusy()))
        return;
    // SignIn returns true only when it opened the sign-in dialog, which happens when there is no
    // current profile; that click is then used up. With a current profile it starts a background
    // sign-in and the click goes on.
    if (SignIn(true, false))
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    std::shared_ptr<TMenuManager> menus = app->GetMenuManager();
    const std::string& name = button->GetName();

    if (name == "NewGameButton" || name == "NewEndlessButton") {
        // The endless flag comes from which of the two buttons was clicked. Without a current
        // profile the profile dialog opens and mPendingNewGame lets SetDisabled continue to level
        // selection afterwards.
        app->SetEndless(name == "NewEndlessButton");
        std::shared_ptr<TProfileManager> profiles = app->GetProfileManager();
        if (!profiles || !profiles->GetCurrentProfile()) {
            if (menus)
                menus->ShowDialog(EMenuId::ID_CHOOSE_PROFILE);
            mPendingNewGame = true;
        } else if (menus) {
            menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
        }
        // The game is marked in progress, and the event logged, even when only the profile dialog
        // opened.
        app->SetGameInProgress(true);
        Engine::LogAnalyticsEvent("PLAY", "");
    }
    if (name == "MoreGamesButton") {
        if (loop && loop->HasNativeMoreGames())
            loop->ShowNativeMoreGames();
        else
            Engine::OpenURL(app->GetMoreGamesUrl().c_str());
        Engine::LogAnalyticsEvent("MORE_GAMES", "");
    }
    if (name == "NewsletterButton" || name == "NewsletterLiteButton") {
        if (loop)
            loop->RequestNewsletter();
        Engine::LogAnalyticsEvent("NEWSLETTER", "");
    }
    if (name == "ExtrasButton") {
        if (std::shared_ptr<Engine::OSServices> os = Engine::System::GetOSServices()) {
            // A weak reference, so the confirmation callback does nothing if the application is
            // gone by the time it runs.
            std::weak_ptr<TApplication> weak = app;
            os->AskConfirmation(app->GetString("EXTRAS_TITLE"), app->GetString("EXTRAS_MESSAGE"),
                                app->GetString("EXTRAS_OK"), app->GetString("EXTRAS_CANCEL"), [weak] {
                                    if (std::shared_ptr<TApplication> a = weak.lock())
                                        Engine::OpenURL(a->GetExtrasUrl().c_str());
                                });
        }
        Engine::LogAnalyticsEvent("EXTRAS", "");
    }
    if (name == "TellAFriendButton") {
        Engine::LogAnalyticsEvent("TELL_A_FRIEND", "");
        Engine::SendEmail(Engine::WideToUtf8(app->GetString("TELLAFRIEND_SUBJECT")),
                          Engine::WideToUtf8(app->GetString("TELLAFRIEND_TEXT")));
    }
    if (name == "LeaderboardsButton" && loop)
        loop->ShowLeaderboards();
    if (name == "AchievementsButton" && loop)
        loop->ShowAchievements();
    if (name == "OpenFeintButton" && loop)
        loop->ShowOpenFeint();
    if (name == "GameCenterButton" && loop) {
        // When not yet signed in, the sign-in dialog is forced even though a profile is current;
        // when signed in, the leaderboards open.
        if (!loop->IsGameCenterSignedIn())
            SignIn(true, true);
        else
            loop->ShowLeaderboards();
    }
}

void TMenuMain::OnButtonMouseEnter(ButtonPtr button)
{
    std::shared_ptr<Engine::Clip> clip = button ? button->GetClip() : nullptr;
    std::shared_ptr<Engine::Clip> parent = clip ? clip->GetParent() : nullptr;
    if (!parent || !mScene)
        return;
    // Example: a parent named "Menu.Buttons.Play.Base" gives the group "Menu.Buttons.Play", which
    // is removed from its holder and added back. A name with no dot after ".Buttons." uses the
    // whole path.
    const std::string path = parent->GetFullName();
    static const std::string kGroups = ".Buttons.";
    const std::size_t at = path.find(kGroups);
    if (at == std::string::npos)
        return;
    const std::size_t end = path.find('.', at + kGroups.size());
    std::shared_ptr<Engine::Clip> group = mScene->FindClip(end == std::string::npos ? path : path.substr(0, end));
    std::shared_ptr<Engine::Clip> holder = group ? group->GetParent() : nullptr;
    if (!holder)
        return;
    // Drawn last, the hovered button's group lies above its neighbours.
    holder->RemoveChild(group);
    holder->AddChild(group);
}

void TMenuMain::OnKey(int key)
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    // 27 is Escape; the close dialog opens only while the menu manager allows the Escape key.
    if (key == 27 && menus && menus->IsEscapeKeyEnabled())
        menus->ShowDialog(EMenuId::ID_CLOSE);
}

bool TMenuMain::SignIn(bool offerDialog, bool force)
{
    // Returns true only when the dialog was opened; a missing account service or manager gives
    // false with nothing done.
    if (!IsPlayerAccountAvailable())
        return false;
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!profiles || !menus)
        return false;
    // The callbacks hold a weak reference, so they do nothing once this menu is gone.
    std::weak_ptr<TMenuMain> weak = SharedFromThisAs<TMenuMain>();
    if (offerDialog && (force || !profiles->GetCurrentProfile())) {
        menus->ShowDialog(EMenuId::ID_SIGN_IN, [weak](std::shared_ptr<TMenuBase> menu) {
            auto dialog = std::dynamic_pointer_cast<TMenuSignInDialog>(menu);
            if (!dialog)
                return;
            dialog->SetOnSignedIn([weak] {
                if (std::shared_ptr<TMenuMain> self = weak.lock())
                    self->OnSignInDialogDone(true);
            });
            dialog->SetOnClosed([weak] {
                if (std::shared_ptr<TMenuMain> self = weak.lock())
                    self->OnSignInDialogDone(false);
            });
        });
        return true;
    }
    // Otherwise the profile manager signs in without a dialog and OnSignIn gets its result later;
    // the caller goes on, since this returns false.
    profiles->SignIn([weak](bool ok, std::shared_ptr<TProfile> profile) {
        if (std::shared_ptr<TMenuMain> self = weak.lock())
            self->OnSignIn(ok, profile);
    });
    return false;
}

void TMenuMain::OnSignInDialogDone(bool ok)
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    OnSignIn(ok, profiles ? profiles->GetCurrentProfile() : nullptr);
}

void TMenuMain::OnSignIn(bool ok, const std::shared_ptr<TProfile>& profile)
{
    std::shared_ptr<TGameProfile> game = profile ? profile->GetGameProfile() : nullptr;
    // A signed-in profile without a chosen difficulty is sent to the difficulty dialog, as in
    // CheckDifficulty.
    if (game && !game->IsDifficultySelected())
        if (std::shared_ptr<TApplication> app = GetApplication())
            if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager())
                menus->ShowDialog(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
    // Leaderboards and achievements are enabled only after a successful sign-in and disabled after
    // a failed one.
    for (const char* name : {"LeaderboardsButton", "AchievementsButton"})
        if (ButtonPtr button = FindButton(name))
            button->SetEnabled(ok);
}

std::shared_ptr<TMenuBase> TMenuMain::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuMain>(std::move(app), layoutPath);
}
