// The single-instance lock and the signal a second copy sends to the first.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/SingleInstance.h"

namespace {

// Makes a per-process folder under XDG_DATA_HOME, or under /tmp when that variable is unset. The
// folder is cleared before each test and removed after it, so a stale lock file cannot change any
// result.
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
    // Acquire returns a pointer-like object, which is null when another holder already has the
    // lock.
    auto first = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsHeld());
    // No signal has been sent yet, so TakeSignals reports false.
    EXPECT_FALSE(first->TakeSignals());

    EXPECT_FALSE(Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify"));
    // Two signals before one take collapse into one: TakeSignals reports true once and then false.
    // It tells whether any signal came, not how many.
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
    // Resetting releases the lock and stops the listener, so a signal now finds no first instance.
    first.reset();
    EXPECT_FALSE(Platform::SignalFirstInstance(folder.string(), "MireveilNotify"));
    auto second = Platform::InstanceLock::Acquire(folder.string(), "MireveilNotify");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->IsHeld());
}

TEST_F(SingleInstanceTest, SignalWorksWhateverTheLengthOfTheFolderPath)
{
    // Far longer than the 108 bytes a socket file's path may have.
    std::filesystem::path deep = folder;
    for (int i = 0; i < 8; ++i)
        deep /= "a-rather-long-folder-name-" + std::to_string(i);
    std::filesystem::create_directories(deep);
    // Asserting the length keeps the test's premise true: the folder path really exceeds the
    // socket path limit.
    ASSERT_GT(deep.string().size(), 200u);

    auto lock = Platform::InstanceLock::Acquire(deep.string(), "MireveilNotify");
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->IsListening()) << lock->GetError();
    // A trailing slash still names the same folder, so the signal reaches the same lock.
    EXPECT_TRUE(Platform::SignalFirstInstance(deep.string() + "/", "MireveilNotify"));
    EXPECT_TRUE(lock->TakeSignals());
    // The same name in another folder is another program's lock and signal.
    std::string error;
    // The optional error string receives the reason the signal failed.
    EXPECT_FALSE(Platform::SignalFirstInstance(folder.string(), "MireveilNotify", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(lock->TakeSignals());
    // Nothing but the lock file is left in the folder.
    std::vector<std::string> names;
    // The listener leaves no socket file or any other entry in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(deep))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"MireveilNotify.lock"});
}

TEST_F(SingleInstanceTest, UnusableFolderRunsWithoutTheGuard)
{
    // A folder that does not exist still yields a lock object. It holds nothing, does not listen
    // and reports an error, so the caller can run unguarded instead of stopping.
    auto lock = Platform::InstanceLock::Acquire((folder / "missing").string(), "MireveilNotify");
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->IsHeld());
    EXPECT_FALSE(lock->IsListening());
    EXPECT_FALSE(lock->GetError().empty());
    EXPECT_FALSE(lock->TakeSignals());
}

}  // namespace
