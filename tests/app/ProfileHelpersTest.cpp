// The current player profile and the profile helpers, driven through the system
// object's profile manager (every key takes the "1." prefix of the game).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "AppTestSupport.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"

namespace {

// Overrides the change notification and both volumes, so the tests can count notifications and
// find known volume values (0.25 for music) in a saved profile.
class ProfileApp : public AppTest::TestApp {
public:
    int mProfileChanges = 0;
    std::shared_ptr<Engine::PlayerProfile> mLastProfile;
    // Counts each notification and keeps the profile it was given, so a test can check both how
    // many changes were reported and which profile the last one named.
    void OnCurrentProfileChanged(std::shared_ptr<Engine::PlayerProfile> profile) override
    {
        ++mProfileChanges;
        mLastProfile = profile;
    }
    float GetMusicVolume() override { return 0.25f; }
    float GetSoundVolume() override { return 0.5f; }
};

class ProfileHelpersTest : public ::testing::Test {
protected:
    // The order matters: the data folder is pointed at the temporary folder before the manager
    // loads from it, and the manager (prefix 1) is placed on the system object so the free helper
    // functions find it.
    void SetUp() override
    {
        AppTest::UseAppDataFolder(mFolder);
        mApp = AppTest::MakeApp<ProfileApp>();
        mSystem.mApplication = mApp;
        mManager = std::make_shared<Engine::ProfileManager>(1);
        mSystem.mProfileManager = mManager;
        mManager->Load();
    }
    // Clears the current profile and the data folder so that the next test does not start with
    // this test's profile or folder.
    void TearDown() override
    {
        Engine::SetCurrentProfile(nullptr);
        Engine::SetAppDataFolder(L"");
    }
    // Returns the file's raw bytes; a missing file gives an empty string, which makes the find
    // checks fail.
    std::string Read(const std::string& name)
    {
        std::ifstream in(mFolder.Path() / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared first, so the folder is made before the other members and removed after them.
    AppTest::TempFolder mFolder{"profile-helpers"};
    AppTest::TestSystem mSystem;
    std::shared_ptr<ProfileApp> mApp;
    std::shared_ptr<Engine::ProfileManager> mManager;
};

TEST_F(ProfileHelpersTest, SettingsAreStoredUnderTheGamePrefix)
{
    mManager->SetInt("ScreenMode", 1);
    EXPECT_EQ(mManager->GetGlobalConfig()->GetVars().at("1.ScreenMode"), L"1");
    int mode = 0;
    EXPECT_TRUE(mManager->GetInt("ScreenMode", mode, 0));
    EXPECT_EQ(mode, 1);
    ASSERT_TRUE(mManager->Save());
    EXPECT_NE(Read("globalcfg.xml").find("<first>1.ScreenMode</first>"), std::string::npos);
}

TEST_F(ProfileHelpersTest, KeysTakeThePrefixOfTheManagerThatOwnsTheProfile)
{
    // Managers beside the system object's (prefix 1) write their own prefixes, in the
    // global configuration and in player profiles alike.
    struct Case {
        int prefix;
        const char* key;
    } cases[] = {{2, "<first>2.ScreenMode</first>"}, {0, "<first>ScreenMode</first>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        Engine::ProfileManager other(c.prefix);
        other.Load();
        other.SetInt("ScreenMode", 1);
        ASSERT_TRUE(other.Save());
        EXPECT_NE(Read("globalcfg.xml").find(c.key), std::string::npos) << Read("globalcfg.xml");

        // The profile is expected as Profile_01.xml, and it is deleted at the end of each case so
        // that the next case reads its own profile from the same file name.
        ASSERT_TRUE(other.CreateProfile(L"Nell"));
        std::shared_ptr<Engine::PlayerProfile> nell;
        ASSERT_TRUE(other.LoadProfile(nell, L"Nell"));
        nell->SetInt("ScreenMode", 1);
        int mode = 0;
        EXPECT_TRUE(nell->GetInt("ScreenMode", mode, 0));
        ASSERT_TRUE(other.SaveProfile(*nell));
        EXPECT_NE(Read("Profile_01.xml").find(c.key), std::string::npos) << Read("Profile_01.xml");
        ASSERT_TRUE(other.DeleteProfile(L"Nell", ".locsave"));
    }
}

TEST_F(ProfileHelpersTest, SavingWithoutACurrentProfileStillWritesTheConfiguration)
{
    // Fails because there is no current profile, yet the global configuration is still written to
    // the folder.
    EXPECT_FALSE(Engine::SaveCurrentProfile());
    EXPECT_TRUE(std::filesystem::exists(mFolder.Path() / "globalcfg.xml"));
}

TEST_F(ProfileHelpersTest, CreateLoadsTheNewProfileAndSaveStoresItsPathAndVolumes)
{
    ASSERT_TRUE(Engine::CreateProfile(L"Mina"));
    std::shared_ptr<Engine::PlayerProfile> current = Engine::GetCurrentPlayerProfile();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->GetName(), L"Mina");
    EXPECT_EQ(current->GetBaseName(), "Profile_01");
    EXPECT_EQ(mApp->mProfileChanges, 1);
    EXPECT_EQ(mApp->mLastProfile, current);

    // Saving stores the application's volumes in Profile_01.xml and the base name in
    // globalcfg.xml; a fresh manager with the same prefix then reads the name Mina back.
    ASSERT_TRUE(Engine::SaveCurrentProfile());
    std::string profile = Read("Profile_01.xml");
    EXPECT_NE(profile.find("<first>1.MusicVolume</first>"), std::string::npos);
    EXPECT_NE(profile.find("<second>0.25</second>"), std::string::npos);
    EXPECT_NE(profile.find("<first>1.SoundVolume</first>"), std::string::npos);
    EXPECT_NE(Read("globalcfg.xml").find("<second>Profile_01</second>"), std::string::npos);

    Engine::ProfileManager reloaded(1);
    reloaded.Load();
    std::wstring last;
    ASSERT_TRUE(reloaded.ReadLastProfileName(last));
    EXPECT_EQ(last, L"Mina");

    // Clearing the current profile first shows that the 0.25 volume comes back from the file on
    // disk.
    Engine::SetCurrentProfile(nullptr);
    ASSERT_TRUE(Engine::LoadProfile(L"Mina"));
    EXPECT_FLOAT_EQ(Engine::GetCurrentPlayerProfile()->GetMusicVolume(), 0.25f);
    EXPECT_FALSE(Engine::LoadProfile(L"Nobody"));
}

TEST_F(ProfileHelpersTest, DeletingTheCurrentNameClearsItEvenWhenTheDeletionFails)
{
    ASSERT_TRUE(Engine::CreateProfile(L"Mina"));
    std::filesystem::path companion = mFolder.Path() / "Profile_01.locsave";
    // A companion file with the .locsave extension sits beside the profile, and deleting the
    // profile removes it as well.
    std::ofstream(companion) << "progress";
    int changes = mApp->mProfileChanges;
    ASSERT_TRUE(Engine::DeleteProfile(L"Mina"));
    EXPECT_FALSE(Engine::GetCurrentPlayerProfile());
    EXPECT_FALSE(std::filesystem::exists(companion));
    EXPECT_EQ(mApp->mProfileChanges, changes);  // cleared without telling the application

    // This profile was never written to disk, so the deletion fails, but the current profile is
    // cleared all the same.
    auto ghost = std::make_shared<Engine::PlayerProfile>();
    ghost->SetName(L"Ghost");
    Engine::SetCurrentProfile(ghost);
    EXPECT_FALSE(Engine::DeleteProfile(L"Ghost"));
    EXPECT_FALSE(Engine::GetCurrentPlayerProfile());
}

TEST_F(ProfileHelpersTest, WithoutAProfileManagerEveryHelperFails)
{
    // With no manager, every helper returns false, and saving writes no configuration file even
    // though a current profile is set.
    mSystem.mProfileManager.reset();
    EXPECT_FALSE(Engine::CreateProfile(L"Mina"));
    EXPECT_FALSE(Engine::LoadProfile(L"Mina"));
    EXPECT_FALSE(Engine::DeleteProfile(L"Mina"));
    Engine::SetCurrentProfile(std::make_shared<Engine::PlayerProfile>());
    EXPECT_FALSE(Engine::SaveCurrentProfile());
    EXPECT_FALSE(std::filesystem::exists(mFolder.Path() / "globalcfg.xml"));
}

}  // namespace
