/*
 * Exercises ProfileManager against a real data folder supplied by the DataFolderTest fixture,
 * whose helpers Exists, ReadFile, WriteFile, PathOf and mFolder the tests use to plant and inspect
 * files. The manager keeps a global configuration in globalcfg.xml and up to kSlotCount player
 * profiles in slot files, slot n living in Profile_ followed by n+1 in two digits. Tests write
 * files first, call Load so the manager lists them, then create, load, save or delete through it
 * and check both the returned values and the bytes left on disk. Saves go through a .tmp file
 * renamed into place; FileStepFailure makes one step of that path fail, and a forked child mounts
 * a tiny tmpfs to fill a real disk.
 */
#include "engine/app/core/ProfileManager.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DataFolderFixture.h"
#include "engine/app/core/PlayerProfile.h"
#include "platform/Folders.h"

namespace {

using Engine::PlayerProfile;
using Engine::ProfileManager;

// Adds two helpers to the data folder fixture: one writes a slot file straight to disk, the other
// builds an in-memory profile bound to a slot file for SaveProfile.
class ProfileManagerTest : public DataFolderTest {
protected:
    // Writes a valid slot file holding a profile of that name.
    void WriteSlot(ProfileManager& manager, int slot, const std::wstring& name)
    {
        PlayerProfile profile;
        profile.SetName(name);
        // A failing ASSERT here returns only from this helper, not from the test, so a test
        // calling it keeps running after a failed write and later checks report the consequence.
        ASSERT_TRUE(manager.WriteProfileFile(profile, ProfileManager::SlotBaseName(slot)));
    }

    // A profile of that name that saves into the slot's file.
    static PlayerProfile SlotProfile(int slot, const std::wstring& name)
    {
        PlayerProfile profile(1);
        profile.SetName(name);
        // Binding the base name is what lets SaveProfile pick the file: for slot 0 it is
        // Profile_01, so the save targets Profile_01.xml.
        profile.SetBaseName(ProfileManager::SlotBaseName(slot));
        return profile;
    }
};

TEST_F(ProfileManagerTest, FreshStartGivesAnEmptyListAndANewGlobalConfigurationThatSaves)
{
    // The 1 becomes the key prefix: each key set through the manager is stored as "1." followed by
    // the key, as the ScreenMode item in the archive below shows.
    ProfileManager manager(1);
    manager.Load();
    EXPECT_EQ(manager.GetProfileCount(), 0);
    ASSERT_TRUE(manager.GetGlobalConfig());
    EXPECT_EQ(manager.GetGlobalConfig()->GetName(), L"Global Configuration Profile");
    // Load alone does not create the file; the default configuration lives only in memory until
    // Save.
    EXPECT_FALSE(Exists("globalcfg.xml"));  // written only when saved

    // Three values of three types, so the stored Vars map must report a count of 3.
    manager.SetInt("ScreenMode", 1);
    manager.SetBool("Muted", true);
    manager.SetString("CurrentProfilePath", "Profile_03");
    ASSERT_TRUE(manager.Save());

    std::string text = ReadFile("globalcfg.xml");
    // rfind with position 0 only matches at the start, so this checks that the declaration is the
    // file's first bytes, not merely present somewhere.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n", 0), 0u) << text;
    // The pieces pin the Boost XML archive layout, tab indentation included, so a change in how
    // the writer lays out the file fails here; the archive version attribute's value is left open.
    for (const char* piece : {"<!DOCTYPE boost_serialization>", "<boost_serialization signature=\"serialization::archive\" version=\"",
                              "<name>Global Configuration Profile</name>",
                              "<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">",
                              "\t<Name>Global Configuration Profile</Name>",
                              "\t<Vars class_id=\"1\" tracking_level=\"0\" version=\"0\">", "\t\t<count>3</count>",
                              "\t\t<item_version>0</item_version>",
                              "\t\t<item class_id=\"2\" tracking_level=\"0\" version=\"0\">",
                              "\t\t\t<first>1.ScreenMode</first>", "\t\t\t<second>1</second>", "</boost_serialization>"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    // The temporary file is renamed away, so a successful save leaves nothing beside the real
    // file.
    EXPECT_FALSE(Exists("globalcfg.xml.tmp"));

    // A second manager reads the file from disk, so the values checked below cannot come from the
    // first one's memory.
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
    // A missing key returns false and writes the given default into the out value: mode goes from
    // 1 to -5.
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
    // Written as a subtraction because 2147483648 does not fit in int, so a literal -2147483648
    // would not be an int; this is the smallest int value.
    profile.SetInt("Negative", -2147483647 - 1);
    profile.SetBool("Flag", false);
    profile.SetFloat("MusicVolume", 0.7f);
    ASSERT_TRUE(manager.WriteProfileFile(profile, "Profile_01"));

    std::string text = ReadFile("Profile_01.xml");
    EXPECT_NE(text.find("&amp;"), std::string::npos);
    EXPECT_NE(text.find("&lt;"), std::string::npos);
    // The float 0.7 is stored with nine significant digits, enough to read back the identical
    // float, rather than as a shortened 0.7.
    EXPECT_NE(text.find("<second>0.699999988</second>"), std::string::npos);
    // Non-ASCII text is stored as raw UTF-8 bytes, not as character references.
    EXPECT_NE(text.find("\xC5\xBC\xC3\xB3\xC5\x82w"), std::string::npos);  // UTF-8 text

    std::shared_ptr<PlayerProfile> loaded;
    // LoadProfileFile takes the base name without extension and sets it on the loaded profile, so
    // a later save of it goes back to the same file.
    ASSERT_TRUE(manager.LoadProfileFile(loaded, "Profile_01"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_01");
    EXPECT_EQ(loaded->GetName(), profile.GetName());
    EXPECT_EQ(loaded->GetVars(), profile.GetVars());
    EXPECT_FLOAT_EQ(loaded->GetMusicVolume(), 0.7f);
    int negative = 0;
    EXPECT_TRUE(loaded->GetInt("Negative", negative, 0));
    EXPECT_EQ(negative, -2147483647 - 1);

    std::wstring name;
    // ReadProfileName takes the full file name with extension and reads only the stored display
    // name.
    EXPECT_TRUE(manager.ReadProfileName("Profile_01.xml", name));
    EXPECT_EQ(name, profile.GetName());
}

TEST_F(ProfileManagerTest, FilesOfEarlierArchiveVersionsAreRead)
{
    // A file in an earlier archive version, 5 here, must still list and load; the &amp; in the
    // name is decoded on reading.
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
    // Profile_02 is slot 1, slot numbers being one less than the file's number.
    EXPECT_EQ(manager.GetProfiles()[0].mSlot, 1);
    std::shared_ptr<PlayerProfile> loaded;
    ASSERT_TRUE(manager.LoadProfile(loaded, L"Ola & \u00c5sa"));
    // Stored values come back as the wide text written in the file, so "0.5" is compared exactly
    // as it appears there.
    EXPECT_EQ(loaded->GetVars().at("1.MusicVolume"), L"0.5");
}

TEST_F(ProfileManagerTest, ListingTakesSlotsInOrderAndCreateFillsTheLowestGap)
{
    ProfileManager manager(1);
    // WriteSlot writes only the file; the Load below is what reads these four into the list.
    WriteSlot(manager, 0, L"Anna");
    WriteSlot(manager, 1, L"Bert");
    WriteSlot(manager, 3, L"Dora");
    WriteSlot(manager, 5, L"Anna");  // the same name again: listed under its file name
    manager.Load();

    // The list is ordered by slot and skips the empty slots 2 and 4, so list index and slot differ
    // from index 2 on.
    ASSERT_EQ(manager.GetProfileCount(), 4);
    const auto& list = manager.GetProfiles();
    EXPECT_EQ(list[0].mName, L"Anna");
    EXPECT_EQ(list[0].mSlot, 0);
    EXPECT_EQ(list[1].mSlot, 1);
    EXPECT_EQ(list[2].mName, L"Dora");
    EXPECT_EQ(list[2].mSlot, 3);
    // The later of two equal names, slot 5, is listed under its file name, so every entry stays
    // unique and findable.
    EXPECT_EQ(list[3].mName, L"Profile_06.xml");
    EXPECT_EQ(list[3].mSlot, 5);

    std::wstring name;
    // GetProfileName takes a list index, not a slot: -1 and 4 lie outside the four entries, and
    // index 2 is Dora in slot 3.
    EXPECT_FALSE(manager.GetProfileName(-1, name));
    EXPECT_FALSE(manager.GetProfileName(4, name));
    EXPECT_TRUE(manager.GetProfileName(2, name));
    EXPECT_EQ(name, L"Dora");
    EXPECT_TRUE(manager.HasProfile(L"Bert"));
    // Name lookup is case-sensitive.
    EXPECT_FALSE(manager.HasProfile(L"bert"));

    // The lowest free slot is 2, so the file is Profile_03.xml.
    ASSERT_TRUE(manager.CreateProfile(L"Carl"));
    EXPECT_TRUE(Exists("Profile_03.xml"));
    ASSERT_NE(manager.FindProfile(L"Carl"), nullptr);
    EXPECT_EQ(manager.FindProfile(L"Carl")->mSlot, 2);

    // With slot 2 now taken, the gaps left are 4 and then 6, slot 5 holding the duplicate Anna.
    ASSERT_TRUE(manager.CreateProfile(L"Emil"));
    EXPECT_EQ(manager.FindProfile(L"Emil")->mSlot, 4);
    ASSERT_TRUE(manager.CreateProfile(L"Fritz"));
    EXPECT_EQ(manager.FindProfile(L"Fritz")->mSlot, 6);
    // A second profile of a listed name is refused: it could never be found by it.
    EXPECT_FALSE(manager.CreateProfile(L"Dora"));
    // Had it been accepted, the new Dora would have gone to slot 7, the lowest gap left.
    EXPECT_FALSE(Exists("Profile_08.xml"));

    std::shared_ptr<PlayerProfile> loaded;
    EXPECT_TRUE(manager.LoadProfile(loaded, L"Carl"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_03");
    // A failed load leaves the caller's pointer as it was, still on Carl's profile.
    EXPECT_FALSE(manager.LoadProfile(loaded, L"Nobody"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_03");

    // The duplicate stays reachable under its file name: it loads and deletes.
    ASSERT_TRUE(manager.LoadProfile(loaded, L"Profile_06.xml"));
    EXPECT_EQ(loaded->GetBaseName(), "Profile_06");
    EXPECT_EQ(loaded->GetName(), L"Anna");
    // The second argument is the extension of a companion file removed together with the slot
    // file.
    ASSERT_TRUE(manager.DeleteProfile(L"Profile_06.xml", ".locsave"));
    EXPECT_FALSE(Exists("Profile_06.xml"));
    // Only the named slot's file goes; slot 0's file stays.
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
    // Slot 2 repeats Anna, so it falls back to its file name, but slot 1 already shows that text,
    // so a " (2)" suffix keeps the entries distinct.
    EXPECT_EQ(list[2].mName, L"Profile_03.xml (2)");
    // Slot 3 repeats Anna too; its file name Profile_04.xml is not taken, so it is used as is.
    EXPECT_EQ(list[3].mName, L"Profile_04.xml");
    // Every slot stays listed in slot order, whatever its name.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[static_cast<std::size_t>(i)].mSlot, i);
}

TEST_F(ProfileManagerTest, TenProfilesLeaveNoSlotAndCreateWritesNothing)
{
    ProfileManager manager(1);
    manager.Load();
    // Fills every slot from 0 to kSlotCount - 1, each create taking the lowest gap.
    for (int i = 0; i < ProfileManager::kSlotCount; ++i)
        ASSERT_TRUE(manager.CreateProfile(L"P" + std::to_wstring(i)));
    // Profile_10.xml is slot 9, the last one.
    EXPECT_TRUE(Exists("Profile_10.xml"));
    // Counts every entry in the folder, so a refused create that left even a temporary file behind
    // would show.
    auto files = [this] { return std::distance(std::filesystem::directory_iterator(mFolder), {}); };
    auto before = files();
    int slot = -1;
    // FindFreeSlot reports false with every slot taken; the value left in slot is not checked.
    EXPECT_FALSE(manager.FindFreeSlot(slot));
    EXPECT_FALSE(manager.CreateProfile(L"Eleventh"));
    EXPECT_EQ(files(), before);
}

TEST_F(ProfileManagerTest, DeleteRemovesTheSlotFileAndItsCompanionOnly)
{
    ProfileManager manager(1);
    // Slots 0 to 4 hold P0 to P4, in Profile_01 to Profile_05.
    for (int slot = 0; slot < 5; ++slot)
        WriteSlot(manager, slot, L"P" + std::to_wstring(slot));
    WriteFile("Profile_05.locsave", "progress");
    // Slot 3's companion is planted too, to show that deletion reaches only the named slot's
    // files.
    WriteFile("Profile_04.locsave", "progress");
    manager.Load();

    // An unknown name deletes nothing and returns false.
    EXPECT_FALSE(manager.DeleteProfile(L"Nobody", ".locsave"));
    ASSERT_TRUE(manager.DeleteProfile(L"P4", ".locsave"));
    EXPECT_FALSE(Exists("Profile_05.xml"));
    EXPECT_FALSE(Exists("Profile_05.locsave"));
    EXPECT_TRUE(Exists("Profile_04.xml"));
    EXPECT_TRUE(Exists("Profile_04.locsave"));
    // The deleted entry leaves the in-memory list as well, without a new Load.
    EXPECT_EQ(manager.GetProfileCount(), 4);
    EXPECT_FALSE(manager.HasProfile(L"P4"));
}

TEST_F(ProfileManagerTest, DamagedSlotFilesAreNeverOverwrittenAndLoadingThemFailsCleanly)
{
    const std::string garbage = "this is not an archive \xFF\xFE";
    const std::string truncated =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n<name>Hal";
    // Four kinds of damage in slots 0 to 3: bytes that are not an archive, a file cut inside the
    // name, an empty file and a directory.
    WriteFile("Profile_01.xml", garbage);
    WriteFile("Profile_02.xml", truncated);
    WriteFile("Profile_03.xml", "");
    std::filesystem::create_directory(mFolder / "Profile_04.xml");  // not even a file

    ProfileManager manager(1);
    manager.Load();
    // Unreadable headers are listed under their file names; an unreadable name is not
    // listed at all.
    ASSERT_EQ(manager.GetProfileCount(), 2);
    // The garbage and the empty file have unreadable headers and show under their file names; the
    // truncated name and the directory are absent.
    EXPECT_EQ(manager.GetProfiles()[0].mName, L"Profile_01.xml");
    EXPECT_EQ(manager.GetProfiles()[1].mName, L"Profile_03.xml");

    std::shared_ptr<PlayerProfile> keep = std::make_shared<PlayerProfile>();
    std::shared_ptr<PlayerProfile> out = keep;
    // A failed load must leave the shared_ptr holding the same object, neither reset nor replaced.
    EXPECT_FALSE(manager.LoadProfile(out, L"Profile_01.xml"));
    EXPECT_EQ(out, keep);
    EXPECT_FALSE(manager.LoadProfileFile(out, "Profile_02"));
    EXPECT_FALSE(manager.LoadProfileFile(out, "Profile_04"));
    EXPECT_EQ(out, keep);

    // Slots 0 to 3 stay held even where nothing was listed, so the new profile goes to slot 4 and
    // none of the damaged files is overwritten.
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
    // Everything before the name element: the XML declaration and archive header of a real file,
    // reused to build the variants below.
    const std::string header = valid.substr(0, valid.find("<name>"));

    std::vector<std::pair<std::string, std::string>> cases;
    // The file cut inside the header, the name, the body and the end: at every byte
    // up to a little past the name (where the name reads but the rest is missing),
    // then at every third.
    const std::size_t pastName = valid.find("</name>") + 64;
    // The step is 1 below pastName and 3 from it on; say pastName is 200: lengths 0, 1, ..., 199,
    // 200, 203, 206 and so on, the full size itself never being taken.
    for (std::size_t length = 0; length < valid.size(); length += length < pastName ? 1 : 3)
        cases.push_back({"cut at " + std::to_string(length), valid.substr(0, length)});
    cases.push_back({"foreign XML", "<?xml version=\"1.0\"?>\n<scene><name>x</name></scene>\n"});
    cases.push_back({"other archive kind", header + "<name>A</name>\n<profile class_id=\"0\" tracking_level=\"0\" "
                                                    "version=\"0\">\n\t<Name>A</Name>\n</profile>\n</boost_serialization>\n"});
    // Claims far more items than the file holds and ends right after the count.
    cases.push_back({"huge count", header + "<name>A</name>\n<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">"
                                            "<Name>A</Name><Vars class_id=\"1\" tracking_level=\"0\" version=\"0\">"
                                            "<count>4000000000</count><item_version>0</item_version>"});
    cases.push_back({"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe\x00\x01", 20)});
    cases.push_back({"bad UTF-8 in the name", header + "<name>\xC3\x28\xFF</name>\n"});
    cases.push_back({"UTF-16", std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12)});
    cases.push_back({"empty", ""});

    // Slot 0 is taken, so the free slot found below is 2 only if the damaged Profile_02.xml, slot
    // 1, keeps holding its slot.
    WriteSlot(writer, 0, L"Anna");
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        WriteFile("Profile_02.xml", bytes);

        // Listed under its stored name or its file name, or not listed at all.
        ProfileManager manager(1);
        std::wstring name;
        // Recorded so that, if the load below succeeds, the name read here must agree with it.
        bool listed = manager.ReadProfileName("Profile_02.xml", name);
        // It loads whole, or fails and leaves the caller's pointer alone.
        auto keep = std::make_shared<PlayerProfile>();
        std::shared_ptr<PlayerProfile> out = keep;
        // A load that succeeds must give back exactly the original name and values; any other
        // result fails the test.
        if (manager.LoadProfileFile(out, "Profile_02")) {
            EXPECT_TRUE(listed);
            EXPECT_EQ(name, whole.GetName());
            EXPECT_EQ(out->GetName(), whole.GetName());
            EXPECT_EQ(out->GetVars(), whole.GetVars());
        } else {
            // On failure the caller's pointer is untouched.
            EXPECT_EQ(out, keep);
        }
        int slot = -1;
        ASSERT_TRUE(manager.FindFreeSlot(slot));
        EXPECT_EQ(slot, 2);  // the damaged file keeps its slot
        // Neither listing, loading nor searching for a slot alters the damaged bytes.
        EXPECT_EQ(ReadFile("Profile_02.xml"), bytes);
    }
}

TEST_F(ProfileManagerTest, ADamagedGlobalConfigurationGivesDefaultsAndIsKeptAside)
{
    // A well-formed start with a broken end, so reading fails after the declaration.
    const std::string damaged = "<?xml version=\"1.0\"?><broken";
    WriteFile("globalcfg.xml", damaged);
    ProfileManager manager(1);
    manager.Load();
    ASSERT_TRUE(manager.GetGlobalConfig());
    EXPECT_EQ(manager.GetGlobalConfig()->GetName(), L"Global Configuration Profile");
    // Defaults mean an empty Vars map, nothing taken over from the damaged file.
    EXPECT_TRUE(manager.GetGlobalConfig()->GetVars().empty());
    // The damaged bytes are kept aside unchanged under the .damaged name.
    EXPECT_EQ(ReadFile("globalcfg.xml.damaged"), damaged);

    manager.SetInt("ScreenMode", 2);
    // Saving over the damaged name now works, and the value reads back through a fresh manager.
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
    // An existing .damaged copy is not overwritten; the next one takes the suffix .2.
    EXPECT_EQ(ReadFile("globalcfg.xml.damaged.2"), damagedAgain);

    // Each time the log says what happened and where the copy is.
    std::string log = ReadFile("log.txt");
    // The log names the full path of the copy, built the same way as mFolder / name.
    EXPECT_NE(log.find("globalcfg.xml could not be read: kept as " + (mFolder / "globalcfg.xml.damaged").string() +
                       "; the settings start from their defaults"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("kept as " + (mFolder / "globalcfg.xml.damaged.2").string()), std::string::npos) << log;
}

TEST_F(ProfileManagerTest, FilesAreTheUsersAloneWhateverTheUmask)
{
    // With umask 0 nothing masks the creation mode, so the checks below see only the rights the
    // code asks for; the old mask is restored before checking.
    const mode_t mask = ::umask(0);
    ProfileManager manager(1);
    manager.Load();
    WriteSlot(manager, 0, L"Anna");
    manager.SetInt("ScreenMode", 1);
    EXPECT_TRUE(manager.Save());
    // A file left with wider rights (by an earlier version, or by hand) is narrowed too.
    std::filesystem::permissions(mFolder / "Profile_01.xml", std::filesystem::perms::all);
    WriteSlot(manager, 0, L"Anna");
    // A damaged configuration makes the Load below keep a .damaged copy, whose rights are checked
    // too.
    WriteFile("globalcfg.xml", "damaged");
    ProfileManager damaged(1);
    damaged.Load();
    ::umask(mask);
    // Owner read and write only, mode 0600, for the slot file, the saved configuration and the
    // kept copy.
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
    // SaveProfile writes to the file named by the profile's base name, Profile_01.xml.
    EXPECT_FALSE(manager.SaveProfile(changed));
    EXPECT_EQ(ReadFile("Profile_01.xml"), before);
    // Removing the blocker shows the earlier failure left nothing that stops the next save.
    std::filesystem::remove(mFolder / "Profile_01.xml.tmp");

    EXPECT_TRUE(manager.SaveProfile(changed));
    std::wstring name;
    EXPECT_TRUE(manager.ReadProfileName("Profile_01.xml", name));
    EXPECT_EQ(name, L"Changed");
}

// Makes one step of the file writing fail while it lives.
class FileStepFailure {
public:
    // Arms the failure for one step with the given errno; the destructor disarms it by passing 0,
    // so the failure lasts exactly the object's scope.
    FileStepFailure(Platform::FileStep step, int error) : mStep(step) { Platform::SetFileStepFailure(step, error); }
    ~FileStepFailure() { Platform::SetFileStepFailure(mStep, 0); }
    // Not copyable, so no copy can disarm the step while the original still expects it armed.
    FileStepFailure(const FileStepFailure&) = delete;
    FileStepFailure& operator=(const FileStepFailure&) = delete;

private:
    Platform::FileStep mStep;
};

// Counts occurrences, overlapping ones included, since each search restarts one past the last hit:
// CountOf("aaa", "aa") is 2.
int CountOf(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// A full disk, a quota, an I/O error at any step of the writing: the save fails, is
// told once with the file and the reason, keeps the previous file byte for byte and
// leaves no temporary file; the next save tries again and succeeds.
TEST_F(ProfileManagerTest, ASaveThatFailsAtAnyStepKeepsThePreviousFileAndIsToldOnce)
{
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Anna");
    const std::string before = ReadFile("Profile_01.xml");
    const PlayerProfile changed = SlotProfile(0, L"Changed");

    // Each case names a writing step, the errno to inject there and the reason expected in the
    // log: the step's verb and file, then the standard message for that errno.
    const struct {
        Platform::FileStep step;
        int error;
        const char* reason;
    } cases[] = {
        {Platform::FileStep::Create, EDQUOT, "creating Profile_01.xml.tmp: Disk quota exceeded"},
        {Platform::FileStep::Create, EROFS, "creating Profile_01.xml.tmp: Read-only file system"},
        {Platform::FileStep::Write, ENOSPC, "writing Profile_01.xml.tmp: No space left on device"},
        {Platform::FileStep::Sync, EIO, "flushing Profile_01.xml.tmp: Input/output error"},
        {Platform::FileStep::Close, EIO, "closing Profile_01.xml.tmp: Input/output error"},
        {Platform::FileStep::Rename, EIO, "renaming Profile_01.xml.tmp to Profile_01.xml: Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // The log's length before this save, so only the lines it adds are examined.
        const std::size_t logged = ReadFile("log.txt").size();
        {
            // The inner braces end the failure before the checks and before the next case.
            FileStepFailure failure(c.step, c.error);
            EXPECT_FALSE(manager.SaveProfile(changed));
        }
        EXPECT_EQ(ReadFile("Profile_01.xml"), before);
        // Even when the failure comes after the temporary file exists, it is removed.
        EXPECT_FALSE(Exists("Profile_01.xml.tmp"));
        const std::string told = ReadFile("log.txt").substr(logged);
        // Exactly one error line per failed save.
        EXPECT_EQ(CountOf(told, ":E:"), 1) << told;
        EXPECT_NE(told.find(PathOf("Profile_01.xml") + " could not be saved (" + c.reason +
                            "); the file on disk is unchanged"),
                  std::string::npos)
            << told;
    }
    // No failure is armed now, so the save goes through and the name reads back changed.
    ASSERT_TRUE(manager.SaveProfile(changed));
    std::wstring name;
    EXPECT_TRUE(manager.ReadProfileName("Profile_01.xml", name));
    EXPECT_EQ(name, L"Changed");
}

// The temporary file is made afresh and never opened through what lies in its place:
// a link to another player's profile, a stale file, a folder. The global
// configuration replaced by a folder fails every save, each told.
TEST_F(ProfileManagerTest, ASaveWritesNothingButItsOwnFile)
{
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Alice");
    const std::string alice = ReadFile("Profile_01.xml");
    const PlayerProfile bob = SlotProfile(1, L"Bob");

    // A symlink at slot 1's temporary path points at slot 0's file; saving Bob must not write
    // through it.
    std::filesystem::create_symlink(mFolder / "Profile_01.xml", mFolder / "Profile_02.xml.tmp");
    ASSERT_TRUE(manager.SaveProfile(bob));
    EXPECT_EQ(ReadFile("Profile_01.xml"), alice);
    // The rename puts a regular file, not the link, under the slot name.
    EXPECT_FALSE(std::filesystem::is_symlink(mFolder / "Profile_02.xml"));
    std::wstring name;
    EXPECT_TRUE(manager.ReadProfileName("Profile_02.xml", name));
    EXPECT_EQ(name, L"Bob");
    // symlink_status looks at the link itself, so a link left behind would count here even with no
    // target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(mFolder / "Profile_02.xml.tmp")));

    // A link whose target does not exist yet is not followed to make it.
    std::filesystem::create_symlink(mFolder / "elsewhere.xml", mFolder / "Profile_02.xml.tmp");
    ASSERT_TRUE(manager.SaveProfile(bob));
    EXPECT_FALSE(Exists("elsewhere.xml"));

    // A leftover regular file at the temporary path does not stop the save and is gone after it.
    WriteFile("Profile_02.xml.tmp", "left by a run that ended mid-save");
    ASSERT_TRUE(manager.SaveProfile(bob));
    EXPECT_FALSE(Exists("Profile_02.xml.tmp"));

    manager.Load();
    // A directory at the configuration's name lets the temporary file be written but makes the
    // rename fail with EISDIR.
    std::filesystem::create_directory(mFolder / "globalcfg.xml");
    // Run twice, so each failed save is reported, not only the first.
    for (int save = 0; save < 2; ++save) {
        const std::size_t logged = ReadFile("log.txt").size();
        EXPECT_FALSE(manager.Save());
        const std::string told = ReadFile("log.txt").substr(logged);
        EXPECT_NE(told.find(PathOf("globalcfg.xml") + " could not be saved (renaming globalcfg.xml.tmp to "
                                                      "globalcfg.xml: Is a directory)"),
                  std::string::npos)
            << told;
        EXPECT_FALSE(Exists("globalcfg.xml.tmp"));
    }
    // The directory is left in place.
    EXPECT_TRUE(std::filesystem::is_directory(mFolder / "globalcfg.xml"));
}

// In a child process: a small file system of its own (a tmpfs in a mount namespace of
// its own, which needs no root where user namespaces are allowed) mounted on the data
// folder. 0 when it is there, else why not.
const char* MountSmallFileSystem(const std::string& folder)
{
    // The ids are read before unshare: after CLONE_NEWUSER, and until the maps are written, the
    // process sees unmapped ids.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // As root only a new mount namespace is needed; otherwise a new user namespace grants the
    // right to mount inside it.
    if (::unshare(uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "no mount namespace";
    if (uid != 0) {
        auto write = [](const char* file, const std::string& text) {
            std::ofstream out(file);
            out << text;
            return static_cast<bool>(out.flush());
        };
        // Linux requires setgroups to be denied before an unprivileged process may write gid_map;
        // this write's result is not checked, the map writes below are.
        write("/proc/self/setgroups", "deny");
        // Maps the caller's uid and gid to 0 inside the namespace, one id each.
        if (!write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "no user mapping";
    }
    // Making every mount private first keeps the tmpfs from propagating out of the namespace; the
    // tmpfs holds 256 KiB and is owner-only.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("mv-small", folder.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        return "no tmpfs";
    // nullptr means mounted; any other return is a reason string.
    return nullptr;
}

// Fills the file system but for about `room` bytes.
bool FillBut(const std::string& filler, std::size_t room)
{
    // Returns false only when the filler cannot be opened or cut back.
    std::FILE* out = std::fopen(filler.c_str(), "wb");
    if (!out)
        return false;
    // Unbuffered, so each fwrite reaches the file system and a full disk stops the loop at once.
    std::setvbuf(out, nullptr, _IONBF, 0);
    const std::string block(4096, 'f');
    std::size_t written = 0;
    // Counts only whole blocks; the loop ends at the first short write.
    while (std::fwrite(block.data(), 1, block.size(), out) == block.size())
        written += block.size();
    std::fclose(out);
    // Frees about room bytes by cutting the filler: with 200 KiB written and 16 KiB asked, it
    // shrinks to 184 KiB; if no more than room bytes were written it is emptied.
    return ::truncate(filler.c_str(), static_cast<off_t>(written > room ? written - room : 0)) == 0;
}

// A save into a real full file system fails, is told, keeps the previous file and
// leaves no temporary file; once there is room again the next save succeeds. Run in a
// child process, which mounts the small file system; its exit code names the first
// check that failed.
TEST_F(ProfileManagerTest, ASaveIntoAFullFileSystemFailsCleanlyAndSucceedsOnceThereIsRoom)
{
    const std::string folder = mFolder.string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Only the child mounts, inside its own namespace, so the parent's view of the folder is
    // unchanged.
    if (child == 0) {
        if (MountSmallFileSystem(folder))
            ::_exit(77);
        ProfileManager manager(1);
        PlayerProfile profile = SlotProfile(0, L"Anna");
        // Each check ends the child with _exit and its own code, skipping the exit handlers and
        // buffered output inherited from the test process.
        if (!manager.SaveProfile(profile))
            ::_exit(1);
        // The file now holds the profile without Notes; it must survive the failed save byte for
        // byte.
        const std::string before = ReadFile("Profile_01.xml");
        // Larger than the room left, which still holds a few log lines.
        profile.SetString("Notes", std::string(64 * 1024, 'n'));
        // Leaves about 16 KiB free, less than the 64 KiB of Notes.
        if (!FillBut(PathOf("filler"), 16 * 1024))
            ::_exit(2);
        if (manager.SaveProfile(profile))
            ::_exit(3);
        if (ReadFile("Profile_01.xml") != before)
            ::_exit(4);
        if (Exists("Profile_01.xml.tmp"))
            ::_exit(5);
        if (ReadFile("log.txt").find("Profile_01.xml could not be saved (writing Profile_01.xml.tmp: No space left "
                                     "on device)") == std::string::npos)
            ::_exit(6);
        // Removing the filler frees the space again.
        std::filesystem::remove(PathOf("filler"));
        if (!manager.SaveProfile(profile))
            ::_exit(7);
        std::shared_ptr<PlayerProfile> loaded;
        std::string notes;
        // The notes read back at full length, so the save wrote the whole file.
        if (!manager.LoadProfileFile(loaded, "Profile_01") || !loaded->GetString("Notes", notes, "") ||
            notes.size() != 64 * 1024)
            ::_exit(8);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    // 77 is the child's own code for a tmpfs it could not mount.
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no small file system can be mounted here";
    // Indexed by the child's exit code; 0 is success and has no text.
    const char* failed[] = {"",
                            "the first save failed",
                            "the file system could not be filled",
                            "the save into the full file system succeeded",
                            "the previous file changed",
                            "a temporary file was left",
                            "the failure was not told",
                            "the save with room failed",
                            "the saved profile did not read back"};
    const int code = WEXITSTATUS(status);
    // Codes outside 1 to 8 are reported as unexpected.
    EXPECT_EQ(code, 0) << (code > 0 && code < 9 ? failed[code] : "unexpected exit code");
}

TEST_F(ProfileManagerTest, NamesThatLeaveTheDataFolderAreRefused)
{
    ProfileManager manager(1);
    PlayerProfile profile;
    // Each base name is empty, climbs out with .., or holds a slash or backslash, and each is
    // refused.
    for (const char* base : {"", "../escape", "sub/dir", "..", "a\\b"})
        EXPECT_FALSE(manager.WriteProfileFile(profile, base)) << base;
    std::wstring name;
    // Refused on reading as well.
    EXPECT_FALSE(manager.ReadProfileName("../globalcfg.xml", name));

    // Without a data folder nothing is read or written (never the current directory).
    Engine::SetAppDataFolder(L"");
    EXPECT_FALSE(manager.WriteProfileFile(profile, "Profile_01"));
    // The relative path looks in the current directory.
    EXPECT_FALSE(std::filesystem::exists("Profile_01.xml"));
}

TEST_F(ProfileManagerTest, OversizedFilesAreNotReadIntoMemory)
{
    ProfileManager manager(1);
    WriteSlot(manager, 0, L"Anna");
    std::string big = ReadFile("Profile_01.xml");
    // Inserting 5 MiB into the name makes the file large enough to be refused, while its XML stays
    // well-formed.
    big.insert(big.find("Anna"), std::string(5 * 1024 * 1024, 'x'));
    WriteFile("Profile_01.xml", big);

    std::shared_ptr<PlayerProfile> out;
    EXPECT_FALSE(manager.LoadProfileFile(out, "Profile_01"));
    manager.Load();
    ASSERT_EQ(manager.GetProfileCount(), 1);
    // Listed under its file name, as an unreadable header is.
    EXPECT_EQ(manager.GetProfiles()[0].mName, L"Profile_01.xml");
    int slot = -1;
    ASSERT_TRUE(manager.FindFreeSlot(slot));
    // It still holds slot 0, so the free slot is 1.
    EXPECT_EQ(slot, 1);
}

TEST_F(ProfileManagerTest, KeysTakeTheNumericPrefix)
{
    // QualifyKey puts the manager's number and a dot in front of the key; 0 adds nothing.
    EXPECT_EQ(ProfileManager(1).QualifyKey("ScreenMode"), "1.ScreenMode");
    EXPECT_EQ(ProfileManager(12).QualifyKey("x"), "12.x");
    EXPECT_EQ(ProfileManager(0).QualifyKey("ScreenMode"), "ScreenMode");
    // Slots count from 0 and files from 01 in two digits: slot 9 is Profile_10.
    EXPECT_EQ(ProfileManager::SlotBaseName(0), "Profile_01");
    EXPECT_EQ(ProfileManager::SlotBaseName(9), "Profile_10");
}

TEST_F(ProfileManagerTest, LastProfileNameComesFromTheStoredBaseName)
{
    ProfileManager manager(1);
    WriteSlot(manager, 2, L"Carla");
    manager.Load();
    std::wstring name;
    // With no CurrentProfilePath stored it reports false.
    EXPECT_FALSE(manager.ReadLastProfileName(name));
    manager.SetString("CurrentProfilePath", "Profile_03");
    // The stored base name Profile_03 is slot 2's file, whose stored name is returned.
    EXPECT_TRUE(manager.ReadLastProfileName(name));
    EXPECT_EQ(name, L"Carla");
    manager.SetString("CurrentProfilePath", "../Profile_03");
    // A base name leading out of the data folder is refused.
    EXPECT_FALSE(manager.ReadLastProfileName(name));
}

}  // namespace
