// Groups, their handles and the background loader, with a test application as the
// group loader: step-wise loading, unloading when the last handle goes, queueing,
// loader runs, a loader thread that cannot start, a shutdown during a run, and
// declarations on demand against a run.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/resources/manager/ResourceLoader.h"
#include "tests/resman/ResmanTestSupport.h"
#include "tests/support/Wait.h"

namespace {

using namespace ResmanTest;
using namespace std::chrono_literals;

// Records the group loads (with their threads) and the loading screen's calls.
class LoaderApp : public AppTest::TestApp {
public:
    // Records the group name and the calling thread under the mutex, then lets the base class
    // load. The inner block releases the lock before the base load runs, so Loads() on the main
    // thread never waits for a whole group load.
    bool LoadResourceGroup(const std::string& name) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            loads.emplace_back(name, std::this_thread::get_id());
        }
        return AppBase::LoadResourceGroup(name);
    }
    bool ShowLoadingScreen(int count) override
    {
        // Keeps the count of the last call. It starts at -1, so a test can tell that no loading
        // screen was shown at all.
        shownTotal = count;
        return AppBase::ShowLoadingScreen(count);
    }
    void OnLoadingFinished() override { ++finished; }

    // Returns a copy taken under the lock, because the loader thread may append while the main
    // thread reads.
    std::vector<std::pair<std::string, std::thread::id>> Loads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return loads;
    }

    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> loads;
    std::atomic<int> shownTotal{-1};
    int finished = 0;
};

// A thread starter that always fails. Once installed with SetResourceLoaderThreadStarter, it makes
// queued groups load on the calling thread.
bool NoThread(Engine::ThreadFunction, void*, int)
{
    return false;
}

class ResourceGroups : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        // The application is made and registered as the system's before any group loads, because
        // group loads go through its LoadResourceGroup.
        app = AppTest::MakeApp<LoaderApp>();
        system.mApplication = app;
        // A screen, so that the screen operations do not quit the application.
        app->PushScreen(std::make_shared<Engine::Widget>(), false);
        app->ProcessScreenOperations();
    }
    void TearDown() override
    {
        // Any loader run is waited for first, so the application and the manager are released only
        // after the run has stopped calling into them. The starter is reset so that one test's
        // NoThread does not reach the next test.
        Engine::WaitForResourceLoader();
        Engine::SetResourceLoaderThreadStarter(nullptr);
        system.mApplication.reset();
        app.reset();
        ResourceTest::TearDown();
    }

    void WaitForRun()
    {
        // Polls until the loader is idle, then runs the pending screen operations. The tests read
        // the OnLoadingFinished count only after this step.
        ASSERT_TRUE(TestWait::Until([] { return !Engine::IsResourceLoaderBusy(); })) << "the loader's run ends";
        app->ProcessScreenOperations();
    }

    // GetResGroup makes a holder that never goes away, so calling this pins the group against
    // being unloaded by its handles.
    bool Loaded(const std::string& group) { return manager->GetResGroup(group)->IsLoaded(); }

    std::shared_ptr<LoaderApp> app;
};

TEST_F(ResourceGroups, StepsPassOverWhatIsLoadedButCountEveryImage)
{
    ASSERT_TRUE(Group("G", "<Sound path=\"s\"/><Image path=\"i\"/><Font path=\"f\"/>"));
    EXPECT_TRUE(manager->LoadResources("G"));
    // After the full load the sound holds id 0, the first free id of the fake sound manager.
    ASSERT_EQ(manager->GetSound("s"), 0);

    // The font (not loadable yet) and the image are steps; the loaded sound is not.
    manager->StartLoadResources("G");
    EXPECT_TRUE(manager->LoadNextResource());
    EXPECT_TRUE(manager->LoadNextResource());
    EXPECT_FALSE(manager->LoadNextResource());
    // Two steps were taken, yet the sound was loaded only once, by LoadResources.
    EXPECT_EQ(sounds->loads.size(), 1u);
    EXPECT_FALSE(manager->LoadResources("Undeclared"));
}

TEST_F(ResourceGroups, AHandleKeepsItsGroupLoadedUntilItsLastHolderGoes)
{
    ASSERT_TRUE(Group("G", "<Image path=\"i\"/><Sound path=\"s\"/>"));
    // While a handle lives, asking again for the same group returns that same handle rather than a
    // new one.
    std::shared_ptr<Engine::cResInstance> handle = manager->GetResInstance("G");
    EXPECT_EQ(manager->GetResInstance("G"), handle);
    EXPECT_EQ(handle->GetGroup()->GetHolderCount(), 1);
    EXPECT_FALSE(handle->IsLoaded());
    // LoadNow loads through the application's LoadResourceGroup, which is why one recorded load
    // follows.
    handle->LoadNow();
    EXPECT_TRUE(handle->IsLoaded());
    ASSERT_EQ(app->Loads().size(), 1u);
    EXPECT_EQ(app->Loads()[0].first, "G");
    EXPECT_TRUE(Image("i")->mImage);
    EXPECT_EQ(manager->GetSound("s"), 0);

    // Dropping the only handle unloads the group: the image goes, and the sound's id falls back to
    // -1.
    handle.reset();
    EXPECT_FALSE(Image("i")->mImage);
    EXPECT_EQ(manager->GetSound("s"), -1);
    EXPECT_FALSE(Loaded("G"));
    std::shared_ptr<Engine::cResInstance> again = manager->GetResInstance("G");
    // The GetResGroup just above made a holder for good.
    EXPECT_EQ(again->GetGroup()->GetHolderCount(), 2);
    again->LoadNow();
    again.reset();
    EXPECT_TRUE(Image("i")->mImage) << "a group fetched with GetResGroup is never unloaded by its handles";
}

TEST_F(ResourceGroups, AnEmptyGroupNameIsNoGroupAndUnloadsNothing)
{
    ASSERT_TRUE(Group("G", "<Image path=\"i\"/>"));
    std::shared_ptr<Engine::cResInstance> keep = manager->GetResInstance("G");
    keep->LoadNow();
    // Both the empty string and a null name give a handle without a group, on which loading,
    // queueing and asking are all no-ops.
    for (std::shared_ptr<Engine::cResInstance> empty : {manager->GetResInstance(""), manager->GetResInstance(nullptr)}) {
        EXPECT_FALSE(empty->GetGroup());
        empty->LoadNow();
        EXPECT_FALSE(empty->QueueLoad());
        EXPECT_FALSE(empty->IsLoaded());
    }
    EXPECT_FALSE(manager->GetResGroup(""));
    // The handles without a group let nothing of G go.
    EXPECT_TRUE(Image("i")->mImage);

    // An undeclared group loads nothing and counts nothing; a handle may outlive its
    // manager.
    auto solo = std::make_shared<ResourceManager>();
    std::shared_ptr<Engine::cResInstance> orphan = solo->GetResInstance("Nowhere");
    EXPECT_EQ(solo->CountResources("Nowhere"), 0);
    // The group is marked loaded so that the release of the last handle below, which comes after
    // its manager is gone, meets a loaded group.
    orphan->GetGroup()->SetLoaded(true);
    solo.reset();
    orphan.reset();
}

TEST_F(ResourceGroups, AGroupQueuedTwiceIsLoadedAndCountedOnce)
{
    // With an empty queue no run starts and no loading screen is shown.
    EXPECT_FALSE(Engine::StartResourceLoaderThread());
    EXPECT_FALSE(Engine::IsResourceLoaderBusy());
    EXPECT_EQ(app->shownTotal, -1);

    ASSERT_TRUE(Group("A", "<Image path=\"a1\"/><Image path=\"a2\"/><Sound path=\"a3\"/><Music path=\"m\"/>"));
    ASSERT_TRUE(Group("B", "<Image path=\"b1\"/>"));
    std::shared_ptr<Engine::cResInstance> a = manager->GetResInstance("A");
    std::shared_ptr<Engine::cResInstance> b = manager->GetResInstance("B");
    // Queueing returns true each time, also for a group that is already queued.
    EXPECT_TRUE(a->QueueLoad());
    EXPECT_TRUE(a->QueueLoad());
    EXPECT_TRUE(b->QueueLoad());
    EXPECT_TRUE(a->GetGroup()->IsQueued());
    // One run is started for the whole queue; A is loaded first because it was queued first.
    EXPECT_TRUE(Engine::StartQueuedResourceLoading());
    WaitForRun();

    EXPECT_EQ(app->shownTotal, 4);
    EXPECT_EQ(app->finished, 1);
    const auto loads = app->Loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].first, "A");
    EXPECT_EQ(loads[1].first, "B");
    // The groups were loaded on the loader thread, not on the test's thread.
    EXPECT_NE(loads[0].second, std::this_thread::get_id());
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_FALSE(a->GetGroup()->IsQueued());
    EXPECT_TRUE(Image("a2")->mImage);
    EXPECT_EQ(manager->GetSound("a3"), 0);
    // Loaded already: queueing again starts no run.
    a->QueueLoad();
    EXPECT_FALSE(Engine::StartResourceLoaderThread());
}

TEST_F(ResourceGroups, AHandleEndedWhileItsGroupIsQueuedUnloadsNothing)
{
    ASSERT_TRUE(Group("A", "<Image path=\"a1\"/>"));
    std::shared_ptr<Engine::cResInstance> a = manager->GetResInstance("A");
    a->QueueLoad();
    // The only handle is dropped while A still sits in the queue. The run must load A anyway, and
    // the release must not unload it.
    a.reset();
    ASSERT_TRUE(Engine::StartResourceLoaderThread());
    WaitForRun();
    EXPECT_TRUE(Loaded("A"));
    EXPECT_TRUE(Image("a1")->mImage);
}

TEST_F(ResourceGroups, WithoutALoaderThreadTheQueueIsLoadedHereAndLoadingEnds)
{
    // From here on, every attempt to start the loader thread fails.
    Engine::SetResourceLoaderThreadStarter(NoThread);
    ASSERT_TRUE(Group("A", "<Image path=\"a1\"/>"));
    std::shared_ptr<Engine::cResInstance> a = manager->GetResInstance("A");
    a->QueueLoad();
    // The start fails, yet the queue has been loaded on this thread before the call returns; the
    // finished call arrives with the next screen operations.
    EXPECT_FALSE(Engine::StartResourceLoaderThread());
    EXPECT_FALSE(Engine::IsResourceLoaderBusy());
    app->ProcessScreenOperations();
    EXPECT_EQ(app->finished, 1);
    ASSERT_EQ(app->Loads().size(), 1u);
    EXPECT_EQ(app->Loads()[0].second, std::this_thread::get_id());
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_FALSE(a->GetGroup()->IsQueued());

    // Queueing goes on working.
    ASSERT_TRUE(Group("B", "<Image path=\"b1\"/>"));
    // The handle is released at once, but the failed start below still loads B on this thread.
    manager->GetResInstance("B")->QueueLoad();
    EXPECT_FALSE(Engine::StartResourceLoaderThread());
    EXPECT_TRUE(Loaded("B"));
}

TEST_F(ResourceGroups, AShutdownDuringARunWaitsForItAndItStopsAtItsNextResource)
{
    ASSERT_TRUE(Group("A", "<Sound path=\"gate\"/><Sound path=\"a2\"/><Sound path=\"a3\"/>"));
    ASSERT_TRUE(Group("B", "<Sound path=\"b1\"/>"));
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    // Holds the loader thread inside the gate's load until the opener sets the flag. beforeLoad
    // runs before the load is recorded, so "gate" enters loads only after the wait.
    sounds->beforeLoad = [&](const std::string& name) {
        if (name != "gate")
            return;
        entered = true;
        while (!open)
            std::this_thread::sleep_for(1ms);
    };
    std::shared_ptr<Engine::cResInstance> a = manager->GetResInstance("A");
    std::shared_ptr<Engine::cResInstance> b = manager->GetResInstance("B");
    a->QueueLoad();
    b->QueueLoad();
    ASSERT_TRUE(Engine::StartResourceLoaderThread());
    // Waits until the loader is held inside the gate's load, so the shutdown surely falls within
    // the run.
    while (!entered)
        std::this_thread::sleep_for(1ms);
    // Opens the gate only after Shutdown has had time to begin. Shutdown therefore has to wait for
    // the run instead of finding it already finished.
    std::thread opener([&] {
        std::this_thread::sleep_for(50ms);
        open = true;
    });
    app->Shutdown();
    opener.join();
    EXPECT_FALSE(Engine::IsResourceLoaderBusy());
    // After the gate, the run stopped before a2, a3 and all of B, and B was also taken off the
    // queue.
    EXPECT_EQ(sounds->loads, (std::vector<std::string>{"gate"}));
    EXPECT_FALSE(b->IsLoaded());
    EXPECT_FALSE(b->GetGroup()->IsQueued());
}

TEST_F(ResourceGroups, AFailedResourceDoesNotAbortLaterGroupLoads)
{
    // A has a sound that fails and a font that does not load; neither may mark the loading as
    // aborted.
    sounds->failing.insert("missing");
    ASSERT_TRUE(Group("A", "<Sound path=\"missing\"/><Font path=\"nofont\"/>"));
    ASSERT_TRUE(Group("B", "<Image path=\"b1\"/>"));
    EXPECT_TRUE(app->LoadResourceGroup("A"));
    EXPECT_FALSE(app->IsLoadingAborted());
    EXPECT_TRUE(app->LoadResourceGroup("B"));
    EXPECT_TRUE(Image("b1")->mImage);
}

// Declarations on demand and main-thread group loads against a loader run over a
// large group (run this one under ThreadSanitizer too).
TEST_F(ResourceGroups, DeclarationsOnDemandDuringALoaderRun)
{
    // Big holds 200 resources, one image and one sound for each of the 100 numbers, so the run
    // lasts while the main thread works.
    constexpr int kCount = 100;
    std::string items;
    for (int i = 0; i < kCount; ++i)
        items += "<Image path=\"big/" + std::to_string(i) + "\"/><Sound path=\"bigsound/" + std::to_string(i) + "\"/>";
    ASSERT_TRUE(Group("Big", items));
    ASSERT_TRUE(Group("Other", "<Image path=\"other\"/>"));
    std::shared_ptr<Engine::cResInstance> big = manager->GetResInstance("Big");
    big->QueueLoad();
    ASSERT_TRUE(Engine::StartResourceLoaderThread());
    std::shared_ptr<Engine::cResInstance> other = manager->GetResInstance("Other");
    // Meanwhile the main thread declares new images and sounds on demand, and halfway through it
    // loads Other by itself.
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(manager->GetImagePtr("ondemand/" + std::to_string(i) + ".png"));
        manager->GetSoundId("ondemandsound/" + std::to_string(i));
        if (i == kCount / 2)
            other->LoadNow();
    }
    WaitForRun();
    EXPECT_TRUE(big->IsLoaded());
    EXPECT_TRUE(other->IsLoaded());
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(Image("big/" + std::to_string(i))->mImage) << i;
        ASSERT_TRUE(manager->HasImage("ondemand/" + std::to_string(i))) << i;
    }
    // Every image made once: the group's, the other group's and the ones on demand.
    EXPECT_EQ(renderer->imagesMade, 2 * kCount + 1);
    // Sounds: 100 of Big plus 100 on demand make 200 loads.
    EXPECT_EQ(sounds->loads.size(), static_cast<std::size_t>(2 * kCount));
    // The declarations on demand joined no list the loader walked.
    EXPECT_EQ(manager->GetLoadList("Big").size(), static_cast<std::size_t>(2 * kCount));
}

}  // namespace
