/*
 * Draws and drives the level map from the current game profile and from the application's current
 * level and stage. SetUp, and a return from disabled, run RefreshMap. It sets the level buttons,
 * arrows and expert badges and picks a level, then calls RefreshStageButtons, SelectStage and
 * AnimatePath in that order, since each reads the current level that the step before it wrote.
 * Level clicks arrive as checks in OnButtonCheck, which resets the stage buttons and redoes that
 * chain for the new level. A stage check or "PlayButton" ends in StartGame. Widgets are looked up
 * by name on every use, so a missing one is skipped.
 */
#include "menus/TMenuSelectLevel.h"

#include <algorithm>
#include <cstdio>

#include "app/TApplication.h"
#include "app/TGameProfile.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"

namespace {

// Formats one int into a name, so "Level%02dButton" with 3 gives "Level03Button". snprintf cuts
// anything past 47 characters instead of writing past the buffer.
std::string IndexedName(const char* format, int index)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, index);
    return buffer;
}

}  // namespace

std::shared_ptr<TMenuBase> TMenuSelectLevel::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSelectLevel>(std::move(app), layoutPath);
}

// Reads exactly the two characters after the prefix. With prefix "Level" and count 5,
// "Level03Button" gives 3, while "Level07Button" gives -1 because 7 is not below 5. A name shorter
// than the prefix plus two characters returns -1 before any character is read.
int TMenuSelectLevel::ReadIndex(const std::string& name, const std::string& prefix, int count)
{
    // A name that says another number than the buttons carry would make a current level
    // or stage that no level file or profile key has: such a name does nothing.
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const char tens = name[prefix.size()];
    const char ones = name[prefix.size() + 1];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return -1;
    const int index = (tens - '0') * 10 + (ones - '0');
    return index < count ? index : -1;
}

// ---- Set-up and life cycle -----------------------------------------------------------

void TMenuSelectLevel::SetUp()
{
    TMenuBase::SetUp();
    // Missing buttons are logged only when the layout was set up. Every later lookup of such a
    // button returns null, and each caller below skips it.
    if (IsSetUp()) {
        for (int level = 0; level < kLevelCount; ++level)
            if (!LevelButton(level))
                MV_LOG(Engine::ELogLevel::Error, "%s lacks the button %s; the map goes without it",
                       mLayoutPath.c_str(), IndexedName("Level%02dButton", level).c_str());
        for (int stage = 0; stage < kStageCount; ++stage)
            if (!StageButton(stage))
                MV_LOG(Engine::ELogLevel::Error, "%s lacks the button %s; the map goes without it",
                       mLayoutPath.c_str(), IndexedName("Stage%02dButton", stage).c_str());
    }
    // The menu music and the game as next menu are set before the map is built. StartGame sets the
    // same next menu again when a game starts.
    PlayMenuMusic();
    if (std::shared_ptr<TApplication> app = GetApplication())
        app->SetNextMenu(app->GetDefaultGameMenu());
    RefreshMap();
}

// Repeats the next-menu step each time the map enters a widget manager, not only at its first
// set-up.
void TMenuSelectLevel::AddedToManager(Engine::WidgetManager* manager)
{
    TMenuBase::AddedToManager(manager);
    if (std::shared_ptr<TApplication> app = GetApplication())
        app->SetNextMenu(app->GetDefaultGameMenu());
}

void TMenuSelectLevel::SetDisabled(bool disabled)
{
    // The old state is read before the base call changes it. Only a change from disabled to
    // enabled on a map that is set up restarts the music and rebuilds the map, so a repeated
    // SetDisabled(false) does nothing more.
    const bool wasDisabled = IsDisabled();
    TMenuBase::SetDisabled(disabled);
    if (IsSetUp() && wasDisabled && !disabled) {
        PlayMenuMusic();
        RefreshMap();
    }
}

void TMenuSelectLevel::GetResourceGroups(NameList& groups, NameList& atlases)
{
    // Each name is added to both lists, so every resource group here is paired with an atlas of
    // the same name.
    for (const char* name : {"Menu", "MainMenuBackground", "MainMenuLocalized", "MenuSelectLevel",
                             "MenuSelectLevelLocalized", "MenuSimpleButtons"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

// ---- The map ---------------------------------------------------------------------------

void TMenuSelectLevel::RefreshMap()
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    // All stage and expert buttons start disabled or hidden here. RefreshStageButtons later opens
    // and shows the ones for the chosen level. In endless mode the stage buttons are also hidden.
    const bool endless = IsEndless();
    for (int stage = 0; stage < kStageCount; ++stage) {
        if (ButtonPtr expert = ExpertButton(stage))
            expert->SetVisible(false);
        if (ButtonPtr button = StageButton(stage)) {
            if (endless)
                button->SetVisible(false);
            button->SetEnabled(false);
        }
    }

    // Both looks of every arrow, indices 0 to 3, are hidden first. The level loop then shows at
    // most one look per arrow.
    std::shared_ptr<Engine::Clip> arrows = RootChild("Arrows");
    // The lambda dereferences arrows, so it is only called where arrows has been checked non-null.
    auto arrow = [&arrows](int index, bool enabled) {
        const char* format = enabled ? "Enabled.arrow_%d_enabled" : "Disabled.arrow_%d_disabled";
        return arrows->FindChildByPath(IndexedName(format, index));
    };
    if (arrows) {
        for (int index = 0; index < kLevelCount - 1; ++index)
            for (bool look : {true, false})
                if (std::shared_ptr<Engine::Clip> clip = arrow(index, look))
                    clip->SetVisible(false);
    }

    std::shared_ptr<Engine::Clip> badges = RootChild("ExpertLevel");
    const int openLevel = OpenLevel();
    const bool returning = app->GetLevelSelectFlag();
    int best = 0;
    int selected = -1;
    for (int level = 0; level < kLevelCount; ++level) {
        ButtonPtr button = LevelButton(level);
        if (!button)
            continue;
        // A badge is named by the two-digit level, such as "03". It shows only outside endless
        // mode and when all ten stages of that level are expert.
        if (std::shared_ptr<Engine::Clip> badge = badges ? badges->FindChildByPath(IndexedName("%02d", level)) : nullptr)
            badge->SetVisible(!endless && IsLevelExpertComplete(level));
        // Levels up to the profile's open level are enabled. Because levels are visited in rising
        // order, best ends as the highest open level that has a button.
        const bool open = level <= openLevel;
        button->SetEnabled(open);
        if (open)
            best = std::max(best, level);
        // The checked state is read before ShowUnchecked clears it. So on a return from a game,
        // the level that was checked stays chosen.
        if (button->IsChecked() && returning)
            selected = level;
        button->ShowUnchecked();
        // Arrow level-1 links level-1 to level and takes the enabled look when level-1 is below
        // the open level. With open level 2, arrows 0 and 1 are enabled and arrows 2 and 3 are
        // disabled.
        if (level >= 1 && arrows) {
            if (std::shared_ptr<Engine::Clip> clip = arrow(level - 1, level - 1 < openLevel))
                clip->SetVisible(true);
        }
    }
    // Without a kept choice the highest open level is chosen. With no profile, OpenLevel is 0, so
    // this is level 0.
    if (selected == -1)
        selected = best;
    if (ButtonPtr button = LevelButton(selected))
        button->ShowChecked();
    // The level is stored before the stage steps, because they read it back from the application.
    app->SetCurrentLevel(selected);

    RefreshStageButtons();
    SelectStage();
    // Plays the path from the first level to the chosen one. Nothing moves when the chosen level
    // is 0.
    AnimatePath(0);
    // The flag is cleared only after RefreshStageButtons and SelectStage have read it, so a return
    // keeps the played stage for this one rebuild.
    app->SetLevelSelectFlag(false);
}

bool TMenuSelectLevel::IsLevelExpertComplete(int level)
{
    // Stops at the first stage that is not expert. With no profile, every stage answers false.
    for (int stage = 0; stage < kStageCount; ++stage)
        if (!IsStageExpert(level, stage))
            return false;
    return true;
}

void TMenuSelectLevel::ResetStageButtons()
{
    const bool endless = IsEndless();
    for (int stage = 0; stage < kStageCount; ++stage) {
        if (ButtonPtr expert = ExpertButton(stage))
            expert->SetVisible(false);
        if (ButtonPtr button = StageButton(stage)) {
            if (!endless)
                button->SetVisible(true);
            button->SetEnabled(false);
        }
    }
}

void TMenuSelectLevel::RefreshStageButtons()
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    // Takes the highest-indexed checked level button. The application's current level wins when
    // none is checked or when the return-to-map flag is set.
    int level = -1;
    for (int index = 0; index < kLevelCount; ++index) {
        ButtonPtr button = LevelButton(index);
        if (button && button->IsChecked())
            level = index;
    }
    if (level == -1 || app->GetLevelSelectFlag())
        level = app->GetCurrentLevel();

    const bool endless = IsEndless();
    // Stages up to the open stage are enabled and shown unchecked. Closed stages are only
    // disabled.
    const int openStage = OpenStage(level);
    for (int stage = 0; stage < kStageCount; ++stage) {
        ButtonPtr button = StageButton(stage);
        if (button && !endless)
            button->SetVisible(true);
        // An expert stage hides its normal button and shows the expert one. The label and enabled
        // state then go to the expert button. This swap is skipped in endless mode.
        if (!endless && IsStageExpert(level, stage)) {
            if (button)
                button->SetVisible(false);
            button = ExpertButton(stage);
            if (button)
                button->SetVisible(true);
        }
        if (!button)
            continue;
        // Labels count stages across levels: level 2, stage 4 shows 2*10+4+1 = 25.
        button->SetText(std::to_wstring(level * 10 + stage + 1));
        const bool open = stage <= openStage;
        button->SetEnabled(open);
        if (open)
            button->ShowUnchecked();
    }
}

void TMenuSelectLevel::SelectStage()
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    const int level = app->GetCurrentLevel();
    const int openStage = OpenStage(level);
    // candidate ends as the highest enabled stage that has a button, or 0 if there is none. On a
    // return from a game, the application's current stage replaces it.
    int candidate = 0;
    for (int stage = 0; stage < kStageCount; ++stage) {
        ButtonPtr button = StageButton(stage);
        if (!button)
            continue;
        button->SetEnabled(stage <= openStage);
        if (button->IsEnabled())
            candidate = stage;
    }
    if (app->GetLevelSelectFlag())
        candidate = app->GetCurrentStage();
    // An expert stage is checked on its expert button, matching the swap in RefreshStageButtons.
    ButtonPtr chosen = IsStageExpert(level, candidate) ? ExpertButton(candidate) : StageButton(candidate);
    if (chosen)
        chosen->ShowChecked();
    app->SetCurrentStage(candidate);
}

void TMenuSelectLevel::AnimatePath(int fromLevel)
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::Clip> pivot = RootChild("PIVOT_Animation");
    std::shared_ptr<Engine::Clip> holder = pivot ? pivot->FindChildByPath("Animation") : nullptr;
    // Needs the application, the "PIVOT_Animation.Animation" clip and a scene. Without any of them
    // the path stays as it is.
    if (!app || !holder || !mScene)
        return;
    const int current = app->GetCurrentLevel();
    if (fromLevel == current)
        return;
    // Piece i is the clip "PIVOT_path_i.path_i". Its time animation is found in the scene by the
    // clip's full name, and a piece without one is skipped.
    auto piece = [this, &holder](int index) -> std::shared_ptr<Engine::TTimeAnimation> {
        const std::string number = std::to_string(index);
        std::shared_ptr<Engine::Clip> clip = holder->FindChildByPath("PIVOT_path_" + number + ".path_" + number);
        return clip ? mScene->FindClipContentAs<Engine::TTimeAnimation>(clip->GetFullName()) : nullptr;
    };

    // Moving forward, pieces are visited in index order. So only a piece already playing at a
    // lower index can set the frame that later pieces join at.
    if (current > fromLevel) {
        int start = 0;
        bool synced = false;
        for (int index = 0; index < kLevelCount; ++index) {
            std::shared_ptr<Engine::TTimeAnimation> animation = piece(index);
            if (!animation)
                continue;
            // A piece already on its way sets the frame the others join at.
            if (animation->IsPlaying() && animation->GetFrame() != 0) {
                synced = true;
                // When moving from level 0, the pieces join at frame 1 rather than at the playing
                // piece's frame.
                start = fromLevel == 0 ? 1 : animation->GetFrame();
            }
            // The first piece past the old level either joins the synced frame and plays, or jumps
            // to its "play" named frame. In the second case that frame's time becomes start for
            // the later pieces.
            if (index == fromLevel + 1) {
                if (synced) {
                    animation->GotoFrame(start);
                    animation->Play();
                } else {
                    const int entry = animation->GotoNamedFrame("play");
                    if (entry >= 0)
                        start = animation->GetNamedFrameTime("play", entry);
                }
            } else if (fromLevel < index && index <= current) {
                animation->GotoFrame(start);
                animation->Play();
            }
        }
        return;
    }
    // Moving back, every piece past the new current level is rewound to frame 0 and stopped.
    for (int index = current + 1; index < kLevelCount; ++index) {
        if (std::shared_ptr<Engine::TTimeAnimation> animation = piece(index)) {
            animation->GotoFrame(0);
            animation->Stop();
        }
    }
}

// ---- Input ------------------------------------------------------------------------------

void TMenuSelectLevel::OnButtonClick(ButtonPtr button)
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!button || !app)
        return;
    const std::string& name = button->GetName();
    if (name == "PlayButton") {
        // In endless mode, "PlayButton" plays kEndlessStage of the chosen level. Otherwise it
        // plays the stage already chosen.
        if (IsEndless())
            app->SetCurrentStage(kEndlessStage);
        StartGame();
    } else if (name.rfind("Level", 0) == 0 || name.rfind("Stage", 0) == 0) {
        // Check buttons: their clicks come as toggles.
    } else if (name == "BackButton") {
        // Back goes straight to the main menu; the chosen level and stage stay in the application.
        if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager())
            menus->SwitchTo(EMenuId::ID_MAIN);
    }
}

void TMenuSelectLevel::OnButtonCheck(ButtonPtr button)
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!button || !app)
        return;
    const std::string& name = button->GetName();
    const bool isLevel = name.rfind("Level", 0) == 0;
    const bool isStage = name.rfind("Stage", 0) == 0;
    // Each name is checked against its own count: a level index must be below 5 and a stage index
    // below 10.
    const int index = isLevel ? ReadIndex(name, "Level", kLevelCount)
                              : isStage ? ReadIndex(name, "Stage", kStageCount) : -1;
    // A level or stage name without a valid number is ignored whole: resetting the
    // stage buttons for it would leave the map without an open stage.
    if ((isLevel || isStage) && index < 0)
        return;

    // Stage buttons are reset before either branch, so the refresh below starts from all stages
    // disabled.
    ResetStageButtons();
    if (isLevel) {
        // previous is read before the new level is stored, so AnimatePath gets the level the path
        // runs from.
        const int previous = app->GetCurrentLevel();
        app->SetCurrentLevel(index);
        // Only enabled levels are shown unchecked. A closed level keeps its look.
        for (int level = 0; level < kLevelCount; ++level) {
            ButtonPtr other = LevelButton(level);
            if (other && other != button && other->IsEnabled())
                other->ShowUnchecked();
        }
        // A level stays chosen when its own button is clicked again.
        if (!button->IsChecked())
            button->ShowChecked();
        // In endless mode the stages stay hidden, so only the path moves.
        if (!IsEndless()) {
            RefreshStageButtons();
            SelectStage();
        }
        AnimatePath(previous);
    } else if (isStage) {
        // Stores the stage, redraws the stage buttons (which shows the open ones unchecked),
        // rechecks the clicked one and starts the game at once.
        app->SetCurrentStage(index);
        RefreshStageButtons();
        button->ShowChecked();
        StartGame();
    }
}

void TMenuSelectLevel::OnKey(int key)
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    // 27 is Escape. It returns to the main menu only while the menu manager allows Escape.
    if (key == 27 && menus && menus->IsEscapeKeyEnabled())
        menus->SwitchTo(EMenuId::ID_MAIN);
}

// ---- Helpers ------------------------------------------------------------------------------

void TMenuSelectLevel::StartGame()
{
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    app->SetNextMenu(app->GetDefaultGameMenu());
    app->SetCutsceneDone(false);
    if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager())
        menus->SwitchTo(EMenuId::ID_NEXT);
}

void TMenuSelectLevel::PlayMenuMusic()
{
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet("Menu");
}

// Names use two digits, so level 3 is "Level03Button" and stage 3's expert button is
// "Stage03ExpertButton".
TMenuBase::ButtonPtr TMenuSelectLevel::LevelButton(int level)
{
    return FindButton(IndexedName("Level%02dButton", level));
}

TMenuBase::ButtonPtr TMenuSelectLevel::StageButton(int stage)
{
    return FindButton(IndexedName("Stage%02dButton", stage));
}

TMenuBase::ButtonPtr TMenuSelectLevel::ExpertButton(int stage)
{
    return FindButton(IndexedName("Stage%02dExpertButton", stage));
}

std::shared_ptr<TGameProfile> TMenuSelectLevel::GameProfile() const
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    return profile ? profile->GetGameProfile() : nullptr;
}

int TMenuSelectLevel::OpenLevel() const
{
    std::shared_ptr<TGameProfile> profile = GameProfile();
    // 0 without a profile, so only the first level is open.
    return profile ? profile->GetLevel() : 0;
}

int TMenuSelectLevel::OpenStage(int level) const
{
    std::shared_ptr<TGameProfile> profile = GameProfile();
    return profile ? profile->GetLevelStage(level) : 0;
}

bool TMenuSelectLevel::IsStageExpert(int level, int stage) const
{
    std::shared_ptr<TGameProfile> profile = GameProfile();
    return profile && profile->IsStageExpert(level, stage);
}

bool TMenuSelectLevel::IsEndless() const
{
    std::shared_ptr<TApplication> app = GetApplication();
    return app && app->IsEndless();
}

std::shared_ptr<Engine::Clip> TMenuSelectLevel::RootChild(const std::string& path) const
{
    // Null without a scene or root. Each caller then skips its step.
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    return root ? root->FindChildByPath(path) : nullptr;
}
