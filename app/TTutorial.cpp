/*
 * Runs a tutorial built from a scene's "Tutorial" clip. Init collects the step clips and wires
 * both buttons' release handlers. Advance shows one step at a time, and EndStep hides it and runs
 * the function the caller passed for it. OnAction, the Next button and a step's scheduled
 * auto-next each end the current step through EndStep and then call Advance, while Skip ends any
 * shown step and moves the index past the last one. Button handlers, the dialog's accept handler
 * and commands hold the tutorial weakly, and methods that may run an end function first take a
 * strong reference from mSelf.
 */
#include "app/TTutorial.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "app/GameplayLog.h"
#include "app/IGame.h"
#include "app/ISkipTutorialDialog.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TMenuBase.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

namespace {

using ClipPtr = std::shared_ptr<Engine::Clip>;

// A clip counts only when its mask shares a bit with the draw mask; a draw mask of -1 has every
// bit set, so any clip with a nonzero mask passes.
bool SharesDrawMask(const ClipPtr& clip, int drawMask)
{
    return (clip->GetMask() & drawMask) != 0;
}

// The name of the first child of the clip's child `name`; empty without either.
std::string FirstChildName(const ClipPtr& clip, const char* name)
{
    ClipPtr holder = clip->FindChildByPath(name);
    ClipPtr first = holder && holder->GetChildCount() > 0 ? holder->GetChild(0) : nullptr;
    return first ? first->GetName() : std::string();
}

// A decimal number such as "2.5", the whole text; -1 (no delay) for anything else.
float ParseDelay(const std::string& text)
{
    // The whole text must be one fixed-format number: "2.5" gives 2.5, while "", "2s" (trailing
    // text) or a value that isn't finite give -1; a negative number such as "-3" passes here and
    // is then reported as no delay by Init.
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return -1.0f;
    return value;
}

// Brings a button's widget in front of its siblings.
void BringToFront(const std::shared_ptr<Engine::TButton>& button)
{
    const std::shared_ptr<TButtonEx>& widget = button ? button->GetWidget() : nullptr;
    if (widget && widget->GetParent() != nullptr)
        widget->GetParent()->BringToFront(widget.get());
}

void Hide(const std::shared_ptr<Engine::TButton>& button)
{
    if (button)
        button->SetVisible(false);
}

}  // namespace

TTutorial::~TTutorial()
{
    // The command queue may outlive the tutorial; its step must not end later.
    if (mAutoNext)
        mAutoNext->SetActive(false);
}

std::shared_ptr<TTutorial> TTutorial::Create(std::shared_ptr<IGame> game, const std::string& id,
                                             std::shared_ptr<TMenuBase> screen, std::shared_ptr<Engine::Clip> clip)
{
    // Init needs the owning shared pointer so it can give weak references to the button handlers,
    // the dialog and the commands; a failed Init gives an empty result.
    auto tutorial = std::make_shared<TTutorial>();
    if (!tutorial->Init(tutorial, std::move(game), id, std::move(screen), std::move(clip)))
        return nullptr;
    return tutorial;
}

bool TTutorial::Init(const std::shared_ptr<TTutorial>& self, std::shared_ptr<IGame> game, const std::string& id,
                     std::shared_ptr<TMenuBase> screen, std::shared_ptr<Engine::Clip> clip)
{
    mSelf = self;
    mGame = game;
    // The screen falls back to the game's screen, and the clip to the "Tutorial" child of that
    // screen scene's root.
    if (!screen && game)
        screen = game->GetGameScreen();
    mScreen = screen;
    mId = id;
    if (!screen)
        return false;

    std::shared_ptr<Engine::Scene> scene = screen->GetScene();
    if (!clip && scene && scene->GetRoot())
        clip = scene->GetRoot()->FindChildByPath("Tutorial");
    if (!clip)
        return false;
    if (!scene)
        scene = clip->GetScene();
    // Without any scene the draw mask is -1, so the mask test rejects only a clip whose mask is
    // zero.
    const int drawMask = scene ? scene->GetDrawMask() : -1;
    if (!SharesDrawMask(clip, drawMask))
        return false;
    mClip = clip;

    // The handlers hold the tutorial weakly: the buttons live in the screen, which
    // outlives it.
    const std::weak_ptr<TTutorial> weak = self;
    // Both buttons are required; each is hidden at once and shown only by Advance.
    mNextButton = screen->FindButton("TutorialNextButton");
    if (!mNextButton || !mNextButton->GetWidget())
        return false;
    mNextButton->GetWidget()->SetReleaseHandler([weak] {
        if (std::shared_ptr<TTutorial> tutorial = weak.lock())
            tutorial->OnNextReleased();
    });
    mNextButton->SetVisible(false);
    mSkipButton = screen->FindButton("TutorialSkipButton");
    if (!mSkipButton || !mSkipButton->GetWidget())
        return false;
    mSkipButton->GetWidget()->SetReleaseHandler([weak] {
        if (std::shared_ptr<TTutorial> tutorial = weak.lock())
            tutorial->OnSkipReleased();
    });
    mSkipButton->SetVisible(false);

    mSteps.clear();
    // Steps follow child order, and only children sharing the draw mask count; a child with no
    // action, no "Next" target and no AutoNext delay of zero or more is dropped.
    for (int i = 0; i < clip->GetChildCount(); ++i) {
        const ClipPtr child = clip->GetChild(i);
        if (!child || !SharesDrawMask(child, drawMask))
            continue;
        auto step = std::make_shared<TStep>();
        step->mName = child->GetName();
        step->mClip = child;
        step->mNextTarget = child->FindChildByPath("Next");
        step->mAutoNextDelay = -1.0f;
        if (child->FindChildByPath("AutoNext")) {
            const std::string delay = FirstChildName(child, "AutoNext");
            step->mAutoNextDelay = ParseDelay(delay);
            if (step->mAutoNextDelay < 0.0f)
                MV_LOG(Engine::ELogLevel::Warning, "Tutorial step %s: AutoNext \"%s\" is no delay in seconds",
                       step->mName.c_str(), delay.c_str());
        }
        step->mAction = FirstChildName(child, "Action");
        if (step->mAction.empty() && step->mAutoNextDelay < 0.0f && !step->mNextTarget)
            continue;
        // Every kept step starts switched off; Advance switches on only the current one.
        child->SetActive(false);
        mSteps.push_back(std::move(step));
    }
    if (mSteps.empty())
        return false;
    mIndex = -1;

    // A profile that skips all tutorials or this one moves the index past the end at once, so
    // IsFinished is already true after Create; the id's flags are set whether or not it was
    // skipped.
    if (std::shared_ptr<TGameProfile> profile = GetProfile()) {
        if (profile->IsAllTutorialsSkipped() || profile->IsTutorialSkipped(mId))
            Skip();
        // A tutorial with an id plays once per profile.
        if (!mId.empty())
            profile->SetTutorialFlags(mId, true, true);
    }
    return true;
}

std::shared_ptr<TGameProfile> TTutorial::GetProfile() const
{
    // The screen may be gone while the game lives, so the game's current screen is tried next; any
    // missing link on the way gives an empty result, as does a current profile that isn't a
    // TGameProfile.
    std::shared_ptr<TMenuBase> screen = mScreen.lock();
    if (!screen) {
        std::shared_ptr<IGame> game = mGame.lock();
        screen = game ? game->GetGameScreen() : nullptr;
    }
    std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    return std::dynamic_pointer_cast<TGameProfile>(profiles ? profiles->GetCurrentProfile() : nullptr);
}

bool TTutorial::IsRunning() const
{
    // The index is -1 before the start and the step count after the last step or a skip; with 3
    // steps, 0 to 2 are running and 3 is finished.
    return mIndex >= 0 && mIndex < static_cast<int>(mSteps.size());
}

bool TTutorial::IsFinished() const
{
    return mIndex >= static_cast<int>(mSteps.size());
}

bool TTutorial::IsStepPending() const
{
    // Pending is read from the current step clip's visibility, not from a flag of its own.
    return IsRunning() && !mSteps[static_cast<std::size_t>(mIndex)]->mClip->IsVisible();
}

std::string TTutorial::GetCurrentAction() const
{
    // While a step is pending or the tutorial isn't running, the result is empty, so no action is
    // expected.
    if (!IsRunning() || IsStepPending())
        return std::string();
    return mSteps[static_cast<std::size_t>(mIndex)]->mAction;
}

bool TTutorial::AskPlayer(const std::function<void()>& onStepDone)
{
    std::shared_ptr<TMenuBase> screen = mScreen.lock();
    std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus)
        return false;
    // The dialog is opened by id and then taken as the top menu; if the top menu is not a
    // skip-tutorial dialog, false makes Advance play without asking.
    menus->ShowDialogById("ID_SKIP_TUTORIAL_DIALOG");
    auto dialog = std::dynamic_pointer_cast<ISkipTutorialDialog>(menus->GetTopMenu());
    if (!dialog)
        return false;
    dialog->SetTutorial(mSelf.lock());
    const std::weak_ptr<TTutorial> weak = mSelf;
    // Accepting repeats Advance with the same onStepDone.
    dialog->SetOnAccept([weak, onStepDone] {
        if (std::shared_ptr<TTutorial> tutorial = weak.lock())
            tutorial->Advance(onStepDone);
    });
    return true;
}

void TTutorial::Advance(std::function<void()> onStepDone)
{
    // At the start, a profile that has answered neither way asks the player, one that skips all
    // tutorials skips this one, and otherwise, or without any profile, the first step shows at
    // once. Later calls move one step on; moving past the last step leaves no step shown and
    // IsFinished true.
    if (mIndex < 0) {
        if (std::shared_ptr<TGameProfile> profile = GetProfile()) {
            if (!profile->IsAllTutorialsAsked() && !profile->IsAllTutorialsSkipped()) {
                // The dialog calls back when the player wants the tutorial. Without a
                // dialog to ask with, the tutorial plays rather than wait for ever.
                if (AskPlayer(onStepDone))
                    return;
                MV_LOG(Engine::ELogLevel::Warning, "The tutorial %s plays without asking: no skip-tutorial dialog",
                       mId.c_str());
            } else if (profile->IsAllTutorialsSkipped()) {
                Skip();
                return;
            }
        }
        mIndex = 0;
    } else {
        ++mIndex;
    }
    mOnStepDone = nullptr;

    const TStep* step = IsRunning() ? mSteps[static_cast<std::size_t>(mIndex)].get() : nullptr;
    if (step)
        step->mClip->SetActive(true);
    // With no step left, ShowNextButton hides Next and the skip button is hidden as well; only a
    // positive delay schedules an auto-next.
    ShowNextButton(step);
    if (step && step->mAutoNextDelay > 0.0f)
        ScheduleAutoNext(step->mAutoNextDelay);
    if (mSkipButton) {
        BringToFront(mSkipButton);
        mSkipButton->SetVisible(step != nullptr);
    }
    // Stored after the step is shown; EndStep runs it when this step ends.
    mOnStepDone = std::move(onStepDone);
}

void TTutorial::ShowNextButton(const TStep* step)
{
    if (!mNextButton)
        return;
    ClipPtr clip = mNextButton->GetClip();
    // Without a step, a Next target or a button clip, the button stays hidden for this step.
    if (!step || !step->mNextTarget || !clip) {
        mNextButton->SetVisible(false);
        return;
    }
    mNextButton->SetVisible(true);
    const Engine::Vector2 to = step->mNextTarget->GetWorldPosition();
    clip->SetWorldPosition(to.x, to.y);
    // The widget takes input where the clip is drawn: it is centred on it again, as
    // the button places it, keeping its size.
    if (const std::shared_ptr<TButtonEx>& widget = mNextButton->GetWidget()) {
        // Taking m[6], m[7] as translation and m[0], m[4] as scale: translation (100, 50), scale 2
        // and offset (3, -1) give the centre (106, 48), so a 40 by 20 widget moves to (86, 38).
        const Engine::Matrix3 world = clip->GetWorldMatrix();
        const Engine::Vector2 offset = mNextButton->GetWidgetOffset();
        const float cx = world.m[6] + offset.x * world.m[0];
        const float cy = world.m[7] + offset.y * world.m[4];
        widget->Move(cx - widget->GetWidth() / 2.0f, cy - widget->GetHeight() / 2.0f);
    }
    BringToFront(mNextButton);
}

void TTutorial::ScheduleAutoNext(float delay)
{
    std::shared_ptr<IGame> game = mGame.lock();
    std::shared_ptr<Engine::TCommandManager> commands = game ? game->GetCommandManager() : nullptr;
    // Without the game or its command manager nothing is scheduled, and the step waits for Next,
    // an action or Skip.
    if (!commands)
        return;
    // Weak: the game's queue must not keep the tutorial, and a tutorial gone ends nothing.
    const std::weak_ptr<TTutorial> weak = mSelf;
    // When the command runs it calls OnAction(nullptr), which ends the step and shows the next one
    // with no end function of its own.
    mAutoNext = commands->AddCommand(
        [weak] {
            if (std::shared_ptr<TTutorial> tutorial = weak.lock())
                tutorial->OnAction(nullptr);
        },
        0.0f, delay);
}

void TTutorial::EndStep()
{
    // The ended step's auto-next must not end the next step.
    if (mAutoNext) {
        mAutoNext->SetActive(false);
        mAutoNext.reset();
    }
    // Every step clip is switched off, not only the current one.
    for (const std::shared_ptr<TStep>& step : mSteps)
        step->mClip->SetActive(false);
    Hide(mNextButton);
    Hide(mSkipButton);
    // The function is moved out before it runs, so if it calls Advance or OnAction, the function
    // they store is not wiped afterwards; emptying the member first also makes it run only once.
    std::function<void()> done = std::move(mOnStepDone);
    mOnStepDone = nullptr;
    if (done)
        done();
}

void TTutorial::OnAction(std::function<void()> onStepDone)
{
    // Held: the step's function may let the owner of the tutorial go.
    std::shared_ptr<TTutorial> keep = mSelf.lock();
    // The ended step's function runs before Advance shows the next step, so it sees the tutorial
    // between steps.
    EndStep();
    Advance(std::move(onStepDone));
}

void TTutorial::Skip()
{
    std::shared_ptr<TTutorial> keep = mSelf.lock();
    // A shown step is ended first so its function runs; a pending step's function has already run
    // in EndStep.
    if (IsRunning() && !IsStepPending())
        EndStep();
    // The index at the step count makes IsFinished true and IsRunning false, also when Skip comes
    // before any step, from Init or Advance.
    mIndex = static_cast<int>(mSteps.size());
    WriteGameplayLog("\tTUTORIAL SKIPPED!");
}

void TTutorial::OnNextReleased()
{
    // A release counts only while the widget still reports IsOver, and Next is ignored while no
    // step is shown.
    if (!mNextButton || !mNextButton->GetWidget() || !mNextButton->GetWidget()->IsOver())
        return;
    if (!IsRunning() || IsStepPending())
        return;
    OnAction(nullptr);
}

void TTutorial::OnSkipReleased()
{
    // Same test as for Next, but Skip works whether or not a step is pending.
    if (!mSkipButton || !mSkipButton->GetWidget() || !mSkipButton->GetWidget()->IsOver())
        return;
    Skip();
}
