// Volumes, muting and the settings the application keeps in the global configuration.

#include "tests/app/AppTestSupport.h"

namespace {

using AppTest::TempFolder;
using AppTest::TestApp;
using AppTest::TestSystem;

// Each test runs in its own temporary app-data folder, so values saved by one test never reach
// another.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is chosen before any service or profile manager is made, so every later load
        // and save uses it.
        AppTest::UseAppDataFolder(folder);
        system.MakeServices();
        system.mCursorManager = std::make_shared<Engine::WinCursorManager>();
        NewRun();
    }

    // A new start: a fresh profile manager that loads what the last run saved, and a
    // fresh application that runs its initialisation.
    void NewRun()
    {
        system.mSoundManager = std::make_shared<Engine::DSoundManager>();
        system.mMusicInterface = std::make_shared<AppTest::RecordingMusicInterface>();
        // A new profile manager is loaded before Init runs, so Init reads what the previous run
        // saved. The volume and cursor tests rely on this.
        system.mProfileManager = std::make_shared<Engine::ProfileManager>(1);
        system.mProfileManager->Load();
        app = AppTest::MakeApp();
        system.mApplication = app;
        app->Init();
    }

    // Reads back what is on disk through a separate profile manager, not what the application
    // holds. The value starts at -12345 and the same number is passed as the default, so a key
    // that can't be read comes back as -12345 rather than as a value a setting could have.
    int Stored(const char* key)
    {
        Engine::ProfileManager reader(1);
        reader.Load();
        int value = -12345;
        reader.GetInt(key, value, -12345);
        return value;
    }

    // These casts hold only because NewRun always installs these concrete types. Changing the
    // types there breaks both helpers.
    Engine::DSoundManager& Sound() { return static_cast<Engine::DSoundManager&>(*system.mSoundManager); }
    AppTest::RecordingMusicInterface& Music()
    {
        return static_cast<AppTest::RecordingMusicInterface&>(*system.mMusicInterface);
    }

    TempFolder folder{"settings"};
    TestSystem system;
    std::shared_ptr<TestApp> app;
};

TEST_F(SettingsTest, FirstStartHasDefaultsAndMarksTheRunInProgress)
{
    EXPECT_FLOAT_EQ(app->GetMasterVolume(), 1.0f);
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(app->GetSoundVolume(), 0.7f);
    EXPECT_FALSE(app->IsMuted());
    EXPECT_TRUE(system.mCursorManager->GetUseGameCursors());
    // Starting a run stores InProgress as 1, and saving stores it as 0. A later start can see the
    // 1 if the run ended without saving.
    EXPECT_EQ(Stored("InProgress"), 1);

    app->SaveSettings();
    EXPECT_EQ(Stored("InProgress"), 0);
    EXPECT_EQ(Stored("MasterVolume"), 100);
    EXPECT_EQ(Stored("MusicVolume"), 70);  // not 69: volumes do not drift
    EXPECT_EQ(Stored("SfxVolume"), 70);
    EXPECT_EQ(Stored("Muted"), 0);
    EXPECT_EQ(Stored("CustomCursors"), 1);
}

TEST_F(SettingsTest, VolumesSurviveManyRunsUnchanged)
{
    app->SetMasterVolume(0.55f);
    app->SetMusicVolume(0.69f);
    app->SetSoundVolume(0.29f);
    // Each pass turns the volumes into stored integers and back again. Any loss in that round trip
    // would add up over five runs and show in the checks below.
    for (int run = 0; run < 5; ++run) {
        app->SaveSettings();
        NewRun();
    }
    EXPECT_EQ(Stored("MasterVolume"), 55);
    EXPECT_EQ(Stored("MusicVolume"), 69);
    EXPECT_EQ(Stored("SfxVolume"), 29);
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.69f);
}

TEST_F(SettingsTest, SavedSettingsTakeEffectAtStart)
{
    app->SetMasterVolume(0.4f);
    app->SetMusicVolume(0.3f);
    app->SetSoundVolume(0.2f);
    app->Mute(false);
    app->SaveSettings();

    NewRun();
    // A saved mute applies at start. The master volumes go to zero and the music pauses, but the
    // per-channel volumes are kept.
    EXPECT_TRUE(app->IsMuted());
    EXPECT_FLOAT_EQ(Sound().GetMasterVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Music().GetMasterVolume(), 0.0f);
    EXPECT_TRUE(Music().IsPaused());
    EXPECT_FLOAT_EQ(Music().GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(Sound().GetVolume(), 0.2f);

    app->Unmute(false);
    EXPECT_FLOAT_EQ(Sound().GetMasterVolume(), 0.4f);
    EXPECT_FALSE(Music().IsPaused());
}

TEST_F(SettingsTest, MuteCountsAndFocusMutesAreNotSaved)
{
    // Mutes are counted, so two mutes need two unmutes before sound returns.
    app->Mute(false);
    app->Mute(false);
    app->Unmute(false);
    EXPECT_TRUE(app->IsMuted());
    app->Unmute(false);
    EXPECT_FALSE(app->IsMuted());
    app->Unmute(false);  // at zero: no count changes, the volume is sent again
    EXPECT_EQ(app->mMuteCount, 0);
    EXPECT_FLOAT_EQ(Sound().GetMasterVolume(), 1.0f);

    // A mute passed true, as for lost focus, isn't written to the saved Muted value.
    app->Mute(true);  // lost focus
    EXPECT_TRUE(app->IsMuted());
    app->SaveSettings();
    EXPECT_EQ(Stored("Muted"), 0);
}

TEST_F(SettingsTest, SavedMuteSurvivesALostAndRegainedFocus)
{
    app->Mute(false);
    app->SaveSettings();
    NewRun();
    // Losing and regaining focus doesn't undo a mute that was loaded from the saved settings.
    app->SetActive(false);
    app->SetActive(true);
    EXPECT_TRUE(app->IsMuted());
    app->SaveSettings();
    EXPECT_EQ(Stored("Muted"), 1);
}

TEST_F(SettingsTest, GameCursorSettingIsAppliedAndSaved)
{
    system.mCursorManager->SetUseGameCursors(false);
    app->SaveSettings();
    EXPECT_EQ(Stored("CustomCursors"), 0);
    system.mCursorManager->SetUseGameCursors(true);
    NewRun();
    EXPECT_FALSE(system.mCursorManager->GetUseGameCursors());
}

TEST_F(SettingsTest, WithoutProfileManagerNothingIsLoadedOrSaved)
{
    // Without a profile manager, LoadSettings leaves the value set in this run unchanged.
    system.mProfileManager.reset();
    app->SetMusicVolume(0.1f);
    app->SaveSettings();
    app->LoadSettings();
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.1f);
}

}  // namespace
