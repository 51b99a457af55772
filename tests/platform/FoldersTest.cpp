/*
 * Tests the platform folder and file helpers on a POSIX system. It covers where user data lives
 * according to XDG_DATA_HOME and HOME, the shell library whose folder lookup answers only the
 * roaming folder, new folders and files with owner-only modes, and opening private files, which
 * refuses anything but a regular file of its own. Tests change environment variables freely
 * because EnvironmentGuard restores each one on scope exit. Scratch folders are named after the
 * process id and are removed before and after use, so a rerun starts empty.
 */
#include "platform/Folders.h"
#include "platform/Libraries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Snapshots one environment variable at construction and restores it at destruction. It either
// sets the saved text back or unsets the name, so a test may setenv or unsetenv that name as it
// likes in between.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : mName(name)
    {
        // The text is copied into mValue at once, because a later setenv may overwrite or
        // invalidate the buffer that getenv returned.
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
    // Tells an absent variable from one set to the empty string, which mValue alone could not do.
    bool mSet = false;
};

// An absolute XDG_DATA_HOME is expected back without its trailing slash. A relative one counts as
// unset and falls back to HOME plus .local/share, so /home/player gives /home/player/.local/share.
TEST(Folders, UserDataHomeFollowsXdgThenHome)
{
    // Both guards are declared before any change, so both variables are restored even when an
    // EXPECT fails midway.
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

// The library is loaded by an upper-case name and hidden by a lower-case one, so library names are
// compared without regard to case.
TEST(Folders, TheShellFolderLookupIsOfferedByNameAndCanBeHidden)
{
    EnvironmentGuard xdg("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", "/tmp/roaming", 1);

    Platform::LibraryHandle shell = Platform::LoadLibrary("SHELL32.DLL");
    ASSERT_NE(shell, nullptr);
    // The entry point comes back as a generic address and must be cast to GetUserFolderProc before
    // it is called with a folder id and an output string.
    auto proc = reinterpret_cast<Platform::GetUserFolderProc>(Platform::GetProcAddress(shell, "SHGetFolderPathW"));
    ASSERT_NE(proc, nullptr);
    std::string path;
    // The roaming folder is expected to equal XDG_DATA_HOME as set above.
    EXPECT_TRUE(proc(Platform::kFolderRoamingAppData, &path));
    EXPECT_EQ(path, "/tmp/roaming");
    EXPECT_FALSE(proc(5, &path));  // only the roaming folder is provided
    Platform::FreeLibrary(shell);

    // While hidden, the library cannot be loaded. Unhiding it afterwards lets later tests that
    // need the folder lookup load it again.
    Platform::SetLibraryHidden("shell32.dll", true);
    EXPECT_EQ(Platform::LoadLibrary("shell32.dll"), nullptr);
    Platform::SetLibraryHidden("shell32.dll", false);
}

TEST(Folders, NewFoldersAreOwnerOnlyAndFilesRemovable)
{
    namespace fs = std::filesystem;
    // The per-process name keeps concurrent runs of the test binary apart. remove_all first clears
    // leftovers from an earlier run that had the same pid.
    fs::path root = fs::temp_directory_path() / ("mv-folders-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);

    std::string folder = (root / "Quorvane").string();
    ASSERT_TRUE(Platform::MakeDirectory(folder));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The permission bits, masked with 0777, must be exactly 0700: the owner may read, write and
    // enter the folder, and nobody else may do anything.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(Platform::MakeDirectory(folder));  // already there

    std::string file = folder + "/x.txt";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    EXPECT_TRUE(Platform::RemoveFile(file));
    // The second removal finds no file and reports false instead of success.
    EXPECT_FALSE(Platform::RemoveFile(file));

    EXPECT_FALSE(Platform::GetExecutablePath().empty());
    // The executable path is expected to be absolute.
    EXPECT_EQ(Platform::GetExecutablePath().front(), '/');
    fs::remove_all(root);
}

// Whatever stands in a private file's place other than a regular file of its own is
// refused at once, by every way of opening it, and left as it was: a link's target
// keeps its bytes and mode, a dangling link makes no file, a FIFO holds nothing up.
TEST(Folders, PrivateFilesAreNeverOpenedThroughALinkNorAnythingButARegularFile)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("mv-private-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path target = root / "target.txt";
    const fs::path place = root / "log.txt";
    // Reads a whole file in binary mode. If the file cannot be opened, nothing is inserted and the
    // result is empty.
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };

    // planted names what is put at log.txt before the open. why is the exact reason text that
    // OpenPrivateFile must report for it.
    struct Case {
        const char* planted;
        const char* why;
    };
    const Case cases[] = {
        {"symbolic link", "log.txt is a symbolic link"},
        {"dangling link", "log.txt is a symbolic link"},
        {"hard link", "log.txt has another name (a hard link)"},
        {"fifo", "log.txt is not a regular file"},
        {"folder", "log.txt is not a regular file"},
    };
    for (const Case& c : cases) {
        // Every planting is tried with truncating, appending and in-place update modes, because
        // each mode would touch an existing file in a different way.
        for (const char* mode : {"wb", "ab", "r+b"}) {
            SCOPED_TRACE(std::string(c.planted) + " " + mode);
            // Both paths are cleared on every pass, so a folder or FIFO from the previous case
            // cannot remain at log.txt, and the target starts fresh.
            fs::remove_all(place);
            fs::remove(target);
            const std::string planted = c.planted;
            // For the dangling link the target is left absent, so the link points at nothing.
            if (planted != "dangling link") {
                std::ofstream(target, std::ios::binary) << "the user's own bytes";
                // Mode 0644 on the target lets the later check see whether the open narrowed its
                // permissions.
                fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read);
            }
            if (planted == "symbolic link" || planted == "dangling link")
                fs::create_symlink(target, place);
            else if (planted == "hard link")
                fs::create_hard_link(target, place);
            else if (planted == "fifo")
                ASSERT_EQ(mkfifo(place.c_str(), 0600), 0);
            else
                fs::create_directory(place);

            // Opening a FIFO can block until its other end opens. Timing the calls lets the
            // ten-second bound catch an open that waits.
            const auto start = std::chrono::steady_clock::now();
            std::string why;
            std::FILE* file = Platform::OpenPrivateFile(place.string(), mode, &why);
            EXPECT_EQ(file, nullptr);
            // Closes a stream if one came back, so it does not stay open into the next pass.
            if (file)
                std::fclose(file);
            EXPECT_EQ(why, c.why);
            // MakePrivateFile must refuse the same planted object.
            EXPECT_FALSE(Platform::MakePrivateFile(place.string()));
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
            if (planted == "dangling link") {
                // No file may appear at the target through the dangling link.
                EXPECT_FALSE(fs::exists(target));
            } else {
                // For every other planting, the target keeps both its bytes and its 0644 mode.
                EXPECT_EQ(read(target), "the user's own bytes");
                EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                                fs::perms::group_read | fs::perms::others_read);
            }
        }
    }

    // A file of its own is opened, emptied for "wb" and made the user's alone.
    fs::remove_all(place);
    std::ofstream(place, std::ios::binary) << "old";
    // Old content plus an others-read bit lets the test check two things: truncation by wb and the
    // narrowing of the mode to owner read and write.
    fs::permissions(place, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // The reason argument is left out here.
    std::FILE* file = Platform::OpenPrivateFile(place.string(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("new", file);
    std::fclose(file);
    EXPECT_EQ(read(place), "new");
    EXPECT_EQ(fs::status(place).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    fs::remove_all(root);
}

}  // namespace
