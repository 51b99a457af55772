#pragma once
// The application's stack of screens. A screen is a top-level widget; only the top one
// is active. Every change of the stack is queued and carried out once per frame, at the
// start of the application's update, so that a screen may ask for its own removal from
// inside its own handlers. The screen manager also drives the loading screen while
// resource groups load in the background and loads the start-up resource groups.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/core/IApplication.h"

namespace Engine {

class Widget;
class WidgetManager;
class cResInstance;
struct Matrix3;

class ScreenManager : public IApplication {
public:
    using ScreenList = std::vector<std::shared_ptr<Widget>>;
    using NameList = std::vector<std::string>;

    ScreenManager();
    ~ScreenManager() override;

    // The application's shutdown: takes every screen out of the widget tree, empties
    // the stack and releases the game resource groups. Queued operations are dropped.
    virtual void RemoveAllScreens();
    void ReleaseHiddenScreenResources() override;
    bool IsReleasingResources() override;

    // Queued: each only appends one operation and returns.
    virtual void PushScreen(const std::shared_ptr<Widget>& screen, bool removeCovered);
    virtual void RemoveScreen(Widget* screen);
    virtual void PopScreen();
    virtual void PopToRootScreen();
    virtual void ReplaceScreen(Widget* oldScreen, const std::shared_ptr<Widget>& newScreen);

    // Immediate queries. Depth 0 is the top screen.
    virtual std::shared_ptr<Widget> GetTopScreen();
    virtual std::shared_ptr<Widget> GetScreen(int depth);

    bool ShowLoadingScreen(int resourceCount) override;
    // Any thread: the background loader reports that its queue is done.
    void NotifyLoadingFinished() override;
    virtual void EndLoading();
    virtual void OnLoadingStep() {}
    virtual bool HasLoadingScreen();
    virtual std::shared_ptr<WidgetManager> GetWidgetManager() = 0;
    virtual int GetScreenCount();
    // Runs the queued operations, then the loading-screen bookkeeping.
    virtual void ProcessScreenOperations();
    virtual void OnLoadingFinished() = 0;
    virtual std::shared_ptr<Widget> CreateLoadingScreen(bool firstLoad) = 0;
    virtual bool ManagesLoadingScreen() { return true; }
    virtual void GetTitleResourceGroups(NameList& groups, NameList& atlases) = 0;
    virtual void GetGameResourceGroups(NameList& groups, NameList& atlases) = 0;
    virtual const ScreenList& GetScreens();

    // Loads the title groups now and queues the game groups for the background loader.
    void LoadStartupResourceGroups();
    // The starting transform of screen drawing: the identity.
    Matrix3 GetRootTransform() const;

protected:
    // Set-up of the screen part by the application's set-up step.
    void InitScreenManager();

    // The operations as they run from the queue.
    void DoPushScreen(const std::shared_ptr<Widget>& screen, bool removeCovered);
    void DoRemoveScreen(Widget* screen);
    void DoPopScreen();
    void DoPopToRootScreen();
    void ActivateTopScreen();

    ScreenList mScreens;
    std::deque<std::function<void()>> mQueuedOperations;
    // Read by loader threads (buffer allocation waits while resources are released).
    std::atomic<bool> mReleasingResources{false};
    std::vector<std::shared_ptr<cResInstance>> mGameGroupInstances;
    bool mFirstLoad = false;
    std::vector<std::shared_ptr<cResInstance>> mTitleGroupInstances;
    std::shared_ptr<Widget> mLoadingScreen;
    bool mLoadingDone = false;
    std::atomic<std::int32_t> mLoaderFinished{0};
};

}  // namespace Engine
