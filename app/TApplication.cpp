/*
 * Ties the engine's application to the current game descriptor and holds the game-wide managers
 * and play state. CreateApplication makes the object and passes its owning reference to Init,
 * which stores a weak self-reference. CreateManagers needs that reference (through GetSharedThis)
 * when Start creates the command, menu, trophy and profile managers before the engine's start
 * runs. Most engine queries (folders, title, text files, icon, policies) read mAppInfo and fall
 * back to engine or fixed defaults when it is null. mLoadingScreenUp is shared between the
 * loading-screen methods and the close-request policy.
 */
#include "app/TApplication.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "Renderer/Renderer/Image.h"
#include "app/IGame.h"
#include "app/TAppInfo.h"
#include "app/TGameProfile.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTrophyManager.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/TextUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Commands.h"
#include "engine/scene/SceneMusicSetList.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Widget.h"

namespace {

// Without OS services the clock reads 0.
std::uint32_t NowMs()
{
    std::shared_ptr<Engine::OSServices> os = Engine::System::GetOSServices();
    return os ? os->GetTimeMs() : 0;
}

// The localized text of a key as UTF-8.
std::string Localized(const char* key)
{
    // Callers treat a text that equals or starts with its key as missing.
    return Engine::GetLocalizedString(key);
}

}  // namespace

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

// The engine defaults come first, and a failure there stops the set-up before anything else is
// touched. A descriptor must already be current, otherwise the set-up returns false.
bool TApplication::Init(const std::shared_ptr<TApplication>& self)
{
    if (!InitDefaults(self))
        return false;
    mWeakSelf = self;
    mAppInfo = GetCurrentAppInfo();
    if (mAppInfo == nullptr)
        return false;
    SetProductName(mAppInfo->mTitle);
    SetCompanyName("Quorvane");
    SetString("COMMON_VERSION_NUMBER", Engine::Utf8ToWide(mAppInfo->mVersion));
    SetSize(1024, 768);
    mCurrentLevel = mCurrentStage = 0;
    mGameInProgress = mEndless = mCutsceneDone = mLoadingScreenUp = mLevelSelectFlag = mInitialLoad = false;
    // The start of GetSecondsRunning's count.
    mStartTime = NowMs();
    Engine::SetForceImageSmoothing(false);
    return true;
}

// ---- Start, frames, shutdown -------------------------------------------------------------

void TApplication::Start()
{
    // The launch event is logged only when the text tables provide an analytics key.
    if (!GetAnalyticsKey().empty())
        Engine::LogAnalyticsEvent("GAME_LAUNCHED", std::string());
    CreateManagers();
    AppBase::Start();
}

void TApplication::CreateManagers()
{
    mCommandManager = std::make_shared<Engine::TCommandManager>();
    // GetSharedThis locks the weak self-reference set in Init, so this must run after Init.
    mMenuManager = CreateMenuManager(GetSharedThis(), -1);
    if (mAppInfo != nullptr)
        mMenuManager->SetEscapeKeyEnabled(mAppInfo->mEscapeKeyEnabled);
    std::shared_ptr<TApplication> self = GetSharedThis();
    // The trophy manager gets a callback that always answers -1 and a factory that always returns
    // an empty trophy.
    mTrophyManager = TTrophyManager::Create(self, [] { return -1; },
                                            [](std::shared_ptr<IProfileApplication>, std::shared_ptr<TTrophyInfo>,
                                               lua_State*) { return std::shared_ptr<TTrophy>(); });
    // Without a descriptor the profile manager gets no profile factory; the profiles are loaded at
    // once.
    mProfileManager = TProfileManager::Create(self, mAppInfo != nullptr ? mAppInfo->mProfileFactory : nullptr);
    mProfileManager->LoadProfiles();
}

void TApplication::Update(float dt)
{
    // The engine updates first, then queued commands, then screens, so a command's effect is
    // visible to the menus in the same frame.
    AppBase::Update(dt);
    // Handles: a command or a screen may end what owns them.
    if (std::shared_ptr<Engine::TCommandManager> commands = mCommandManager)
        commands->Update(dt);
    if (std::shared_ptr<TMenuManager> menus = mMenuManager)
        menus->Update(dt);
}

void TApplication::Shutdown()
{
    // Screens and commands are released before the engine shuts down; the current profile is
    // closed only afterwards, while the profile manager is still held.
    mMenuManager.reset();
    mCommandManager.reset();
    AppBase::Shutdown();
    if (mProfileManager)
        mProfileManager->CloseCurrentProfile();
    mProfileManager.reset();
    mTrophyManager.reset();
}

void TApplication::Quit()
{
    AppBase::Quit();
    // Only a quit that took effect (on the application's thread) fades the music out.
    if (!IsQuitting())
        return;
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->StopMusicSet(true);
}

// ---- Descriptor answers ------------------------------------------------------------------

std::string TApplication::GetProductName()
{
    // Each descriptor answer falls back when no descriptor is set: to the engine's value here, and
    // to -1, 0 or false in the getters below.
    return mAppInfo != nullptr ? mAppInfo->mTitle : AppBase::GetProductName();
}

bool TApplication::PrefersFullscreen()
{
    // Release builds ask for full screen and debug builds for a window.
    return !IsDebugBuild();
}

std::intptr_t TApplication::GetIconResource()
{
    // The path pointer is passed as an integer; per the descriptor's rule, only values below
    // 0x8000 are taken as resource numbers.
    return mAppInfo != nullptr ? reinterpret_cast<std::intptr_t>(mAppInfo->mIconPath) : AppBase::GetIconResource();
}

std::string TApplication::GetDataFolder()
{
    return mAppInfo != nullptr ? mAppInfo->mDataFolder : AppBase::GetDataFolder();
}

bool TApplication::GetShowProfileNameButton() const
{
    return mAppInfo != nullptr && mAppInfo->mShowProfileNameButton;
}

int TApplication::GetProfileMode()
{
    return mAppInfo != nullptr ? mAppInfo->mProfileMode : -1;
}

bool TApplication::GetShowNewsletterButtons() const
{
    return mAppInfo != nullptr && mAppInfo->mShowNewsletterButtons;
}

int TApplication::GetProfileNameMaxLength() const
{
    return mAppInfo != nullptr ? mAppInfo->mProfileNameMaxLength : 0;
}

int TApplication::GetDefaultGameMenu() const
{
    return mAppInfo != nullptr ? mAppInfo->mDefaultGameMenu : -1;
}

bool TApplication::CanShowWindowedOption()
{
    // The windowed option is hidden while a game is alive.
    if (GetCurrentGame())
        return false;
    return AppBase::CanShowWindowedOption();
}

void TApplication::ResetInput()
{
    AppBase::ResetInput();
    // The weak game reference is locked, so a game that has ended gets no call.
    if (std::shared_ptr<IGame> game = GetCurrentGame())
        game->OpenInGameMenu();
}

// Example: start 4294967000, now 704 gives 296 + 704 = 1000 ms, so 1.0 s.
float TApplication::GetSecondsRunning()
{
    // Unsigned: the wrap of the millisecond clock still gives the right difference.
    const std::uint32_t elapsed = NowMs() - mStartTime;
    return static_cast<float>(elapsed) / 1000.0f;
}

// ---- Close requests --------------------------------------------------------------------

void TApplication::HandleCloseRequest()
{
    // Without confirmation a quit happens even during loading. With confirmation, requests made
    // while the loading screen is up are dropped.
    if (mAppInfo == nullptr || !mAppInfo->mConfirmExit || IsDebugBuild()) {
        Quit();
        return;
    }
    if (mLoadingScreenUp)
        return;
    if (mMenuManager)
        mMenuManager->ShowDialog(EMenuId::ID_EXIT_DIALOG);
}

// ---- Loading screen --------------------------------------------------------------------

std::shared_ptr<Engine::Widget> TApplication::CreateLoadingScreen(bool initial)
{
    // mInitialLoad is kept so OnLoadingFinished knows whether to set the cursors and start the
    // music.
    mInitialLoad = initial;
    mLoadingScreenUp = true;
    if (!mMenuManager)
        return nullptr;
    mMenuManager->ShowDialog(EMenuId::ID_LOADING);
    const std::vector<TMenuManager::TStackEntry>& stack = mMenuManager->GetStack();
    // ShowDialog may not push the screen, so the top of the stack is checked before it is returned
    // as the loading widget.
    if (stack.empty() || stack.back().mIndex != EMenuId::ID_LOADING) {
        // No loading screen could be made: nothing holds close requests back.
        mLoadingScreenUp = false;
        return nullptr;
    }
    return stack.back().mMenu->SharedFromThisAs<Engine::Widget>();
}

void TApplication::OnLoadingFinished()
{
    MV_LOG(Engine::ELogLevel::Info, "Background resource loading finished: %d resources",
           static_cast<int>(mLoadedResources));
    // Only the loading screen closes: without one, the dialog on top is another's.
    if (mMenuManager && !mMenuManager->GetStack().empty() &&
        mMenuManager->GetStack().back().mIndex == EMenuId::ID_LOADING)
        mMenuManager->ShowDialog(EMenuId::ID_BACK);
    // The flag clears even when the loading screen was no longer on top, so close requests work
    // again.
    mLoadingScreenUp = false;
    if (!mInitialLoad)
        return;
    // Cursor slots 0 and 1 get null images when there is no resource manager.
    if (std::shared_ptr<Engine::ICursorManager> cursors = Engine::System::GetCursorManager()) {
        cursors->SetCursorImage(0, mResourceManager ? mResourceManager->GetImagePtr("IMAGE_GAME_CURSOR") : nullptr);
        cursors->SetCursorImage(1, mResourceManager ? mResourceManager->GetImagePtr("IMAGE_HAND_CURSOR") : nullptr);
    }
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface()) {
        // The reader is installed before the music set list is loaded, and then the "Menu" set
        // starts.
        Engine::InstallSceneMusicSetListReader();
        music->LoadMusicSets("properties\\MusicSetList.xml");
        music->PlayMusicSet("Menu");
    }
}

bool TApplication::LoadResourceGroup(const std::string& name)
{
    // The group's count is the growth of mLoadedResources, e.g. 120 before and 150 after gives 30.
    const int before = mLoadedResources;
    const bool loaded = AppBase::LoadResourceGroup(name);
    const int count = mLoadedResources - before;
    // With no recorded application thread (default id), a load is never reported as background.
    const bool background = mAppThread != std::thread::id() && std::this_thread::get_id() != mAppThread;
    MV_LOG(Engine::ELogLevel::Info, "Resource group \"%s\" %s%s: %d resources", name.c_str(),
           loaded ? "loaded" : "not loaded", background ? " in the background" : "", count);
    return loaded;
}

void TApplication::SetScreenVisible(const std::shared_ptr<Engine::Widget>& screen, bool visible)
{
    if (!screen)
        return;
    // Screens are matched by pointer, so a widget that is not among the engine's screens is left
    // unchanged.
    for (const std::shared_ptr<Engine::Widget>& entry : GetScreens()) {
        if (entry == screen)
            entry->SetVisible(visible);
    }
}

// ---- Data files ------------------------------------------------------------------------

std::vector<std::pair<std::string, bool>> TApplication::GetPropertiesFiles(const std::string& language) const
{
    std::vector<std::pair<std::string, bool>> files;
    if (mAppInfo == nullptr)
        return files;
    std::string folder = mAppInfo->mLocalizedFolder;
    // Backslashes become slashes and a trailing slash is added, e.g. "properties\localized"
    // becomes "properties/localized/".
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (const TTextGroupInfo& group : mAppInfo->mTextGroups) {
        // Example: "Url" (flags 7) with "fr" tries properties/localized/Url.xml,
        // properties/localized/Url_fr.xml, Url.xml and Url_fr.xml, all optional. "Text" (flags 4)
        // tries the folder's Text.xml and the bare Text.xml, both required. An empty language adds
        // no variants.
        const bool variant = !language.empty() && (group.mFlags & TTextGroupInfo::kLanguageVariant) != 0;
        const bool outside = (group.mFlags & TTextGroupInfo::kOutsideFolder) != 0;
        std::vector<std::string> candidates{folder + group.mName + ".xml"};
        if (variant)
            candidates.push_back(folder + group.mName + "_" + language + ".xml");
        if (outside)
            candidates.push_back(group.mName + ".xml");
        if (outside && variant)
            candidates.push_back(group.mName + "_" + language + ".xml");
        const bool required = (group.mFlags & TTextGroupInfo::kOptional) == 0;
        const std::size_t before = files.size();
        for (const std::string& path : candidates) {
            // Every candidate that exists is kept, in this order, with its group's required flag
            // for LoadProperties.
            if (Engine::PakExists(path.c_str()))
                files.emplace_back(path, required);
        }
        // Otherwise the game would only show the keys of the texts it misses.
        if (required && files.size() == before)
            MV_LOG(Engine::ELogLevel::Warning, "Text table %s not found", candidates.front().c_str());
    }
    return files;
}

void TApplication::LoadPropertiesFiles()
{
    std::string language;
    if (std::shared_ptr<Engine::OSServices> os = Engine::System::GetOSServices()) {
        // A stored language wins over the system language; without OS services the language stays
        // empty and no variants are tried.
        language = os->GetStoredString();
        if (language.empty())
            language = os->GetLanguage();
    }
    for (const auto& [path, required] : GetPropertiesFiles(language))
        LoadProperties(path, required);
}

void TApplication::LoadResourceManifests()
{
    LoadManifestOrExit("properties/ResourceManifest.xml");
    LoadManifestOrExit("properties/ResourceManifest_fonts.xml");
    const char* platformImages = "properties/ResourceManifest_platform_images.xml";
    // Only the platform-images manifest is optional, so it is checked for first.
    if (Engine::PakExists(platformImages))
        LoadManifestOrExit(platformImages);
}

void TApplication::GetTitleResourceGroups(NameList& groups, NameList& atlases)
{
    // Each group name also serves as its atlas name.
    for (const char* name : {"Init", "Loading", "TitleScreen", "TitleScreenLocalized"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

void TApplication::GetGameResourceGroups(NameList& groups, NameList& atlases)
{
    for (const char* name : {"Init", "Loading", "CommonGame", "CommonGameLocalized", "CommonGameBackgrounds",
                             "CharacterAnimationHighQuality", "CharacterAnimation", "CharacterAnimationFullVerion"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

void TApplication::ShowFirstScreen()
{
    if (!mMenuManager)
        return;
    // Debug builds switch straight to the main menu, and release builds open the intro as a
    // dialog.
    if (IsDebugBuild())
        mMenuManager->SwitchTo(EMenuId::ID_MAIN);
    else
        mMenuManager->ShowDialog(EMenuId::ID_INTRO);
}

void TApplication::OnStartupDone()
{
    ShowFirstScreen();
    // The game's groups load behind the first screen, under the loading screen.
    Engine::StartQueuedResourceLoading();
}

// ---- Text queries ----------------------------------------------------------------------

std::string TApplication::GetMoreGamesUrl()
{
    return Localized("URL_MORE_GAMES");
}

std::string TApplication::GetExtrasUrl()
{
    return Localized("URL_EXTRAS");
}

std::string TApplication::GetRateUrl()
{
    return Localized("URL_RATE_MY_APP");
}

std::string TApplication::GetAnalyticsKey()
{
    std::string key = Localized("FLURRY_KEY");
    // Only the first 10 characters, the key's own name, are compared, so any text that starts with
    // it counts as missing.
    if (key.compare(0, 10, "FLURRY_KEY") == 0)
        key.clear();
    return key;
}

std::string TApplication::GetGameCenterLeaderboardId()
{
    const char* key = IsExpertMode() ? "GAMECENTER_LEADERBOARD_ID" : "GAMECENTER_EXPERT_LEADERBOARD_ID";
    std::string text = Localized(key);
    // A text equal to its key counts as missing and gives an empty id.
    return text == key ? std::string() : text;
}

std::string TApplication::GetOpenFeintLeaderboardId()
{
    const char* key = IsExpertMode() ? "OPENFEINT_LEADERBOARD_ID" : "OPENFEINT_EXPERT_LEADERBOARD_ID";
    std::string text = Localized(key);
    return text == key ? std::string() : text;
}

void TApplication::AskRateMyApp()
{
    // HasGameProfile also guarantees that mProfileManager is set for the steps below.
    if (!HasGameProfile())
        return;
    std::shared_ptr<Engine::IMainLoop> loop = Engine::System::GetMainLoop();
    // Nothing more happens without a main loop, or when AskForRating returns true.
    if (!loop || loop->AskForRating())
        return;
    if (auto profile = std::dynamic_pointer_cast<TGameProfile>(mProfileManager->GetCurrentProfile()))
        profile->SetRateMyAppStage(2);
    mProfileManager->Save();
    Engine::OpenURL(GetRateUrl().c_str());
}

// ---- Play state ------------------------------------------------------------------------

namespace {

std::shared_ptr<TGameProfile> CurrentGameProfile(const std::shared_ptr<TProfileManager>& profiles)
{
    // Null when there is no manager, no current profile, or the profile is not a TGameProfile.
    return profiles ? std::dynamic_pointer_cast<TGameProfile>(profiles->GetCurrentProfile()) : nullptr;
}

}  // namespace

bool TApplication::HasGameProfile() const
{
    return CurrentGameProfile(mProfileManager) != nullptr;
}

bool TApplication::IsExpertMode()
{
    std::shared_ptr<TGameProfile> profile = CurrentGameProfile(mProfileManager);
    return profile && profile->IsExpertMode();
}

void TApplication::SetExpertMode(bool on)
{
    if (std::shared_ptr<TGameProfile> profile = CurrentGameProfile(mProfileManager))
        profile->SetExpertMode(on);
}

std::string TApplication::CutscenePathOf(const char* format, bool needsProfile)
{
    char buffer[96];
    // Example: level 3, stage 12 gives "properties\cutscene\Cutscene_03_12.xml".
    std::snprintf(buffer, sizeof buffer, format, mCurrentLevel, mCurrentStage);
    std::string path = buffer;
    // Empty when a required profile is missing, the cut-scene has already been done, or endless
    // mode is on.
    if ((needsProfile && !HasGameProfile()) || mCutsceneDone || mEndless)
        return std::string();
    // The file is opened only to prove that it exists, then closed at once.
    Engine::PakFile file = Engine::PakOpen(path.c_str());
    if (file == nullptr)
        return std::string();
    Engine::PakClose(file);
    return path;
}

std::string TApplication::GetCutscenePath()
{
    return CutscenePathOf("properties\\cutscene\\Cutscene_%02d_%02d.xml", true);
}

std::string TApplication::GetPostCutscenePath()
{
    // Post cut-scenes play even without a game profile.
    return CutscenePathOf("properties\\cutscene\\PostCutscene_%02d_%02d.xml", false);
}

std::shared_ptr<Engine::AppBase> CreateApplication()
{
    auto application = std::make_shared<TApplication>();
    // Init receives the owning reference so that the weak self-reference is valid; a failed set-up
    // gives the engine an empty reference.
    if (!application->Init(application))
        return nullptr;
    return application;
}
