#pragma once
// The game's application: the engine's application with the game-wide managers (the
// command queue, the menu manager, the profile and trophy managers), the play state
// (level, stage, endless mode, the running game), the loading-screen and close-request
// policies, and the answers to the engine's questions, most of them from the current
// game descriptor: which text files, manifests and resource groups to load, the
// folders, the title, the first screen.

#include <cstdint>
#include <memory>
#include <string>

#include "app/IProfileApplication.h"
#include "engine/app/AppBase.h"

struct TAppInfo;
class IGame;
class TMenuManager;
class TProfileManager;
class TTrophyManager;

namespace Engine {
class TCommandManager;
class Widget;
}  // namespace Engine

class TApplication : public Engine::AppBase, public IProfileApplication {
public:
    TApplication();
    ~TApplication() override;

    // The one-time set-up: the engine's defaults, then the current descriptor's names.
    // False without a current descriptor.
    bool Init(const std::shared_ptr<TApplication>& self);

    // ---- Engine operations -----------------------------------------------------------
    // Creates the command queue, the menu manager and the profile and trophy managers,
    // then runs the engine's start (manifests, start-up groups, first screen).
    void Start() override;
    void Shutdown() override;
    // Fades the music out, then quits.
    void Quit() override;
    bool AllowsScreenSaver() override { return true; }
    std::string GetProductName() override;
    bool PrefersFullscreen() override;
    std::intptr_t GetIconResource() override;
    bool AllowsWindowedOption() override { return false; }
    // The engine's update, the command queue, then the menu manager's visibility pass.
    void Update(float dt) override;
    // The loading screen: opened as a dialog by the menu manager, closed when loading
    // has finished; the first one's end also sets the cursors and starts the music.
    std::shared_ptr<Engine::Widget> CreateLoadingScreen(bool initial) override;
    bool ManagesLoadingScreen() override { return false; }
    void OnLoadingFinished() override;
    void GetTitleResourceGroups(NameList& groups, NameList& atlases) override;
    void GetGameResourceGroups(NameList& groups, NameList& atlases) override;
    // The engine's input reset, then the running game pauses into its in-game menu.
    void ResetInput() override;
    // The close box: the close-request policy.
    void OnCloseRequested() override { HandleCloseRequest(); }
    void LoadPropertiesFiles() override;
    void OnStartupLoad() override { LoadResourceManifests(); }
    // The first screen, then the loading of the game's groups behind it.
    void OnStartupDone() override;
    void GetGamesFolder(std::string& folder) override { folder = "Games"; }
    std::string GetDataFolder() override;
    void GetWindowTitle(std::wstring& title) override { title = GetString("COMMON_TITLE"); }
    void GetAtlasTextureFolder(std::string& folder) override { folder = "properties/atlases/textures"; }
    void GetAtlasFolder(std::string& folder) override { folder = "properties/atlases"; }
    bool CanShowWindowedOption() override;
    // Logs each group with its resource count.
    bool LoadResourceGroup(const std::string& name) override;

    // The game-wide managers, in order: the command queue, the menu manager (nothing
    // open), the trophy and profile managers. The first part of Start.
    void CreateManagers();

    // ---- Added operations ------------------------------------------------------------
    // Without confirmation (or in a debug build) quits; while loading does nothing;
    // otherwise opens the exit dialog.
    virtual void HandleCloseRequest();
    virtual void RequestExit() { HandleCloseRequest(); }
    virtual bool GetShowProfileNameButton() const;
    // The descriptor's profile mode (the profile manager interprets it).
    int GetProfileMode() override;
    virtual std::string GetMoreGamesUrl();
    virtual std::string GetExtrasUrl();
    virtual std::string GetRateUrl();
    virtual std::string GetAnalyticsKey();
    virtual std::string GetGameCenterLeaderboardId();
    virtual std::string GetOpenFeintLeaderboardId();
    virtual void RequestRateMyApp() { AskRateMyApp(); }
    virtual void NotifyGameEvent(int) {}
    // Seconds since the set-up, on the platform's 32-bit millisecond clock.
    virtual float GetSecondsRunning();
    virtual void AskRateMyApp();
    virtual void ShowFirstScreen();

    // The resource manifests: the main one and the fonts' (a failure ends the
    // program), then the platform images' when the archives hold it.
    void LoadResourceManifests();
    // The text files of the descriptor's groups that exist, in load order, for the
    // language code.
    std::vector<std::pair<std::string, bool>> GetPropertiesFiles(const std::string& language) const;

    // ---- Non-virtual -----------------------------------------------------------------
    std::shared_ptr<TMenuManager> GetMenuManager() const { return mMenuManager; }
    std::shared_ptr<TProfileManager> GetProfileManager() const { return mProfileManager; }
    std::shared_ptr<TTrophyManager> GetTrophyManager() override { return mTrophyManager; }
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() const { return mCommandManager; }
    std::shared_ptr<TApplication> GetSharedThis() const { return mWeakSelf.lock(); }
    int GetCurrentLevel() override { return mCurrentLevel; }
    void SetCurrentLevel(int level) { mCurrentLevel = level; }
    int GetCurrentStage() override { return mCurrentStage; }
    void SetCurrentStage(int stage) { mCurrentStage = stage; }
    bool IsGameInProgress() const { return mGameInProgress; }
    void SetGameInProgress(bool on) { mGameInProgress = on; }
    bool IsEndless() override { return mEndless; }
    void SetEndless(bool on) { mEndless = on; }
    bool IsCutsceneDone() const { return mCutsceneDone; }
    void SetCutsceneDone(bool done) { mCutsceneDone = done; }
    int GetNextMenu() const { return mNextMenu; }
    void SetNextMenu(int index) { mNextMenu = index; }
    void SetLevelSelectFlag(bool on) { mLevelSelectFlag = on; }
    bool GetLevelSelectFlag() const { return mLevelSelectFlag; }
    void SetCurrentGame(const std::shared_ptr<IGame>& game) { mCurrentGame = game; }
    std::shared_ptr<IGame> GetCurrentGame() const { return mCurrentGame.lock(); }
    bool IsLoading() const { return mLoadingScreenUp; }
    using IProfileApplication::GetLevelName;
    // The current profile is a game profile in expert mode.
    bool IsExpertMode() override;
    void SetExpertMode(bool on);
    bool GetShowNewsletterButtons() const;
    int GetProfileNameMaxLength() const;
    int GetDefaultGameMenu() const;
    // "properties\cutscene\Cutscene_LL_SS.xml" of the current stage when it should
    // play and can be opened; empty otherwise.
    std::string GetCutscenePath();
    std::string GetPostCutscenePath();
    // Shows or hides the screen among the engine's screens.
    void SetScreenVisible(const std::shared_ptr<Engine::Widget>& screen, bool visible);
    // The engine application's, for the profiles too.
    void SetMusicVolume(float volume) override { AppBase::SetMusicVolume(volume); }
    void SetSoundVolume(float volume) override { AppBase::SetSoundVolume(volume); }
    std::wstring GetString(const std::string& key) override { return AppBase::GetString(key); }

protected:
    // Whether a game profile is current (the cut-scene and rating rules ask).
    virtual bool HasGameProfile() const;

private:
    std::string CutscenePathOf(const char* format, bool needsProfile);

    TAppInfo* mAppInfo = nullptr;
    std::weak_ptr<TApplication> mWeakSelf;
    std::uint32_t mStartTime = 0;
    std::shared_ptr<TMenuManager> mMenuManager;
    std::shared_ptr<TProfileManager> mProfileManager;
    std::shared_ptr<TTrophyManager> mTrophyManager;
    int mCurrentLevel = 0;
    int mCurrentStage = 0;
    bool mGameInProgress = false;
    bool mEndless = false;
    std::weak_ptr<IGame> mCurrentGame;
    // Nothing opens for "next" before a screen sets it.
    int mNextMenu = -1;
    std::shared_ptr<Engine::TCommandManager> mCommandManager;
    bool mInitialLoad = false;
    bool mCutsceneDone = false;
    bool mLoadingScreenUp = false;
    bool mLevelSelectFlag = false;
};

// The application factory that the engine's run calls: a set-up application, or an
// empty reference when the set-up fails.
std::shared_ptr<Engine::AppBase> CreateApplication();
