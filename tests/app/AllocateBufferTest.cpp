// The services' buffer allocation waits while the application releases resources,
// but never on the main thread, which is the one doing the release.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "AppTestSupport.h"
#include "engine/app/core/WinServices.h"
#include "tests/support/Wait.h"

namespace {

using namespace std::chrono_literals;

class ReleasingApp : public AppTest::TestApp {
public:
    std::atomic<bool> mReleasing{false};
    bool IsReleasingResources() override { return mReleasing.load(); }
};

TEST(AllocateBuffer, LoaderThreadsWaitForTheReleaseAndTheMainThreadNever)
{
    AppTest::TestSystem system;
    auto app = AppTest::MakeApp<ReleasingApp>();
    system.mApplication = app;
    auto services = std::make_shared<Engine::WinServices>();
    system.mOSServices = services;

    app->mReleasing = true;
    std::unique_ptr<unsigned char[]> onMain(services->AllocateBuffer(16));  // returns at once
    EXPECT_NE(onMain, nullptr);

    auto loader = std::async(std::launch::async, [&] {
        return std::unique_ptr<unsigned char[]>(services->AllocateBuffer(16));
    });
    EXPECT_EQ(loader.wait_for(150ms), std::future_status::timeout);
    app->mReleasing = false;
    ASSERT_EQ(loader.wait_for(TestWait::kLimit), std::future_status::ready);
    EXPECT_NE(loader.get(), nullptr);
}

}  // namespace
