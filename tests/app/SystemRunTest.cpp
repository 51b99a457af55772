// The system object's whole run in this process, on SDL's dummy video driver with the
// null renderer: start-up, the main loop until a close event, the orderly shutdown,
// and the ways the start-up can end early.

#include "tests/app/AppTestSupport.h"

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "engine/app/WinMainLoop.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/resources/manager/ResourceManager.h"

namespace {

using AppTest::TestApp;

// The desktop system object with a renderer the test may choose.
class RunSystem : public AppTest::DesktopSystem {
public:
    void CreatePlatformServices() override
    {
        WinSystem::CreatePlatformServices();
        if (mRendererOverride)
            mRenderer = mRendererOverride;
    }

    std::shared_ptr<Engine::Renderer> mRendererOverride;
    using System::mMainLoop;
};

// A renderer that can't make the back render target.
class NoTargetRenderer : public Engine::NullRenderer {
public:
    bool SupportsRenderTargets() override { return true; }
    std::shared_ptr<Engine::Image> CreateImage() override { return nullptr; }
};

// Posts the event that ends the loop: what a signal or the session's end sends.
void PushQuitEvent()
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SystemRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTest::UseTestEnvironment(true);
        std::string home = Engine::WideToUtf8(Engine::GetRoamingAppDataFolder());
        // Each test has a product (and so a per-user folder and lock) of its own, so
        // that tests running at the same time do not meet.
        product = std::string("Run") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        userFolder = home + "/Quorvane/" + product + "/";
        std::filesystem::remove_all(userFolder);
        Engine::AppBase::ResetFrameTimeBase();
    }
    void TearDown() override { Engine::SetApplicationFactory(nullptr); }

    // Every run ends by itself should a test's own ending fail.
    std::shared_ptr<TestApp> NewApp()
    {
        auto made = AppTest::MakeApp();
        made->mOnFrame = [raw = made.get()] {
            if (raw->GetFrameCount() > 500)
                raw->Quit();
        };
        return made;
    }

    int Run(RunSystem& system)
    {
        const char* argv[] = {"test_app", "-null_renderer", nullptr};
        return system.Run(2, const_cast<char**>(argv), 1);
    }

    std::string Config() const { return ReadFile(userFolder + "globalcfg.xml"); }

    std::string product;
    std::string userFolder;
    std::shared_ptr<TestApp> app;
};

TEST_F(SystemRunTest, RunsUntilClosedAndShutsDownInOrder)
{
    RunSystem system;
    // The factory runs inside the run, after the services exist.
    Engine::SetApplicationFactory([this] {
        app = NewApp();
        app->SetProductName(product);
        app->mOnStartupDone = [this] {
            app->PushScreen(std::make_shared<Engine::Widget>(), false);
            PushQuitEvent();
        };
        return std::shared_ptr<Engine::AppBase>(app);
    });
    EXPECT_EQ(Run(system), 0);
    ASSERT_TRUE(app);
    // A termination signal ends the run without asking the application.
    EXPECT_EQ(app->mCloseRequests, 0);

    // Every service is released; the settings and the window mode were saved.
    EXPECT_FALSE(Engine::System::GetApplication());
    EXPECT_FALSE(Engine::System::GetMainLoop());
    EXPECT_FALSE(Engine::System::GetRenderer());
    std::string config = Config();
    EXPECT_NE(config.find("InProgress"), std::string::npos);
    EXPECT_NE(config.find("ScreenMode"), std::string::npos);
    EXPECT_NE(config.find("MusicVolume"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(userFolder));
}

TEST_F(SystemRunTest, FrameLoopRunsWhileTheApplicationLives)
{
    RunSystem system;
    int updates = 0;
    Engine::SetApplicationFactory([&] {
        app = NewApp();
        app->SetProductName(product);
        app->mOnFrame = [&] {
            if (++updates == 5)
                PushQuitEvent();
            if (updates > 500)
                app->Quit();
        };
        return std::shared_ptr<Engine::AppBase>(app);
    });
    EXPECT_EQ(Run(system), 0);
    // The pass that handles the close still runs its frame.
    EXPECT_EQ(updates, 6);
    EXPECT_GE(app->GetFrameCount(), 6);
}

TEST_F(SystemRunTest, MissingManifestEndsTheRunWithAFailureCode)
{
    RunSystem system;
    Engine::SetApplicationFactory([this] {
        app = NewApp();
        app->SetProductName(product);
        app->mOnStartupLoad = [this] { app->LoadManifestOrExit("properties/NoSuchManifest.xml"); };
        return std::shared_ptr<Engine::AppBase>(app);
    });
    EXPECT_EQ(Run(system), 1);
    EXPECT_FALSE(Engine::System::GetMainLoop());
}

TEST_F(SystemRunTest, BackRenderTargetFailureEndsTheRunCleanly)
{
    RunSystem system;
    system.mRendererOverride = std::make_shared<NoTargetRenderer>();
    Engine::SetApplicationFactory([this] {
        app = NewApp();
        app->SetProductName(product);
        return std::shared_ptr<Engine::AppBase>(app);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(system), 1);
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("create back render target failed"), std::string::npos);
    EXPECT_FALSE(Engine::System::GetApplication());
}

// An application whose command-line pass refuses to start.
class RefusingApp : public TestApp {
public:
    bool mStarted = false;
    bool HandleCommandLine(int, char**) override { return false; }
    void Start() override { mStarted = true; }
};

TEST_F(SystemRunTest, RefusedCommandLineSkipsTheLoopButShutsDown)
{
    RunSystem system;
    std::shared_ptr<RefusingApp> refusing;
    Engine::SetApplicationFactory([&] {
        refusing = AppTest::MakeApp<RefusingApp>();
        refusing->SetProductName(product);
        return std::shared_ptr<Engine::AppBase>(refusing);
    });
    EXPECT_EQ(Run(system), 0);
    EXPECT_FALSE(refusing->mStarted);
    EXPECT_FALSE(Engine::System::GetMainLoop());
}

TEST_F(SystemRunTest, NoApplicationGivesMinusOne)
{
    RunSystem system;
    Engine::SetApplicationFactory([] { return std::shared_ptr<Engine::AppBase>(); });
    EXPECT_EQ(Run(system), -1);
    // The services made so far stay until the system object goes.
    EXPECT_TRUE(Engine::System::GetMainLoop());
    EXPECT_FALSE(std::filesystem::exists(userFolder));
}

TEST(SystemGetters, EmptyWithoutASystemObject)
{
    AppTest::SystemSwap none(nullptr);
    EXPECT_FALSE(Engine::System::GetApplication());
    EXPECT_FALSE(Engine::System::GetRenderer());
    EXPECT_FALSE(Engine::System::GetResourceManager());
}

}  // namespace
