// The gameplay log: times from the run's first entry on the wrapping millisecond
// clock, lines of several runs appended to one file, long entries cut, and entries
// lost quietly where the per-user folder can't take them, with nothing written
// anywhere else.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameplayLog.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "tests/app/AppTestSupport.h"

namespace {

class GameplayLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSystem.mFakeOS = std::make_shared<AppTest::FakeOSServices>();
        mSystem.mOSServices = mSystem.mFakeOS;
        AppTest::UseAppDataFolder(mFolder);
        ResetGameplayLogClock();
    }
    void TearDown() override
    {
        Engine::SetAppDataFolder(L"");
        ResetGameplayLogClock();
    }

    void At(std::uint32_t now) { mSystem.mFakeOS->mNow = now; }
    std::filesystem::path LogFile() const { return mFolder.Path() / "GameplayLog.txt"; }
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    AppTest::TempFolder mFolder{"gameplay-log"};
    AppTest::TestSystem mSystem;
};

TEST_F(GameplayLogTest, TwoRunsAppendToOneFileEachCountingFromItsFirstEntry)
{
    At(123456);
    GameplayLog(" \tGoal Reached!");
    At(123456 + 61234);
    GameplayLog(" \tExpert Reached!");

    // The next run of the program: its clock stands anywhere, its times start again.
    ResetGameplayLogClock();
    At(7);
    WriteGameplayLog("\tTUTORIAL SKIPPED!");
    At(7 + 3600000 + 5990);  // an hour and 5.99 s: minutes go past 59
    WriteGameplayLog("later");
    WriteGameplayLog(nullptr);

    EXPECT_EQ(Read(LogFile()),
              "[  0:00.00]: :  \tGoal Reached!\n"
              "[  1:01.23]: :  \tExpert Reached!\n"
              "[  0:00.00]: : \tTUTORIAL SKIPPED!\n"
              "[ 60:05.99]: : later\n");
}

TEST_F(GameplayLogTest, TheClockWrappingAroundKeepsCountingOn)
{
    At(0xFFFFFF00u);  // 256 ms before the 32-bit clock wraps
    GameplayLog("first");
    At(1000);
    GameplayLog("after the wrap");
    EXPECT_EQ(Read(LogFile()), "[  0:00.00]: : first\n[  0:01.25]: : after the wrap\n");
}

TEST_F(GameplayLogTest, AnEntryHoldsAtMost2047Characters)
{
    const std::string text(3000, 'x');
    GameplayLog("%s", text.c_str());
    EXPECT_EQ(Read(LogFile()), "[  0:00.00]: : " + std::string(2047, 'x') + "\n");
}

// Where the folder can't take the file the entries are lost, play goes on, and no
// file appears in the working directory (the game's own folder).
TEST_F(GameplayLogTest, EntriesTheFolderCannotTakeAreLostQuietly)
{
    AppTest::TempFolder workDir("gameplay-log-cwd");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workDir.Path());

    const std::filesystem::path notAFolder = mFolder.Path() / "file";
    std::ofstream(notAFolder) << "x";
    const std::filesystem::path readOnly = mFolder.Path() / "read-only";
    std::filesystem::create_directory(readOnly);
    ::chmod(readOnly.c_str(), 0555);

    struct Case {
        const char* what;
        std::wstring folder;
    } cases[] = {
        {"unknown folder", L""},
        {"missing folder", Engine::Utf8ToWide((mFolder.Path() / "missing").string() + "/")},
        {"a file in place of the folder", Engine::Utf8ToWide(notAFolder.string() + "/")},
        {"read-only folder", Engine::Utf8ToWide(readOnly.string() + "/")},
    };
    for (const Case& c : cases) {
        // The owner of a read-only folder that may write anyway (root) can't show it.
        if (std::wstring(c.folder).find(L"read-only") != std::wstring::npos && ::geteuid() == 0)
            continue;
        Engine::SetAppDataFolder(c.folder);
        GameplayLog("\tTUTORIAL SKIPPED!");
        WriteGameplayLog(" \tGoal Reached!");
        EXPECT_TRUE(std::filesystem::is_empty(workDir.Path())) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "missing")) << "no folder is made";
    EXPECT_TRUE(std::filesystem::is_empty(readOnly));
    EXPECT_EQ(Read(notAFolder), "x");

    // Once the folder is known and writable again, entries are kept.
    AppTest::UseAppDataFolder(mFolder);
    GameplayLog("back");
    EXPECT_EQ(Read(LogFile()).substr(11), ": : back\n");

    ::chmod(readOnly.c_str(), 0755);
    std::filesystem::current_path(previous);
}

// A link planted in the log's place is not written through: its target keeps its bytes
// and its mode, and the entry is lost.
TEST_F(GameplayLogTest, ALinkInPlaceOfTheLogLeavesItsTargetAlone)
{
    AppTest::TempFolder elsewhere("gameplay-log-target");
    const std::filesystem::path target = elsewhere.Path() / "target.txt";
    std::ofstream(target) << "keep";
    ::chmod(target.c_str(), 0644);
    std::filesystem::create_symlink(target, LogFile());

    GameplayLog("through the link");

    EXPECT_EQ(Read(target), "keep");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_TRUE(std::filesystem::is_symlink(LogFile()));
}

}  // namespace
