/*
 * Tests the archive layer as a caller sees it: path canonicalisation and platform paths, lookups
 * through mounted zips and loose files, the fread-style read and seek calls, name length limits,
 * wide names, confinement to the search path, FIFOs, repeated init and mounting, and the
 * ipakstream buffer. The PakTest fixture supplies a temporary folder (mDir) on the search path,
 * WriteFile for loose files, MountZip for archives built with ZipWriter, and ReadWhole, which
 * returns "<missing>" when a name finds nothing. The last test deinitialises the archives itself
 * so that it runs with PhysicsFS shut down.
 */
#include <gtest/gtest.h>
#include <physfs.h>
#include <sys/stat.h>

#include <filesystem>
#include <istream>
#include <iterator>

#include "engine/resources/PakFile.h"
#include "tests/resources/ArchiveFixtures.h"

using namespace Engine;
using ArchiveFixtures::PakTest;
using ArchiveFixtures::ZipWriter;

namespace {

// Counts the PhysicsFS search path entries; the list ends with a null pointer and must be released
// with PHYSFS_freeList, and a null list counts as 0.
int SearchPathLength()
{
    int count = 0;
    char** list = PHYSFS_getSearchPath();
    for (char** entry = list; entry && *entry; ++entry)
        ++count;
    PHYSFS_freeList(list);
    return count;
}

}  // namespace

TEST(CanonicalArchivePathTest, FoldsSeparatorsAndAsciiCase)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Separators become single slashes, dots and leading or trailing slashes stay, and only ASCII
    // letters fold: non-ASCII bytes pass unchanged.
    const Case cases[] = {
        {"Data\\Images//Foo.PNG", "data/images/foo.png"},
        {"a\\\\/b", "a/b"},
        {"/Lead/Trail/", "/lead/trail/"},
        {"./A/../B", "./a/../b"},
        {"\xC3\x84pfel/\xC3\xA9T\xC3\xA9.txt", "\xC3\x84pfel/\xC3\xA9t\xC3\xA9.txt"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char buffer[64];
        // The conversion works in place, so each input is first copied into a writable buffer.
        std::snprintf(buffer, sizeof(buffer), "%s", c.in);
        EXPECT_STREQ(CanonicalArchivePath(buffer, sizeof(buffer)), c.out) << c.in;
    }
}

TEST(CanonicalArchivePathTest, StaysWithinCapacity)
{
    char buffer[] = "ABCDEF";
    CanonicalArchivePath(buffer, 3);
    EXPECT_STREQ(buffer, "abcDEF");  // no terminator written when the output fills the capacity

    // With capacity 4, "A//BCD" collapses to "a/b" plus a terminator at index 3, and the bytes
    // after it stay as they were.
    char collapsed[] = "A//BCD";
    CanonicalArchivePath(collapsed, 4);
    EXPECT_EQ(std::string(collapsed, 3), "a/b");
    EXPECT_EQ(collapsed[3], 0);
    EXPECT_STREQ(collapsed + 4, "CD");
}

TEST(PlatformArchivePathTest, ReplacesSeparatorsAndRefusesWhatDoesNotFit)
{
    char wide[32];
    EXPECT_STREQ(PlatformArchivePath("Data\\Sub/File.TXT", wide, sizeof(wide)), "Data/Sub/File.TXT");
    char out[16];
    // Sixteen characters need 17 bytes with the terminator, one more than out holds.
    EXPECT_EQ(PlatformArchivePath("0123456789abcdef", out, sizeof(out)), nullptr);
    EXPECT_STREQ(PlatformArchivePath("0123456789abcde", out, sizeof(out)), "0123456789abcde");
}

TEST_F(PakTest, NamesInAnyFormOpenTheSameArchiveEntry)
{
    ZipWriter zip;
    zip.Add("data/images/foo.txt", "stored bytes");
    zip.Add("data/deflated.txt", std::string(1000, 'z') + "end", true);
    ASSERT_TRUE(MountZip(zip));

    EXPECT_EQ(ReadWhole("data/images/foo.txt"), "stored bytes");
    EXPECT_EQ(ReadWhole("Data\\Images//Foo.TXT"), "stored bytes");
    EXPECT_EQ(ReadWhole("DATA\\DEFLATED.TXT"), std::string(1000, 'z') + "end");
    EXPECT_TRUE(PakExists("data\\IMAGES\\\\foo.txt"));
    EXPECT_FALSE(PakExists("data/images/bar.txt"));
    EXPECT_EQ(PakOpen("data/images/bar.txt"), nullptr);
    EXPECT_EQ(PakOpen(nullptr), nullptr);
}

TEST_F(PakTest, SecondLookupKeepsTheCallersLetterCase)
{
    // Loose files keep the case they have on disk; only the second form finds them.
    WriteFile("Upper/Name.TXT", "upper");
    WriteFile("Plain.TXT", "plain");
    EXPECT_EQ(ReadWhole("Upper\\Name.TXT"), "upper");
    EXPECT_EQ(ReadWhole("Plain.TXT"), "plain");
    EXPECT_TRUE(PakExists("Upper\\Name.TXT"));
    EXPECT_EQ(ReadWhole("upper/name.txt"), "<missing>");
}

TEST_F(PakTest, ReadSeekTellEofAndClose)
{
    WriteFile("ten.bin", "0123456789");
    PakFile f = PakOpen("ten.bin");
    ASSERT_NE(f, nullptr);

    // Whence 2 counts from the end: -4 on ten bytes gives 6. Whence 3 fails with -1 and leaves the
    // position; whence 1 counts from the current position, and a seek before the start returns 0
    // and also leaves it, so +2 then gives 8.
    EXPECT_EQ(PakSeek(f, -4, 2), 1);
    EXPECT_EQ(PakTell(f), 6);
    EXPECT_EQ(PakSeek(f, 0, 3), -1);
    EXPECT_EQ(PakTell(f), 6);
    EXPECT_EQ(PakSeek(f, -20, 1), 0);
    EXPECT_EQ(PakSeek(f, 2, 1), 1);
    EXPECT_EQ(PakTell(f), 8);
    EXPECT_EQ(PakEof(f), 0);

    EXPECT_EQ(PakSeek(f, 0, 0), 1);
    char buffer[12] = {};
    EXPECT_EQ(PakRead(buffer, 4, 3, f), 2);  // ten bytes: two whole elements
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // -1 once the end has been reached, 0 before.
    EXPECT_EQ(PakEof(f), -1);
    EXPECT_EQ(PakRead(buffer, 1, 1, f), 0);
    EXPECT_EQ(PakClose(f), 0);

    // A null handle gives -1 from both calls.
    EXPECT_EQ(PakRead(buffer, 1, 1, nullptr), -1);
    EXPECT_EQ(PakClose(nullptr), -1);
}

TEST_F(PakTest, LongNamesAreRefusedWholeNeverCut)
{
    // Zip entry names may be long; the lookup takes up to 359 bytes.
    const std::string dir(200, 'd');
    const std::string fits = dir + "/" + std::string(kPakMaxName - dir.size() - 1, 'f');
    const std::string tooLong = dir + "/" + std::string(kPakMaxName - dir.size(), 'f');
    ASSERT_EQ(fits.size(), 359u);
    ASSERT_EQ(tooLong.size(), 360u);
    ZipWriter zip;
    zip.Add(fits, "fits");
    zip.Add(tooLong, "too long");
    // This differs from tooLong only in its last byte; if names were cut to 359 bytes, both would
    // become the same name.
    zip.Add(tooLong.substr(0, 359) + "x", "other");
    ASSERT_TRUE(MountZip(zip));

    EXPECT_EQ(ReadWhole(fits.c_str()), "fits");
    EXPECT_EQ(PakOpen(tooLong.c_str()), nullptr);
    EXPECT_FALSE(PakExists(tooLong.c_str()));
    const std::string huge(5000, 'a');
    EXPECT_EQ(PakOpen(huge.c_str()), nullptr);

    const std::wstring wideFits(fits.begin(), fits.end());
    PakFile f = PakOpenW(wideFits.c_str(), L"rb");
    EXPECT_NE(f, nullptr);
    PakClose(f);
    // Each of these characters takes two UTF-8 bytes, so the name converts to 1200 bytes, far
    // beyond the limit.
    const std::wstring wideHuge(600, L'\u00e9');
    EXPECT_EQ(PakOpenW(wideHuge.c_str(), L"rb"), nullptr);
}

TEST_F(PakTest, WideNamesGoToTheArchiveAsUtf8)
{
    ZipWriter zip;
    zip.Add("donn\xC3\xA9" "es/\xC3\xA9t\xC3\xA9\xF0\x9F\x98\x80.txt", "wide");
    ASSERT_TRUE(MountZip(zip));
    // The wide name is converted to UTF-8 and canonicalised: backslash and ASCII case are folded
    // while the non-ASCII characters, including one outside the 16-bit range, must match the entry
    // byte for byte.
    PakFile f = PakOpenW(L"Donn\u00e9es\\\u00e9T\u00e9\U0001F600.TXT", L"rb");
    ASSERT_NE(f, nullptr);
    char buffer[8] = {};
    // Returns the four bytes the entry holds, though up to eight were asked for.
    EXPECT_EQ(PakRead(buffer, 1, sizeof(buffer), f), 4);
    EXPECT_STREQ(buffer, "wide");
    PakClose(f);
}

TEST_F(PakTest, NamesNeverLeaveTheSearchPath)
{
    ArchiveFixtures::TempDir outside;
    const std::string secret = outside.Write("secret.txt", "secret");
    WriteFile("inside/ok.txt", "ok");
    std::error_code ec;
    // A link inside the mounted folder that points outside it.
    std::filesystem::create_symlink(secret, mDir.Path() / "inside" / "link.txt", ec);
    ASSERT_FALSE(ec);

    EXPECT_EQ(ReadWhole("inside/ok.txt"), "ok");
    EXPECT_EQ(ReadWhole("inside/link.txt"), "<missing>");
    EXPECT_EQ(ReadWhole("inside/../inside/ok.txt"), "<missing>");
    EXPECT_EQ(ReadWhole(secret.c_str()), "<missing>");
    EXPECT_EQ(ReadWhole(("../" + outside.Path().filename().string() + "/secret.txt").c_str()), "<missing>");
    EXPECT_EQ(ReadWhole("C:\\Windows\\win.ini"), "<missing>");
}

// A FIFO in a mounted folder, or in an archive's place, is refused at once: opening it
// would wait for a writer for ever.
TEST_F(PakTest, FifosAreRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo((mDir.Path() / "game.ini").c_str(), 0600), 0);
    // The FIFO is still reported as existing; only opening it is refused.
    EXPECT_TRUE(PakExists("game.ini"));
    EXPECT_EQ(PakOpen("game.ini"), nullptr);

    ASSERT_EQ(::mkfifo((mDir.Path() / "Game.pak").c_str(), 0600), 0);
    EXPECT_FALSE(PakMount((mDir.Path() / "Game.pak").c_str(), nullptr, true));
    EXPECT_FALSE(PakLastError().empty());
}

TEST_F(PakTest, SecondInitMountsNothingAndEmptyArchivesMount)
{
    const int before = SearchPathLength();
    // A second PakInit succeeds without adding any search path entry.
    EXPECT_TRUE(PakInit(nullptr));
    EXPECT_EQ(SearchPathLength(), before);

    // PhysicsFS mounts no zip without entries; the build gives an archive with no
    // files one folder entry.
    EXPECT_FALSE(MountZip(ZipWriter(), "empty.zip"));
    ZipWriter folderOnly;
    folderOnly.Add("properties/", "");
    EXPECT_TRUE(MountZip(folderOnly, "folder.zip"));
    EXPECT_EQ(SearchPathLength(), before + 1);
    // Walking the search path leaves the mounts in place.
    PakWalkSearchPath();
    EXPECT_EQ(SearchPathLength(), before + 1);
    EXPECT_FALSE(PakMount((mDir.Path() / "no-such.zip").c_str(), nullptr, true));
}

TEST_F(PakTest, StreamOverAWholeFile)
{
    WriteFile("stream.txt", "first line\nsecond 42\n");
    WriteFile("empty.txt", "");

    ipakstream buffer;
    ASSERT_TRUE(buffer.open(L"STREAM.txt"));
    std::istream in(&buffer);
    std::string word;
    int number = 0;
    in >> word;
    EXPECT_EQ(word, "first");
    // The file is 21 bytes and "second 42\n" is its last 10, so this lands at offset 11.
    in.seekg(-10, std::ios::end);
    in >> word >> number;
    EXPECT_EQ(word, "second");
    EXPECT_EQ(number, 42);
    // Clears any state bits the extractions set, so the next seek and read take effect.
    in.clear();
    in.seekg(0);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first line\nsecond 42\n");
    // The buffer only reads; writing a character fails with eof.
    EXPECT_EQ(buffer.sputc('x'), std::char_traits<char>::eof());

    ipakstream empty;
    EXPECT_TRUE(empty.open(L"empty.txt"));
    std::istream emptyIn(&empty);
    EXPECT_EQ(emptyIn.peek(), std::char_traits<char>::eof());

    ipakstream missing;
    EXPECT_FALSE(missing.open(L"missing.txt"));
    std::istream missingIn(&missing);
    EXPECT_EQ(missingIn.get(), std::char_traits<char>::eof());

    PakFile f = PakOpen("stream.txt");
    ASSERT_NE(f, nullptr);
    ipakstream fromHandle(f);
    // All 21 bytes of the file are available from the handle at once.
    EXPECT_EQ(fromHandle.in_avail(), 21);
    EXPECT_EQ(PakClose(f), 0);  // the handle stays the caller's
}

TEST(PakWithoutInit, LookupsFindNothingBeforeTheArchivesAreSetUp)
{
    // A screen built before the archives (as tests do) looks files up and must not crash.
    Engine::PakDeinit();
    ASSERT_EQ(PHYSFS_isInit(), 0);
    EXPECT_EQ(Engine::PakOpen("properties/scene/Sample.xml"), nullptr);
    EXPECT_FALSE(Engine::PakExists("properties/scene/Sample.xml"));
}
