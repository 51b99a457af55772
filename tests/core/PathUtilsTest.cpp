/*
 * Tests for path string helpers: file name and folder extraction, extension removal, resolving
 * against a base, relative paths, dot-segment collapse, folder creation and the app data folder
 * setting. Both '/' and '\' count as separators. Helpers that rebuild a path join its parts with
 * '\', while those that only cut a string keep the separators they find. Narrow and wide variants
 * are checked against each other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"

using namespace Engine;

TEST(PathUtils, FileNameAndFolder)
{
    struct Case {
        std::string path;
        // With the flag set, the name loses its extension. A path ending in a separator has an
        // empty name.
        bool flag;
        std::string name;
    } names[] = {
        {"a/b.c/d", true, "d"}, {"x.png", true, "x"},        {"x.png", false, "x.png"},
        {"a\\b/c.t.x", true, "c.t"}, {"dir/", false, ""},    {"plain", false, "plain"},
    };
    for (const Case& c : names) {
        EXPECT_EQ(GetFileName(c.path, c.flag), c.name) << c.path;
        EXPECT_EQ(GetFileNameW(Utf8ToWide(c.path), c.flag), Utf8ToWide(c.name)) << c.path;
    }
    EXPECT_EQ(GetFileDir("a/b\\c.txt", false), "a/b");
    // With the flag set, the folder keeps its trailing separator.
    EXPECT_EQ(GetFileDir("a/b\\c.txt", true), "a/b\\");
    EXPECT_EQ(GetFileDir("c.txt", true), "");
    EXPECT_EQ(GetFileDirW(L"/x/y", false), L"/x");
    EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
    // Only one trailing separator is removed.
    EXPECT_EQ(RemoveTrailingSlash("a\\\\"), "a\\");
    EXPECT_EQ(RemoveTrailingSlashW(L"a"), L"a");
}

TEST(PathUtils, RemoveExtension)
{
    struct Case {
        std::string path;
        std::string result;
    } cases[] = {
        {"a/b.png", "a/b"}, {"..png", "..png"}, {".png", ".png"}, {"a.b/c", "a"}, {"abc", "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RemoveExtension(c.path), c.result) << c.path;
    }
}

TEST(PathUtils, GetPathFromW)
{
    struct Case {
        std::wstring path;
        std::wstring base;
        std::wstring result;
    } cases[] = {
        {L"..\\x", L"data", L"data\\..\\x"},
        {L"a\\.\\b", L"C:\\G", L"C:\\G\\a\\b"},
        {L"b\\..\\c", L"C:\\G", L"C:\\G\\c"},
        {L"D:\\x", L"C:\\G", L"D:\\x"},
        {L"/abs/p", L"C:\\G", L"/abs/p"},
        {L"", L"C:\\G", L""},
        {L"a", L"b/", L"b\\a"},
        {L"x//y/./z/../w", L"/base", L"\\base\\x\\y\\w"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetPathFromW(c.path, c.base), c.result) << WideToUtf8(c.path);
    }
    EXPECT_EQ(GetPathFrom("_big.png", "fonts"), "fonts\\_big.png");

    const std::wstring cwd = GetCurrentDir();
    ASSERT_FALSE(cwd.empty());
    const std::wstring full = GetFullPath(L"x.txt");
    // GetFullPath resolves against the current folder and joins the name with '\'.
    EXPECT_EQ(full.substr(full.size() - 6), L"\\x.txt");
}

TEST(PathUtils, MakeRelativePath)
{
    struct Case {
        std::wstring base;
        std::wstring path;
        std::wstring result;
    } cases[] = {
        {L"C:\\Game\\data\\", L"C:\\Game\\save\\a.xml", L".\\..\\save\\a.xml"},
        {L"C:\\G\\", L"C:\\G\\", L".\\"},
        {L"c:\\game\\", L"C:\\Game\\x\\y.png", L".\\x\\y.png"},
        {L"C:\\G\\a\\b\\", L"C:\\G\\z.png", L".\\..\\..\\z.png"},
        {L"C:\\G\\a\\\\b\\", L"C:\\G\\z.png", L".\\..\\..\\z.png"},
        {L"C:\\G", L"D:\\G", L""},
        {L"\\base\\particles\\", L"\\base\\particles\\fx\\t.png", L".\\fx\\t.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeRelativePath(c.base, c.path), c.result) << WideToUtf8(c.path);
    }
}

TEST(PathUtils, CollapseDotSegments)
{
    struct Case {
        std::string path;
        std::string result;
    } cases[] = {
        {"a/./b/../c", "a\\c"},   {"../x/./y", "..\\x\\y"}, {"a/b", "a/b"},
        {"a/../../b", "..\\b"},   {"a\\ ./b", "a\\b"},   {"x/y/..", "x/y/.."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollapseDotSegments(c.path), c.result) << c.path;
    }
}

TEST(PathUtils, CreateDirectoriesMakesEveryFolder)
{
    // The process id in the folder name keeps concurrent test runs apart.
    const auto root = std::filesystem::temp_directory_path() / ("mv_paths_" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // Mixed separators, and every missing level is created.
    CreateDirectories(Utf8ToWide(root.string()) + L"/one\\two/three");
    const auto leaf = root / "one" / "two" / "three";
    EXPECT_TRUE(std::filesystem::is_directory(leaf));
    struct stat info {};
    ASSERT_EQ(stat(leaf.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);  // nothing granted to other users
    CreateDirectories(Utf8ToWide(root.string()) + L"/one");  // existing: ignored
    std::filesystem::remove_all(root);
}

TEST(PathUtils, AppDataFolderEndsInSeparator)
{
    // Saved and restored so later tests see the value they started with.
    const std::wstring saved = GetAppDataFolder();
    struct Case {
        std::wstring in;
        std::wstring stored;
    } cases[] = {{L"/u", L"/u/"}, {L"/u/", L"/u/"}, {L"C:\\U\\", L"C:\\U\\"}, {L"", L""}};
    for (const Case& c : cases) {
        SetAppDataFolder(c.in);
        EXPECT_EQ(GetAppDataFolder(), c.stored) << WideToUtf8(c.in);
    }
    SetAppDataFolder(saved);
}
