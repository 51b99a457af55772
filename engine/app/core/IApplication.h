#pragma once
// The abstract application: every operation that the platform, the main loop and the
// window reach the application by. The screen manager implements the screen-related
// ones, the application base the rest, and the game's application overrides some.
// It lives in core so that every layer can call the application (Engine::TheApplication)
// without seeing the application frame; an operation a lower layer needs is declared here.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class IZoomManager;
class Renderer;
class Widget;

class IApplication {
public:
    virtual ~IApplication() = default;

    virtual bool HandleCommandLine(int argc, char** argv) = 0;
    virtual void PrepareWindow() = 0;
    virtual void Start() = 0;
    virtual void Shutdown() = 0;
    virtual float UpdateFrame() = 0;
    virtual void Draw() = 0;
    virtual void Quit() = 0;
    virtual void OnCloseRequest() = 0;
    virtual void SetClosed() = 0;
    virtual void OnClosedHook() = 0;
    virtual bool IsQuitting() = 0;
    virtual bool WantsFullscreen() = 0;
    virtual bool IsActive() = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetMinimized(bool minimized) = 0;
    virtual bool IsUpdateEnabled() = 0;
    virtual bool AllowsScreenSaver() = 0;
    virtual bool AreCheatsEnabled() = 0;
    virtual bool GetCursorFlag() = 0;
    virtual bool IsSingleInstance() = 0;
    virtual std::wstring GetAppName() = 0;
    virtual std::wstring GetString(const std::string& key) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void OnTimer() = 0;
    virtual void OnFullscreenChanged(bool fullscreen) = 0;
    virtual void SetFullscreenAllowed(bool allowed) = 0;
    virtual void SetWindowedAllowed(bool allowed) = 0;
    virtual void SetFullscreenWanted(bool wanted) = 0;
    virtual bool MayActivate() = 0;
    virtual void SetFlagA(bool value) = 0;
    virtual bool GetFlagA() = 0;
    virtual bool IsLoadingResources() = 0;
    // Seconds of the last frame, before the frame time's 0.1 s limit (the music
    // sets' song timer runs on it).
    virtual float GetLastFrameTime() const = 0;
    // Frames counted during the last whole second (0 before the first one); the
    // particle density follows it.
    virtual int GetFPS() const = 0;
    virtual std::string GetCompanyName() = 0;
    virtual std::string GetProductName() = 0;
    virtual std::string GetInternalName() = 0;
    virtual std::string GetProductCode() = 0;
    virtual void ReleaseHiddenScreenResources() = 0;
    virtual bool IsReleasingResources() = 0;
    virtual bool UsesBackRenderTarget() = 0;
    virtual bool PrefersFullscreen() = 0;
    // Below 0x8000 an icon resource number, otherwise the address of an icon file path.
    virtual std::intptr_t GetIconResource() = 0;
    virtual bool QueryC() = 0;
    virtual std::shared_ptr<IZoomManager> CreateZoomManager() = 0;
    virtual bool AllowsWindowedOption() = 0;
    virtual bool QueryD() = 0;
    virtual bool QueryE() = 0;
    virtual bool QueryF() = 0;

    // What the resource loader calls, on the main thread or its own: the group loader,
    // and the loading screen's start (with the number of resources to come) and end.
    virtual bool LoadResourceGroup(const std::string& name) = 0;
    virtual bool ShowLoadingScreen(int resourceCount) = 0;
    virtual void NotifyLoadingFinished() = 0;

    // What the widget layer asks of the application.
    // Plays the sound of a sound resource once; nothing when the id can't be resolved.
    virtual void PlaySample(const std::string& soundResourceId) = 0;
    // The drawing-state bracket of a widget with a view of its own: the state is saved,
    // the widget's transform set, and the saved state put back afterwards.
    virtual void GetScreenState() = 0;
    virtual void SetupScreenTransform(Widget* widget) = 0;
    virtual void PopScreenState() = 0;
    // The program's renderer; null without one.
    virtual Renderer* GetRendererPtr() const = 0;
    // Selects the cursor of the cursor manager: 0 pointer, 1 hand, 3 text.
    virtual void SetCursorIndex(int index) = 0;
};

}  // namespace Engine
