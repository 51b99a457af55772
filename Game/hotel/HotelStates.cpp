// The level object's game-mode services and its state machine: entering, updating
// and leaving the briefing, play, pause, summary and shop, the play frame among them.

#include "Game/THotelImpl.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "Common/EAnimationState.h"
#include "Common/ERequestState.h"
#include "Common/TCharacter.h"
#include "Common/TElevator.h"
#include "Common/TPatience.h"
#include "Common/TPlayerCharacter.h"
#include "Common/TPointEffect.h"
#include "Common/TReception.h"
#include "Common/TRequest.h"
#include "Game/EHotelState.h"
#include "Game/THotelElevator.h"
#include "Game/THotelIgor.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "Game/hotel/HotelShared.h"
#include "app/GameplayLog.h"
#include "app/TApplication.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/THotelConfig.h"
#include "app/TMenuBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TTutorial.h"
#include "app/TUpgradeConfig.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/WidgetManager.h"

using namespace HotelShared;

// ---- IGame --------------------------------------------------------------------------------

std::shared_ptr<TGameBase> THotelImpl::GetGameScreen()
{
    return mGameScreen.lock();
}

std::shared_ptr<TConfig> THotelImpl::GetConfig()
{
    return mConfig;
}

std::shared_ptr<TPlayerCharacter> THotelImpl::GetPlayer()
{
    return mPlayer;
}

std::shared_ptr<TTutorial> THotelImpl::GetTutorial()
{
    return mTutorial;
}

std::shared_ptr<Engine::TCommandManager> THotelImpl::GetCommandManager()
{
    return mCommandManager;
}

std::shared_ptr<TElevator> THotelImpl::GetElevator(int index)
{
    // The number comes from level data (a shaft node's id): a stage without that shaft
    // answers empty and the walk finds no way.
    if (index < 0 || index >= static_cast<int>(mElevators.size())) {
        MV_LOG(Engine::ELogLevel::Error, "%s has no elevator %d (it has %d)", GetLevelFile().c_str(), index,
               static_cast<int>(mElevators.size()));
        return nullptr;
    }
    return mElevators[static_cast<std::size_t>(index)];
}

void THotelImpl::RegisterRequest(const std::string& name, std::shared_ptr<TRequest> request)
{
    mRequestQueues[name].push_front(std::move(request));
}

void THotelImpl::OpenInGameMenu()
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!menus)
        return;
    const int active = menus->GetActiveMenuIndex();
    const bool playing = mState == EHotelState::Playing && active == kHotelGameMenu;
    const bool shopping =
        mState == EHotelState::Shop && (active == EMenuId::ID_UPGRADE_DIALOG || active == kHotelGameMenu);
    if (playing || shopping)
        menus->ShowDialog(EMenuId::ID_IN_GAME);
}

void THotelImpl::Retry()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (std::shared_ptr<Particles::ParticleManager> particles = scene ? scene->GetParticleManager() : nullptr)
        particles->RemoveAll();
    if (std::shared_ptr<TApplication> app = GetApplication())
        app->SetCutsceneDone(true);
}

void THotelImpl::AddPlayerPoints(int points)
{
    if (mPlayer)
        mPlayer->AddPoints(points);
    if (mState == EHotelState::Shop)
        BankPoints(points);
    else
        UpdateHud();
}

void THotelImpl::AddPoints(int points)
{
    mPoints += points;
}

void THotelImpl::OnButton(std::shared_ptr<Engine::TButton> button)
{
    if (button && button->GetName() == "RetryButton")
        Retry();
}

// ---- States -------------------------------------------------------------------------------

void THotelImpl::SetState(int state)
{
    const int old = mState;
    // A drag ends with play: the menu, the shop or the summary gets the release.
    if (old == EHotelState::Playing && state != EHotelState::Playing)
        CancelDrag();
    if (old == EHotelState::Summary)
        PlayLevelMusic();
    else if (old == EHotelState::Shop)
        LeaveShop();
    mState = state;
    switch (state) {
    case EHotelState::Briefing:
        EnterBriefing();
        break;
    case EHotelState::Playing:
        EnterPlaying();
        break;
    case EHotelState::Summary:
        EnterSummary();
        break;
    case EHotelState::Shop:
        EnterShop();
        break;
    default:
        break;
    }
}

void THotelImpl::Update(float dt)
{
    // A state handler may leave the screen; the stage stays whole until this returns.
    std::shared_ptr<THotel> keep = LockSelf();
    if (mCommandManager)
        mCommandManager->Update(dt);
    // Each test reads the state afresh: a move to a later state runs its handler in
    // the same frame.
    if (mState == EHotelState::Briefing)
        UpdateBriefing(dt);
    if (mState == EHotelState::Playing)
        UpdatePlay(dt);
    if (mState == EHotelState::Paused)
        UpdatePaused(dt);
    if (mState == EHotelState::Summary)
        UpdateSummary(dt);
    if (mState == EHotelState::Shop)
        UpdateShop(dt);
}

// Runs a step of the level from the command queue, while the level lives.
void THotelImpl::QueueStep(void (THotelImpl::*step)())
{
    if (!mCommandManager)
        return;
    std::weak_ptr<THotel> weak = mSelf;
    mCommandManager->AddCommand(
        [weak, step] {
            if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                (level.get()->*step)();
        },
        0.0f, 0.0f);
}

void THotelImpl::EnterBriefing()
{
    sStateDelayFrames = 5;
    QueueStep(&THotelImpl::ShowBriefing);
    PlayMusic("InGameMenu");
}

void THotelImpl::UpdateBriefing(float dt)
{
    UpdatePlayer(dt);
    if (sStateDelayFrames < 0 && IsScreenEnabled()) {
        SetState(CanAffordUpgrade() ? EHotelState::Shop : EHotelState::Playing);
        return;
    }
    if (sStateDelayFrames >= 0)
        --sStateDelayFrames;
    UpdateHud();
}

void THotelImpl::EnterPlaying()
{
    // Starting a running tutorial moves it on a step: only the first entry into play
    // starts it, not the returns from a pause or from the shop.
    if (mTutorial && !mTutorialStarted) {
        mTutorialStarted = true;
        mTutorial->Advance(nullptr);
    }
    PlayLevelMusic();
}

void THotelImpl::UpdatePlay(float dt)
{
    // The frame of play as far as the stage has it: the request queues, rooms, traps
    // and the action queues join in their places of this order.
    if (!IsScreenEnabled()) {
        SetState(EHotelState::Paused);
        return;
    }

    // The start signal, once no tutorial holds it back; shown once even when the level
    // has no caption for it.
    if (!mGoShown && (!mTutorial || mTutorial->IsFinished())) {
        if (std::shared_ptr<TPointEffect> go = AddLargePointEffect(512.0f, 384.0f, true))
            go->AddReasonLine(kReasonGo, kFeedbackColor);
        mGoShown = true;
    }

    // Pressing and releasing the right button both clear a queue that holds something.
    const std::shared_ptr<TApplication> application = GetApplication();
    std::shared_ptr<Engine::WidgetManager> widgets = application ? application->GetWidgetManager() : nullptr;
    const bool rightDown = widgets && widgets->IsRightButtonDown();
    if (rightDown != mRightButtonDown) {
        mRightButtonDown = rightDown;
        if (widgets && mActions && !mActions->empty())
            ClearActions(false);
    }

    UpdatePlayer(dt);
    if (mIgor)
        mIgor->Update(dt);

    SpawnCustomers();
    UpdateHud();

    if (!mTutorial || !mTutorial->IsRunning()) {
        mTimeLeft -= dt;
        mPlayTime += dt;
    }
    const bool lastMoment = mTimeLeft < 0.5f;

    std::shared_ptr<TApplication> app = GetApplication();
    const bool endless = app && app->IsEndless();
    if (!endless) {
        if (mEndOfShift)
            mEndOfShift->SetVisible(lastMoment);
        // The goal first: the expert goal's feedback follows a frame later at the earliest.
        const float score = GetScore();
        if (GetGoalPoints() <= score && !mGoalReached) {
            mGoalReached = true;
            GoalFeedback(kReasonGoalReached, " \tGoal Reached!");
        } else if (GetExpertPoints() <= score && !mExpertReached) {
            mExpertReached = true;
            GoalFeedback(kReasonExpertReached, " \tExpert Reached!");
        }
    }

    UpdateRequestQueues(dt);

    for (const std::shared_ptr<TReception>& desk : mReceptions) {
        desk->Update(dt);
        desk->AdvanceQueue();
    }
    for (const std::shared_ptr<THotelElevator>& elevator : mElevators)
        elevator->Update(dt);
    for (const auto& [number, room] : mRooms)
        room->Update(dt);

    // Over a copy: a guest's cat joins the intruders when its guest arrives.
    const std::vector<std::shared_ptr<THotelIntruder>> intruders = mIntruders;
    for (const std::shared_ptr<THotelIntruder>& intruder : intruders)
        intruder->UpdateIntruder(dt, mTimeLeft);

    // Over a copy: a trap may lay another or go while it is updated.
    const std::vector<std::shared_ptr<THotelTrap>> traps = mTraps;
    for (const std::shared_ptr<THotelTrap>& trap : traps)
        trap->UpdateHover();

    UpdatePointEffects(dt);
    UpdateCustomers(dt);
    KeepDragAtPointer();

    // End of the shift: every scheduled guest has come and gone (or the clock is more
    // than 3 s past zero and nobody is left in the hotel); endless: the health is gone.
    bool over = false;
    if (!endless) {
        const bool nobodyIn = mCustomers.empty();
        const bool laundry = mPlayer && (mPlayer->HasKind(kLaundryKind) ||
                                         mPlayer->HasKind(kLaundrySpecialKind));
        over = ((mCustomerQueue.empty() && nobodyIn) || (mTimeLeft < -3.0f && nobodyIn)) && !laundry;
    } else {
        over = mHealth && mHealth->GetLevel() <= 0;
    }
    if (over && !mShiftOver && mCommandManager) {
        mShiftOver = true;
        std::weak_ptr<THotel> weak = mSelf;
        mCommandManager->AddCommand(
            [weak] {
                if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                    level->SetState(EHotelState::Summary);
            },
            0.0f, 2.5f);
    }

    if (!mActionsCleared)
        StartNextAction(mActions, mPlayer);
    if (mIgor) {
        if (mIgorActions && !mIgorActions->empty()) {
            StartNextAction(mIgorActions, mIgor);
        } else if (!mIgor->IsWalking() && mIgor->GetAnimationState() == EAnimationState::Idle) {
            // An idle Igor without jobs goes back to his post.
            std::shared_ptr<Engine::TGraphNode> node = mIgor->GetCurrentNode();
            if (!node || node->mId != "IgorDef") {
                if (std::shared_ptr<Engine::TGraphNode> home = FindDefinition("IgorDef"))
                    mIgor->WalkTo(home, nullptr);
            }
        }
    }

    RemoveFinishedTraps();
    SortCharacters();
    ApplyAllTrapBlocks();
}

void THotelImpl::UpdateRequestQueues(float dt)
{
    // An active request holds back every request behind it in its queue; requests
    // registered while the queues are updated wait for the next frame.
    const std::map<std::string, RequestQueue> queues = mRequestQueues;
    for (const auto& [name, queue] : queues) {
        for (const std::shared_ptr<TRequest>& request : queue) {
            request->Update(dt);
            if (request->GetState() == ERequestState::Active)
                break;
        }
    }
    for (auto& [name, queue] : mRequestQueues)
        queue.erase(std::remove_if(queue.begin(), queue.end(), &THotelImpl::IsRequestFinished), queue.end());
}

void THotelImpl::RemoveFinishedTraps()
{
    mTraps.erase(std::remove_if(mTraps.begin(), mTraps.end(),
                                [](const std::shared_ptr<THotelTrap>& trap) {
                                    return trap && trap->IsRemoved() && !trap->IsAnimating();
                                }),
                 mTraps.end());
}

void THotelImpl::SortCharacters()
{
    std::shared_ptr<Engine::Clip> root = GetRoot();
    std::shared_ptr<Engine::Clip> characters = root ? root->FindChildByPath("Characters") : nullptr;
    if (!characters)
        return;
    std::vector<std::shared_ptr<Engine::Clip>> children;
    while (characters->GetChildCount() > 0) {
        std::shared_ptr<Engine::Clip> child = characters->GetChild(0);
        children.push_back(child);
        characters->RemoveChild(child);
    }
    const std::shared_ptr<Engine::Clip> lower = mPlayer ? mPlayer->GetClip() : nullptr;
    std::sort(children.begin(), children.end(),
              [&lower](const std::shared_ptr<Engine::Clip>& a, const std::shared_ptr<Engine::Clip>& b) {
                  return CompareClipDepth(a, b, lower);
              });
    for (const std::shared_ptr<Engine::Clip>& child : children)
        characters->AddChild(child);
}

void THotelImpl::GoalFeedback(int reason, const char* logEntry)
{
    if (std::shared_ptr<TGameBase> screen = mGameScreen.lock()) {
        screen->PlaySound("SOUND_MV_EVENT_GOAL_REACHED");
        screen->AddParticleEffect("PARTICLE_H_GOAL_REACHED", 512.0f, 0.0f);
    }
    if (std::shared_ptr<TPointEffect> caption = AddLargePointEffect(512.0f, 250.0f, false))
        caption->AddReasonLine(reason, kFeedbackColor);
    WriteGameplayLog(logEntry);
}

void THotelImpl::UpdatePaused(float)
{
    if (IsScreenEnabled())
        SetState(EHotelState::Playing);
}

void THotelImpl::EnterSummary()
{
    sStateDelayFrames = 5;
    QueueStep(&THotelImpl::ShowSummary);
}

void THotelImpl::UpdateSummary(float dt)
{
    UpdatePlayer(dt);
    if (sStateDelayFrames < 0 && IsScreenEnabled()) {
        // The summary panel closed without leading elsewhere: back to the main menu.
        std::shared_ptr<TApplication> app = GetApplication();
        if (std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
            menus->SwitchTo(EMenuId::ID_MAIN);
        return;
    }
    if (sStateDelayFrames >= 0)
        --sStateDelayFrames;
    UpdateHud();
}

void THotelImpl::EnterShop()
{
    sStateDelayFrames = 5;
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    mHiddenButtons.clear();
    for (const char* name : {"RetryButton", "PauseButton"}) {
        std::shared_ptr<Engine::TButton> button = screen ? screen->FindButton(name) : nullptr;
        if (button && button->IsVisible()) {
            button->SetVisible(false);
            mHiddenButtons.push_back(button);
        }
    }
    std::shared_ptr<Engine::Clip> root = GetRoot();
    if (std::shared_ptr<Engine::Clip> hud = root ? root->FindChildByPath("HUD") : nullptr)
        hud->SetActive(false);

    ClearActions(true);
    OnTrashReached(true);
    OnLaundryReached(true);

    if (mPlayer) {
        if (std::shared_ptr<Engine::TGraphNode> start = FindDefinition("StartDef"))
            mPlayer->PlaceAt(start);
        mPlayer->SetAnimation(1, 1, 0);
    }
    if (mIgor) {
        if (std::shared_ptr<Engine::TGraphNode> post = FindDefinition("IgorDef"))
            mIgor->PlaceAt(post);
        mIgor->SetAnimationState(1, 0);
    }
    if (mPlayer)
        BankPoints(mPlayer->GetPoints());

    std::shared_ptr<TApplication> app = GetApplication();
    if (std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr)
        menus->ShowDialog(EMenuId::ID_UPGRADE_DIALOG);
    PlayMusic("InGameMenu");
}

void THotelImpl::UpdateShop(float dt)
{
    UpdatePlayer(dt);
    if (sStateDelayFrames < 0 && IsScreenEnabled()) {
        SetState(EHotelState::Playing);
        return;
    }
    if (sStateDelayFrames >= 0)
        --sStateDelayFrames;
    UpdateHud();
}

void THotelImpl::LeaveShop()
{
    ApplyUpgrades();
    for (const std::shared_ptr<Engine::TButton>& button : mHiddenButtons)
        button->SetVisible(true);
    mHiddenButtons.clear();
    std::shared_ptr<Engine::Clip> root = GetRoot();
    if (std::shared_ptr<Engine::Clip> hud = root ? root->FindChildByPath("HUD") : nullptr)
        hud->SetActive(true);
    if (std::shared_ptr<TGameProfile> profile = GetProfile())
        mLevelPointCount = profile->GetCurrentLevelPoints();
}

// ---- Helpers of the states ----------------------------------------------------------------

bool THotelImpl::IsScreenEnabled()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    return screen && !screen->IsDisabled();
}

void THotelImpl::UpdatePlayer(float dt)
{
    if (mPlayer)
        mPlayer->Update(dt);
}

void THotelImpl::PlayMusic(const std::string& set)
{
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->PlayMusicSet(set);
}

void THotelImpl::PlayLevelMusic()
{
    if (std::shared_ptr<TApplication> app = GetApplication())
        PlayMusic(app->GetLevelName(app->GetCurrentLevel()));
}

void THotelImpl::ApplyUpgrades()
{
    std::shared_ptr<THotel> self = LockSelf();
    if (!mConfig || !self)
        return;
    for (const auto& [name, upgrade] : mConfig->GetUpgradeConfigs()) {
        if (upgrade)
            upgrade->Apply(self);
    }
}

std::shared_ptr<TApplication> THotelImpl::GetApplication()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    return screen ? screen->GetApplication() : nullptr;
}

std::shared_ptr<Engine::Clip> THotelImpl::GetRoot()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    return scene ? scene->GetRoot() : nullptr;
}
