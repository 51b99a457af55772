// What a loader thread may do while the main thread runs the program: read the system's
// services while the main thread shuts the system down, allocate buffers through the
// services, and load resource groups while the main thread reads the loading state.
// Run under ThreadSanitizer as well (test_threads).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "AppTestSupport.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/WinServices.h"
#include "engine/resources/manager/ResourceManager.h"

namespace {

// Records the thread that destroys it.
class TrackedApp : public AppTest::TestApp {
public:
    static std::atomic<std::thread::id> sDestroyedOn;
    ~TrackedApp() override { sDestroyedOn = std::this_thread::get_id(); }
};
std::atomic<std::thread::id> TrackedApp::sDestroyedOn{};

// Reads every service until it has seen all of them gone.
void ReadServicesUntilShutdown(std::atomic<bool>& started, std::atomic<int>& rounds)
{
    using Engine::System;
    for (;;) {
        bool any = false;
        if (auto os = System::GetOSServices()) {
            os->GetTimeMs();
            any = true;
        }
        if (auto app = System::GetApplication()) {
            app->IsQuitting();
            any = true;
        }
        if (auto renderer = System::GetRenderer()) {
            renderer->GetRendererType();
            any = true;
        }
        any = System::GetInputManager() || any;
        any = System::GetZoomManager() || any;
        any = System::GetSoundManager() || any;
        any = System::GetMusicInterface() || any;
        any = System::GetResourceManager() || any;
        any = System::GetProfileManager() || any;
        ++rounds;
        started = true;
        if (!any)
            return;
    }
}

TEST(LoaderThread, ServicesReadDuringShutdownAreWholeOrGoneAndLetGoOnTheMainThread)
{
    TrackedApp::sDestroyedOn = std::thread::id();
    std::thread reader;
    std::atomic<bool> started{false};
    std::atomic<int> rounds{0};
    {
        AppTest::TestSystem system;
        system.MakeServices();
        system.mResourceManager = std::make_shared<Engine::ResourceManager>();
        system.mApplication = AppTest::MakeApp<TrackedApp>();

        reader = std::thread(ReadServicesUntilShutdown, std::ref(started), std::ref(rounds));
        while (!started)
            std::this_thread::yield();
        system.Shutdown();
        reader.join();
        EXPECT_FALSE(Engine::System::GetApplication());
        EXPECT_FALSE(Engine::System::GetOSServices());
    }
    EXPECT_GT(rounds.load(), 0);
    // The reader held references now and then, yet never the last one.
    EXPECT_EQ(TrackedApp::sDestroyedOn.load(), std::this_thread::get_id());
}

TEST(LoaderThread, BufferAllocationDuringShutdownNeverOwnsTheApplication)
{
    TrackedApp::sDestroyedOn = std::thread::id();
    AppTest::TestSystem system;
    system.mOSServices = std::make_shared<Engine::WinServices>();
    system.mApplication = AppTest::MakeApp<TrackedApp>();
    std::shared_ptr<Engine::OSServices> services = system.mOSServices;

    std::atomic<bool> stop{false};
    std::atomic<int> allocations{0};
    std::thread loader([&] {
        while (!stop) {
            std::unique_ptr<unsigned char[]> buffer(services->AllocateBuffer(32));
            if (buffer)
                ++allocations;
        }
    });
    while (allocations.load() < 10)
        std::this_thread::yield();
    system.Shutdown();
    EXPECT_EQ(TrackedApp::sDestroyedOn.load(), std::this_thread::get_id());
    // With the application gone the allocation no longer asks it anything.
    int before = allocations.load();
    while (allocations.load() < before + 10)
        std::this_thread::yield();
    stop = true;
    loader.join();
}

TEST(LoaderThread, GroupLoadsOnALoaderThreadWhileTheMainThreadWatches)
{
    AppTest::TestSystem system;
    system.MakeServices();
    system.mResourceManager = std::make_shared<Engine::ResourceManager>();
    auto app = AppTest::MakeApp();
    system.mApplication = app;
    app->Init();
    app->ShowLoadingScreen(4);

    std::atomic<bool> started{false};
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        started = true;
        while (!stop)
            app->LoadResourceGroup("Init");
        app->Quit();  // from the loader: only stops further group loads
    });
    while (!started)
        std::this_thread::yield();
    // The main thread reads the loading state while the loader changes it.
    for (int i = 0; i < 2000; ++i) {
        app->IsLoadingResources();
        app->GetLoadingProgress();
        EXPECT_FALSE(app->IsQuitting());
    }
    stop = true;
    loader.join();
    EXPECT_TRUE(app->IsLoadingAborted());
    EXPECT_FALSE(app->IsLoadingResources());
    EXPECT_FALSE(app->LoadResourceGroup("Init"));
    EXPECT_FALSE(app->IsQuitting());
}

}  // namespace
