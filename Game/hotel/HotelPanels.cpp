// The level object's briefing and summary panels, recording the stage's result and
// going on from the summary.

#include "Game/THotelImpl.h"

#include <algorithm>

#include "Common/SaturatingSum.h"
#include "Common/TPointEffect.h"
#include "Game/THotelPlayer.h"
#include "Game/hotel/HotelShared.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/THotelConfig.h"
#include "app/TLevelConfig.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

using namespace HotelShared;

// ---- Panels -------------------------------------------------------------------------------

namespace {

// The registry index of the boarding-house game screen.
constexpr int kBoardingHouseMenu = 0x10000;
// Fewest special points that open the boarding house before its first visit.
constexpr int kFirstBoardingHouseThreshold = 3;

// "Stage 12": the localised word, then the number shown for the stage (the level's in
// endless play, where the stages are not counted).
std::wstring StageCaption(TApplication& app, int level, int stage, bool endless)
{
    std::wstring caption;
    // When the string is missing the caption is cleared, so only the number is shown.
    if (!app.TryGetString("COMMON_LEVEL", caption))
        caption.clear();
    // For example, level 1 stage 2 shows 1 × 10 + 2 + 1 = 13, and in endless play level 4 shows 5.
    const int number = endless ? level + 1 : level * 10 + stage + 1;
    return caption + Engine::Utf8ToWide(Engine::StrFormat("%d", number));
}

void ShowClip(const std::shared_ptr<Engine::Scene>& scene, const std::string& path, bool visible)
{
    // Paths are relative to "_root."; a clip that is not there is skipped.
    if (std::shared_ptr<Engine::Clip> clip = scene ? scene->FindClip("_root." + path) : nullptr)
        clip->SetVisible(visible);
}

void SetNumber(const std::shared_ptr<Engine::Scene>& scene, const std::string& path, int value)
{
    Engine::SetSceneClipTextUtf8(scene, path, std::to_string(value));
}

}  // namespace

// Returns the dialog only once it is set up. Before that, it registers again as the set-up
// callback and returns null, so the caller does nothing now and runs again when the dialog is
// ready.
std::shared_ptr<TMenuBase> THotelImpl::GetSetUpDialog(int index, void (THotelImpl::*again)())
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus)
        return nullptr;
    // Opening a dialog that is already on top does nothing: a second call finds it.
    menus->ShowDialog(index);
    const auto& stack = menus->GetStack();
    // Without its screen (no registry row, no factory) another screen is on top: it
    // is not this panel's to fill.
    if (stack.empty() || stack.back().mIndex != index || !stack.back().mMenu)
        return nullptr;
    std::shared_ptr<TMenuBase> dialog = stack.back().mMenu;
    if (!dialog->IsSetUp()) {
        std::weak_ptr<THotel> weak = mSelf;
        // The callback holds the level weakly, so a pending set-up neither keeps the level alive
        // nor calls into one that is gone.
        dialog->SetSetUpCallback([weak, again] {
            if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                (level.get()->*again)();
        });
        return nullptr;
    }
    return dialog;
}

void THotelImpl::ShowBriefing()
{
    std::shared_ptr<TMenuBase> dialog = GetSetUpDialog(EMenuId::ID_BREIFING, &THotelImpl::ShowBriefing);
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::Scene> scene = dialog ? dialog->GetScene() : nullptr;
    if (!scene || !app)
        return;
    const int level = app->GetCurrentLevel();
    const int stage = app->GetCurrentStage();
    const bool endless = app->IsEndless();
    std::shared_ptr<TLevelConfig> record = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    std::shared_ptr<TGameProfile> profile = GetProfile();
    // This is the stage's stored best, or 0 without a profile.
    const int best = profile ? profile->GetCurrentStagePoints() : 0;

    Engine::SetSceneClipTextW(scene, "Panel.LevelStageText", StageCaption(*app, level, stage, endless));
    Engine::SetSceneClipText(scene, "Panel.BriefingText", record ? record->mBriefingText : std::string());
    if (!endless) {
        // Only a picture is switched on; the other stages' pictures stay as laid out.
        std::shared_ptr<Engine::Clip> picture =
            scene->FindClip(Engine::StrFormat("_root.Panel.BriefingImages.Level%02dStage%02d", level, stage));
        if (std::shared_ptr<Engine::TImageExRenderable> image = Engine::GetClipImage(picture))
            image->SetVisible(true);
    }
    SetNumber(scene, "Panel.GoalPanel.Goal.Value", WholePoints(GetGoalPoints()));
    SetNumber(scene, "Panel.GoalPanel.ExpertGoal.Value", WholePoints(GetExpertPoints()));
    SetNumber(scene, "Panel.GoalPanel.HighestScore.Value", best);
    // Endless play has no goals, so the whole goal panel is hidden there.
    ShowClip(scene, "Panel.GoalPanel", !endless);
}

void THotelImpl::ShowSummary()
{
    std::shared_ptr<TMenuBase> dialog = GetSetUpDialog(EMenuId::ID_SUMMARY, &THotelImpl::ShowSummary);
    std::shared_ptr<TApplication> app = GetApplication();
    if (!dialog || !app)
        return;
    // Any running music set is stopped before the result sounds play.
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->StopMusicSet(false);

    const int level = app->GetCurrentLevel();
    const int stage = app->GetCurrentStage();
    const bool endless = app->IsEndless();
    const int score = WholePoints(GetScore());
    const int goal = WholePoints(GetGoalPoints());
    const int expertGoal = WholePoints(GetExpertPoints());
    // In endless play neither won nor expertReached can be true, whatever the score.
    const bool won = !endless && score >= goal;
    const bool expertReached = !endless && score >= expertGoal;
    std::shared_ptr<TLevelConfig> record = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();

    // The result goes into the profile once: a summary shown again (or filled again)
    // must not count the stage twice. Without a profile the panel is still filled.
    if (std::shared_ptr<TGameProfile> profile = GetProfile(); profile && !mStageRecorded) {
        mStageRecorded = true;
        RecordStage(*profile, score, won, expertReached);
        if (std::shared_ptr<TProfileManager> profiles = app->GetProfileManager())
            profiles->Save();
    }

    if (won) {
        if (screen) {
            screen->PlaySound("SOUND_MV_EVENT_WIN");
            screen->AddParticleEffect("PARTICLE_H_GOAL_REACHED", 512.0f, 0.0f);
            if (expertReached) {
                screen->AddParticleEffect("PARTICLE_H_FIREWORKS", 240.0f, 200.0f);
                screen->AddParticleEffect("PARTICLE_H_FIREWORKS", 876.0f, 200.0f);
                screen->PlaySound("SOUND_MV_FIREWORKS");
                if (std::shared_ptr<TPointEffect> caption = AddLargePointEffect(512.0f, 250.0f, false))
                    caption->AddReasonLine(kReasonExpertReached, kFeedbackColor);
            }
        }
    } else if (screen) {
        screen->PlaySound("SOUND_MV_EVENT_LOSE");
    }

    std::shared_ptr<Engine::Scene> scene = dialog->GetScene();
    if (scene) {
        Engine::SetSceneClipTextW(scene, "Panel.LevelStageText", StageCaption(*app, level, stage, endless));
        ShowClip(scene, "Panel.WinImage", won);
        // In endless play neither image is shown; the fail buttons still appear, because won is
        // false there.
        ShowClip(scene, "Panel.FailImage", !won && !endless);
        ShowClip(scene, "Panel.WinButtons", won);
        ShowClip(scene, "Panel.FailButtons", !won);
        ShowClip(scene, "Panel.MotivationText", !expertReached);
        ShowClip(scene, "Panel.MotivationTextExpert", expertReached);
        ShowClip(scene, "Panel.Stats.Goal", !endless);
        ShowClip(scene, "Panel.Stats.ExpertGoal", !endless);
        Engine::SetSceneClipText(scene, "Panel.MotivationText",
                                 record ? (won ? record->mWinText : record->mLoseText) : std::string());
        SetNumber(scene, "Panel.Stats.CustomersHealed.Value", mCustomersServed);
        SetNumber(scene, "Panel.Stats.CustomersMoved.Value", mCustomersLost);
        SetNumber(scene, "Panel.Stats.StartsCollected.Value", mPoints);
        SetNumber(scene, "Panel.Stats.BestCombo.Value", mLongestServiceChain);
        SetNumber(scene, "Panel.Stats.LostPoints.Value", mLostPoints);
        // The score line shows the player's own points, while won was judged from GetScore.
        SetNumber(scene, "Panel.Stats.Score.Value", mPlayer ? mPlayer->GetPoints() : 0);
        SetNumber(scene, "Panel.Stats.Goal.Value", goal);
        SetNumber(scene, "Panel.Stats.ExpertGoal.Value", expertGoal);
    }
    // The buttons are bound again each time the summary is filled.
    BindSummaryButtons(*dialog);
}

void THotelImpl::RecordStage(TGameProfile& profile, int score, bool won, bool expertReached)
{
    std::shared_ptr<TApplication> app = GetApplication();
    const bool endless = app && app->IsEndless();
    const int level = app ? app->GetCurrentLevel() : mLevel;
    const int stage = app ? app->GetCurrentStage() : mStage;
    // A win, or any endless stage, banks the player's points into the level's count and adds
    // mPoints to the special points.
    if (won || endless) {
        mLevelPointCount = AddSaturating(mLevelPointCount, mPlayer ? mPlayer->GetPoints() : 0);
        profile.SetCurrentLevelPoints(mLevelPointCount);
        profile.SetSpecialPoints(AddSaturating(profile.GetSpecialPoints(), mPoints));
        // The level's count now holds what the stage banked.
        mBankedPointsKept = true;
    }
    // The rest, from completion and best score to unlocking and expert, applies only to a won
    // stage.
    if (!won)
        return;
    profile.SetStageComplete(level, stage, true);
    const int best = profile.GetCurrentStagePoints();
    if (score > best) {
        profile.SetCurrentStagePoints(score);
        // Only the improvement is added to the total; for example, a best of 800 and a score of
        // 1000 add 200.
        profile.SetTotalPoints(AddSaturating(profile.GetTotalPoints(), static_cast<long long>(score) - best));
    }
    // The total is offered even when the best did not improve.
    OfferTotalToScoreBoards(profile.GetTotalPoints());
    // Unlocking takes the max, so replaying an earlier stage never moves progress back; for
    // example, winning stage 2 of 4 unlocks at least stage 3.
    if (stage < GetLastStage())
        profile.SetLevelStage(level, std::max(profile.GetLevelStage(level), stage + 1));
    else if (level < GetLastLevel())
        profile.SetLevel(std::max(profile.GetLevel(), level + 1));
    if (expertReached)
        profile.SetStageExpert(level, stage, true);
}

void THotelImpl::OfferTotalToScoreBoards(int total)
{
    const std::shared_ptr<TApplication> app = GetApplication();
    const std::shared_ptr<Engine::IMainLoop> loop = Engine::System::GetMainLoop();
    if (!app || !loop)
        return;
    // A board without an id is not offered anything.
    if (const std::string id = app->GetGameCenterLeaderboardId(); !id.empty())
        loop->ReportLevelResult(id.c_str(), total);
    if (const std::string id = app->GetOpenFeintLeaderboardId(); !id.empty())
        loop->ReportLevelScore(id.c_str(), total);
}

void THotelImpl::BindSummaryButtons(TMenuBase& dialog)
{
    std::weak_ptr<THotel> weak = mSelf;
    // Each handler holds the level weakly and runs only while the level is alive; a button without
    // a widget is left unbound.
    const auto bind = [&dialog, &weak](const char* name, void (THotelImpl::*handler)()) {
        std::shared_ptr<Engine::TButton> button = dialog.FindButton(name);
        if (const std::shared_ptr<TButtonEx>& widget = button ? button->GetWidget() : nullptr) {
            widget->SetPressHandler([weak, handler] {
                if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                    (level.get()->*handler)();
            });
        }
    };
    bind("ContinueButton", &THotelImpl::OnContinue);
    bind("Continue2Button", &THotelImpl::OnContinue);
    // The retry buttons' own switch to the hotel game builds the stage afresh.
    bind("RetryButton", &THotelImpl::Retry);
    bind("Retry2Button", &THotelImpl::Retry);
    bind("MapButton", &THotelImpl::LeaveSummaryForMap);
}

void THotelImpl::RemoveParticles()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (std::shared_ptr<Particles::ParticleManager> particles = scene ? scene->GetParticleManager() : nullptr)
        particles->RemoveAll();
}

void THotelImpl::OnContinue()
{
    // The screen switch below lets the game screen go; the level stays for the call.
    std::shared_ptr<THotel> keep = LockSelf();
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus)
        return;
    RemoveParticles();
    // ID_BACK is shown before the switch below.
    menus->ShowDialog(EMenuId::ID_BACK);

    // Going on keeps what the stage banked, won or not.
    mBankedPointsKept = true;
    std::shared_ptr<TGameProfile> profile = GetProfile();

    int level = app->GetCurrentLevel();
    int stage = app->GetCurrentStage() + 1;
    if (profile) {
        // The first boarding-house visit needs kFirstBoardingHouseThreshold special points; later
        // visits need the profile's own minimum.
        const int threshold = profile->IsSpecialStageVisited() ? profile->GetSpecialStageMinimumPoints()
                                                               : kFirstBoardingHouseThreshold;
        if (profile->GetSpecialPoints() >= threshold)
            app->SetNextMenu(kBoardingHouseMenu);
    }
    int pending = EMenuId::ID_NONE;
    // Going past the last stage moves on to the next level's first stage and the level selection;
    // for example, with a last stage of 4, stage 5 becomes stage 0 of the next level.
    if (stage > GetLastStage()) {
        ++level;
        if (level <= GetLastLevel()) {
            stage = 0;
            pending = EMenuId::ID_SELECT_LEVEL;
        } else {
            // The last stage of the last level: the game is over.
            level = GetLastLevel();
            stage = GetLastStage();
            // A boarding-house visit chosen above is kept even when the game ends; otherwise the
            // main menu comes next.
            if (app->GetNextMenu() != kBoardingHouseMenu)
                app->SetNextMenu(EMenuId::ID_MAIN);
            app->SetGameInProgress(false);
        }
    }

    // The cut-scene belongs to the stage just played: asked for before the stage moves on.
    const std::string cutscene = app->GetPostCutscenePath();
    app->SetCurrentLevel(level);
    app->SetCurrentStage(stage);
    // A cut-scene comes first. Next, when the next menu is the hotel game and a new level is
    // pending, the level selection is shown directly; otherwise ID_NEXT is shown and the pending
    // menu is set after the switch.
    if (!cutscene.empty()) {
        menus->SwitchTo(EMenuId::ID_CUTSCENE, [cutscene](std::shared_ptr<TMenuBase> screen) {
            TMenuManager::SetCutsceneOf(screen, cutscene, 2);
        });
    } else if (pending != EMenuId::ID_NONE && app->GetNextMenu() == kHotelGameMenu) {
        menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
    } else {
        menus->SwitchTo(EMenuId::ID_NEXT);
        if (pending != EMenuId::ID_NONE)
            app->SetNextMenu(pending);
    }
    // The profile is saved after the level and stage have moved on.
    if (std::shared_ptr<TProfileManager> profiles = app->GetProfileManager())
        profiles->Save();
}

void THotelImpl::LeaveSummaryForMap()
{
    std::shared_ptr<THotel> keep = LockSelf();
    // What the stage banked stays, as on continuing.
    mBankedPointsKept = true;
    LeaveToLevelSelect();
}

void THotelImpl::LeaveToLevelSelect()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (std::shared_ptr<Particles::ParticleManager> particles = scene ? scene->GetParticleManager() : nullptr)
        particles->RemoveAll();
    // Particles are cleared and the config's defaults are marked as applied before the level
    // selection opens.
    if (mConfig)
        mConfig->SetDefaultsApplied(true);
    if (std::shared_ptr<TGameProfile> profile = GetProfile())
        mInitialLevelPointCount = profile->GetCurrentLevelPoints();
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    // The flag is set before the switch, so the level selection sees it.
    app->SetLevelSelectFlag(true);
    if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager()) {
        menus->ShowDialog(EMenuId::ID_BACK);
        menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
    }
}
