#include "engine/app/core/ProfileManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DataFolderFixture.h"
#include "engine/app/core/PlayerProfile.h"

namespace {

using Engine::PlayerProfile;
using Engine::ProfileManager;

class ProfileManagerTest : public DataFolderTest {
protected:
    // Writes a valid slot file holding a profile of that name.
    void WriteSlot(ProfileManager& manager, int slot, const std::wstring& name)
    {
        PlayerProfile profile;
        profile.SetName(name);
        ASSERT_TRUE(manager.WriteProfileFile(profile, ProfileManager::SlotBaseName(slot)));
    }
};

TEST_F(ProfileManagerTest, FreshStartGivesAnEmptyListAndANewGlobalConfigurationThatSaves)
{
    ProfileManager manager(1);
    manager.Load();
    EXPECT_EQ(manager.GetProfileCount(), 0);
    ASSERT_TRUE(manager.GetGlobalConfig());
    EXPECT_EQ(manager.GetGlobalConfig()->GetName(), L"Global Configuration Profile");
    EXPECT_FALSE(Exists("globalcfg.xml"));  // written only when saved

    manager.SetInt("ScreenMode", 1);
    manager.SetBool("Muted", true);
    manager.SetString("CurrentProfilePath", "Profile_03");
    ASSERT_TRUE(manager.Save());

    std::string text = ReadFile("globalcfg.xml");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n", 0), 0u) << text;
    for (const char* piece : {"<!DOCTYPE boost_serialization>", "<boost_serialization signature=\"serialization::archive\" version=\"",
                              "<name>Global Configuration Profile</name>",
                              "<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">",
                              "\t<Name>Global Configuration Profile</Name>",
                              "\t<Vars class_id=\"1\" tracking_level=\"0\" version=\"0\">", "\t\t<count>3</count>",
                              "\t\t<item_version>0</item_version>",
                              "\t\t<item class_id=\"2\" tracking_level=\"0\" version=\"0\">",
                              "\t\t\t<first>1.ScreenMode</first>", "\t\t\t<second>1</second>", "</boost_serialization>"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_FALSE(Exists("globalcfg.xml.tmp"));

    ProfileManager reloaded(1);
    reloaded.Load();
    int mode = 0;
    bool muted = false;
    std::string current;
    EXPECT_TRUE(reloaded.GetInt("ScreenMode", mode, 0));
    EXPECT_TRUE(reloaded.GetBool("Muted", muted, false));
    EXPECT_TRUE(reloaded.GetString("CurrentProfilePath", current, ""));
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(muted);
    EXPECT_EQ(current, "Profile_03");
    EXPECT_FALSE(reloaded.GetInt("PreferredX", mode, -5));
    EXPECT_EQ(mode, -5);
}

TEST_F(ProfileManagerTest, TypedValuesAndAwkwardNamesSurviveTheFile)
{
    ProfileManager manager(1);
    PlayerProfile profile(1);
    profile.SetName(L"Zoë & <Ünï> \"q\" 'a' \u2665");
    profile.SetWString("Text", L"a&b<c>d\"e'f \u00e9\u4e2d\U0001F600");
    profile.SetString("Utf8", "\xC5\xBC\xC3\xB3\xC5\x82w");  // "żółw"
    profile.SetInt("Negative", -2147483647 - 1);
    profile.SetBool("Flag", false);
    profile.SetFloat("MusicVolume", 0.7f);
    ASSERT_TRUE(manager.WriteProfileFile(profile, "Profile_01"));

    std::string text = ReadFile("Profile_01.xml");
    EXPECT_NE(text.find("&amp;"), std::string::npos);
    EXPECT_NE(text.find("&lt;"), std::string::npos);
    EXPECT_NE(text.find("<second>0.699999988</second>"), std::string::npos);
    EXPECT_NE(text.find("\xC5\xBC\xC3\xB3\xC5\x82w"), std::string::npos);  // UTF-8 text

    std::shared_ptr<PlayerProfile> loaded;
    ASSERT_TRUE(manager.LoadProfileFile(loaded, "Profile_01"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_01");
    EXPECT_EQ(loaded->GetName(), profile.GetName());
    EXPECT_EQ(loaded->GetVars(), profile.GetVars());
    EXPECT_FLOAT_EQ(loaded->GetMusicVolume(), 0.7f);
    int negative = 0;
    EXPECT_TRUE(loaded->GetInt("Negative", negative, 0));
    EXPECT_EQ(negative, -2147483647 - 1);

    std::wstring name;
    EXPECT_TRUE(manager.ReadProfileName("Profile_01.xml", name));
    EXPECT_EQ(name, profile.GetName());
}

TEST_F(ProfileManagerTest, FilesOfEarlierArchiveVersionsAreRead)
{
    WriteFile("Profile_02.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<!DOCTYPE boost_serialization>\n"
              "<boost_serialization signature=\"serialization::archive\" version=\"5\">\n"
              "<name>Ola &amp; \xC3\x85sa</name>\n"
              "<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
              "\t<Name>Ola &amp; \xC3\x85sa</Name>\n"
              "\t<Vars class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>1</count>\n"
              "\t\t<item_version>0</item_version>\n"
              "\t\t<item class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t\t<first>1.MusicVolume</first>\n"
              "\t\t\t<second>0.5</second>\n"
              "\t\t</item>\n"
              "\t</Vars>\n"
              "</profile>\n"
              "</boost_serialization>\n");
    ProfileManager manager(1);
    manager.Load();
    ASSERT_EQ(manager.GetProfileCount(), 1);
    EXPECT_EQ(manager.GetProfiles()[0].mName, L"Ola & \u00c5sa");
    EXPECT_EQ(manager.GetProfiles()[0].mSlot, 1);
    std::shared_ptr<PlayerProfile> loaded;
    ASSERT_TRUE(manager.LoadProfile(loaded, L"Ola & \u00c5sa"));
    EXPECT_EQ(loaded->GetVars().at("1.MusicVolume"), L"0.5");
}

TEST_F(ProfileManagerTest, ListingTakesSlotsInOrderAndCreateFillsTheLowestGap)
{
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Anna");
    WriteSlot(manager, 1, L"Bert");
    WriteSlot(manager, 3, L"Dora");
    WriteSlot(manager, 5, L"Anna");  // the same name again: listed under its file name
    manager.Load();

    ASSERT_EQ(manager.GetProfileCount(), 4);
    const auto& list = manager.GetProfiles();
    EXPECT_EQ(list[0].mName, L"Anna");
    EXPECT_EQ(list[0].mSlot, 0);
    EXPECT_EQ(list[1].mSlot, 1);
    EXPECT_EQ(list[2].mName, L"Dora");
    EXPECT_EQ(list[2].mSlot, 3);
    EXPECT_EQ(list[3].mName, L"Profile_06.xml");
    EXPECT_EQ(list[3].mSlot, 5);

    std::wstring name;
    EXPECT_FALSE(manager.GetProfileName(-1, name));
    EXPECT_FALSE(manager.GetProfileName(4, name));
    EXPECT_TRUE(manager.GetProfileName(2, name));
    EXPECT_EQ(name, L"Dora");
    EXPECT_TRUE(manager.HasProfile(L"Bert"));
    EXPECT_FALSE(manager.HasProfile(L"bert"));

    ASSERT_TRUE(manager.CreateProfile(L"Carl"));
    EXPECT_TRUE(Exists("Profile_03.xml"));
    ASSERT_NE(manager.FindProfile(L"Carl"), nullptr);
    EXPECT_EQ(manager.FindProfile(L"Carl")->mSlot, 2);

    ASSERT_TRUE(manager.CreateProfile(L"Emil"));
    EXPECT_EQ(manager.FindProfile(L"Emil")->mSlot, 4);
    ASSERT_TRUE(manager.CreateProfile(L"Fritz"));
    EXPECT_EQ(manager.FindProfile(L"Fritz")->mSlot, 6);
    // A second profile of a listed name is refused: it could never be found by it.
    EXPECT_FALSE(manager.CreateProfile(L"Dora"));
    EXPECT_FALSE(Exists("Profile_08.xml"));

    std::shared_ptr<PlayerProfile> loaded;
    EXPECT_TRUE(manager.LoadProfile(loaded, L"Carl"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_03");
    EXPECT_FALSE(manager.LoadProfile(loaded, L"Nobody"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_03");

    // The duplicate stays reachable under its file name: it loads and deletes.
    ASSERT_TRUE(manager.LoadProfile(loaded, L"Profile_06.xml"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_06");
    EXPECT_EQ(loaded->GetName(), L"Anna");
    ASSERT_TRUE(manager.DeleteProfile(L"Profile_06.xml", ".locsave"));
    EXPECT_FALSE(Exists("Profile_06.xml"));
    EXPECT_TRUE(Exists("Profile_01.xml"));
}

TEST_F(ProfileManagerTest, DuplicateNamesNeverHideASlot)
{
    // Slot 1's stored name is slot 2's file name; slot 2 repeats slot 0's name.
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Anna");
    WriteSlot(manager, 1, L"Profile_03.xml");
    WriteSlot(manager, 2, L"Anna");
    WriteSlot(manager, 3, L"Anna");
    manager.Load();
    ASSERT_EQ(manager.GetProfileCount(), 4);
    const auto& list = manager.GetProfiles();
    EXPECT_EQ(list[2].mName, L"Profile_03.xml (2)");
    EXPECT_EQ(list[3].mName, L"Profile_04.xml");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[static_cast<std::size_t>(i)].mSlot, i);
}

TEST_F(ProfileManagerTest, TenProfilesLeaveNoSlotAndCreateWritesNothing)
{
    ProfileManager manager(1);
    manager.Load();
    for (int i = 0; i < ProfileManager::kSlotCount; ++i)
        ASSERT_TRUE(manager.CreateProfile(L"P" + std::to_wstring(i)));
    EXPECT_TRUE(Exists("Profile_10.xml"));
    auto files = [this] { return std::distance(std::filesystem::directory_iterator(mFolder), {}); };
    auto before = files();
    int slot = -1;
    EXPECT_FALSE(manager.FindFreeSlot(slot));
    EXPECT_FALSE(manager.CreateProfile(L"Eleventh"));
    EXPECT_EQ(files(), before);
}

TEST_F(ProfileManagerTest, DeleteRemovesTheSlotFileAndItsCompanionOnly)
{
    ProfileManager manager(1);
    for (int slot = 0; slot < 5; ++slot)
        WriteSlot(manager, slot, L"P" + std::to_wstring(slot));
    WriteFile("Profile_05.locsave", "progress");
    WriteFile("Profile_04.locsave", "progress");
    manager.Load();

    EXPECT_FALSE(manager.DeleteProfile(L"Nobody", ".locsave"));
    ASSERT_TRUE(manager.DeleteProfile(L"P4", ".locsave"));
    EXPECT_FALSE(Exists("Profile_05.xml"));
    EXPECT_FALSE(Exists("Profile_05.locsave"));
    EXPECT_TRUE(Exists("Profile_04.xml"));
    EXPECT_TRUE(Exists("Profile_04.locsave"));
    EXPECT_EQ(manager.GetProfileCount(), 4);
    EXPECT_FALSE(manager.HasProfile(L"P4"));
}

TEST_F(ProfileManagerTest, DamagedSlotFilesAreNeverOverwrittenAndLoadingThemFailsCleanly)
{
    const std::string garbage = "this is not an archive \xFF\xFE";
    const std::string truncated =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n<name>Hal";
    WriteFile("Profile_01.xml", garbage);
    WriteFile("Profile_02.xml", truncated);
    WriteFile("Profile_03.xml", "");
    std::filesystem::create_directory(mFolder / "Profile_04.xml");  // not even a file

    ProfileManager manager(1);
    manager.Load();
    // Unreadable headers are listed under their file names; an unreadable name is not
    // listed at all.
    ASSERT_EQ(manager.GetProfileCount(), 2);
    EXPECT_EQ(manager.GetProfiles()[0].mName, L"Profile_01.xml");
    EXPECT_EQ(manager.GetProfiles()[1].mName, L"Profile_03.xml");

    std::shared_ptr<PlayerProfile> keep = std::make_shared<PlayerProfile>();
    std::shared_ptr<PlayerProfile> out = keep;
    EXPECT_FALSE(manager.LoadProfile(out, L"Profile_01.xml"));
    EXPECT_EQ(out, keep);
    EXPECT_FALSE(manager.LoadProfileFile(out, "Profile_02"));
    EXPECT_FALSE(manager.LoadProfileFile(out, "Profile_04"));
    EXPECT_EQ(out, keep);

    ASSERT_TRUE(manager.CreateProfile(L"New"));
    EXPECT_EQ(manager.FindProfile(L"New")->mSlot, 4);
    EXPECT_EQ(ReadFile("Profile_01.xml"), garbage);
    EXPECT_EQ(ReadFile("Profile_02.xml"), truncated);
    EXPECT_TRUE(Exists("Profile_03.xml"));
    EXPECT_TRUE(std::filesystem::is_directory(mFolder / "Profile_04.xml"));
}

TEST_F(ProfileManagerTest, EveryDamagedFileIsListedOrSkippedWithoutACrashOrALostFile)
{
    ProfileManager writer(1);
    PlayerProfile whole(1);
    whole.SetName(L"Hal \u00e9");
    whole.SetInt("Stage", 7);
    whole.SetFloat("MusicVolume", 0.5f);
    ASSERT_TRUE(writer.WriteProfileFile(whole, "Profile_02"));
    const std::string valid = ReadFile("Profile_02.xml");
    const std::string header = valid.substr(0, valid.find("<name>"));

    std::vector<std::pair<std::string, std::string>> cases;
    // The file cut inside the header, the name, the body and the end: at every byte
    // up to a little past the name (where the name reads but the rest is missing),
    // then at every third.
    const std::size_t pastName = valid.find("</name>") + 64;
    for (std::size_t length = 0; length < valid.size(); length += length < pastName ? 1 : 3)
        cases.push_back({"cut at " + std::to_string(length), valid.substr(0, length)});
    cases.push_back({"foreign XML", "<?xml version=\"1.0\"?>\n<scene><name>x</name></scene>\n"});
    cases.push_back({"other archive kind", header + "<name>A</name>\n<profile class_id=\"0\" tracking_level=\"0\" "
                                                    "version=\"0\">\n\t<Name>A</Name>\n</profile>\n</boost_serialization>\n"});
    cases.push_back({"huge count", header + "<name>A</name>\n<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">"
                                            "<Name>A</Name><Vars class_id=\"1\" tracking_level=\"0\" version=\"0\">"
                                            "<count>4000000000</count><item_version>0</item_version>"});
    cases.push_back({"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x00\x01", 20)});
    cases.push_back({"bad UTF-8 in the name", header + "<name>\xC3\x28\xFF</name>\n"});
    cases.push_back({"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12)});
    cases.push_back({"empty", ""});

    WriteSlot(writer, 0, L"Anna");
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        WriteFile("Profile_02.xml", bytes);

        // Listed under its stored name or its file name, or not listed at all.
        ProfileManager manager(1);
        std::wstring name;
        bool listed = manager.ReadProfileName("Profile_02.xml", name);
        // It loads whole, or fails and leaves the caller's pointer alone.
        auto keep = std::make_shared<PlayerProfile>();
        std::shared_ptr<PlayerProfile> out = keep;
        if (manager.LoadProfileFile(out, "Profile_02")) {
            EXPECT_TRUE(listed);
            EXPECT_EQ(name, whole.GetName());
            EXPECT_EQ(out->GetName(), whole.GetName());
            EXPECT_EQ(out->GetVars(), whole.GetVars());
        } else {
            EXPECT_EQ(out, keep);
        }
        int slot = -1;
        ASSERT_TRUE(manager.FindFreeSlot(slot));
        EXPECT_EQ(slot, 2);  // the damaged file keeps its slot
        EXPECT_EQ(ReadFile("Profile_02.xml"), bytes);
    }
}

TEST_F(ProfileManagerTest, ADamagedGlobalConfigurationGivesDefaultsAndIsKeptAside)
{
    const std::string damaged = "<?xml version=\"1.0\"?><broken";
    WriteFile("globalcfg.xml", damaged);
    ProfileManager manager(1);
    manager.Load();
    ASSERT_TRUE(manager.GetGlobalConfig());
    EXPECT_EQ(manager.GetGlobalConfig()->GetName(), L"Global Configuration Profile");
    EXPECT_TRUE(manager.GetGlobalConfig()->GetVars().empty());
    EXPECT_EQ(ReadFile("globalcfg.xml.damaged"), damaged);

    manager.SetInt("ScreenMode", 2);
    ASSERT_TRUE(manager.Save());
    ProfileManager reloaded(1);
    reloaded.Load();
    int mode = 0;
    EXPECT_TRUE(reloaded.GetInt("ScreenMode", mode, 0));
    EXPECT_EQ(mode, 2);

    // A second damage is kept beside the first, which stays as it was.
    const std::string damagedAgain = "<?xml version=\"1.0\"?><broken again";
    WriteFile("globalcfg.xml", damagedAgain);
    ProfileManager third(1);
    third.Load();
    EXPECT_EQ(ReadFile("globalcfg.xml.damaged"), damaged);
    EXPECT_EQ(ReadFile("globalcfg.xml.damaged.2"), damagedAgain);

    // Each time the log says what happened and where the copy is.
    std::string log = ReadFile("log.txt");
    EXPECT_NE(log.find("globalcfg.xml could not be read: kept as " + (mFolder / "globalcfg.xml.damaged").string() +
                       "; the settings start from their defaults"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("kept as " + (mFolder / "globalcfg.xml.damaged.2").string()), std::string::npos) << log;
}

TEST_F(ProfileManagerTest, FilesAreTheUsersAloneWhateverTheUmask)
{
    const mode_t mask = ::umask(0);
    ProfileManager manager(1);
    manager.Load();
    WriteSlot(manager, 0, L"Anna");
    manager.SetInt("ScreenMode", 1);
    EXPECT_TRUE(manager.Save());
    // A file left with wider rights (by an earlier version, or by hand) is narrowed too.
    std::filesystem::permissions(mFolder / "Profile_01.xml", std::filesystem::perms::all);
    WriteSlot(manager, 0, L"Anna");
    WriteFile("globalcfg.xml", "damaged");
    ProfileManager damaged(1);
    damaged.Load();
    ::umask(mask);
    for (const char* name : {"Profile_01.xml", "globalcfg.xml", "globalcfg.xml.damaged"}) {
        EXPECT_EQ(std::filesystem::status(mFolder / name).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;
    }
}

TEST_F(ProfileManagerTest, AFailedWriteKeepsThePreviousFile)
{
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Anna");
    const std::string before = ReadFile("Profile_01.xml");

    // The temporary file can't be made: the save fails and nothing changes.
    std::filesystem::create_directory(mFolder / "Profile_01.xml.tmp");
    PlayerProfile changed;
    changed.SetName(L"Changed");
    changed.SetBaseName("Profile_01");
    EXPECT_FALSE(manager.SaveProfile(changed));
    EXPECT_EQ(ReadFile("Profile_01.xml"), before);
    std::filesystem::remove(mFolder / "Profile_01.xml.tmp");

    EXPECT_TRUE(manager.SaveProfile(changed));
    std::wstring name;
    EXPECT_TRUE(manager.ReadProfileName("Profile_01.xml", name));
    EXPECT_EQ(name, L"Changed");
}

TEST_F(ProfileManagerTest, NamesThatLeaveTheDataFolderAreRefused)
{
    ProfileManager manager(1);
    PlayerProfile profile;
    for (const char* base : {"", "../escape", "sub/dir", "..", "a\\b"})
        EXPECT_FALSE(manager.WriteProfileFile(profile, base)) << base;
    std::wstring name;
    EXPECT_FALSE(manager.ReadProfileName("../globalcfg.xml", name));

    // Without a data folder nothing is read or written (never the current directory).
    Engine::SetAppDataFolder(L"");
    EXPECT_FALSE(manager.WriteProfileFile(profile, "Profile_01"));
    EXPECT_FALSE(std::filesystem::exists("Profile_01.xml"));
}

TEST_F(ProfileManagerTest, OversizedFilesAreNotReadIntoMemory)
{
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Anna");
    std::string big = ReadFile("Profile_01.xml");
    big.insert(big.find("Anna"), std::string(5 * 1024 * 1024, 'x'));
    WriteFile("Profile_01.xml", big);

    std::shared_ptr<PlayerProfile> out;
    EXPECT_FALSE(manager.LoadProfileFile(out, "Profile_01"));
    manager.Load();
    ASSERT_EQ(manager.GetProfileCount(), 1);
    EXPECT_EQ(manager.GetProfiles()[0].mName, L"Profile_01.xml");
    int slot = -1;
    ASSERT_TRUE(manager.FindFreeSlot(slot));
    EXPECT_EQ(slot, 1);
}

TEST_F(ProfileManagerTest, KeysTakeTheNumericPrefix)
{
    EXPECT_EQ(ProfileManager(1).QualifyKey("ScreenMode"), "1.ScreenMode");
    EXPECT_EQ(ProfileManager(12).QualifyKey("x"), "12.x");
    EXPECT_EQ(ProfileManager(0).QualifyKey("ScreenMode"), "ScreenMode");
    EXPECT_EQ(ProfileManager::SlotBaseName(0), "Profile_01");
    EXPECT_EQ(ProfileManager::SlotBaseName(9), "Profile_10");
}

TEST_F(ProfileManagerTest, LastProfileNameComesFromTheStoredBaseName)
{
    ProfileManager manager(1);
    WriteSlot(manager, 2, L"Carla");
    manager.Load();
    std::wstring name;
    EXPECT_FALSE(manager.ReadLastProfileName(name));
    manager.SetString("CurrentProfilePath", "Profile_03");
    EXPECT_TRUE(manager.ReadLastProfileName(name));
    EXPECT_EQ(name, L"Carla");
    manager.SetString("CurrentProfilePath", "../Profile_03");
    EXPECT_FALSE(manager.ReadLastProfileName(name));
}

}  // namespace
