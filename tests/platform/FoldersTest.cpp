#include "platform/Folders.h"
#include "platform/Libraries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : mName(name)
    {
        const char* value = std::getenv(name);
        mSet = value != nullptr;
        if (mSet)
            mValue = value;
    }
    ~EnvironmentGuard()
    {
        if (mSet)
            setenv(mName.c_str(), mValue.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::string mValue;
    bool mSet = false;
};

TEST(Folders, UserDataHomeFollowsXdgThenHome)
{
    EnvironmentGuard xdg("XDG_DATA_HOME");
    EnvironmentGuard home("HOME");

    setenv("XDG_DATA_HOME", "/tmp/data-home/", 1);
    EXPECT_EQ(Platform::GetUserDataHome(), "/tmp/data-home");

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "relative/data", 1);  // relative values are ignored
    EXPECT_EQ(Platform::GetUserDataHome(), "/home/player/.local/share");

    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Platform::GetUserDataHome(), "/home/player/.local/share");
}

TEST(Folders, TheShellFolderLookupIsOfferedByNameAndCanBeHidden)
{
    EnvironmentGuard xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", "/tmp/roaming", 1);

    Platform::LibraryHandle shell = Platform::LoadLibrary("SHELL32.DLL");
    ASSERT_NE(shell, nullptr);
    auto proc = reinterpret_cast<Platform::GetUserFolderProc>(Platform::GetProcAddress(shell, "SHGetFolderPathW"));
    ASSERT_NE(proc, nullptr);
    std::string path;
    EXPECT_TRUE(proc(Platform::kFolderRoamingAppData, &path));
    EXPECT_EQ(path, "/tmp/roaming");
    EXPECT_FALSE(proc(5, &path));  // only the roaming folder is provided
    Platform::FreeLibrary(shell);

    Platform::SetLibraryHidden("shell32.dll", true);
    EXPECT_EQ(Platform::LoadLibrary("shell32.dll"), nullptr);
    Platform::SetLibraryHidden("shell32.dll", false);
}

TEST(Folders, NewFoldersAreOwnerOnlyAndFilesRemovable)
{
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("mv-folders-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    std::string folder = (root / "Quorvane").string();
    ASSERT_TRUE(Platform::MakeDirectory(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(Platform::MakeDirectory(folder));  // already there

    std::string file = folder + "/x.txt";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    EXPECT_TRUE(Platform::RemoveFile(file));
    EXPECT_FALSE(Platform::RemoveFile(file));

    EXPECT_FALSE(Platform::GetExecutablePath().empty());
    EXPECT_EQ(Platform::GetExecutablePath().front(), '/');
    fs::remove_all(root);
}

}  // namespace
