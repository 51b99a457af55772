#include "engine/resources/manager/ResourceLoader.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/core/IApplication.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

struct PendingGroup {
    std::string mName;
    cResGroup* mGroup = nullptr;  // groups are never removed from their registry
};

// The process-wide loader state. Never destroyed: a detached loader thread may still
// be leaving its run while the process ends.
struct LoaderState {
    std::atomic<std::int32_t> mBusy{0};
    std::vector<PendingGroup> mPending;
    std::vector<PendingGroup*> mWorking;
    std::int32_t mPendingTotal = 0;
    CriticalSection mLoaderLock;  // held by a run from its first step to its last
    std::atomic<bool> mStop{false};
    std::atomic<ResourceLoaderThreadStarter> mStarter{nullptr};
};

LoaderState& Loader()
{
    static LoaderState* state = new LoaderState;
    return *state;
}

thread_local bool tOnLoaderThread = false;

void WaitUntilIdle()
{
    while (Loader().mBusy.load() != 0)
        SleepMs(1);
}

void LoadGroup(const PendingGroup& entry)
{
    if (IApplication* application = TheApplication)
        application->LoadResourceGroup(entry.mName);
    else if (ResourceManager* manager = entry.mGroup->GetManager())
        manager->LoadResources(entry.mName);
}

// One run over the pending groups: on the loader thread, or on the thread that could
// not start one.
void RunPendingGroups()
{
    LoaderState& loader = Loader();
    ScopedCriticalSection hold(loader.mLoaderLock);
    for (PendingGroup& entry : loader.mPending)
        loader.mWorking.push_back(&entry);
    for (PendingGroup* entry : loader.mWorking) {
        // A group counts as loaded whatever its load answered; one left out by a stop
        // stays as it was.
        if (!loader.mStop) {
            if (!entry->mGroup->IsLoaded())
                LoadGroup(*entry);
            entry->mGroup->SetLoaded(true);
        }
        entry->mGroup->SetQueued(false);
    }
    loader.mWorking.clear();
    loader.mPending.clear();
    if (IApplication* application = TheApplication)
        application->NotifyLoadingFinished();
    loader.mPendingTotal = 0;
    loader.mBusy.store(0);
}

int ResourceLoaderThreadProc(void*)
{
    tOnLoaderThread = true;
    RunPendingGroups();
    return 0;
}

}  // namespace

bool cResGroup::QueueLoad()
{
    WaitUntilIdle();
    LoaderState& loader = Loader();
    if (!mLoaded && !mQueued) {
        if (ResourceManager* manager = GetManager())
            loader.mPendingTotal += manager->CountResources(mName);
        loader.mPending.push_back(PendingGroup{mName, this});
        mQueued = true;
    }
    return true;
}

bool StartQueuedResourceLoading()
{
    return StartResourceLoaderThread();
}

bool StartResourceLoaderThread()
{
    WaitUntilIdle();
    LoaderState& loader = Loader();
    if (loader.mPending.empty())
        return false;
    loader.mBusy.store(1);
    if (IApplication* application = TheApplication)
        application->ShowLoadingScreen(loader.mPendingTotal);
    ResourceLoaderThreadStarter starter = loader.mStarter.load();
    if (!starter)
        starter = &StartThread;
    if (starter(ResourceLoaderThreadProc, nullptr, 0))
        return true;
    // No thread: the run happens here, so that the busy flag clears and the
    // application hears that loading ended.
    RunPendingGroups();
    return false;
}

bool IsResourceLoaderBusy()
{
    return Loader().mBusy.load() != 0;
}

void WaitForResourceLoader()
{
    if (tOnLoaderThread)
        return;
    LoaderState& loader = Loader();
    if (loader.mBusy.load() == 0)
        return;
    loader.mStop = true;
    WaitUntilIdle();
    // The run clears the busy flag as its last step; once its lock is free the thread
    // has left the run.
    { ScopedCriticalSection wait(loader.mLoaderLock); }
    loader.mStop = false;
}

bool IsResourceLoaderStopping()
{
    return Loader().mStop.load();
}

void SetResourceLoaderThreadStarter(ResourceLoaderThreadStarter starter)
{
    Loader().mStarter = starter;
}

}  // namespace Engine
