// The game's profile manager over the engine's store: the start-up choice, creating,
// choosing, deleting and closing profiles with their summaries, the ten slots, and
// lists over files that can't be used, which stay on disk untouched.

#include <sys/stat.h>

#include "app/TProfileInfo.h"
#include "tests/profiles/ProfileFixtures.h"

namespace ProfileTests {
namespace {

using ProfileManagerTest = ProfileTest;

std::vector<std::wstring> ListedNames(const TProfileManager& manager)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < manager.GetProfileCount(); ++i)
        names.push_back(manager.GetProfileInfo(static_cast<int>(i))->GetName());
    return names;
}

TEST_F(ProfileManagerTest, WithoutProfileFilesNoProfileIsCurrent)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    EXPECT_FALSE(manager->GetCurrentProfile());
    EXPECT_FALSE(Engine::GetCurrentPlayerProfile());
    EXPECT_EQ(manager->GetProfileCount(), 0u);
    EXPECT_FALSE(manager->GetProfileInfo(-1));
    EXPECT_FALSE(manager->GetProfileInfo(0));
    EXPECT_FALSE(manager->SelectProfile(L"{nobody}"));
}

TEST_F(ProfileManagerTest, CreateSelectDeleteAndClose)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    std::shared_ptr<TProfile> ann = manager->CreateNamedProfile(L"Ann");
    ASSERT_TRUE(ann);
    EXPECT_EQ(manager->GetCurrentProfile(), ann);
    EXPECT_EQ(ann->GetInt("ProfileKind", -1), 0);
    EXPECT_EQ(ann->GetInt64("PlayingTime", -1), 0);
    EXPECT_EQ(ann->GetName(), L"Ann");
    EXPECT_EQ(ann->GetId().front(), L'{');
    ann->GetGameProfile()->SetProgress(0.5f);

    std::shared_ptr<TProfile> bob = manager->CreateNamedProfile(L"Bob");
    std::shared_ptr<TProfile> cyd = manager->CreateNamedProfile(L"Cyd");
    ASSERT_TRUE(bob && cyd);
    EXPECT_EQ(ListedNames(*manager), (std::vector<std::wstring>{L"Ann", L"Bob", L"Cyd"}));
    EXPECT_EQ(manager->GetProfileInfo(static_cast<int>(manager->GetProfileCount())), nullptr);

    // Ann's summary keeps what it read while her profile is not current.
    std::shared_ptr<TProfileInfo> annInfo = manager->FindProfileInfo(ann->GetId());
    ASSERT_TRUE(annInfo);
    EXPECT_EQ(annInfo->GetProgress(), 0.5f);
    EXPECT_EQ(annInfo->GetName(), L"Ann");

    // Choosing Ann again gives a new object on her own values; choosing her a second
    // time gives the same object.
    std::shared_ptr<TProfile> annAgain = manager->SelectProfile(ann->GetId());
    ASSERT_TRUE(annAgain);
    EXPECT_EQ(annAgain->GetName(), L"Ann");
    EXPECT_EQ(annAgain->GetGameProfile()->GetProgress(), 0.5f);
    EXPECT_EQ(manager->SelectProfile(ann->GetId()), annAgain);
    annAgain->GetGameProfile()->SetProgress(0.75f);
    EXPECT_EQ(annInfo->GetProgress(), 0.75f);  // attached to the current object

    // Deleting the current profile leaves none current; the others keep their order.
    manager->SelectProfile(bob->GetId());
    manager->DeleteCurrentProfile();
    EXPECT_FALSE(manager->GetCurrentProfile());
    EXPECT_FALSE(Engine::GetCurrentPlayerProfile());
    EXPECT_EQ(ListedNames(*manager), (std::vector<std::wstring>{L"Ann", L"Cyd"}));
    EXPECT_FALSE(Exists("Profile_02.xml"));

    // Closing saves the current profile with its values and leaves none current.
    std::shared_ptr<TProfile> current = manager->SelectProfile(cyd->GetId());
    ASSERT_TRUE(current);
    current->GetGameProfile()->SetLevel(6);
    manager->CloseCurrentProfile();
    EXPECT_FALSE(manager->GetCurrentProfile());
    EXPECT_FALSE(Engine::GetCurrentPlayerProfile());
    EXPECT_EQ(StoredInFile("Profile_03", "Level"), L"6");
}

TEST_F(ProfileManagerTest, DeletingAProfileThatIsNotCurrentKeepsTheCurrentOne)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    std::shared_ptr<TProfile> ann = manager->CreateNamedProfile(L"Ann");
    std::shared_ptr<TProfile> bob = manager->CreateNamedProfile(L"Bob");
    ASSERT_TRUE(ann && bob);
    bob->GetGameProfile()->SetLevel(2);

    manager->DeleteProfile(ann);  // Ann's old object; Bob is current
    ASSERT_TRUE(manager->GetCurrentProfile());
    EXPECT_EQ(manager->GetCurrentProfile()->GetId(), bob->GetId());
    EXPECT_EQ(manager->GetCurrentProfile()->GetGameProfile()->GetLevel(), 2);
    EXPECT_EQ(ListedNames(*manager), (std::vector<std::wstring>{L"Bob"}));
    EXPECT_FALSE(Exists("Profile_01.xml"));
}

TEST_F(ProfileManagerTest, StartUpChoosesTheLastProfileAndOtherwiseTheFirst)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    std::shared_ptr<TProfile> ann = manager->CreateNamedProfile(L"Ann");
    std::shared_ptr<TProfile> bob = manager->CreateNamedProfile(L"Bob");
    ASSERT_TRUE(ann && bob);
    const std::wstring annId = ann->GetId();
    const std::wstring bobId = bob->GetId();
    manager->CloseCurrentProfile();
    ann.reset();
    bob.reset();

    StartStore();
    manager = StartManager();
    ASSERT_TRUE(manager->GetCurrentProfile());
    EXPECT_EQ(manager->GetCurrentProfile()->GetId(), bobId);
    manager->CloseCurrentProfile();

    // Bob's file gone between runs: the first listed profile.
    std::filesystem::remove(mFolder.Path() / "Profile_02.xml");
    StartStore();
    manager = StartManager();
    ASSERT_TRUE(manager->GetCurrentProfile());
    EXPECT_EQ(manager->GetCurrentProfile()->GetId(), annId);
    EXPECT_EQ(manager->GetProfileCount(), 1u);
}

TEST_F(ProfileManagerTest, AnEleventhProfileIsRefusedAndTheTenthStaysCurrent)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    std::shared_ptr<TProfile> last;
    for (int i = 0; i < Engine::ProfileManager::kSlotCount; ++i) {
        last = manager->CreateNamedProfile(L"P" + std::to_wstring(i));
        ASSERT_TRUE(last) << i;
    }
    EXPECT_FALSE(manager->CreateNamedProfile(L"Eleven"));
    EXPECT_EQ(manager->GetProfileCount(), 10u);
    ASSERT_TRUE(manager->GetCurrentProfile());
    EXPECT_EQ(manager->GetCurrentProfile()->GetId(), last->GetId());
    EXPECT_EQ(manager->GetCurrentProfile()->GetName(), L"P9");
}

// Files a refresh can't use, and what each would look like to an older or broken run.
struct UnusableFile {
    const char* what;
    std::string bytes;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::vector<UnusableFile> UnusableFiles(const std::string& valid)
{
    std::string newer = valid;
    std::size_t version = newer.find("signature=\"serialization::archive\" version=\"");
    if (version != std::string::npos) {
        version += std::string("signature=\"serialization::archive\" version=\"").size();
        newer.replace(version, newer.find('"', version) - version, "250");
    }
    return {
        {"not a profile", "this is not a profile"},
        {"damaged", valid.substr(0, valid.size() / 2)},
        {"newer version", newer},
        {"too large", valid + std::string(5 * 1024 * 1024, ' ')},
        // Written back, the value would be cut at the zero character.
        {"a zero character in a value", Replaced(valid, "<second>5<", std::string("<second>5\0X<", 12))},
    };
}

TEST_F(ProfileManagerTest, ARefreshLeavesUnusableProfilesOutAndKeepsTheirFilesByteForByte)
{
    WriteProfile(0, L"{good}", {{"ProfileKind", L"0"}, {"Level", L"5"}});
    const std::string valid = Read("Profile_01.xml");
    std::vector<UnusableFile> files = UnusableFiles(valid);
    for (std::size_t i = 0; i < files.size(); ++i)
        Write(Engine::ProfileManager::SlotBaseName(static_cast<int>(i) + 1) + ".xml", files[i].bytes);
    // A second file under the name of the first: listed under its file name, and
    // holding another name than that.
    WriteProfile(static_cast<int>(files.size()) + 1, L"{good}", {{"ProfileKind", L"0"}});
    files.push_back({"another's name", Read("Profile_07.xml")});
    StartStore();

    std::shared_ptr<TProfileManager> manager = StartManager();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    ASSERT_TRUE(manager->GetCurrentProfile());
    EXPECT_EQ(manager->GetCurrentProfile()->GetId(), L"{good}");
    // The files that did not load are reported; those under another's name loaded.
    EXPECT_EQ(manager->GetFailedProfiles(),
              (std::vector<std::wstring>{L"Profile_02.xml", L"Profile_03.xml", L"Profile_05.xml", L"Profile_06.xml",
                                          L"Profile_04.xml"}));
    // A new profile takes none of their slots.
    ASSERT_TRUE(manager->CreateNamedProfile(L"New"));
    EXPECT_TRUE(Exists("Profile_08.xml"));
    manager->RefreshProfileList();
    manager->CloseCurrentProfile();

    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(Read(Engine::ProfileManager::SlotBaseName(static_cast<int>(i) + 1) + ".xml"), files[i].bytes)
            << files[i].what;
}

// A profile that can't be read in any way - a folder, a pipe, a newer version's file,
// a file whose name reads but whose body is damaged - is reported like a damaged one:
// in the log by its file (never by the GUID it holds) with the reason, and among the
// failed profiles that the damaged-profile dialog reports. Every file stays as it is.
TEST_F(ProfileManagerTest, ProfilesThatCantBeReadAreReportedByFileAndReason)
{
    WriteProfile(0, L"{good}", {{"ProfileKind", L"0"}});
    WriteProfile(3, L"{8EE61665-0000-41BF-B457-A1A86502E217}", {{"ProfileKind", L"0"}, {"Level", L"5"}});
    WriteProfile(4, L"{newer}", {{"ProfileKind", L"0"}});
    const std::string valid = Read("Profile_04.xml");
    const std::string halfReadable = valid.substr(0, valid.find("</Vars>"));
    Write("Profile_04.xml", halfReadable);
    std::string newer = Read("Profile_05.xml");
    newer.replace(newer.find("version=\"18\""), 12, "version=\"99\"");
    Write("Profile_05.xml", newer);
    fs::create_directory(mFolder.Path() / "Profile_02.xml");
    ASSERT_EQ(::mkfifo((mFolder.Path() / "Profile_03.xml").c_str(), 0600), 0);
    StartStore();

    std::shared_ptr<TProfileManager> manager = StartManager();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    EXPECT_EQ(manager->GetCurrentProfile()->GetId(), L"{good}");
    EXPECT_EQ(manager->GetFailedProfiles(),
              (std::vector<std::wstring>{L"Profile_04.xml", L"Profile_02.xml", L"Profile_03.xml", L"Profile_05.xml"}));
    const std::string log = Read("log.txt");
    for (const char* line : {"Profile Profile_02.xml could not be loaded; it is left out and kept on disk (it is a "
                             "folder)",
                             "Profile Profile_03.xml could not be loaded; it is left out and kept on disk (it is not a "
                             "regular file)",
                             "Profile Profile_04.xml could not be loaded; it is left out and kept on disk (it is "
                             "damaged",
                             "Profile Profile_05.xml could not be loaded; it is left out and kept on disk (it was "
                             "written by a newer version of the game (archive version 99; this version writes 18))"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("8EE61665-0000"), std::string::npos) << log;

    manager->CloseCurrentProfile();
    mStore->Save();
    EXPECT_EQ(Read("Profile_04.xml"), halfReadable);
    EXPECT_EQ(Read("Profile_05.xml"), newer);
    EXPECT_TRUE(fs::is_directory(mFolder.Path() / "Profile_02.xml"));
    EXPECT_EQ(fs::status(mFolder.Path() / "Profile_03.xml").type(), fs::file_type::fifo);
}

TEST_F(ProfileManagerTest, InTheTouchModeProfilesOfOtherKindsAreLeftOutAndKept)
{
    WriteProfile(0, L"{legacy}", {{"Level", L"5"}});
    WriteProfile(1, L"{local}", {{"ProfileKind", L"0"}});
    WriteProfile(2, L"{touch}", {{"ProfileKind", L"1"}});
    const std::string legacy = Read("Profile_01.xml");
    const std::string local = Read("Profile_02.xml");
    StartStore();
    mApp->mMode = 1;

    std::shared_ptr<TProfileManager> manager = StartManager();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    EXPECT_EQ(manager->GetProfileInfo(0)->GetId(), L"{touch}");
    manager->CloseCurrentProfile();
    EXPECT_EQ(Read("Profile_01.xml"), legacy);
    EXPECT_EQ(Read("Profile_02.xml"), local);
}

TEST_F(ProfileManagerTest, ALegacyProfileWithoutAKindIsTakenAsALocalOne)
{
    WriteProfile(0, L"{legacy}", {{"Level", L"5"}});
    StartStore();
    std::shared_ptr<TProfileManager> manager = StartManager();
    ASSERT_EQ(manager->GetProfileCount(), 1u);
    std::shared_ptr<TProfileInfo> info = manager->GetProfileInfo(0);
    EXPECT_EQ(info->GetName(), L"{legacy}");
    std::shared_ptr<TProfile> current = manager->GetCurrentProfile();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetGameProfile()->GetLevel(), 5);
    EXPECT_TRUE(current->HasKey("CreationTime"));
}

TEST_F(ProfileManagerTest, ARefreshKeepsTheCurrentProfileCurrentAndWritingIntoItsOwnFile)
{
    std::shared_ptr<TProfileManager> manager = StartManager();
    std::shared_ptr<TProfile> ann = manager->CreateNamedProfile(L"Ann");
    std::shared_ptr<TProfile> bob = manager->CreateNamedProfile(L"Bob");
    ASSERT_TRUE(ann && bob);
    bob->GetGameProfile()->SetLevel(7);  // not saved yet
    mApp->SetMusicVolume(0.25f);

    manager->RefreshProfileList();

    EXPECT_EQ(manager->GetCurrentProfile(), bob);
    ASSERT_TRUE(Engine::GetCurrentPlayerProfile());
    EXPECT_EQ(Engine::GetCurrentPlayerProfile()->GetName(), bob->GetId());
    EXPECT_EQ(bob->GetGameProfile()->GetLevel(), 7);
    EXPECT_EQ(mApp->GetMusicVolume(), 0.25f);
    EXPECT_EQ(ListedNames(*manager), (std::vector<std::wstring>{L"Ann", L"Bob"}));

    bob->GetGameProfile()->SetLevel(8);
    manager->Save();
    EXPECT_EQ(StoredInFile("Profile_01", "Level"), L"<none>");
    EXPECT_EQ(StoredInFile("Profile_02", "Level"), L"8");
    EXPECT_EQ(manager->FindProfileInfo(bob->GetId())->GetName(), L"Bob");
}

}  // namespace
}  // namespace ProfileTests
