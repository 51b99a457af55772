#pragma once
// Shared fixtures of the application tests: a system object whose services the test
// chooses (a clock it moves by hand, the null renderer, the silent sound), a minimal
// application on the engine's base class, and a private per-user folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Renderer/Renderer/NullRenderer.h"
#include "engine/app/AppBase.h"
#include "engine/app/WinCursorManager.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/Win32InputManager.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/sound/DSoundManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace AppTest {

// Operating-system services with a clock that only the test moves.
class FakeOSServices : public Engine::OSServices {
public:
    std::uint32_t mNow = 1000;
    std::vector<std::string> mMessages;

    void BeginTimerPeriod() override {}
    void EndTimerPeriod() override {}
    unsigned GetTimeMs() override { return mNow; }
    int GetScreenWidth() override { return 1280; }
    int GetScreenHeight() override { return 1024; }
    std::wstring GetClipboardText() override { return std::wstring(); }
    bool SetClipboardText(const std::string&) override { return false; }
    void Sleep(unsigned) override {}
    void ShowMessage(const std::string& text) override { mMessages.push_back(text); }
    void PlatformLog(const std::string&) override {}
    unsigned char* AllocateBuffer(std::size_t size) override { return new unsigned char[size]; }
    int GetDeviceKind() override { return 0; }
    bool SkipsFirstLoadResourceGroups() override { return false; }
    std::string GetLanguage() override { return "en"; }
    std::vector<std::string> GetLanguages() override { return {"en"}; }
    std::string GetStoredString() override { return mStored; }
    void SetStoredString(const std::string& text) override { mStored = text; }
    std::string GetLocaleName() override { return "C"; }
    bool GetEnvironmentVariable(const std::string&, std::string& value) override
    {
        value.clear();
        return false;
    }
    unsigned GetProcessId() override { return 1; }
    std::wstring GetModulePath() override { return std::wstring(); }
    int GetPlatformValue() override { return 0; }
    void RunPlatformCallback(Callback) override {}

private:
    std::string mStored;
};

// The music interface without a back end (no song loads), recording whether all
// music was last paused or resumed.
class RecordingMusicInterface : public Engine::MusicInterface {
public:
    bool LoadMusic(int, const std::string&) override { return false; }
    void PauseAllMusic() override
    {
        MusicInterface::PauseAllMusic();
        mPaused = true;
    }
    void ResumeAllMusic() override
    {
        MusicInterface::ResumeAllMusic();
        mPaused = false;
    }
    void StopAllMusic() override
    {
        MusicInterface::StopAllMusic();
        mStopped = true;
    }
    bool IsPaused() const { return mPaused; }
    bool IsStopped() const { return mStopped; }

private:
    bool mPaused = false;
    bool mStopped = false;
};

// Puts the given system object (or none) in place of the program's one for as long
// as it lives, then puts the previous one back.
class SystemSwap {
public:
    explicit SystemSwap(Engine::System* system) : mPrevious(Engine::TheSystem) { Engine::TheSystem = system; }
    ~SystemSwap() { Engine::TheSystem = mPrevious; }
    SystemSwap(const SystemSwap&) = delete;
    SystemSwap& operator=(const SystemSwap&) = delete;

private:
    Engine::System* mPrevious;
};

// A system object of class Base that stands in for the program's one while it lives.
// A derived class's destructor still runs with it in place.
template <class Base>
class InstalledSystem : public Base {
private:
    SystemSwap mSwap{this};
};

// The desktop system object for tests that run it: a run the test leaves unfinished
// is shut down in order while the object is still in place.
class DesktopSystem : public InstalledSystem<Engine::WinSystem> {
public:
    ~DesktopSystem() override
    {
        if (mMainLoop)
            Shutdown();
    }
};

// A system object whose members the test sets.
class TestSystem : public InstalledSystem<Engine::System> {
public:
    ~TestSystem() override
    {
        // The test tears down itself: no main-loop shutdown on the way out.
        mMainLoop.reset();
        mApplication.reset();
    }

    void CreatePlatformServices() override {}

    // The services most tests need: fake clock, null renderer, silent sound, input,
    // zoom and (optionally) a profile manager for the settings.
    void MakeServices()
    {
        mFakeOS = std::make_shared<FakeOSServices>();
        mOSServices = mFakeOS;
        mInputManager = Engine::Win32InputManager::Create();
        mRenderer = std::make_shared<Engine::NullRenderer>();
        mSoundManager = std::make_shared<Engine::DSoundManager>();
        mMusicInterface = std::make_shared<RecordingMusicInterface>();
        auto zoom = std::make_shared<Engine::WinZoomManager>();
        zoom->SetGameSize(1024, 768);
        zoom->SetWindowSize(1024, 768, false);
        zoom->Reset();
        mZoomManager = zoom;
    }

    std::shared_ptr<FakeOSServices> mFakeOS;
    using System::mApplication;
    using System::mCursorManager;
    using System::mInputManager;
    using System::mMainLoop;
    using System::mMusicInterface;
    using System::mOSServices;
    using System::mProfileManager;
    using System::mRenderer;
    using System::mResourceManager;
    using System::mSoundManager;
    using System::mZoomManager;
};

// The least application: no data, one empty screen, a close request quits.
class TestApp : public Engine::AppBase {
public:
    std::vector<float> mUpdates;        // frame times handed to Update
    int mTimerCalls = 0;
    int mCloseRequests = 0;
    std::vector<bool> mMinimizedCalls;  // arguments of SetMinimized
    std::function<void()> mOnStartupLoad;
    std::function<void()> mOnStartupDone;
    std::function<void()> mOnFrame;  // run at every update
    bool mQuitOnClose = true;

    void Update(float frameTime) override
    {
        mUpdates.push_back(frameTime);
        AppBase::Update(frameTime);
        if (mOnFrame)
            mOnFrame();
    }
    void OnTimer() override { ++mTimerCalls; }
    void OnCloseRequested() override
    {
        ++mCloseRequests;
        if (mQuitOnClose)
            Quit();
    }
    void SetMinimized(bool minimized) override
    {
        mMinimizedCalls.push_back(minimized);
        AppBase::SetMinimized(minimized);
    }
    void LoadPropertiesFiles() override {}
    void OnStartupLoad() override
    {
        if (mOnStartupLoad)
            mOnStartupLoad();
    }
    void OnStartupDone() override
    {
        if (mOnStartupDone)
            mOnStartupDone();
        else
            PushScreen(std::make_shared<Engine::Widget>(), false);
    }
    void GetGamesFolder(std::string& folder) override { folder = "Games"; }
    void GetWindowTitle(std::wstring& title) override { title = L"Test"; }
    void GetAtlasTextureFolder(std::string& folder) override { folder = "properties/atlases/textures"; }
    void GetAtlasFolder(std::string& folder) override { folder = "properties/atlases"; }
    void OnLoadingFinished() override {}
    std::shared_ptr<Engine::Widget> CreateLoadingScreen(bool) override { return nullptr; }
    void GetTitleResourceGroups(NameList&, NameList&) override {}
    void GetGameResourceGroups(NameList&, NameList&) override {}

    // Access to the protected state the tests check or arrange.
    using AppBase::mFocusMuteCount;
    using AppBase::mMuteCount;
    using AppBase::mQueuedOperations;
    using AppBase::mLoadedResources;

    std::string mCommandLine;
    bool mUseCommandLine = false;

protected:
    std::string GetProcessCommandLine() override
    {
        return mUseCommandLine ? mCommandLine : AppBase::GetProcessCommandLine();
    }
};

// Makes a set-up application of the given class.
template <class App = TestApp>
std::shared_ptr<App> MakeApp()
{
    auto app = std::make_shared<App>();
    app->InitDefaults(app);
    app->SetCompanyName("Quorvane");
    app->SetProductName("MireveilTest");
    return app;
}

// A fresh folder under the test's XDG_DATA_HOME (or the system's temporary folder),
// removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& name)
    {
        const char* base = std::getenv("XDG_DATA_HOME");
        std::filesystem::path root = base != nullptr && *base != '\0' ? std::filesystem::path(base)
                                                                      : std::filesystem::temp_directory_path();
        mPath = root / ("tmp-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    const std::filesystem::path& Path() const { return mPath; }
    std::string String() const { return mPath.string(); }

private:
    std::filesystem::path mPath;
};

// The environment the tests expect, for runs outside the test driver too: a private
// per-user folder under the build folder and (headless) SDL's dummy drivers. Values
// already set are kept.
inline void UseTestEnvironment(bool headless)
{
    std::string home = std::string(MV_BINARY_DIR) + "/test-home/app-runs";
    ::setenv("XDG_DATA_HOME", home.c_str(), 0);
    ::setenv("MIREVEIL_NO_DIALOGS", "1", 0);
    if (headless) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
}

// Points the per-user data folder at a folder of its own for the test.
inline void UseAppDataFolder(const TempFolder& folder)
{
    Engine::SetAppDataFolder(Engine::Utf8ToWide(folder.String() + "/"));
}

}  // namespace AppTest
