#pragma once
// A step-by-step tutorial authored in a scene: the clip "Tutorial" holds one child clip
// a step, in order. A step shows its clip, may place the "Next" button at its child
// "Next", may end by itself after the delay named by the first child of "AutoNext", and
// may wait for the player action named by the first child of "Action". Game code asks
// which action the current step expects, refuses others while a step is shown, and
// reports the expected one through OnAction, which ends the step and shows the next.
// Whether a tutorial plays is the player's choice, asked once and kept in the game
// profile's tutorial flags; a tutorial with an id plays once per profile.
//
// States: built (index -1), asking (the skip-tutorial dialog is open, index -1),
// running (index in range; a step is pending between EndStep and the next Advance),
// finished (index at or past the step count). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IGame;
class TGameProfile;
class TMenuBase;

namespace Engine {
class Clip;
class TButton;
class TCommand;
}  // namespace Engine

class TTutorial {
public:
    struct TStep {
        std::string mName;
        // The player action the step waits for; empty for none.
        std::string mAction;
        std::shared_ptr<Engine::Clip> mClip;
        // Where the Next button goes; empty: no Next button.
        std::shared_ptr<Engine::Clip> mNextTarget;
        // Seconds after which the step ends by itself; -1: never.
        float mAutoNextDelay = -1.0f;
    };

    virtual ~TTutorial();

    // A tutorial for the screen (the game's screen when empty) from the clip (the
    // screen scene's "Tutorial" when empty); empty when the scene has no matching
    // tutorial clip, no usable step, or the screen lacks either tutorial button.
    static std::shared_ptr<TTutorial> Create(std::shared_ptr<IGame> game, const std::string& id,
                                             std::shared_ptr<TMenuBase> screen, std::shared_ptr<Engine::Clip> clip);
    virtual bool Init(const std::shared_ptr<TTutorial>& self, std::shared_ptr<IGame> game, const std::string& id,
                      std::shared_ptr<TMenuBase> screen, std::shared_ptr<Engine::Clip> clip);

    bool IsRunning() const;
    bool IsFinished() const;
    // Running, and the current step has ended but the next one is not shown yet.
    bool IsStepPending() const;
    // The current step's action; empty when no step is shown.
    std::string GetCurrentAction() const;
    // Starts the tutorial (asking the player first when the profile has no answer yet)
    // or shows the next step; onStepDone runs once when that step ends.
    void Advance(std::function<void()> onStepDone);
    // Hides the steps and both buttons and runs the ended step's function.
    void EndStep();
    void OnAction(std::function<void()> onStepDone);
    void Skip();

    const std::string& GetId() const { return mId; }
    const std::vector<std::shared_ptr<TStep>>& GetSteps() const { return mSteps; }
    int GetIndex() const { return mIndex; }

private:
    // The current game profile of the screen's application; empty without one.
    std::shared_ptr<TGameProfile> GetProfile() const;
    // Opens the skip-tutorial dialog and hands it this tutorial; false when no dialog
    // could be opened.
    bool AskPlayer(const std::function<void()>& onStepDone);
    void ShowNextButton(const TStep* step);
    void ScheduleAutoNext(float delay);
    void OnNextReleased();
    void OnSkipReleased();

    std::weak_ptr<TTutorial> mSelf;
    std::weak_ptr<IGame> mGame;
    std::weak_ptr<TMenuBase> mScreen;
    std::shared_ptr<Engine::Clip> mClip;
    std::string mId;
    std::vector<std::shared_ptr<TStep>> mSteps;
    int mIndex = -1;
    std::shared_ptr<Engine::TButton> mSkipButton;
    std::shared_ptr<Engine::TButton> mNextButton;
    std::function<void()> mOnStepDone;
    // The current step's auto-next, switched off when the step ends so that it never
    // ends a later step.
    std::shared_ptr<Engine::TCommand> mAutoNext;
};
