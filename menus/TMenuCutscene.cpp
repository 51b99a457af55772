/*
 * Drives a cut-scene as a slide show. SetUp loads the file into the scene, counts the children of
 * "Slides" and shows the first slide. ShowSlide sets the visible slide and the visible buttons,
 * restarts the slide's animation and hooks its "finish" frame so that it only records the slide in
 * mDoneSlide. UpdateF consumes that record, or mEndAtFirstUpdate, before the base update, so
 * moving on never happens inside the animation's callback. Input goes through OnButtonNamed and
 * OnKey, both guarded by mLeft. Finish sets mLeft before it switches to ID_NEXT, so the screen
 * leaves at most once.
 */
#include "menus/TMenuCutscene.h"

#include <algorithm>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "engine/app/core/EventLog.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "menus/DialogKeys.h"

namespace {

// The space character's code; space steps one slide forward without the named-frame jumps the
// buttons make.
constexpr int kSpaceKey = 32;

// The game's ending: after this post-stage cut-scene the credits roll. Compared
// without regard to case or to the kind of slash, as data paths are.
bool IsEndingCutscene(const std::string& file)
{
    static const char kEnding[] = "properties\\cutscene\\postcutscene_04_09.xml";
    // ASCII capitals are lowered and forward slashes turned into backslashes, so
    // "Properties/Cutscene/PostCutscene_04_09.XML" matches.
    std::string path = file;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return path == kEnding;
}

void StopSound(const std::shared_ptr<Engine::Clip>& clip)
{
    // A clip whose content is not a TSoundXAudio is left alone.
    if (auto sound = std::dynamic_pointer_cast<Engine::TSoundXAudio>(clip->GetContent()))
        sound->Stop();
}

bool IsSound(const std::shared_ptr<Engine::Clip>& clip)
{
    return std::dynamic_pointer_cast<Engine::TSoundXAudio>(clip->GetContent()) != nullptr;
}

}  // namespace

TMenuCutscene::~TMenuCutscene() = default;

void TMenuCutscene::SetCutscene(const std::string& file, int mode)
{
    mCutsceneFile = file;
    mMode = mode;
}

void TMenuCutscene::SetUp()
{
    TMenuBase::SetUp();
    // If the base setup failed, nothing is loaded and the cut-scene is not marked done.
    if (!IsSetUp())
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    // Whatever the file holds, this stage's cut-scene has had its turn: the game screen
    // that follows must not ask for it again.
    if (app)
        app->SetCutsceneDone(true);

    if (!mScene || !mScene->Load(mCutsceneFile)) {
        MV_LOG(Engine::ELogLevel::Error, "Cut-scene \"%s\" could not be loaded; it ends at once",
               mCutsceneFile.c_str());
        mEndAtFirstUpdate = true;
        return;
    }
    // The buttons are built from the scene that was just loaded, so this call must follow Load.
    if (mButtonController)
        mButtonController->SetUp(mScene, false);
    std::shared_ptr<Engine::Clip> slides = GetSlides();
    // Without a "Slides" clip the count is zero, and ShowSlide(0) then shows no slide, leaving
    // PlayButton as the way on.
    mSlideCount = slides ? slides->GetChildCount() : 0;
    if (!slides && !FindButton("PlayButton")) {
        // Nothing to show and no way to leave by the mouse.
        MV_LOG(Engine::ELogLevel::Error, "Cut-scene \"%s\" has neither \"Slides\" nor \"PlayButton\"; it ends at once",
               mCutsceneFile.c_str());
        mEndAtFirstUpdate = true;
        return;
    }
    ShowSlide(0);
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet("Cutscene");
}

void TMenuCutscene::GetResourceGroups(NameList& groups, NameList& atlases)
{
    std::vector<const char*> names = {"Cutscene"};
    // Mode 1 asks for four names, mode 2 for two, and any other mode only for "Cutscene".
    if (mMode == 1)
        names.insert(names.end(), {"CutsceneIntro", "CutsceneIntroHQ", "MainMenuBackgroundForCutscene"});
    else if (mMode == 2)
        names.push_back("CutsceneOutro");
    for (const char* name : names) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

void TMenuCutscene::UpdateF(float dt)
{
    // First what the last frame asked for: a "finish" passed in the last update, or
    // reached by a click since, moves on once; a click that changed the slide since
    // has dropped it.
    if (!mLeft && mEndAtFirstUpdate) {
        Finish();
    } else if (!mLeft && mDoneSlide >= 0) {
        // A "finish" recorded for slide 2 while slide 3 is showing is dropped; only the slide
        // still shown moves on.
        const bool current = mDoneSlide == mSlideIndex;
        mDoneSlide = -1;
        if (current)
            NextSlide();
    }
    // A "finish" the base update passes is acted on at the start of the next UpdateF.
    TMenuBase::UpdateF(dt);
}

std::shared_ptr<Engine::Clip> TMenuCutscene::GetSlides() const
{
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    return root ? root->FindChildByPath("Slides") : nullptr;
}

std::shared_ptr<Engine::Clip> TMenuCutscene::GetSlide(int index) const
{
    std::shared_ptr<Engine::Clip> slides = GetSlides();
    // Negative indices, including the -1 of no slide, give no clip.
    return slides && index >= 0 ? slides->GetChild(index) : nullptr;
}

std::shared_ptr<Engine::TTimeAnimation> TMenuCutscene::GetCurrentAnimation() const
{
    return FindSlideAnimation(GetSlide(mSlideIndex));
}

std::shared_ptr<Engine::TTimeAnimation> TMenuCutscene::FindSlideAnimation(const std::shared_ptr<Engine::Clip>& clip)
{
    if (!clip)
        return nullptr;
    // The clip's own content is tried before its children, and each child's subtree is searched
    // fully before the next child.
    if (auto animation = std::dynamic_pointer_cast<Engine::TTimeAnimation>(clip->GetContent()))
        return animation;
    for (const std::shared_ptr<Engine::Clip>& child : clip->GetChildren()) {
        if (auto animation = FindSlideAnimation(child))
            return animation;
    }
    return nullptr;
}

void TMenuCutscene::AdvanceSlideClip(const std::shared_ptr<Engine::Clip>& clip, int ticks)
{
    if (!clip)
        return;
    // Every time animation in the tree is moved on, not only the first; a clip without one is only
    // recursed into.
    if (auto animation = std::dynamic_pointer_cast<Engine::TTimeAnimation>(clip->GetContent())) {
        animation->Advance(ticks);
        if (std::shared_ptr<Engine::Clip> animated = animation->GetClip()) {
            // Sound clips sit among the animated clip's children or one level below
            // them (a timeline's pivot clip holds its target).
            for (const std::shared_ptr<Engine::Clip>& child : animated->GetChildren()) {
                // A sound child is stopped and not searched further; any other child has those of
                // its own children that are sounds stopped.
                if (IsSound(child)) {
                    StopSound(child);
                    continue;
                }
                for (const std::shared_ptr<Engine::Clip>& grandchild : child->GetChildren())
                    StopSound(grandchild);
            }
        }
    }
    // A copy: nothing here should change the tree, but the walk must not depend on it.
    const std::vector<std::shared_ptr<Engine::Clip>> children = clip->GetChildren();
    for (const std::shared_ptr<Engine::Clip>& child : children)
        AdvanceSlideClip(child, ticks);
}

void TMenuCutscene::ShowSlide(int n)
{
    // Any index out of range becomes -1; with 3 slides, ShowSlide(3) shows none.
    if (n < 0 || n >= mSlideCount)
        n = -1;
    if (std::shared_ptr<Engine::Clip> slides = GetSlides()) {
        // Moving back, or forward from slide 0 or from -1, skips the fast-forward.
        if (n > mSlideIndex && mSlideIndex >= 1) {
            // Leaving a slide forward brings it to its end first (the first slide
            // excepted), so that its nested animations and sounds do not run on.
            std::shared_ptr<Engine::Clip> leaving = GetSlide(mSlideIndex);
            if (std::shared_ptr<Engine::TTimeAnimation> animation = FindSlideAnimation(leaving)) {
                // The callback is cleared first, so running the slide through "finish" does not
                // record it as done.
                animation->SetNamedFrameCallback("finish", nullptr);
                // The ticks left until the first "finish" frame: for example, 120 - 45 = 75. At or
                // past that frame, nothing is advanced.
                const int ticks = animation->GetNamedFrameTime("finish", 0) - animation->GetFrame();
                if (ticks > 0)
                    AdvanceSlideClip(leaving, ticks);
                animation->Stop();
            }
        }
        const std::vector<std::shared_ptr<Engine::Clip>> children = slides->GetChildren();
        // Every slide's animation is stopped, the shown one included; the shown one is restarted
        // below.
        for (std::size_t i = 0; i < children.size(); ++i) {
            children[i]->SetVisible(static_cast<int>(i) == n);
            if (std::shared_ptr<Engine::TTimeAnimation> animation = FindSlideAnimation(children[i]))
                animation->Stop();
        }
    }
    mSlideIndex = n;
    // A "finish" that an earlier slide passed no longer counts.
    mDoneSlide = -1;

    // With 3 slides, slide 0 shows Next and Skip; slide 1 shows Next, Skip and Previous; slide 2
    // shows Previous and Play. With no slide shown, only Play appears; Continue is always hidden.
    const bool shown = n >= 0 && mSlideCount >= 1;
    SetButtonShown("NextButton", shown && n + 1 < mSlideCount);
    SetButtonShown("SkipButton", shown && n + 1 < mSlideCount);
    SetButtonShown("PreviousButton", shown && n - 1 >= 0);
    SetButtonShown("PlayButton", !shown || n + 1 == mSlideCount);
    SetButtonShown("ContinueButton", false);

    if (std::shared_ptr<Engine::TTimeAnimation> animation = GetCurrentAnimation()) {
        animation->Restart();
        // Held weakly, so the animation does not keep the screen alive; n is captured so the
        // record names the slide that set the callback.
        std::weak_ptr<TMenuCutscene> weak = SharedFromThisAs<TMenuCutscene>();
        animation->SetNamedFrameCallback("finish", [weak, n] {
            if (std::shared_ptr<TMenuCutscene> screen = weak.lock())
                screen->mDoneSlide = n;
        });
    }
}

void TMenuCutscene::SetButtonShown(const std::string& name, bool shown)
{
    if (ButtonPtr button = FindButton(name))
        button->SetVisible(shown);
}

void TMenuCutscene::NextSlide()
{
    // With no slide shown and a count of 0, -1 == -1 finishes; with slides present, -1 steps to
    // slide 0.
    if (mSlideIndex == mSlideCount - 1)
        Finish();
    else
        ShowSlide(mSlideIndex + 1);
}

bool TMenuCutscene::JumpToNamedFrame(const std::string& name, bool eachChild)
{
    std::shared_ptr<Engine::TTimeAnimation> animation = GetCurrentAnimation();
    if (!animation)
        return false;
    const int from = animation->GetFrame();
    const int count = animation->GetNamedFrameCount(name);
    // The jump is made before the checks. A -1 from any call, or a target not after the current
    // frame, returns false so the caller steps on instead.
    const int index = animation->GotoNamedFrame(name);
    const int to = animation->GetNamedFrameTime(name, index);
    if (count == -1 || index == -1 || to == -1 || to <= from)
        return false;
    std::shared_ptr<Engine::Clip> animated = animation->GetClip();
    // An animation without an animated clip still counts as jumped.
    if (!animated)
        return true;
    // In eachChild mode, each child of the animated clip is advanced by the skipped ticks;
    // otherwise the animated clip's whole tree is advanced, its own content included.
    if (eachChild) {
        const std::vector<std::shared_ptr<Engine::Clip>> children = animated->GetChildren();
        for (const std::shared_ptr<Engine::Clip>& child : children)
            AdvanceSlideClip(child, to - from);
    } else {
        AdvanceSlideClip(animated, to - from);
    }
    return true;
}

void TMenuCutscene::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuCutscene::OnButtonNamed(const std::string& name)
{
    if (mLeft)
        return;
    // Any name containing "JumpButton" counts, such as "JumpButton2"; with no "next" stop ahead,
    // it moves to the next slide or finishes on the last one.
    if (name.find("JumpButton") != std::string::npos) {
        if (JumpToNamedFrame("next", true))
            return;
        if (mSlideIndex + 1 == mSlideCount)
            Finish();
        else
            ShowSlide(mSlideIndex + 1);
        Engine::LogAnalyticsEvent("CUTSCENE", "action=forward");
    } else if (name == "NextButton") {
        // Next first runs the slide to its "finish". Only when none lies ahead does it step, and
        // past the last slide that shows no slide rather than finishing.
        if (JumpToNamedFrame("finish", false))
            return;
        ShowSlide(mSlideIndex + 1);
        Engine::LogAnalyticsEvent("CUTSCENE", "action=forward");
    } else if (name == "PreviousButton") {
        // From slide 0 this shows no slide (-1).
        ShowSlide(mSlideIndex - 1);
        Engine::LogAnalyticsEvent("CUTSCENE", "action=rewind");
    } else if (name == "PlayButton" || name == "SkipButton") {
        Finish();
        Engine::LogAnalyticsEvent("CUTSCENE", "action=skip");
    } else if (name == "RestartButton") {
        std::shared_ptr<TApplication> app = GetApplication();
        std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
        if (!menus)
            return;
        // This screen is replaced: nothing of it may act any more.
        mLeft = true;
        // Copied to locals before SwitchTo, so the new screen is given them without this screen's
        // members being read afterwards.
        const std::string file = mCutsceneFile;
        const int mode = mMode;
        menus->SwitchTo(EMenuId::ID_CUTSCENE);
        // Set only when the top menu after the switch is a cut-scene screen.
        if (std::shared_ptr<TMenuCutscene> fresh = menus->GetTopMenuAs<TMenuCutscene>())
            fresh->SetCutscene(file, mode);
    }
}

void TMenuCutscene::OnKey(int key)
{
    if (mLeft)
        return;
    if (key == kSpaceKey) {
        // On the last slide, space goes to -1 and then finishes; from -1 it shows slide 0, or
        // finishes when there are no slides.
        ShowSlide(mSlideIndex + 1);
        if (mSlideIndex == -1)
            Finish();
    } else if (IsEscapeKey(*this, key)) {
        Finish();
    }
}

void TMenuCutscene::Finish()
{
    if (mLeft)
        return;
    // Set before anything else, so a second request (a button, a key and a finish frame in the
    // same frame) does nothing, even when no menu manager is found.
    mLeft = true;
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus)
        return;
    std::shared_ptr<TProfileManager> profiles = app->GetProfileManager();
    // The numbers of the file played: the hotel has moved the application's level and
    // stage on to the next stage by the time its post-stage cut-scene plays.
    const bool credits = profiles && profiles->GetCurrentProfile() && mMode == 2 && IsEndingCutscene(mCutsceneFile);
    // The credits are asked for after the switch, so they open over the next screen.
    menus->SwitchTo(EMenuId::ID_NEXT);
    if (credits)
        menus->ShowDialog(EMenuId::ID_CREDITS);
}

std::shared_ptr<TMenuBase> TMenuCutscene::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuCutscene>(std::move(app), layoutPath);
}
