// The single-instance lock and the signal a second copy sends to the first.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/SingleInstance.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* base = std::getenv("XDG_DATA_HOME");
        folder = std::filesystem::path(base != nullptr ? base : "/tmp") / ("lock-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(SingleInstanceTest, SecondLockIsRefusedAndSignalsTheFirst)
{
    auto first = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsHeld());
    EXPECT_FALSE(first->TakeSignals());

    EXPECT_FALSE(Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify"));
    EXPECT_TRUE(Platform::SignalFirstInstance(folder.string(), "MireveilNotify"));
    EXPECT_TRUE(Platform::SignalFirstInstance(folder.string(), "MireveilNotify"));
    EXPECT_TRUE(first->TakeSignals());
    EXPECT_FALSE(first->TakeSignals());

    // Another product name is another lock.
    EXPECT_TRUE(Platform::InstanceLock::Acquire(folder.string(), "OtherNotify"));
}

TEST_F(SingleInstanceTest, ReleasedLockCanBeTakenAgain)
{
    auto first = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
    ASSERT_TRUE(first);
    first.reset();
    EXPECT_FALSE(Platform::SignalFirstInstance(folder.string(), "MireveilNotify"));
    auto second = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsHeld());
}

TEST_F(SingleInstanceTest, StaleSocketOfACrashedCopyIsReplaced)
{
    {
        auto crashed = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
        ASSERT_TRUE(crashed);
    }
    // A socket file left behind by a copy that did not clean up.
    std::filesystem::path stale = folder / "MireveilNotify.sock";
    { std::ofstream(stale.string()) << "x"; }
    auto lock = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
    ASSERT_TRUE(lock);
    EXPECT_TRUE(Platform::SignalFirstInstance(folder.string(), "MireveilNotify"));
    EXPECT_TRUE(lock->TakeSignals());
}

TEST_F(SingleInstanceTest, UnusableFolderRunsWithoutTheGuard)
{
    auto lock = Platform::InstanceLock::Acquire((folder / "missing").string(), "MireveilNotify");
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->IsHeld());
    EXPECT_FALSE(lock->TakeSignals());
}

}  // namespace
