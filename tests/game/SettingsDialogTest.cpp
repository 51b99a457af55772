// The settings dialog: the volumes follow the sliders (music while dragging, sound on
// release with one click), OK keeps and writes, Cancel and Escape put everything back,
// and the controls a machine or a running game can't offer are held back.

#include <gtest/gtest.h>

#include "engine/app/core/EventLog.h"
#include "menus/TMenuConfirmDialog.h"
#include "menus/TMenuMain.h"
#include "menus/TMenuSettingsDialog.h"
#include "tests/game/TitleTestSupport.h"

namespace {

class SettingsDialogTest : public TitleTest::TitleFixture {
protected:
    // Each test starts on the main menu with profile "Set" in slot 0 and both volumes at 0.5,
    // which is why an opened dialog first shows "50%".
    void SetUp() override
    {
        TitleFixture::SetUp();
        WriteProfile(0, L"Set");
        StartProfiles();
        app->SetMusicVolume(0.5f);
        app->SetSoundVolume(0.5f);
        menus->SwitchTo(EMenuId::ID_MAIN);
        // Settle runs the queued switch, so the main menu is on the stack before any dialog opens
        // over it.
        Settle();
    }
    std::shared_ptr<TMenuSettingsDialog> Open() { return OpenDialog<TMenuSettingsDialog>(EMenuId::ID_SETTINGS_DIALOG); }
};

TEST_F(SettingsDialogTest, MusicFollowsTheDragSoundChangesOnReleaseWithOneClick)
{
    std::shared_ptr<TMenuSettingsDialog> dialog = Open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TextOf(*dialog, "Dialog.Music.Text"), L"50%");

    TMenuBase::ButtonPtr music = dialog->FindButton("MusicVolumeButton");
    music->SetSliderValue(0.3f);
    // OnSlide is the drag step: for music it sets the volume at once and updates the label.
    dialog->OnSlide(music);
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.3f);
    EXPECT_EQ(TextOf(*dialog, "Dialog.Music.Text"), L"30%");

    TMenuBase::ButtonPtr sound = dialog->FindButton("SoundVolumeButton");
    sound->SetSliderValue(0.25f);
    // For sound, dragging only moves the label; the volume stays 0.5 and no sample plays until the
    // release.
    dialog->OnSlide(sound);
    EXPECT_EQ(TextOf(*dialog, "Dialog.Sound.Text"), L"25%");
    EXPECT_FLOAT_EQ(app->GetSoundVolume(), 0.5f);
    EXPECT_TRUE(app->mSamples.empty());
    // The release applies 0.25 and plays the menu click exactly once.
    dialog->OnSlideEnd(sound);
    EXPECT_FLOAT_EQ(app->GetSoundVolume(), 0.25f);
    EXPECT_EQ(app->mSamples, std::vector<std::string>{"SND_COMMON_MENUCLICK"});

    // The label rounds to the nearest whole percent.
    for (auto [value, text] : {std::pair{0.004f, L"0%"}, {0.126f, L"13%"}, {1.0f, L"100%"}}) {
        // Worked values: 0.004 is 0.4% and shows "0%", 0.126 is 12.6% and shows "13%", 1.0 shows
        // "100%".
        dialog->UpdateSliderLabel(music, value);
        EXPECT_EQ(TextOf(*dialog, "Dialog.Music.Text"), text);
    }
}

TEST_F(SettingsDialogTest, OkKeepsTheChangesAndWritesThem)
{
    std::vector<std::string> events;
    // Only the settings dialog's category is kept; the returned sink is put back at the end.
    Engine::AnalyticsSink previous = Engine::SetAnalyticsSink([&](const std::string& category, const std::string& text) {
        if (category == "SETTING_DIALOG")
            events.push_back(text);
    });
    // Unchanged: no event, but the settings are saved.
    Profiles()->GetCurrentProfile()->SetInt("Marker", 7);
    // Marker 7 is set only in memory, so finding it on disk proves that OK saves even when nothing
    // changed and no event is sent.
    Click(*Open(), "OKButton");
    Settle();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(OnDisk(0, "Marker"), L"7");

    std::shared_ptr<TMenuSettingsDialog> dialog = Open();
    ASSERT_TRUE(dialog);
    // Checked means tutorials are on; toggling marks them all skipped.
    EXPECT_TRUE(dialog->FindButton("TutorialButton")->IsChecked());
    Toggle(*dialog, "TutorialButton");
    EXPECT_TRUE(CurrentGameProfile()->IsAllTutorialsSkipped());
    EXPECT_FALSE(CurrentGameProfile()->IsAllTutorialsAsked());
    Toggle(*dialog, "DifficultyButton");
    EXPECT_TRUE(app->IsExpertMode());
    TMenuBase::ButtonPtr music = dialog->FindButton("MusicVolumeButton");
    music->SetSliderValue(0.75f);
    // The slider's release, not just its value, makes the volume take effect.
    dialog->OnSlideEnd(music);

    Click(*dialog, "OKButton");
    Settle();
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_TRUE(app->IsExpertMode());
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.75f);
    EXPECT_EQ(OnDisk(0, "Tutorial.All.Skip"), L"1");
    EXPECT_EQ(OnDisk(0, "Tutorial.All.Asked"), L"1");
    // One event per changed setting, in the order music, expert mode, tutorial.
    EXPECT_EQ(events, (std::vector<std::string>{"name=Music Volume;value=0.75", "name=Expert Mode;value=1",
                                                "name=Skip Tutorial;value=0"}));
    // The sink captures the local vector by reference, so it must not outlive this test.
    Engine::SetAnalyticsSink(previous);
}

TEST_F(SettingsDialogTest, CancelAndEscapePutBackWhatWasInForce)
{
    // Three ways out that all discard the changes: Cancel, Escape (key 27) and the credits button.
    for (const char* how : {"CancelButton", "Escape", "CreditsButton"}) {
        SCOPED_TRACE(how);
        std::shared_ptr<TMenuSettingsDialog> dialog = Open();
        ASSERT_TRUE(dialog);
        TMenuBase::ButtonPtr music = dialog->FindButton("MusicVolumeButton");
        music->SetSliderValue(0.1f);
        dialog->OnSlide(music);
        TMenuBase::ButtonPtr sound = dialog->FindButton("SoundVolumeButton");
        sound->SetSliderValue(0.9f);
        dialog->OnSlideEnd(sound);
        Toggle(*dialog, "DifficultyButton");
        Toggle(*dialog, "TutorialButton");
        // Only "Escape" starts with 'E'; the other two are button names clicked directly.
        if (how[0] == 'E')
            dialog->KeyDown(27);
        else
            Click(*dialog, how);
        Settle();
        EXPECT_EQ(Stack(), "ID_MAIN");
        EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.5f);
        EXPECT_FLOAT_EQ(app->GetSoundVolume(), 0.5f);
        EXPECT_FALSE(app->IsExpertMode());
        EXPECT_FALSE(CurrentGameProfile()->IsAllTutorialsSkipped());
    }
}

TEST_F(SettingsDialogTest, ControlsHeldBackByTheMachineTheModeOrARunningGame)
{
    struct Case {
        int mode;
        bool inGame;
        bool fullscreenAllowed;
    } cases[] = {{0, false, true}, {1, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " in game " << c.inGame);
        // A mode other than -1 overrides the descriptor's profile mode.
        app->mProfileMode = c.mode;
        app->SetGameInProgress(c.inGame);
        app->SetFullscreenAllowed(c.fullscreenAllowed);
        std::shared_ptr<TMenuSettingsDialog> dialog = Open();
        ASSERT_TRUE(dialog);
        TMenuBase::ButtonPtr reset = dialog->FindButton("ResetProfileButton");
        EXPECT_EQ(reset->IsVisible(), c.mode != 0);
        EXPECT_EQ(reset->IsEnabled(), !c.inGame);
        EXPECT_EQ(dialog->FindButton("DifficultyButton")->IsEnabled(), !c.inGame);
        EXPECT_EQ(dialog->FindButton("DifficultyLabelButton")->IsEnabled(), !c.inGame);
        EXPECT_EQ(dialog->FindButton("FullscreenButton")->IsEnabled(), c.fullscreenAllowed);
        EXPECT_EQ(ClipVisible(*dialog, "Dialog.Fullscreen.Warning"), !c.fullscreenAllowed);
        // Escape closes each case's dialog so the next Open starts from the main menu.
        dialog->KeyDown(27);
        Settle();
    }

    // Reset empties the profile but for its name and times; the end of the dialog saves.
    app->SetGameInProgress(false);
    CurrentGameProfile()->SetLevel(3);
    Profiles()->Save();
    // The file must hold level 3 first, so the final check shows the reset reached the disk.
    ASSERT_EQ(OnDisk(0, "Level"), L"3");
    std::shared_ptr<TMenuSettingsDialog> dialog = Open();
    Click(*dialog, "ResetProfileButton");
    auto confirm = Top<TMenuConfirmDialog>();
    ASSERT_TRUE(confirm);
    // The confirmation stacks over the settings dialog, which stays open beneath it.
    EXPECT_EQ(Stack(), "ID_MAIN ID_SETTINGS_DIALOG* ID_CONFIRM_RESET_PROFILE_DIALOG*");
    Click(*confirm, "YesButton");
    // Reset works at once on the profile in memory; the name is kept.
    EXPECT_EQ(CurrentGameProfile()->GetLevel(), 0);
    EXPECT_EQ(CurrentGameProfile()->GetName(), L"Set");
    menus->ShowDialog(EMenuId::ID_BACK);
    // The test's own pointer is dropped before Settle, so only the menu stack holds the dialog
    // when it closes and saves.
    dialog.reset();
    Settle();
    EXPECT_EQ(OnDisk(0, "Level"), L"<none>");
}

}  // namespace
