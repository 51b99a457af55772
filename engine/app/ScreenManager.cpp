/*
 * Keeps the screen stack and runs its changes in order: the public push, remove, pop and replace
 * calls only append closures, and ProcessScreenOperations later drains them through the Do
 * functions, each ending in ActivateTopScreen. Activation is skipped while more operations wait,
 * so only the final top of a batch loads its groups, gets focus and OnShownOnTop. The loading
 * screen is an ordinary stack entry; a loader thread sets mLoaderFinished, and the next
 * ProcessScreenOperations ends loading and removes that screen.
 */
#include "engine/app/ScreenManager.h"

#include <algorithm>

#include "engine/app/core/Matrix.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

ScreenManager::ScreenManager() = default;

ScreenManager::~ScreenManager() = default;

void ScreenManager::InitScreenManager()
{
    // mFirstLoad starts true so that the first finished load also drops the title groups.
    mReleasingResources = false;
    mLoadingDone = false;
    mFirstLoad = true;
    mLoaderFinished.store(0);
}

// ---- Queued operations ---------------------------------------------------------------

void ScreenManager::PushScreen(const std::shared_ptr<Widget>& screen, bool removeCovered)
{
    // The lambda holds the screen's shared pointer, keeping it alive until the operation runs.
    mQueuedOperations.push_back([this, screen, removeCovered]() { DoPushScreen(screen, removeCovered); });
}

void ScreenManager::RemoveScreen(Widget* screen)
{
    // Only the raw pointer is captured, so the screen must stay alive until the queue is
    // processed.
    mQueuedOperations.push_back([this, screen]() { DoRemoveScreen(screen); });
}

void ScreenManager::PopScreen()
{
    mQueuedOperations.push_back([this]() { DoPopScreen(); });
}

void ScreenManager::PopToRootScreen()
{
    mQueuedOperations.push_back([this]() { DoPopToRootScreen(); });
}

void ScreenManager::ReplaceScreen(Widget* oldScreen, const std::shared_ptr<Widget>& newScreen)
{
    // Example: stack [A, B], ReplaceScreen(B, C): B is removed and A's activation is skipped
    // because the push still waits, then C covers A, A leaves the widget tree, and C becomes the
    // active top of [A, C].
    RemoveScreen(oldScreen);
    PushScreen(newScreen, true);
}

void ScreenManager::ProcessScreenOperations()
{
    // Operations queued while running are appended and run in this same loop, in FIFO order.
    while (!mQueuedOperations.empty()) {
        std::function<void()> operation = std::move(mQueuedOperations.front());
        mQueuedOperations.pop_front();
        // An empty operation has nothing to do.
        if (operation)
            operation();
    }
    // An empty stack after the queue has run calls Quit.
    if (mScreens.empty())
        Quit();
    if (mLoaderFinished.load() != 0)
        EndLoading();
    // Once EndLoading has marked loading done, a managed loading screen is taken off directly
    // rather than queued, which reactivates the screen under it.
    if (mLoadingDone && mLoadingScreen) {
        if (ManagesLoadingScreen())
            DoRemoveScreen(mLoadingScreen.get());
        mLoadingScreen.reset();
        mLoadingDone = false;
        // The title group instances are held only until the first load completes.
        if (mFirstLoad) {
            mTitleGroupInstances.clear();
            mFirstLoad = false;
        }
    }
}

// ---- The operations ----------------------------------------------------------------------

void ScreenManager::DoPushScreen(const std::shared_ptr<Widget>& screen, bool removeCovered)
{
    if (!screen)
        return;
    std::shared_ptr<WidgetManager> widgets = GetWidgetManager();
    if (!mScreens.empty()) {
        const std::shared_ptr<Widget>& top = mScreens.back();
        // Being covered by the loading screen does not count as being covered for the screen
        // below.
        if (screen != mLoadingScreen)
            top->OnCovered(screen.get());
        if (removeCovered) {
            if (widgets)
                widgets->RemoveWidget(top.get());
        } else {
            // Without removeCovered the covered screen stays in the widget tree, hidden and
            // disabled until it is the top again.
            top->SetVisible(false);
            top->SetDisabled(true);
        }
    }
    screen->SetWeakSelf(screen);
    mScreens.push_back(screen);
    screen->Resize(0.0f, 0.0f, GetWidth(), GetHeight());
    ActivateTopScreen();
}

void ScreenManager::DoRemoveScreen(Widget* screen)
{
    if (std::shared_ptr<WidgetManager> widgets = GetWidgetManager())
        widgets->RemoveWidget(screen);
    // Counting down lets erase run without skipping entries, and every copy of the pointer is
    // removed.
    for (std::size_t i = mScreens.size(); i-- > 0;) {
        if (mScreens[i].get() == screen) {
            // Kept alive until it is off the stack.
            std::shared_ptr<Widget> keep = mScreens[i];
            keep->ReleaseResourceGroups();
            mScreens.erase(mScreens.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    ActivateTopScreen();
}

void ScreenManager::DoPopScreen()
{
    if (mScreens.empty())
        return;
    std::shared_ptr<Widget> top = mScreens.back();
    if (std::shared_ptr<WidgetManager> widgets = GetWidgetManager())
        widgets->RemoveWidget(top.get());
    // Unlike remove and pop-to-root, popping also releases the screen's first-load groups.
    top->ReleaseResourceGroups();
    top->ReleaseFirstLoadGroups();
    mScreens.pop_back();
    ActivateTopScreen();
}

void ScreenManager::DoPopToRootScreen()
{
    // Every screen that leaves the stack leaves the widget tree too: a screen left
    // there, still owned by someone else, would stay drawn and hit.
    std::shared_ptr<WidgetManager> widgets = GetWidgetManager();
    while (mScreens.size() > 1) {
        std::shared_ptr<Widget> top = mScreens.back();
        if (widgets)
            widgets->RemoveWidget(top.get());
        top->ReleaseResourceGroups();
        mScreens.pop_back();
    }
    ActivateTopScreen();
}

void ScreenManager::ActivateTopScreen()
{
    // While more operations wait, only the last of them activates the final top.
    if (mScreens.empty() || !mQueuedOperations.empty())
        return;
    std::shared_ptr<Widget> top = mScreens.back();
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager()) {
        zoom->SetZoomTarget(top->GetViewMatrix());
        zoom->Update();
    }
    if (top != mLoadingScreen)
        top->LoadResourceGroups();
    // If loading the groups queued an operation, activation is left to the end of that operation.
    if (!mQueuedOperations.empty())
        return;
    top->SetDisabled(false);
    top->SetVisible(true);
    if (std::shared_ptr<WidgetManager> widgets = GetWidgetManager()) {
        widgets->AddWidget(top.get());
        widgets->SetFocus(top.get());
    }
    top->OnShownOnTop();
}

void ScreenManager::RemoveAllScreens()
{
    std::shared_ptr<WidgetManager> widgets = GetWidgetManager();
    for (const std::shared_ptr<Widget>& screen : mScreens) {
        if (widgets)
            widgets->RemoveWidget(screen.get());
    }
    mScreens.clear();
    // Only the game group instances are released; title groups and the loading screen stay as they
    // are.
    mGameGroupInstances.clear();
}

void ScreenManager::ReleaseHiddenScreenResources()
{
    if (mScreens.empty() || mScreens.back()->KeepsScreensBelowLoaded())
        return;
    mReleasingResources = true;
    std::size_t top = mScreens.size() - 1;
    // When the loading screen is on top, the screen beneath it is treated as the top.
    if (mScreens[top] == mLoadingScreen && top > 0)
        --top;
    bool endedEarly = false;
    // Example: stack [Title, Game, Loading] gives top = 1; the walk visits Title only, and if it
    // is hidden and its release returns false, the walk completes and Game releases its first-load
    // groups.
    for (std::size_t i = top; i-- > 0;) {
        Widget* screen = mScreens[i].get();
        if (screen->KeepsScreensBelowLoaded()) {
            endedEarly = true;
            break;
        }
        if (screen->IsVisible())
            continue;
        if (screen->ReleaseResourceGroups()) {
            endedEarly = true;
            break;
        }
    }
    if (!endedEarly)
        mScreens[top]->ReleaseFirstLoadGroups();
    mReleasingResources = false;
}

bool ScreenManager::IsReleasingResources()
{
    return mReleasingResources;
}

// ---- Queries ---------------------------------------------------------------------------------

std::shared_ptr<Widget> ScreenManager::GetTopScreen()
{
    return mScreens.empty() ? nullptr : mScreens.back();
}

std::shared_ptr<Widget> ScreenManager::GetScreen(int depth)
{
    if (depth < 0 || depth >= static_cast<int>(mScreens.size()))
        return nullptr;
    // Depth 0 is the last entry; with three screens depth 2 is index 0, the bottom.
    return mScreens[mScreens.size() - 1 - static_cast<std::size_t>(depth)];
}

int ScreenManager::GetScreenCount()
{
    return static_cast<int>(mScreens.size());
}

const ScreenManager::ScreenList& ScreenManager::GetScreens()
{
    return mScreens;
}

bool ScreenManager::HasLoadingScreen()
{
    return mLoadingScreen != nullptr;
}

Matrix3 ScreenManager::GetRootTransform() const
{
    return Matrix3();
}

// ---- Loading screen -----------------------------------------------------------------------

bool ScreenManager::ShowLoadingScreen(int resourceCount)
{
    if (mLoadingScreen)
        return true;
    // A run with nothing to count (groups that hold no pictures, sounds or fonts) ends
    // at once: a loading screen would only flash up with an empty bar.
    if (resourceCount <= 0)
        return false;
    mLoadingScreen = CreateLoadingScreen(mFirstLoad);
    if (!mLoadingScreen)
        return false;
    if (ManagesLoadingScreen())
        PushScreen(mLoadingScreen, false);
    return true;
}

void ScreenManager::NotifyLoadingFinished()
{
    // Only the flag is set here, from any thread; the main thread acts on it in
    // ProcessScreenOperations.
    mLoaderFinished.exchange(1);
}

void ScreenManager::EndLoading()
{
    mLoaderFinished.exchange(0);
    // On a later load with a managed loading screen OnLoadingFinished is skipped; the first load,
    // or any load when ManagesLoadingScreen is false, calls it.
    if (!mFirstLoad && ManagesLoadingScreen()) {
        mLoadingDone = true;
        return;
    }
    OnLoadingFinished();
    mLoadingDone = true;
}

// ---- Start-up resource groups ---------------------------------------------------------

void ScreenManager::LoadStartupResourceGroups()
{
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    if (!resources)
        return;
    NameList groups;
    NameList atlases;
    // Title atlases load before the title groups, which load at once and stay held in
    // mTitleGroupInstances.
    GetTitleResourceGroups(groups, atlases);
    for (const std::string& name : atlases)
        resources->LoadAtlases(name);
    for (const std::string& name : groups) {
        std::shared_ptr<cResInstance> instance = resources->GetResInstance(name);
        if (instance) {
            instance->LoadNow();
            mTitleGroupInstances.push_back(instance);
        }
    }

    groups.clear();
    atlases.clear();
    // Game groups are only queued, and their atlases load after all groups are queued.
    GetGameResourceGroups(groups, atlases);
    for (const std::string& name : groups) {
        // A missing game group also skips every game atlas.
        std::shared_ptr<cResInstance> instance = resources->GetResInstance(name);
        if (!instance)
            return;  // the groups before it stay queued
        mGameGroupInstances.push_back(instance);
        instance->QueueLoad();
    }
    for (const std::string& name : atlases)
        resources->LoadAtlases(name);
}

}  // namespace Engine
