#pragma once
// The settings: music and sound volumes, custom cursors, full screen, expert mode and
// tutorials, and links to support, a tell-a-friend e-mail and a reset of the current
// profile. Every change acts at once; OK keeps the changes, saves and logs what
// changed, Cancel (and Escape) puts back what was in force when the dialog opened.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

namespace Engine {
class Clip;
}

class TMenuSettingsDialog : public TMenuBase {
public:
    void SetUp() override;
    // Saves once more when no game is in progress.
    ~TMenuSettingsDialog() override;
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonCheck(ButtonPtr button) override;
    void OnSlide(ButtonPtr button) override;
    void OnSlideEnd(ButtonPtr button) override;
    void OnKey(int key) override;

    // The slider's value as a percentage on its label.
    virtual void UpdateSliderLabel(ButtonPtr slider, float value);
    virtual void Accept();
    virtual void Cancel();
    virtual void ResetProfile();

    // A clip under the scene root by that name, else by "Dialog." and the name.
    std::shared_ptr<Engine::Clip> FindDialogClip(const std::string& name) const;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    void Close();

    float mInitialSoundVolume = 0.0f;
    float mInitialMusicVolume = 0.0f;
    bool mInitialFullscreen = false;
    bool mInitialGameCursors = false;
    bool mInitialExpertMode = false;
    bool mInitialTutorialSkip = false;
    ButtonPtr mMusicSlider;
    ButtonPtr mSoundSlider;
    ButtonPtr mFullscreenCheck;
    ButtonPtr mCursorCheck;
    ButtonPtr mDifficultyCheck;
    ButtonPtr mTutorialCheck;
    ButtonPtr mFullscreenLabel;
    ButtonPtr mCursorLabel;
    ButtonPtr mDifficultyLabel;
    ButtonPtr mTutorialLabel;
};
