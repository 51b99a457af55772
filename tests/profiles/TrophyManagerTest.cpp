// The trophy manager and its script reader over the archive layer.

#include "app/TTrophyManager.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using ArchiveFixtures::PakTest;
using ArchiveFixtures::ZipWriter;

using TrophyManagerTest = PakTest;

TEST_F(TrophyManagerTest, TheManagerIsMadeWithAndWithoutAScript)
{
    EXPECT_TRUE(TTrophyManager::Create(nullptr, [] { return -1; }, nullptr));
    WriteFile("properties/trophy.lua", "-- no trophies\n");
    std::shared_ptr<TTrophyManager> manager = TTrophyManager::Create(nullptr, [] { return -1; }, nullptr);
    ASSERT_TRUE(manager);
    manager->OnSessionStarted();  // no trophies: nothing to tell
    manager->OnProfileUpdated();
}

TEST_F(TrophyManagerTest, AScriptIsReadOnlyWhenItsLengthIsKnownAndAtMostOneMebibyte)
{
    const std::string atLimit(static_cast<std::size_t>(TTrophyManager::kMaxScriptLength), '-');
    WriteFile("ok.lua", "-- trophies\n");
    WriteFile("empty.lua", "");
    WriteFile("limit.lua", atLimit);
    WriteFile("over.lua", atLimit + "-");
    ZipWriter zip;
    // The entry's record claims far more than it holds: its end can't be reached.
    zip.Add("short.lua", "-- short", true, 64 * 1024);
    // A stored entry whose record claims more than any script.
    zip.Add("claimed.lua", "-- claimed", false, 3 * 1024 * 1024);
    ASSERT_TRUE(MountZip(zip));

    struct Case {
        const char* path;
        bool read;
        std::size_t length;
    };
    const Case cases[] = {
        {"ok.lua", true, 12},
        {"empty.lua", true, 0},
        {"limit.lua", true, atLimit.size()},
        {"over.lua", false, 0},
        {"short.lua", false, 0},
        {"claimed.lua", false, 0},
        {"missing.lua", false, 0},
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(TTrophyManager::ReadScript(c.path, &text), c.read) << c.path;
        EXPECT_EQ(text.size(), c.read ? c.length : std::string("untouched").size()) << c.path;
    }
}

}  // namespace
