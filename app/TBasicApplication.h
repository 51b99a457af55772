#pragma once
// The game's application until the full one exists: the engine's application base with
// the game's names and answers. It opens the window, loads the texts and the resource
// manifests, loads the title resource groups at once and the game's groups in the
// background behind its first screen (as the loading menu will), and runs the loop
// with its first screen, a test card with clips faded in by its command queue; a
// close request quits. Each group load and the end of the background loading are
// logged. Its music is the set "Menu" of the set list, faded out on quit; a left
// click plays the click.

#include <memory>
#include <string>

#include "app/IProfileApplication.h"
#include "engine/app/AppBase.h"

struct TAppInfo;
class TProfileManager;

namespace Engine {
class Image;
class TCommandManager;
}  // namespace Engine

class TBasicApplication : public Engine::AppBase, public IProfileApplication {
public:
    // The set-up: the engine's defaults, then the current descriptor's names. False
    // without a current descriptor.
    bool Init(const std::shared_ptr<TBasicApplication>& self);

    bool AllowsScreenSaver() override { return true; }
    bool PrefersFullscreen() override { return true; }
    std::intptr_t GetIconResource() override;
    std::string GetDataFolder() override;
    void GetGamesFolder(std::string& folder) override { folder = "Games"; }
    void GetWindowTitle(std::wstring& title) override { title = GetString("COMMON_TITLE"); }
    void GetAtlasTextureFolder(std::string& folder) override { folder = "properties/atlases/textures"; }
    void GetAtlasFolder(std::string& folder) override { folder = "properties/atlases"; }
    void LoadPropertiesFiles() override;
    void OnStartupLoad() override;
    void OnStartupDone() override;
    void OnCloseRequested() override { Quit(); }
    void Quit() override;
    // The engine's update, then the command queue.
    void Update(float frameTime) override;
    // Lets the command queue go, then the engine's shutdown; then closes the current
    // player profile.
    void Shutdown() override;
    // The trophy manager and the profile manager, which chooses the player profile,
    // then the engine's start.
    void Start() override;

    // The player profiles' view: no level is played yet.
    int GetCurrentLevel() override { return 0; }
    int GetCurrentStage() override { return 0; }
    bool IsEndless() override { return false; }
    bool IsExpertMode() override;
    int GetProfileMode() override;
    std::shared_ptr<TTrophyManager> GetTrophyManager() override { return mTrophyManager; }
    void SetMusicVolume(float volume) override { AppBase::SetMusicVolume(volume); }
    void SetSoundVolume(float volume) override { AppBase::SetSoundVolume(volume); }
    std::wstring GetString(const std::string& key) override { return AppBase::GetString(key); }
    std::shared_ptr<TProfileManager> GetProfileManager() const { return mProfileManager; }

    bool LoadResourceGroup(const std::string& name) override;
    void OnLoadingFinished() override;
    std::shared_ptr<Engine::Widget> CreateLoadingScreen(bool) override { return nullptr; }
    bool ManagesLoadingScreen() override { return false; }
    void GetTitleResourceGroups(NameList& groups, NameList& atlases) override;
    void GetGameResourceGroups(NameList& groups, NameList& atlases) override;

    // The resource manifests: the main one and the fonts' (a failure ends the
    // program), then the platform images' when the archives hold it.
    void LoadResourceManifests();

    // The first screen's pictures by resource id (declared in "Init", which stays
    // loaded); empty when the renderer makes no images.
    std::shared_ptr<Engine::Image> LoadScreenImage(const std::string& id);

    // The application-wide timed-command queue, run after the engine's update each
    // frame; made by the set-up.
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() const { return mCommandManager; }

private:
    TAppInfo* mAppInfo = nullptr;
    std::shared_ptr<Engine::TCommandManager> mCommandManager;
    std::weak_ptr<TBasicApplication> mSelf;
    std::shared_ptr<TTrophyManager> mTrophyManager;
    std::shared_ptr<TProfileManager> mProfileManager;
};

// The application factory that the engine's run calls: a set-up application, or an
// empty reference when the set-up fails.
std::shared_ptr<Engine::AppBase> CreateApplication();
