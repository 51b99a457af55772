/*
 * Edits the audio, cursor, fullscreen, expert-mode and tutorial settings, applying each change as
 * soon as a slider or box moves. SetUp caches the widgets and records each setting's starting
 * value. Cancel writes those values back, while Accept keeps the current ones, saves the profiles
 * and logs one analytics event per setting that differs from its start. Both end in Close, which
 * asks the menu manager for ID_BACK. The destructor saves again outside a game, and a profile
 * reset waits for a confirmation dialog.
 */
#include "menus/TMenuSettingsDialog.h"

#include <cstdio>

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "menus/TMenuConfirmDialog.h"

namespace {

// Walks from the application to the profile manager, the current profile and its game profile,
// returning null at the first missing link.
std::shared_ptr<TGameProfile> CurrentGameProfile(const std::shared_ptr<TApplication>& app)
{
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    return profile ? profile->GetGameProfile() : nullptr;
}

bool UsesGameCursors()
{
    std::shared_ptr<Engine::ICursorManager> cursors = Engine::System::GetCursorManager();
    return cursors && cursors->GetUseGameCursors();
}

void SetUseGameCursors(bool use)
{
    if (std::shared_ptr<Engine::ICursorManager> cursors = Engine::System::GetCursorManager())
        cursors->SetUseGameCursors(use);
}

void EnableButton(const TMenuBase::ButtonPtr& button, bool enabled)
{
    if (button)
        button->SetEnabled(enabled);
}

void ShowButton(const TMenuBase::ButtonPtr& button, bool visible)
{
    if (button)
        button->SetVisible(visible);
}

// Both overloads format one value into at most 63 characters of analytics event text.
std::string Event(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Event(const char* format, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void TMenuSettingsDialog::SetUp()
{
    TMenuBase::SetUp();
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TGameProfile> profile = CurrentGameProfile(app);

    // Widgets are cached once. The difficulty box and its label fall back to the "Expert" names
    // when the "Difficulty" ones are absent. Any of them may stay null, and every later use checks
    // for that.
    mMusicSlider = FindButton("MusicVolumeButton");
    mSoundSlider = FindButton("SoundVolumeButton");
    mFullscreenCheck = FindButton("FullscreenButton");
    mCursorCheck = FindButton("UseGameCursorsButton");
    mDifficultyCheck = FindButton("DifficultyButton");
    if (!mDifficultyCheck)
        mDifficultyCheck = FindButton("ExpertButton");
    mTutorialCheck = FindButton("TutorialButton");
    mFullscreenLabel = FindButton("FullscreenLabelButton");
    mCursorLabel = FindButton("UseGameCursorsLabelButton");
    mDifficultyLabel = FindButton("DifficultyLabelButton");
    if (!mDifficultyLabel)
        mDifficultyLabel = FindButton("ExpertLabelButton");
    mTutorialLabel = FindButton("TutorialLabelButton");

    std::shared_ptr<Engine::IMainLoop> loop = Engine::System::GetMainLoop();
    // These starting values let Cancel undo the dialog's live changes and let Accept report only
    // what changed.
    mInitialMusicVolume = app ? app->GetMusicVolume() : 0.0f;
    mInitialSoundVolume = app ? app->GetSoundVolume() : 0.0f;
    mInitialGameCursors = UsesGameCursors();
    mInitialFullscreen = loop && loop->IsFullscreen();
    mInitialExpertMode = app && app->IsExpertMode();
    mInitialTutorialSkip = profile && profile->IsAllTutorialsSkipped();

    if (mMusicSlider) {
        mMusicSlider->SetSliderValue(mInitialMusicVolume);
        UpdateSliderLabel(mMusicSlider, mInitialMusicVolume);
    }
    if (mSoundSlider) {
        mSoundSlider->SetSliderValue(mInitialSoundVolume);
        UpdateSliderLabel(mSoundSlider, mInitialSoundVolume);
    }
    // Boxes are only ever checked here, never unchecked, so a setting that is off keeps the look
    // the layout gives.
    if (mCursorCheck && mInitialGameCursors)
        mCursorCheck->ShowChecked();
    if (mFullscreenCheck && mInitialFullscreen)
        mFullscreenCheck->ShowChecked();
    if (mDifficultyCheck && mInitialExpertMode)
        mDifficultyCheck->ShowChecked();
    const bool inGame = app && app->IsGameInProgress();
    // Expert mode cannot be changed while a game is in progress, but the box still shows the
    // current mode.
    if (inGame) {
        EnableButton(mDifficultyCheck, false);
        EnableButton(mDifficultyLabel, false);
    }
    // The tutorial box is inverted: checked means tutorials are shown, so it starts checked unless
    // all of them are skipped.
    if (mTutorialCheck && !mInitialTutorialSkip)
        mTutorialCheck->ShowChecked();
    // When fullscreen is not allowed, its box and label are disabled and a warning clip is shown.
    // The warning is found with or without the "Dialog." prefix.
    if (app && !app->IsFullscreenAllowed()) {
        EnableButton(mFullscreenCheck, false);
        EnableButton(mFullscreenLabel, false);
        if (std::shared_ptr<Engine::Clip> warning = FindDialogClip("Fullscreen.Warning"))
            warning->SetVisible(true);
    }
    std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager();
    // Without an input manager or a present mouse, the game-cursor label and box are hidden.
    if (!input || !input->IsMousePresent()) {
        ShowButton(mCursorLabel, false);
        ShowButton(mCursorCheck, false);
    }
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    // The reset button is visible only for profile modes 1 and 2. Mode 0 is used when there is no
    // profile manager.
    const int mode = profiles ? profiles->GetProfileMode() : 0;
    if (ButtonPtr reset = FindButton("ResetProfileButton")) {
        reset->SetVisible(mode == 1 || mode == 2);
        // A running stage writes its results into the profile when it ends: emptied
        // under it, the profile would come back half reset.
        reset->SetEnabled(!inGame);
    }
}

TMenuSettingsDialog::~TMenuSettingsDialog()
{
    // Saves the profiles whenever the dialog object is destroyed outside a game, in addition to
    // Accept's own save.
    std::shared_ptr<TApplication> app = GetApplication();
    if (app && !app->IsGameInProgress())
        if (std::shared_ptr<TProfileManager> profiles = app->GetProfileManager())
            profiles->Save();
}

std::shared_ptr<Engine::Clip> TMenuSettingsDialog::FindDialogClip(const std::string& name) const
{
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    if (!root)
        return nullptr;
    // Tries the name from the scene root first, then under "Dialog.", so the lookup works whether
    // or not the layout nests its clips in a "Dialog" clip.
    if (std::shared_ptr<Engine::Clip> clip = root->FindChildByPath(name))
        return clip;
    return root->FindChildByPath("Dialog." + name);
}

void TMenuSettingsDialog::UpdateSliderLabel(ButtonPtr slider, float value)
{
    if (!slider)
        return;
    // Rounds to a whole percent: 0.755 gives 75.5 + 0.5 = 76, shown as "76%".
    const std::string text = std::to_string(static_cast<int>(value * 100.0f + 0.5f)) + "%";
    std::shared_ptr<Engine::Clip> clip = slider->GetClip();
    std::shared_ptr<Engine::Clip> parent = clip ? clip->GetParent() : nullptr;
    // The text goes into a "Text" clip under the slider clip's grandparent. It also goes into a
    // label button named by replacing the first "Button" in the slider's name, so
    // "MusicVolumeButton" becomes "MusicVolumeLabelButton".
    std::shared_ptr<Engine::Clip> grandparent = parent ? parent->GetParent() : nullptr;
    if (grandparent)
        if (std::shared_ptr<Engine::Clip> label = grandparent->FindChildByPath("Text"))
            Engine::SetClipTextUtf8(label, text);
    std::string labelName = slider->GetName();
    const std::size_t at = labelName.find("Button");
    if (at == std::string::npos)
        return;
    // 6 is the length of "Button".
    labelName.replace(at, 6, "LabelButton");
    if (ButtonPtr label = FindButton(labelName))
        label->SetText(Engine::Utf8ToWide(text));
}

void TMenuSettingsDialog::OnSlide(ButtonPtr button)
{
    if (!button)
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    // Music follows the slider while it is dragged. The sound volume is applied only when the
    // slide ends.
    if (button == mMusicSlider && app)
        app->SetMusicVolume(button->GetSliderValue());
    UpdateSliderLabel(button, button->GetSliderValue());
}

void TMenuSettingsDialog::OnSlideEnd(ButtonPtr button)
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!button || !app)
        return;
    if (button == mMusicSlider)
        app->SetMusicVolume(button->GetSliderValue());
    if (button == mSoundSlider) {
        // The menu click sample plays right after the new sound volume is set.
        app->SetSoundVolume(button->GetSliderValue());
        app->PlaySample(std::string("SND_COMMON_MENUCLICK"));
    }
}

void TMenuSettingsDialog::OnButtonCheck(ButtonPtr button)
{
    if (!button)
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    const bool checked = button->IsChecked();
    // Each box takes effect at once. Cancel undoes the change from the starting values.
    if (button == mCursorCheck)
        SetUseGameCursors(checked);
    if (button == mFullscreenCheck && app)
        app->SetFullscreenWanted(checked);
    if (button == mDifficultyCheck && app)
        app->SetExpertMode(checked);
    // The skip flag is the inverse of the box, and the asked flag is kept as it was.
    if (button == mTutorialCheck)
        if (std::shared_ptr<TGameProfile> profile = CurrentGameProfile(app))
            profile->SetAllTutorialFlags(!checked, profile->IsAllTutorialsAsked());
}

void TMenuSettingsDialog::Accept()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TGameProfile> profile = CurrentGameProfile(app);
    // Because the box is inverted, it changed exactly when its checked state equals the starting
    // skip flag. With skip false and the box still checked, true equals false is false, so there
    // is no change.
    const bool tutorialChanged = profile && mTutorialCheck && mTutorialCheck->IsChecked() == mInitialTutorialSkip;
    // Accepting a tutorial change also marks all tutorials as asked.
    if (tutorialChanged)
        profile->SetAllTutorialFlags(!mTutorialCheck->IsChecked(), true);
    if (std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr)
        profiles->Save();

    if (app) {
        // Volumes are compared by exact float equality, so any slider that ends off its starting
        // value logs an event.
        const float music = app->GetMusicVolume();
        const float sound = app->GetSoundVolume();
        if (music != mInitialMusicVolume)
            Engine::LogAnalyticsEvent("SETTING_DIALOG", Event("name=Music Volume;value=%.2f", double(music)));
        if (sound != mInitialSoundVolume)
            Engine::LogAnalyticsEvent("SETTING_DIALOG", Event("name=Sound Volume;value=%.2f", double(sound)));
    }
    if (mCursorCheck && mCursorCheck->IsChecked() != mInitialGameCursors)
        Engine::LogAnalyticsEvent("SETTING_DIALOG",
                                  Event("name=Show Custom Cursor;value=%d", int(mCursorCheck->IsChecked())));
    if (mFullscreenCheck && mFullscreenCheck->IsChecked() != mInitialFullscreen)
        Engine::LogAnalyticsEvent("SETTING_DIALOG",
                                  Event("name=Fullscreen Mode;value=%d", int(mFullscreenCheck->IsChecked())));
    if (mDifficultyCheck && mDifficultyCheck->IsChecked() != mInitialExpertMode)
        Engine::LogAnalyticsEvent("SETTING_DIALOG",
                                  Event("name=Expert Mode;value=%d", int(mDifficultyCheck->IsChecked())));
    if (tutorialChanged)
        Engine::LogAnalyticsEvent("SETTING_DIALOG",
                                  Event("name=Skip Tutorial;value=%d", int(mTutorialCheck->IsChecked())));
    Close();
}

void TMenuSettingsDialog::Cancel()
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (app) {
        // Volumes are always restored. The other settings are written back only when their box
        // differs from its start.
        app->SetMusicVolume(mInitialMusicVolume);
        app->SetSoundVolume(mInitialSoundVolume);
    }
    if (mCursorCheck && mCursorCheck->IsChecked() != mInitialGameCursors)
        SetUseGameCursors(mInitialGameCursors);
    if (mFullscreenCheck && mFullscreenCheck->IsChecked() != mInitialFullscreen && app)
        app->SetFullscreenWanted(mInitialFullscreen);
    if (mDifficultyCheck && mDifficultyCheck->IsChecked() != mInitialExpertMode && app)
        app->SetExpertMode(mInitialExpertMode);
    std::shared_ptr<TGameProfile> profile = CurrentGameProfile(app);
    // Uses the same inverted test as Accept: the skip flag returns to its start and the asked flag
    // stays.
    if (profile && mTutorialCheck && mTutorialCheck->IsChecked() == mInitialTutorialSkip)
        profile->SetAllTutorialFlags(mInitialTutorialSkip, profile->IsAllTutorialsAsked());
    Close();
}

void TMenuSettingsDialog::Close()
{
    std::shared_ptr<TApplication> app = GetApplication();
    // Closing asks the menu manager to show ID_BACK. Without a manager the dialog stays open.
    if (std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
        menus->ShowDialog(EMenuId::ID_BACK);
}

void TMenuSettingsDialog::ResetProfile()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    if (std::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr)
        profile->Reset();
}

void TMenuSettingsDialog::OnButtonClick(ButtonPtr button)
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!button || !app)
        return;
    const std::string& name = button->GetName();
    // The name tests are separate ifs, but the names are distinct, so at most one branch runs per
    // click.
    if (name == "YesButton" || name == "OKButton")
        Accept();
    if (name == "NoButton" || name == "CancelButton")
        Cancel();
    // Credits leaves the dialog the way Cancel does, with the starting values restored.
    if (name == "CreditsButton")
        Cancel();
    // The support link comes from the string table as wide text and is opened as UTF-8.
    if (name == "FeedbackButton")
        Engine::OpenURL(Engine::WideToUtf8(app->GetString("ZUL_URL_SUPPORT")).c_str());
    if (name == "TellAFriendButton") {
        // Without a configured mail account, a native alert with an OK button is shown instead.
        if (Engine::CanSendEmail())
            Engine::SendEmail(Engine::WideToUtf8(app->GetString("TELLAFRIEND_SUBJECT")),
                              Engine::WideToUtf8(app->GetString("TELLAFRIEND_TEXT")));
        else
            Engine::ShowNativeAlert(Engine::WideToUtf8(app->GetString("COMMON_TELL_A_FRIEND")),
                                    Engine::WideToUtf8(app->GetString("COMMON_EMAIL_NOT_CONFIGURED")),
                                    Engine::WideToUtf8(app->GetString("COMMON_OK")), nullptr);
    }
    if (name == "ResetProfileButton") {
        std::shared_ptr<TMenuManager> menus = app->GetMenuManager();
        // ResetProfile runs only from the confirm callback, and acts on whichever profile is
        // current at that moment.
        std::shared_ptr<TMenuSettingsDialog> self = SharedFromThisAs<TMenuSettingsDialog>();
        if (menus)
            menus->ShowDialog(EMenuId::ID_CONFIRM_RESET_PROFILE_DIALOG, [self](std::shared_ptr<TMenuBase> menu) {
                // The confirmation keeps this dialog alive until it is answered.
                if (auto confirm = std::dynamic_pointer_cast<TMenuConfirmDialog>(menu))
                    confirm->SetOnConfirm([self] { self->ResetProfile(); });
            });
    }
}

void TMenuSettingsDialog::OnKey(int key)
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus || !menus->IsEscapeKeyEnabled())
        return;
    // Enter (13) accepts and Escape (27) cancels, both only while the menu manager allows Escape.
    if (key == 13)
        Accept();
    else if (key == 27)
        Cancel();
}

std::shared_ptr<TMenuBase> TMenuSettingsDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSettingsDialog>(std::move(app), layoutPath);
}
