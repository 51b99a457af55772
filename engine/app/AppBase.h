#pragma once
// The engine's application base class. The game derives its application from it; the
// system object creates the one instance through the game's factory and drives it:
// set-up, command line, archives and properties, start, frames, shutdown.
//
// Everything here runs on the main thread, except Quit and the group loader, which the
// background loader thread may also reach: the state those two share with the main
// thread (quit, closed, loading, loading aborted, the loading counts) is atomic.

#include <atomic>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/ScreenManager.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/StringTable.h"

namespace Engine {

class Widget;
class WidgetManager;
class TapEffect;
class Image;
class Renderer;
class ResourceManager;
class cResGroup;
class SoundInstance;
class PlayerProfile;
class AppBase : public ScreenManager {
public:
    AppBase();
    ~AppBase() override;

    // The set-up step: defaults, tap effect, widget manager, resource manager. The
    // game's application runs it first in its own set-up. Always true.
    bool InitDefaults(const std::shared_ptr<AppBase>& self);
    // The initialisation step, run by Start: volumes, settings, command line, random
    // seed, input listeners.
    void Init();

    // ---- Virtual operations, in the order of the operation table --------------------
    bool HandleCommandLine(int argc, char** argv) override;
    // Archives, properties, window title and atlas folders; before the window exists.
    void PrepareWindow() override;
    void Start() override;
    void Shutdown() override;
    // One frame's update; returns the frame time in seconds after cap and speed factor.
    float UpdateFrame() override;
    void Draw() override;
    // On the application thread (or before Init): quit. From any other thread it only
    // stops further resource-group loads.
    void Quit() override;
    // The window's close message; the application decides in OnCloseRequested.
    void OnCloseRequest() override;
    void SetClosed() override;
    void OnClosedHook() override {}
    bool IsQuitting() override;
    bool WantsFullscreen() override;
    bool IsActive() override;
    void SetActive(bool active) override;
    void SetMinimized(bool minimized) override;
    bool IsUpdateEnabled() override;
    bool AllowsScreenSaver() override { return false; }
    bool AreCheatsEnabled() override { return false; }
    bool GetCursorFlag() override { return mCursorFlag; }
    // Whether only one copy of the program may run.
    bool IsSingleInstance() override { return true; }
    std::wstring GetAppName() override;
    // The string-table text of a key; the key itself when undefined, empty for "".
    std::wstring GetString(const std::string& key) override;
    int GetWidth() override;
    int GetHeight() override;
    // Once a second, from the window's timer.
    void OnTimer() override {}
    void OnFullscreenChanged(bool fullscreen) override;
    void SetFullscreenAllowed(bool allowed) override;
    void SetWindowedAllowed(bool allowed) override;
    void SetFullscreenWanted(bool wanted) override;
    bool MayActivate() override { return true; }
    void SetFlagA(bool value) override { mFlagA = value; }
    bool GetFlagA() override { return mFlagA; }
    bool IsLoadingResources() override;
    std::string GetCompanyName() override;
    std::string GetProductName() override;
    std::string GetInternalName() override { return std::string(); }
    std::string GetProductCode() override { return std::string(); }
    bool UsesBackRenderTarget() override;
    // Whether the first start (no stored screen mode) is full screen.
    bool PrefersFullscreen() override { return true; }
    std::intptr_t GetIconResource() override { return 101; }
    bool QueryC() override { return false; }
    std::shared_ptr<IZoomManager> CreateZoomManager() override;
    // Whether the game offers a windowed-mode reminder (read by CanShowWindowedOption).
    bool AllowsWindowedOption() override { return false; }
    bool QueryD() override { return false; }
    bool QueryE() override { return true; }
    bool QueryF() override { return true; }

    // Records the loading total first, then the screen manager's operation.
    bool ShowLoadingScreen(int resourceCount) override;
    std::shared_ptr<WidgetManager> GetWidgetManager() override;
    // Screens, then (while updates are enabled) widgets, tap effect, music and sound.
    virtual void Update(float frameTime);
    virtual void OnFullscreenChangedHook() {}
    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    virtual std::shared_ptr<cResGroup> GetResGroup(const std::string& name);
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual void ShowMessage(const std::string& text);
    // After the next Draw (or at shutdown) takes the widget out of the widget tree and
    // lets go of it: the widget goes when its last owner lets go too.
    virtual void SafeDeleteWidget(Widget* widget);
    virtual void OnShutdown() {}
    virtual void ParseCommandLine();
    virtual void ParseCommandText(const std::string& text);
    virtual void HandleCommandSwitch(const std::string& name, const std::string& value) {}
    virtual bool HandleCutsceneRequest(const std::string& text);
    virtual bool HandleSceneRequest(const std::string& text);
    virtual bool ReservedQuery1(int) { return false; }
    virtual void PlaySound(const std::string& resourceId, int pan, float volume, bool looping);
    virtual void PlaySound(const std::string& resourceId);
    // The sound of a resource once, the instance dropped (the widgets' sound).
    void PlaySample(const std::string& soundResourceId) override;
    virtual std::shared_ptr<SoundInstance> PlaySample(int soundId, int pan, float volume, bool looping);
    virtual std::shared_ptr<SoundInstance> PlaySample(int soundId, int pan, bool looping);
    virtual std::shared_ptr<SoundInstance> PlaySample(int soundId, bool looping);
    virtual void ReleaseSample(SoundInstance* instance);
    virtual float GetMasterVolume();
    virtual float GetMusicVolume();
    virtual float GetSoundVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(float volume);
    virtual void SetMusicVolume(float volume);
    virtual void SetSoundVolume(float volume);
    virtual void Mute(bool fromFocus);
    virtual void Unmute(bool fromFocus);
    virtual void OnCurrentProfileChanged(std::shared_ptr<PlayerProfile> profile) {}
    virtual double GetLoadingProgress();
    virtual void OnInputDeviceChanged();
    virtual void ResetInput();
    virtual std::string ReservedText1() { return std::string(); }
    virtual void DrawFrame();
    virtual void ReservedHook3(int) {}
    // The game decides here whether a close request quits.
    virtual void OnCloseRequested() {}
    virtual void HandleSwitch(const char* argument);
    // Mounts the archives; true when the main archive was mounted.
    virtual bool MountPakFiles();
    virtual void LoadPropertiesFiles() = 0;
    virtual void OnStartupLoad() = 0;
    virtual void OnStartupDone() = 0;
    virtual void GetGamesFolder(std::string& folder) = 0;
    virtual std::string GetDataFolder() { return "data"; }
    virtual void GetWindowTitle(std::wstring& title) = 0;
    virtual void GetAtlasTextureFolder(std::string& folder) = 0;
    virtual void GetAtlasFolder(std::string& folder) = 0;
    virtual void BuildDebugText() {}
    virtual bool QueryB() { return false; }
    virtual bool CanShowWindowedOption();
    virtual double GetFirstReminderDelay() { return 300.0; }
    virtual double GetReminderInterval() { return 600.0; }
    virtual void OnReminder();
    virtual void CheckReminder();
    virtual void RestartReminder();
    virtual std::string ReservedText2() { return std::string(); }
    virtual void SetFlagC(bool value) { mFlagC = value; }
    virtual bool GetFlagC() { return mFlagC && QueryB(); }
    virtual bool QueryG() { return true; }
    virtual bool QueryH() { return false; }
    virtual void ReservedHook4() {}
    // Writes the back render target to "Screenshot.bmp" (Ctrl+Shift+S).
    virtual void TakeScreenshot();

    // ---- Non-virtual accessors -------------------------------------------------------
    bool AllowsLooseImages() const { return !mAtlasOnly; }
    bool AllowsNonNativeImages() const { return !mNativeOnly; }
    int GetFPS() const override { return mFramesPerSecond; }
    float GetLastFrameTime() const override { return mLastFrameTime; }
    std::shared_ptr<Image> GetBackRenderTarget() const { return mBackRenderTarget; }
    Renderer* GetRendererPtr() const override;
    // The cursor manager's cursor: 0 pointer, 1 hand, 3 text.
    void SetCursorIndex(int index) override;
    bool IsWindowedAllowed() const { return mWindowedAllowed; }
    // Alt+Enter: flips the full-screen wish and returns the new value.
    bool ToggleFullscreenWanted()
    {
        mFullscreenWanted = !mFullscreenWanted;
        return mFullscreenWanted;
    }
    bool IsFullscreenWanted() const { return mFullscreenWanted; }
    bool IsFullscreenAllowed() const { return mFullscreenAllowed; }

    // The string table.
    void SetString(const std::string& key, const std::wstring& value);
    bool LookupString(const std::string& key, std::wstring& out);
    bool TryGetString(const std::string& key, std::wstring& out) { return LookupString(key, out); }
    std::wstring GetStringOr(const std::string& key, const std::string& fallback);

    // Archives, properties and resources.
    bool LoadProperties(const std::string& path, bool required);
    // Returns only when the manifest loaded; otherwise reports the error and ends the
    // process with a failure exit code.
    void LoadManifestOrExit(const std::string& path);
    // Loads a group through the resource manager, one resource a step; on the main
    // thread or the background loader's, one group load at a time.
    bool LoadResourceGroup(const std::string& name) override;

    // Saved drawing states of widgets that have a view of their own.
    void SetupScreenTransform(Widget* widget) override;
    void GetScreenState() override;
    void PopScreenState() override;

    // Product names of the application.
    void SetCompanyName(const std::string& name) { mCompanyName = name; }
    void SetProductName(const std::string& name) { mProductName = name; }
    void SetSize(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }

    // Frame-timing state: the speed factor multiplies every frame time.
    void SetSpeedFactor(float factor) { mSpeedFactor = factor; }
    float GetSpeedFactor() const { return mSpeedFactor; }
    std::uint32_t GetRandomSeed() const { return mRandomSeed; }
    const std::string& GetLanguageOverride() const { return mLanguageOverride; }
    bool IsCommandLineParsed() const { return mCommandLineParsed; }
    const std::string& GetRequestedCutscene() const { return mRequestedCutscene; }
    const std::string& GetRequestedScene() const { return mRequestedScene; }
    bool HasRequestedCutscene() const { return mHasRequestedCutscene; }
    bool HasRequestedScene() const { return mHasRequestedScene; }
    bool IsLoadingAborted() const { return mLoadingAborted; }
    int GetFrameCount() const { return mFrameCounter; }

    // The time base of the frame timing, shared by all applications: unset until the
    // first frame. Tests reset it.
    static void ResetFrameTimeBase();

protected:
    // A saved drawing state: the zoom target, the renderer's scale and world transform.
    struct ScreenState {
        ZoomTarget mZoomTarget;
        float mScaleX = 1.0f;
        float mScaleY = 1.0f;
        Matrix3 mTransform;
    };

    void RunDeferredDeletions();
    // The process command line as one text (arguments joined, the program quoted).
    virtual std::string GetProcessCommandLine();

    // Set-up and names.
    std::wstring mAppName;
    std::string mCompanyName;
    std::string mProductName;
    int mWidth = 0;
    int mHeight = 0;

    // Volumes and muting.
    float mMasterVolume = 0.0f;
    float mMusicVolume = 0.0f;
    float mSoundVolume = 0.0f;
    int mMuteCount = 0;
    int mFocusMuteCount = 0;

    // Command line.
    bool mCommandLineParsed = false;
    std::thread::id mAppThread{};
    bool mAtlasOnly = false;
    bool mNativeOnly = false;
    std::string mLanguageOverride;
    // Why the main archive, which is there, did not mount; empty when it did.
    std::string mArchiveFailure;
    std::string mRequestedCutscene;
    std::string mRequestedScene;
    bool mHasRequestedCutscene = false;
    bool mHasRequestedScene = false;
    std::uint32_t mRandomSeed = 0;

    std::shared_ptr<WidgetManager> mWidgetManager;
    std::shared_ptr<TapEffect> mTapEffect;
    std::shared_ptr<ResourceManager> mResourceManager;
    StringTable mStringTable;

    // Frame state.
    bool mActive = false;
    bool mMinimized = false;
    bool mUpdateEnabled = false;
    std::atomic<bool> mQuit{false};
    std::atomic<bool> mClosed{false};
    std::atomic<bool> mLoading{false};
    std::atomic<bool> mLoadingAborted{false};
    std::atomic<int> mLoadingTotal{0};
    std::atomic<int> mLoadedResources{0};
    bool mUseBackRenderTarget = false;
    std::shared_ptr<Image> mBackRenderTarget;
    int mFrameCounter = 0;
    float mSecondAccumulator = 0.0f;
    int mFramesPerSecond = 0;
    float mLastFrameTime = 0.0f;
    float mSpeedFactor = 0.0f;
    float mReminderCountdown = std::numeric_limits<float>::max();
    // A widget due to go after the frame, with a reference that keeps it alive until
    // then; the reference is empty for a widget that no shared reference owns.
    struct DeferredDeletion {
        std::shared_ptr<Widget> mOwned;
        Widget* mWidget = nullptr;
    };
    std::list<DeferredDeletion> mDeferredDeletions;
    std::vector<ScreenState> mScreenStates;
    unsigned mFrameTextureBytes = 0;
    int mFrameAtlasCount = 0;

    // Window-mode wishes and the unnamed flags of the operation table.
    bool mFullscreenAllowed = false;
    bool mWindowedAllowed = false;
    bool mFullscreenWanted = false;
    bool mCursorFlag = false;
    bool mFlagA = true;
    bool mFlagC = false;
};

}  // namespace Engine
