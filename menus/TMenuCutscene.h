#pragma once
// The cut-scene screen: plays a scene file as a slide show before a stage (mode 1) or
// after it (mode 2). The file's "Slides" clip holds one child per slide; a slide's
// first time animation (depth first) steers it through its named frames: "finish"
// ends the slide, "next" marks the stops a jump button goes to. Buttons of the file
// step forward, back, jump, skip, play on or restart; space steps forward and Escape
// ends the show. When it ends the screen switches to the next screen, and after the
// last post-stage cut-scene of the game it opens the credits over it.
//
// A "finish" frame only marks its slide done: the screen's own update moves on, so a
// frame that both passes "finish" and carries a click or key moves on once, and the
// screen leaves at most once however many ways ask for it.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

namespace Engine {
class Clip;
class TTimeAnimation;
}  // namespace Engine

class TMenuCutscene : public TMenuBase {
public:
    // Loads the cut-scene file into the screen's scene, builds its buttons, shows the
    // first slide, plays the cut-scene music and marks the cut-scene done. A file that
    // does not load, or has neither slides nor a play button, ends the show at the
    // first update.
    void SetUp() override;
    ~TMenuCutscene() override;
    // "Cutscene", and per mode the groups of the pre- or post-stage pictures; each
    // name is asked for as a group and as an atlas.
    void GetResourceGroups(NameList& groups, NameList& atlases) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnKey(int key) override;
    // The slide that a "finish" frame ended moves on (or the show that could not be
    // played ends), then the buttons and the scene run.
    void UpdateF(float dt) override;

    // The file to play and the mode (1 before a stage, 2 after it); set before the
    // screen is set up.
    void SetCutscene(const std::string& file, int mode);
    const std::string& GetCutsceneName() const { return mCutsceneFile; }
    int GetCutsceneMode() const { return mMode; }
    int GetSlideIndex() const { return mSlideIndex; }
    int GetSlideCount() const { return mSlideCount; }
    // The screen has left (or restarted): it takes no more input.
    bool HasLeft() const { return mLeft; }

    // A button of the file was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

    // The slide's animation: the first time animation of the clip's tree, depth first.
    static std::shared_ptr<Engine::TTimeAnimation> FindSlideAnimation(const std::shared_ptr<Engine::Clip>& clip);
    // Moves every time animation of the tree on by the ticks and silences the sound
    // clips they drive, so that nested animations keep step and no effect plays late.
    static void AdvanceSlideClip(const std::shared_ptr<Engine::Clip>& clip, int ticks);

protected:
    // Shows slide n (-1 and any index outside the slides show none), fast-forwarding
    // the slide it leaves when moving forward from the second slide on.
    void ShowSlide(int n);
    // After the current slide: the next one, or the end after the last.
    void NextSlide();
    // Leaves for the next screen (and the credits after the game's ending); once.
    void Finish();

private:
    std::shared_ptr<Engine::Clip> GetSlides() const;
    std::shared_ptr<Engine::Clip> GetSlide(int index) const;
    std::shared_ptr<Engine::TTimeAnimation> GetCurrentAnimation() const;
    // Jumps the current slide's animation to its next frame of that name when it lies
    // ahead; false when there is no such frame ahead. Each child clip of the animated
    // clip, or the animated clip as a whole, is moved on by the ticks skipped.
    bool JumpToNamedFrame(const std::string& name, bool eachChild);
    void SetButtonShown(const std::string& name, bool shown);

    int mSlideIndex = -1;
    int mSlideCount = 0;
    std::string mCutsceneFile;
    int mMode = 0;
    // The slide whose "finish" frame has passed, -1 when none; the update moves on.
    int mDoneSlide = -1;
    // The file could not be played: the first update ends the show.
    bool mEndAtFirstUpdate = false;
    bool mLeft = false;
};
