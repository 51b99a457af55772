#include "Game/THotelImpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "Common/EAnimationState.h"
#include "Common/ERequestState.h"
#include "Common/SaturatingSum.h"
#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TLuggageStore.h"
#include "Common/TPatience.h"
#include "Common/TPointEffect.h"
#include "Common/TReception.h"
#include "Common/TReceptionSlot.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/TLuggage.h"
#include "Common/TRequest.h"
#include "Game/EHotelState.h"
#include "Game/THotelElevator.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelIgor.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelPointEffect.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "app/GameplayLog.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/TLevelConfig.h"
#include "app/THotelConfig.h"
#include "app/THotelCustomerConfig.h"
#include "app/THotelRoomConfig.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "app/TValueSet.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/ImageHitMap.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/Variable.h"
#include "engine/scene/particles/ParticleManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"

namespace {

// The registry index of the hotel game screen.
constexpr int kHotelGameMenu = 0x10001;
constexpr float kPointUnitValue = 10.0f;
// The laundry kinds: laundry in the player's hands keeps the shift open.
constexpr int kLaundryKind = 9;
constexpr int kLaundrySpecialKind = 10;

// A stage that can't be played; THotel::Create reports it with the level file.
class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scene variable belongs to the stage unless its "group" bit string names other
// stages only; one without a readable "group" belongs to every stage.
bool IsInStage(const Engine::Variable& variable, int drawMask)
{
    std::string group;
    variable.GetMemberString("group", &group, std::string());
    int mask = -1;
    return !Engine::ParseBitString(group, &mask, -1) || (mask & drawMask) != 0;
}

}  // namespace

const int THotelImpl::kPointUnit = static_cast<int>(kPointUnitValue);
const int THotelImpl::kChainBonusPoints = 2 * kPointUnit;
const int THotelImpl::kServicePoints = 5 * kPointUnit;
const int THotelImpl::kPatiencePointStep = 1 * kPointUnit;
const int THotelImpl::kQuickServiceBonusPoints = 2 * kPointUnit;
const int THotelImpl::kColorMatchBonusPoints = 2 * kPointUnit;
const int THotelImpl::kLostCustomerPoints = -10 * kPointUnit;
const Engine::Color THotelImpl::kBonusTextColor(255, 128, 0, 255);
const Engine::Color THotelImpl::kPointTextColor(0, 255, 0, 255);
const Engine::Color THotelImpl::kLostTextColor(255, 0, 0, 255);

int THotelImpl::sStateDelayFrames = 5;

// ---- Creation and teardown ----------------------------------------------------------------

std::shared_ptr<THotel> THotel::Create(std::shared_ptr<TGameBase> screen)
{
    const std::string levelName = screen ? screen->GetLevelName() : std::string();
    try {
        auto level = std::make_shared<THotelImpl>();
        level->mGameScreen = screen;
        level->mSelf = level;
        level->BuildStage();
        return level;
    } catch (const std::exception& error) {
        // Whatever stops the build, the screen runs on without a level; the log says
        // which level file could not be played and why.
        MV_LOG(Engine::ELogLevel::Error, "The hotel stage of properties\\level\\%s.xml can't be played: %s",
               levelName.c_str(), error.what());
        return nullptr;
    }
}

THotelImpl::THotelImpl()
{
    ResetLevel();
}

THotelImpl::~THotelImpl()
{
    Teardown();
}

void THotelImpl::ResetLevel()
{
    mState = EHotelState::None;
    mConfig.reset();
    mTimeLeft = 0.0f;
    mPlayTime = 0.0f;
    mCommandManager.reset();
    mDefinitionButtons.clear();
    mActions.reset();
    mIgorActions.reset();
    mRooms.clear();
    mElevators.clear();
    mCustomers.clear();
    mIntruders.clear();
    mTraps.clear();
    mReceptions.clear();
    mTutorial.reset();
    mPlayer.reset();
    mIgor.reset();
    mLuggageStore.reset();
    mKeyClip.reset();
}

void THotelImpl::Teardown()
{
    if (mTornDown)
        return;
    mTornDown = true;
    // A stage left without its result kept (retry, the main menu, closing the program)
    // gives back what it banked, and only that: what the summary stored and what the
    // shop spent stay as they are.
    if (std::shared_ptr<TGameProfile> profile = GetProfile();
        profile && mInitialLevelPointCountRead && !mBankedPointsKept && mBonusPoints != 0) {
        const long long left = static_cast<long long>(profile->GetLevelPoints(mLevel)) - mBonusPoints;
        profile->SetLevelPoints(static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)), mLevel);
    }
    SetState(EHotelState::None);
    if (std::shared_ptr<TGameBase> screen = mGameScreen.lock()) {
        for (auto& [name, button] : mDefinitionButtons)
            screen->RemoveButton(button);
    }
    mDefinitionButtons.clear();
    mActions.reset();
    mIgorActions.reset();
    mConfig.reset();
    ResetLevel();
}

std::string THotelImpl::GetLevelFile()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    return "properties\\level\\" + (screen ? screen->GetLevelName() : std::string()) + ".xml";
}

void THotelImpl::BuildStage()
{
    ResetLevel();
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<TApplication> app = screen ? screen->GetApplication() : nullptr;
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    std::shared_ptr<THotel> self = LockSelf();
    if (!app || !root || !self)
        throw BuildError("the game screen has no application or no scene");
    const bool endless = app->IsEndless();

    app->SetCurrentGame(self);
    app->NotifyGameEvent(0);
    std::shared_ptr<TProfileManager> profiles = app->GetProfileManager();
    std::shared_ptr<TGameProfile> profile =
        std::dynamic_pointer_cast<TGameProfile>(profiles ? profiles->GetCurrentProfile() : nullptr);
    mProfile = profile;
    if (profile && endless) {
        profile->SetCurrentLevelPoints(0);
        profile->SetSpecialPoints(0);
    }

    mCommandManager = std::make_shared<Engine::TCommandManager>();
    mConfig = THotelConfig::Create(self);
    // Without its stage record the stage would have no schedule, no time and no goals:
    // it would be "won" with no points a moment into play.
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    if (!stage)
        throw BuildError(Engine::StrFormat("the level has no record of stage %d (Level%dCfg)",
                                           app->GetCurrentStage(), app->GetCurrentStage()));

    mTimeLeft = GetLevelTime();
    mPlayTime = 0.0f;
    mPoints = 0;
    mLostPoints = 0;
    mLongestServiceChain = 0;
    mLevel = app->GetCurrentLevel();
    mStage = app->GetCurrentStage();
    mBonusPoints = 0;
    mActionsCleared = false;
    mRightButtonDown = false;

    std::shared_ptr<Engine::Clip> characters = root->FindChildByPath("Characters");
    if (!characters)
        throw BuildError("the level has no \"Characters\" clip");

    // The schedule of arriving guests; entries without a guest record are left out.
    mCustomerQueue.clear();
    for (std::size_t i = 0; i < stage->mCustomerNames.size(); ++i) {
        auto customer = std::dynamic_pointer_cast<THotelCustomerConfig>(mConfig->GetConfig(stage->mCustomerNames[i]));
        if (!customer)
            continue;
        auto info = std::make_shared<TCustomerInfo>();
        info->mIndex = static_cast<int>(i);
        info->mArrivalTime = i < stage->mCustomerTimes.size() ? stage->mCustomerTimes[i] : 0.0f;
        info->mName = stage->mCustomerNames[i];
        info->mTemplate = customer->mTemplate;
        info->mReception = i < stage->mCustomerArgs.size() ? stage->mCustomerArgs[i] : 0;
        mCustomerQueue.push_back(info);
    }

    std::shared_ptr<Engine::Clip> playerClip = characters->FindChildByPath("Player");
    if (!playerClip)
        throw BuildError("\"Characters\" has no \"Player\" clip");
    mPlayer = THotelPlayer::Create(self, playerClip);
    if (!mPlayer)
        throw BuildError("the player could not be set up");
    if (std::shared_ptr<Engine::TGraphNode> start = FindDefinition("StartDef"))
        mPlayer->PlaceAt(start);

    if (std::shared_ptr<Engine::Clip> igorClip = characters->FindChildByPath("Igor")) {
        mIgor = THotelIgor::Create(self, igorClip);
        if (std::shared_ptr<Engine::TGraphNode> post = FindDefinition("IgorDef"); mIgor && post)
            mIgor->PlaceAt(post);
    }

    mLuggageStore = TLuggageStore::Create(self);

    // Variables are kept by name, so the shafts come in name order: that order is the
    // elevator numbering the walking graph's shaft nodes use.
    for (const auto& [name, variable] : scene->GetVariables()) {
        if (!name.empty() && name.compare(0, 13, "ElevatorShaft") == 0)
            mElevators.push_back(THotelElevator::Create(self, name));
    }

    // The intruders present from the start: the "Characters" of this stage's draw mask
    // whose names say their kind.
    const int drawMask = scene->GetDrawMask();
    const std::vector<std::shared_ptr<Engine::Clip>> cast = characters->GetChildren();
    for (const std::shared_ptr<Engine::Clip>& clip : cast) {
        if (!clip || (clip->GetMask() & drawMask) == 0)
            continue;
        const std::string& name = clip->GetName();
        std::shared_ptr<THotelIntruder> intruder;
        if (name.compare(0, 8, "Huckster") == 0)
            intruder = THotelHucksterIntruder::Create(self, clip);
        else if (name.compare(0, 6, "Granny") == 0)
            intruder = THotelGrannyIntruder::Create(self, clip);
        else
            continue;
        if (intruder)
            mIntruders.push_back(intruder);
        else
            MV_LOG(Engine::ELogLevel::Warning, "%s: the intruder \"%s\" could not be set up; it is left out",
                   GetLevelFile().c_str(), name.c_str());
    }

    // The rooms of this stage.
    BuildRooms(*scene, self);

    for (int number = 0;; ++number) {
        std::shared_ptr<TReception> desk = TReception::Create(number, self);
        if (!desk)
            break;
        mReceptions.push_back(desk);
    }
    DropUnplayableArrivals(*scene);

    // A button for every definition of this stage that describes one (the stations and
    // the rooms): a press queues the player's walk there.
    mDefinitionButtons.clear();
    for (const auto& [name, variable] : scene->GetVariables()) {
        if (!variable || !variable->mMembers || variable->mMembers->empty())
            continue;
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "Def") != 0 || !IsInStage(*variable, drawMask))
            continue;
        std::shared_ptr<Engine::TButton> button = screen->CreateButton(name, false);
        if (!button) {
            MV_LOG(Engine::ELogLevel::Warning, "%s: the definition \"%s\" gives no button", GetLevelFile().c_str(),
                   name.c_str());
            continue;
        }
        if (const std::shared_ptr<TButtonEx>& widget = button->GetWidget()) {
            std::weak_ptr<THotel> weak = self;
            std::weak_ptr<Engine::TButton> pressed = button;
            const std::string definition = name;
            widget->SetPressHandler([weak, definition, pressed] {
                if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                    level->OnDefinitionButtonPress(definition, pressed, nullptr);
            });
            widget->SetReleaseHandler([weak] {
                if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                    level->OnDefinitionButtonRelease();
            });
        }
        mDefinitionButtons[Engine::Utf8ToWide(name)] = button;
    }

    mEndOfShift = scene->FindClip("_root.EndOfShift");
    if (mEndOfShift)
        mEndOfShift->SetActive(false);

    mTutorial = TTutorial::Create(self, "", nullptr, nullptr);
    if (mTutorial && endless)
        mTutorial->Skip();

    std::shared_ptr<Engine::Clip> health = root->FindChildByPath("HUD.Health");
    if (endless) {
        // An endless stage ends only when the hotel's health runs out.
        if (!health)
            throw BuildError("the endless stage has no \"HUD.Health\" clip, so it could never end");
        mHealth = TPatience::Create(self, health);
    } else if (health) {
        health->SetActive(false);
    }

    mKeyClip = root->FindChildByPath("Key");
    mDraggedCustomerClip = root->FindChildByPath("DraggedCustomer");

    mState = EHotelState::None;
    SetState(EHotelState::None);
    mCustomersServed = 0;
    mCustomersLost = 0;
    mLastServedKind = -1;
    mServiceChain = 0;
    mGoalReached = false;
    mExpertReached = false;
    mGoShown = false;
    mShiftOver = false;
    mTutorialStarted = false;
    mActions = std::make_shared<ActionQueue>();
    mIgorActions = std::make_shared<ActionQueue>();
    mConfig->SetDefaultsApplied(false);

    if (profile) {
        mInitialLevelPointCount = profile->GetCurrentLevelPoints();
        mLevelPointCount = mInitialLevelPointCount;
        mInitialLevelPointCountRead = true;
    }
    ApplyUpgrades();

    if (std::shared_ptr<Engine::TButton> shop = screen->FindButton("ShopButton")) {
        std::weak_ptr<THotel> weak = self;
        if (const std::shared_ptr<TButtonEx>& widget = shop->GetWidget()) {
            widget->SetPressHandler([weak] {
                if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                    level->SetState(EHotelState::Shop);
            });
        }
    }

    if (app->IsCutsceneDone())
        app->SetCutsceneDone(false);
    SetState(EHotelState::Briefing);
}

void THotelImpl::DropUnplayableArrivals(Engine::Scene& scene)
{
    // An arrival at a desk the stage lacks would read past the desks, and one whose
    // template clip is missing would stay half-started for the whole stage: both go
    // now, each with a warning.
    std::shared_ptr<Engine::Clip> library = scene.FindClip("_library");
    for (auto it = mCustomerQueue.begin(); it != mCustomerQueue.end();) {
        const TCustomerInfo& info = **it;
        const char* problem = nullptr;
        if (info.mReception < 0 || info.mReception >= static_cast<int>(mReceptions.size()))
            problem = "names a reception desk the stage does not have";
        else if (!library || info.mTemplate.empty() || !library->FindChildByPath(info.mTemplate))
            problem = "has no template clip below \"_library\"";
        if (problem == nullptr) {
            ++it;
            continue;
        }
        MV_LOG(Engine::ELogLevel::Warning, "%s: arrival %d (%s, template \"%s\", desk %d) %s; it is left out",
               GetLevelFile().c_str(), info.mIndex, info.mName.c_str(), info.mTemplate.c_str(), info.mReception,
               problem);
        it = mCustomerQueue.erase(it);
    }
}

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

// ---- Panels -------------------------------------------------------------------------------

namespace {

// The registry index of the boarding-house game screen.
constexpr int kBoardingHouseMenu = 0x10000;
// Fewest special points that open the boarding house before its first visit.
constexpr int kFirstBoardingHouseThreshold = 3;

// Goals and scores shown and stored as whole points, truncated toward zero; values
// beyond an int (and NaN, from a damaged record) end at its limits or 0.
int WholePoints(float points)
{
    if (std::isnan(points))
        return 0;
    if (points >= 2147483647.0f)
        return INT_MAX;
    if (points <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(points);
}

// "Stage 12": the localised word, then the number shown for the stage (the level's in
// endless play, where the stages are not counted).
std::wstring StageCaption(TApplication& app, int level, int stage, bool endless)
{
    std::wstring caption;
    if (!app.TryGetString("COMMON_LEVEL", caption))
        caption.clear();
    const int number = endless ? level + 1 : level * 10 + stage + 1;
    return caption + Engine::Utf8ToWide(Engine::StrFormat("%d", number));
}

void ShowClip(const std::shared_ptr<Engine::Scene>& scene, const std::string& path, bool visible)
{
    if (std::shared_ptr<Engine::Clip> clip = scene ? scene->FindClip("_root." + path) : nullptr)
        clip->SetVisible(visible);
}

void SetNumber(const std::shared_ptr<Engine::Scene>& scene, const std::string& path, int value)
{
    Engine::SetSceneClipTextUtf8(scene, path, std::to_string(value));
}

}  // namespace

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
    ShowClip(scene, "Panel.GoalPanel", !endless);
}

void THotelImpl::ShowSummary()
{
    std::shared_ptr<TMenuBase> dialog = GetSetUpDialog(EMenuId::ID_SUMMARY, &THotelImpl::ShowSummary);
    std::shared_ptr<TApplication> app = GetApplication();
    if (!dialog || !app)
        return;
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->StopMusicSet(false);

    const int level = app->GetCurrentLevel();
    const int stage = app->GetCurrentStage();
    const bool endless = app->IsEndless();
    const int score = WholePoints(GetScore());
    const int goal = WholePoints(GetGoalPoints());
    const int expertGoal = WholePoints(GetExpertPoints());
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
        SetNumber(scene, "Panel.Stats.Score.Value", mPlayer ? mPlayer->GetPoints() : 0);
        SetNumber(scene, "Panel.Stats.Goal.Value", goal);
        SetNumber(scene, "Panel.Stats.ExpertGoal.Value", expertGoal);
    }
    BindSummaryButtons(*dialog);
}

void THotelImpl::RecordStage(TGameProfile& profile, int score, bool won, bool expertReached)
{
    std::shared_ptr<TApplication> app = GetApplication();
    const bool endless = app && app->IsEndless();
    const int level = app ? app->GetCurrentLevel() : mLevel;
    const int stage = app ? app->GetCurrentStage() : mStage;
    if (won || endless) {
        mLevelPointCount = AddSaturating(mLevelPointCount, mPlayer ? mPlayer->GetPoints() : 0);
        profile.SetCurrentLevelPoints(mLevelPointCount);
        profile.SetSpecialPoints(AddSaturating(profile.GetSpecialPoints(), mPoints));
        // The level's count now holds what the stage banked.
        mBankedPointsKept = true;
    }
    if (!won)
        return;
    profile.SetStageComplete(level, stage, true);
    const int best = profile.GetCurrentStagePoints();
    if (score > best) {
        profile.SetCurrentStagePoints(score);
        profile.SetTotalPoints(AddSaturating(profile.GetTotalPoints(), static_cast<long long>(score) - best));
    }
    OfferTotalToScoreBoards(profile.GetTotalPoints());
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
    menus->ShowDialog(EMenuId::ID_BACK);

    // Going on keeps what the stage banked, won or not.
    mBankedPointsKept = true;
    std::shared_ptr<TGameProfile> profile = GetProfile();

    int level = app->GetCurrentLevel();
    int stage = app->GetCurrentStage() + 1;
    if (profile) {
        const int threshold = profile->IsSpecialStageVisited() ? profile->GetSpecialStageMinimumPoints()
                                                               : kFirstBoardingHouseThreshold;
        if (profile->GetSpecialPoints() >= threshold)
            app->SetNextMenu(kBoardingHouseMenu);
    }
    int pending = EMenuId::ID_NONE;
    if (stage > GetLastStage()) {
        ++level;
        if (level <= GetLastLevel()) {
            stage = 0;
            pending = EMenuId::ID_SELECT_LEVEL;
        } else {
            // The last stage of the last level: the game is over.
            level = GetLastLevel();
            stage = GetLastStage();
            if (app->GetNextMenu() != kBoardingHouseMenu)
                app->SetNextMenu(EMenuId::ID_MAIN);
            app->SetGameInProgress(false);
        }
    }

    // The cut-scene belongs to the stage just played: asked for before the stage moves on.
    const std::string cutscene = app->GetPostCutscenePath();
    app->SetCurrentLevel(level);
    app->SetCurrentStage(stage);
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

// ---- Queries and counters -----------------------------------------------------------------

float THotelImpl::GetLevelTime()
{
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    return stage ? stage->mTime : 0.0f;
}

float THotelImpl::GetGoalPoints()
{
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    return stage ? stage->GetGoalPoints(GetApplication()) : 0.0f;
}

float THotelImpl::GetExpertPoints()
{
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    return stage ? stage->GetExpertPoints(GetApplication()) : 0.0f;
}

float THotelImpl::GetScore()
{
    return static_cast<float>((mPlayer ? mPlayer->GetPoints() : 0) + mBonusPoints);
}

int THotelImpl::CountService(int kind, int previous)
{
    if (kind != mLastServedKind || (previous != -1 && previous != mLastServedKind)) {
        mLastServedKind = kind;
        mServiceChain = 0;
    }
    ++mServiceChain;
    mLongestServiceChain = std::max(mLongestServiceChain, mServiceChain);
    return mServiceChain;
}

std::shared_ptr<Engine::TGraphNode> THotelImpl::FindDefinition(const std::string& id)
{
    return FindNode(&Engine::TGraphNode::mId, id);
}

std::shared_ptr<Engine::TGraphNode> THotelImpl::FindNodeByName(const std::string& name)
{
    return FindNode(&Engine::TGraphNode::mName, name);
}

// The first node of the level's walking graph whose field holds the text.
std::shared_ptr<Engine::TGraphNode> THotelImpl::FindNode(std::string Engine::TGraphNode::*field,
                                                         const std::string& text)
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (!scene || scene->GetGraphs().empty())
        return nullptr;
    for (const std::shared_ptr<Engine::TGraphNode>& node : scene->GetGraphs().front().GetNodes()) {
        if (node && (*node).*field == text)
            return node;
    }
    return nullptr;
}

std::shared_ptr<TRequest> THotelImpl::FindRunningRequest(const std::string& name)
{
    auto queue = mRequestQueues.find(name);
    if (queue == mRequestQueues.end())
        return nullptr;
    for (const std::shared_ptr<TRequest>& request : queue->second) {
        if (request && request->GetState() == ERequestState::Active)
            return request;
    }
    return nullptr;
}

void THotelImpl::RemoveDisturbance(const Disturbance& disturbance)
{
    mDisturbances.remove(disturbance);
}

std::shared_ptr<THotelCustomer> THotelImpl::FindCustomerAtNode(const std::shared_ptr<Engine::TGraphNode>& node) const
{
    if (!node)
        return nullptr;
    for (const std::shared_ptr<THotelCustomer>& customer : mCustomers) {
        if (customer && customer->IsFrankenstein() && customer->GetState() == ECustomerState::Requesting &&
            customer->GetCurrentNode() == node)
            return customer;
    }
    return nullptr;
}

int THotelImpl::GetPointCategory(int kind)
{
    switch (kind) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    case 1:
        return 3;
    case 7:
        return 4;
    case 8:
        return 5;
    case 9:
    case 10:
        return 6;
    case 4:
        return 7;
    default:
        return 0;
    }
}

// ---- Points, display, queues --------------------------------------------------------------

void THotelImpl::BankPoints(int points)
{
    // The sums stop at the limits of an int; the player gives up what was banked.
    mBonusPoints = AddSaturating(mBonusPoints, points);
    mLevelPointCount = AddSaturating(mLevelPointCount, points);
    if (std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetCurrentLevelPoints(mLevelPointCount);
    if (mPlayer)
        mPlayer->AddPoints(points == INT_MIN ? INT_MAX : -points);
    UpdateHud();
}

bool THotelImpl::CanAffordUpgrade()
{
    std::shared_ptr<THotel> self = LockSelf();
    if (!mConfig || !self)
        return false;
    const int available = mLevelPointCount + (mPlayer ? mPlayer->GetPoints() : 0);
    for (const auto& [name, upgrade] : mConfig->GetUpgradeConfigs()) {
        if (upgrade && upgrade->IsAvailable(self) && upgrade->GetNextStep() &&
            available >= upgrade->GetNextStepCost())
            return true;
    }
    return false;
}

void THotelImpl::UpdateHud()
{
    std::shared_ptr<Engine::Clip> root = GetRoot();
    if (!root)
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    const bool endless = app && app->IsEndless();
    auto find = [&root](const char* path) { return root->FindChildByPath(path); };
    auto show = [&find](const char* path, bool visible) {
        if (std::shared_ptr<Engine::Clip> clip = find(path))
            clip->SetVisible(visible);
    };
    auto text = [&find](const char* path, const std::string& value) {
        if (std::shared_ptr<Engine::Clip> clip = find(path))
            Engine::SetClipTextUtf8(clip, value);
    };
    const int playerPoints = mPlayer ? mPlayer->GetPoints() : 0;

    // The score always holds a whole number of points.
    text("HUD.PointCount", endless ? std::to_string(mLevelPointCount + playerPoints)
                                   : std::to_string(static_cast<long long>(GetScore())));
    text("HUD.NormalBackground.StarsCount", std::to_string(mPoints));

    const int score = static_cast<int>(GetScore());
    const int goal = static_cast<int>(GetGoalPoints());
    const int expert = static_cast<int>(GetExpertPoints());
    const int target = score < goal ? goal : expert;

    if (std::shared_ptr<Engine::Clip> bar = find("HUD.GoalBar")) {
        const bool shown = score < goal && !endless;
        if (shown)
            bar->SetScale(std::clamp(static_cast<float>(score) / static_cast<float>(goal), 0.0f, 1.0f), 1.0f);
        bar->SetVisible(shown);
    }
    if (std::shared_ptr<Engine::Clip> bar = find("HUD.ExpertGoalBar")) {
        const bool shown = score >= goal && !endless;
        if (shown) {
            // An expert goal no higher than the goal is reached with the goal: the bar is
            // full rather than 0/0.
            const float progress = expert <= goal ? 1.0f
                                                  : static_cast<float>(score - goal) / static_cast<float>(expert - goal);
            bar->SetScale(std::clamp(progress, 0.0f, 1.0f), 1.0f);
        }
        bar->SetVisible(shown);
    }
    show("HUD.NormalBackground.GoalGoblet", score < goal);
    show("HUD.NormalBackground.ExpertGoalGoblet", score >= goal);
    show("HUD.NormalBackground", !endless);
    show("HUD.EndlessBackground", endless);
    text("HUD.NormalBackground.Goal", std::to_string(target));
    text("HUD.EndlessBackground.Goal", std::to_string(score));

    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    if (std::shared_ptr<Engine::TButton> shop = screen ? screen->FindButton("ShopButton") : nullptr) {
        if (endless) {
            shop->SetVisible(mState != EHotelState::Shop);
            const bool affordable = CanAffordUpgrade();
            if (affordable != shop->IsEnabled())
                shop->SetEnabled(affordable);
        } else {
            shop->SetVisible(false);
        }
    }

    if (endless)
        return;
    std::shared_ptr<Engine::TImageExRenderable> watch = Engine::GetClipImage(find("HUD.NormalBackground.Watch"));
    const float levelTime = GetLevelTime();
    const int frames = watch ? watch->GetFrameCount() : 0;
    // Without frames or without a shift length there is no face to show.
    if (frames < 1 || !(levelTime > 0.0f))
        return;
    const float passed = 1.0f - mTimeLeft / levelTime;
    const float last = static_cast<float>(frames - 1);
    const int frame = static_cast<int>(std::clamp(last * passed, 0.0f, last));
    watch->SetStartFrame(frame);
    watch->Pause();
}

void THotelImpl::AwardQuickServiceBonus(float elapsed, const std::shared_ptr<TRequest>& request,
                                        const std::shared_ptr<TPointEffect>& effect)
{
    if (!(elapsed < 3.0f) || !request || request->GetCompletionCount() != 0)
        return;
    if (effect)
        effect->AddPointsReasonLines(kQuickServiceBonusPoints, 9, kBonusTextColor);
    AddPlayerPoints(kQuickServiceBonusPoints);
}

// ---- Action queue -------------------------------------------------------------------------

namespace {

// The player's queue holds this many actions, one while a tutorial runs.
constexpr std::size_t kActionLimit = 20;
constexpr std::size_t kTutorialActionLimit = 1;
// Markers shown for the actions of one target; the last shown tells the highest
// queue position of the hidden ones.
constexpr int kShownMarkers = 4;
// A marker that would leave the screen on the right stays this far inside.
constexpr float kMarkerEdgeMargin = 5.0f;

// The item stations: the kind of item each one hands out.
struct TStation {
    const char* mName;
    int mKind;
};
constexpr TStation kItemStations[] = {
    {"PotionDef", 1}, {"DrinkDef", 2}, {"BookDef", 4}, {"FoodDef", 3},
    {"GiftDef", 6},   {"PerfumeDef", 7}, {"CharmDef", 8},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// "Room" + two characters + "Def", nine characters in all.
bool IsRoomActionName(const std::string& name)
{
    return name.size() == 9 && name.compare(0, 4, "Room") == 0 && name.compare(6, 3, "Def") == 0;
}

// The marker's parts: the background (size and hit area), the active and the
// cancelled look.
struct TMarkerImages {
    std::shared_ptr<Engine::TImageExRenderable> mBackground;
    std::shared_ptr<Engine::TImageExRenderable> mChecked;
    std::shared_ptr<Engine::TImageExRenderable> mCanceled;

    explicit TMarkerImages(const std::shared_ptr<Engine::Clip>& marker)
    {
        if (!marker)
            return;
        mBackground = Engine::GetClipImage(marker->FindChildByPath("Background"));
        mChecked = Engine::GetClipImage(marker->FindChildByPath("Checked"));
        mCanceled = Engine::GetClipImage(marker->FindChildByPath("Canceled"));
    }
    bool IsComplete() const { return mBackground && mChecked && mCanceled; }
};

}  // namespace

void THotelImpl::OnDefinitionButtonPress(const std::string& name, std::weak_ptr<Engine::TButton> button,
                                         const Engine::Vector2* point)
{
    // A guest, luggage, trap or intruder in front of the station takes the click first.
    const Engine::Vector2 mouse = GetGameMousePosition();
    if (PickAt(static_cast<int>(mouse.x), static_cast<int>(mouse.y)))
        return;
    QueueAction(name, std::move(button), point);
}

void THotelImpl::OnDefinitionButtonRelease()
{
    const Engine::Vector2 mouse = GetGameMousePosition();
    MouseUp(static_cast<int>(mouse.x), static_cast<int>(mouse.y), 0);
}

void THotelImpl::PlaySound(const char* soundId)
{
    if (std::shared_ptr<TGameBase> screen = mGameScreen.lock())
        screen->PlaySound(soundId);
}

Engine::Vector2 THotelImpl::GetGameMousePosition() const
{
    const std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
    return zoom ? zoom->GetGameMousePos() : Engine::Vector2(0.0f, 0.0f);
}

std::function<void()> THotelImpl::ChooseCompletion(const std::string& name,
                                                   std::shared_ptr<Engine::TGraphNode>& target, bool& known)
{
    known = true;
    // Every completion reaches the level through its weak link: the actions live in the
    // level's own queue.

    if (IsRoomActionName(name)) {
        // Two digits name the room; a room the stage lacks is walked to all the same.
        const auto room = mRooms.find(THotelRoom::TwoDigitsAt(name, 4));
        if (room == mRooms.end())
            return nullptr;
        return OnLevel([room = room->second](THotelImpl& level) { level.OnRoomReached(room); });
    }
    if (StartsWith(name, "LuggageAt")) {
        target = FindNodeByName(name.substr(9));
        return OnLevel([luggage = mPickedLuggage](THotelImpl& level) { level.OnLuggageReached(luggage); });
    }
    if (StartsWith(name, "IntruderAt")) {
        if (auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(mPickedIntruder)) {
            // A cat is met where it is, whatever node the name carries.
            target = cat->GetTargetNode();
            return OnLevel([cat](THotelImpl& level) { level.OnCatReached(cat); });
        }
        target = FindNodeByName(name.substr(10));
        return OnLevel([intruder = mPickedIntruder](THotelImpl& level) {
            level.OnIntruderReached(intruder,
                                    level.OnLevel([intruder](THotelImpl& again) { again.OnGrannyHandled(intruder); }));
        });
    }
    if (StartsWith(name, "CustomerAt")) {
        target = mPickedCustomer ? mPickedCustomer->GetCurrentNode() : nullptr;
        return OnLevel([customer = mPickedCustomer](THotelImpl& level) { level.OnCustomerReached(customer); });
    }
    if (StartsWith(name, "TrapAt")) {
        target = FindNodeByName(name.substr(6));
        return OnLevel([trap = mPickedTrap, node = target](THotelImpl& level) {
            level.OnTrapClicked(trap, level.OnLevel([trap](THotelImpl& again) { again.StopTrap(trap); }), node);
        });
    }
    if (name == "LaundryDef")
        return OnLevel([](THotelImpl& level) { level.OnLaundryReached(false); });
    if (name == "TrashDef")
        return OnLevel([](THotelImpl& level) { level.OnTrashReached(false); });
    for (const TStation& station : kItemStations) {
        if (name == station.mName)
            return OnLevel([kind = station.mKind](THotelImpl& level) { level.OnItemStationReached(kind); });
    }
    known = false;
    return nullptr;
}

void THotelImpl::QueueAction(const std::string& name, std::weak_ptr<Engine::TButton> button,
                             const Engine::Vector2* point)
{
    if (!mActions || ToggleCancelAt(mActions))
        return;
    const bool tutorialRunning = mTutorial && mTutorial->IsRunning();
    if (tutorialRunning && !mTutorial->IsStepPending() && name != mTutorial->GetCurrentAction())
        return;
    std::shared_ptr<Engine::TGraphNode> target = FindDefinition(name);
    if (mActions->size() >= (tutorialRunning ? kTutorialActionLimit : kActionLimit))
        return;
    bool known = false;
    std::function<void()> completion = ChooseCompletion(name, target, known);
    if (!known || !target)
        return;
    // The cat stops and waits for the player.
    if (auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(mPickedIntruder); cat && StartsWith(name, "IntruderAt"))
        cat->Hold();

    auto action = std::make_shared<TAction>();
    action->mName = name;
    action->mMarker = MakeMarker();
    action->mTarget = std::move(button);
    if (point)
        action->mMarkerPoint = *point;

    // The deed and its arrival hold the level and the queue weakly: both own the action.
    const std::weak_ptr<THotel> weak = mSelf;
    const std::weak_ptr<ActionQueue> weakQueue = mActions;
    std::function<void()> arrival = [weak, weakQueue, completion] {
        auto level = std::static_pointer_cast<THotelImpl>(weak.lock());
        if (std::shared_ptr<ActionQueue> queue = weakQueue.lock(); level && queue)
            level->OnActionDone(queue, completion);
    };
    action->mDeed = [weak, target, arrival] {
        if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()); level && level->mPlayer)
            level->mPlayer->WalkTo(target, arrival);
    };
    mActions->push_back(action);
    RefreshQueueMarkers(mActions);
}

std::shared_ptr<Engine::Clip> THotelImpl::MakeMarker()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    std::shared_ptr<Engine::Clip> source = scene ? scene->FindClip("_library.RequestQueueTemplate") : nullptr;
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> container = root ? root->FindChildByPath("RequestQueue") : nullptr;
    if (!source || !container) {
        WarnMarkerData(!source ? "the level has no \"_library.RequestQueueTemplate\""
                               : "the level has no \"RequestQueue\" clip");
        return nullptr;
    }
    std::shared_ptr<Engine::Clip> marker = container->AddChildCopy(source);
    if (marker)
        marker->SetName(marker->GetName() + std::to_string(++mMarkerCount));
    return marker;
}

void THotelImpl::WarnMarkerData(const char* problem)
{
    // Once a stage: the markers are refreshed at every change of the queue.
    if (mMarkerDataWarned)
        return;
    mMarkerDataWarned = true;
    MV_LOG(Engine::ELogLevel::Warning, "%s: %s; the player's queued actions show no marker for it",
           GetLevelFile().c_str(), problem);
}

void THotelImpl::QueueActionAtCharacter(const std::string& prefix, const std::string& suffix,
                                        std::shared_ptr<TCharacter> character, std::shared_ptr<Engine::TGraphNode> node)
{
    if (!node)
        return;
    // Above the head of the character standing on the node: the marker stands on the
    // head, not over it. A marker over the body takes the clicks meant for the
    // character (markers are tested first), and a click there would cancel the action
    // instead of queueing it.
    const float width = character ? character->GetWidth() : 0.0f;
    const float height = character ? character->GetHeight() : 0.0f;
    float markerHeight = 0.0f;
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (const TMarkerImages images(scene ? scene->FindClip("_library.RequestQueueTemplate") : nullptr);
        images.IsComplete())
        markerHeight = static_cast<float>(images.mBackground->GetCelHeight());
    const Engine::Vector2 point(node->mX + width / 2.0f, node->mY - height - markerHeight);
    QueueAction(prefix + "At" + node->mName + suffix, {}, &point);
}

void THotelImpl::QueueActionAtTrap(const std::string& prefix, const std::string& suffix,
                                   std::shared_ptr<THotelTrap> trap, std::shared_ptr<Engine::TGraphNode> node)
{
    if (!node)
        return;
    Engine::Vector2 point(0.0f, 0.0f);
    if (const std::shared_ptr<Engine::TGraphNode> own = trap ? trap->GetNode() : nullptr) {
        const float width = trap->GetHitWidth();
        const float height = trap->GetHitHeight();
        point = Engine::Vector2(own->mX + width / 2.0f, own->mY - height);
    }
    QueueAction(prefix + "At" + node->mName + suffix, {}, &point);
}

void THotelImpl::QueueActionAtLuggage(const std::string& prefix, const std::string& suffix,
                                      std::shared_ptr<TLuggage> luggage, std::shared_ptr<Engine::TGraphNode> node)
{
    if (!node)
        return;
    // Over the place on the shelf that keeps the luggage; at the node without one.
    Engine::Vector2 point(node->mX, node->mY);
    std::shared_ptr<THotelCustomer> customer = luggage ? luggage->GetCustomer() : nullptr;
    std::shared_ptr<TLuggageSlot> slot = customer ? customer->GetLuggageSlot() : nullptr;
    if (slot && slot->mClip)
        point = slot->mClip->GetWorldPosition();
    QueueAction(prefix + "At" + node->mName + suffix, {}, &point);
}

void THotelImpl::RefreshQueueMarkers(std::shared_ptr<ActionQueue> queue)
{
    if (!queue)
        return;
    struct TActionDesc {
        int mPosition = 0;
        int mIndex = 0;
        std::shared_ptr<TAction> mAction;
    };
    // The actions of one target (one name) form a stack of markers, in queue order.
    std::map<std::string, std::vector<TActionDesc>> groups;
    int position = 0;
    for (const std::shared_ptr<TAction>& action : *queue) {
        ++position;
        if (!action->mMarker)
            continue;
        std::vector<TActionDesc>& group = groups[action->mName];
        group.push_back({position, static_cast<int>(group.size()), action});
    }

    std::shared_ptr<TApplication> app = GetApplication();
    const float screenWidth = static_cast<float>(app ? app->GetWidth() : 1024);
    for (const auto& [name, group] : groups) {
        for (const TActionDesc& desc : group) {
            const TAction& action = *desc.mAction;
            const TMarkerImages images(action.mMarker);
            if (!images.IsComplete()) {
                // Without its pictures a marker has no size to place or hit.
                WarnMarkerData("the marker template lacks its \"Background\", \"Checked\" or \"Canceled\" image");
                action.mMarker->SetVisible(false);
                continue;
            }
            const float bgW = static_cast<float>(images.mBackground->GetCelWidth());
            const float bgH = static_cast<float>(images.mBackground->GetCelHeight());
            action.mMarker->SetVisible(desc.mIndex < kShownMarkers);

            // Next to the top right corner of the clicked button, else at the given point.
            Engine::Vector2 base = action.mMarkerPoint;
            float w = 0.0f;
            float h = 0.0f;
            if (const std::shared_ptr<Engine::TButton> button = action.mTarget.lock()) {
                if (const std::shared_ptr<Engine::Clip> clip = button->GetClip())
                    base = clip->GetWorldPosition() + button->GetWidgetOffset();
                if (const std::shared_ptr<TButtonEx>& widget = button->GetWidget()) {
                    w = static_cast<float>(widget->GetWidth());
                    h = static_cast<float>(widget->GetHeight());
                }
            }
            float x = base.x + w * 0.5f;
            if (w > 3.0f * bgW)
                x -= bgW * 0.5f;
            float y = base.y - h * 0.5f;
            if (h > 3.0f * bgH)
                y -= bgH * 0.5f;
            if (x + bgW > screenWidth)
                x = screenWidth - bgW - kMarkerEdgeMargin;
            // A stack grows upwards, or downwards where the screen's top is too near.
            if (y - 3.0f * bgH >= 0.0f)
                y -= bgH * static_cast<float>(desc.mIndex);
            else
                y += bgH * static_cast<float>(desc.mIndex);
            action.mMarker->SetWorldPosition(x, y);

            images.mChecked->SetVisible(!action.mCancelled);
            images.mCanceled->SetVisible(action.mCancelled);

            // The last marker shown stands for the hidden ones too.
            const int number = desc.mIndex < kShownMarkers - 1 ? desc.mPosition : group.back().mPosition;
            const std::wstring text = std::to_wstring(number);
            const std::shared_ptr<Engine::Clip> numberClip = action.mMarker->FindChildByPath("Number");
            const std::shared_ptr<Engine::TRenderableString2> shown = Engine::GetClipString(numberClip);
            if (shown && shown->GetText() != text)
                Engine::SetClipTextW(numberClip, text);
        }
    }
}

bool THotelImpl::ToggleCancelAt(std::shared_ptr<ActionQueue> queue)
{
    if (!queue)
        return false;
    const Engine::Vector2 mouse = GetGameMousePosition();
    const std::shared_ptr<TAction> action =
        FindMarkedAction(*queue, static_cast<int>(mouse.x), static_cast<int>(mouse.y));
    if (!action)
        return false;
    action->mCancelled = !action->mCancelled;
    RefreshQueueMarkers(queue);
    return true;
}

std::shared_ptr<THotelImpl::TAction> THotelImpl::FindMarkedAction(const ActionQueue& queue, int x, int y)
{
    for (const std::shared_ptr<TAction>& action : queue) {
        // Hidden markers (beyond the fourth of a stack, or without their pictures) take
        // no clicks: the player cannot see what they would toggle.
        if (!action || !action->mMarker || !action->mMarker->IsVisible())
            continue;
        const TMarkerImages images(action->mMarker);
        if (!images.IsComplete())
            continue;
        const Engine::Vector2 at = action->mMarker->GetWorldPosition();
        const int left = static_cast<int>(at.x);
        const int top = static_cast<int>(at.y);
        if (x >= left && y >= top && x <= left + images.mBackground->GetCelWidth() &&
            y <= top + images.mBackground->GetCelHeight())
            return action;
    }
    return nullptr;
}

void THotelImpl::CancelQueued(ActionQueue& queue)
{
    // The action the player has reached and is completing stays.
    const bool walking = mPlayer && mPlayer->IsWalking();
    for (const std::shared_ptr<TAction>& action : queue) {
        if (!action->mStarted || walking)
            action->mCancelled = true;
    }
}

void THotelImpl::RemoveCancelled(const std::shared_ptr<ActionQueue>& queue)
{
    std::vector<std::shared_ptr<TAction>> removed;
    ActionQueue kept;
    for (const std::shared_ptr<TAction>& action : *queue) {
        if (action->mCancelled)
            removed.push_back(action);
        else
            kept.push_back(action);
    }
    if (removed.empty())
        return;
    for (const std::shared_ptr<TAction>& action : removed)
        ReleaseAction(action);
    *queue = std::move(kept);
    RefreshQueueMarkers(queue);
}

void THotelImpl::DenyAndCancel(std::shared_ptr<ActionQueue> queue)
{
    if (mPlayer) {
        mPlayer->SetAnimationState(EAnimationState::Deny, EAnimationState::None);
        mPlayer->PlayAnimationOnce(EAnimationState::Idle, nullptr);
    }
    PlaySound("SOUND_MV_EVENT_CLEAR_ACTIONS");
    if (!queue)
        return;
    if (queue == mActions) {
        CancelQueued(*queue);
        mActionsCleared = true;
    }
    RemoveCancelled(queue);
}

void THotelImpl::OnActionDone(std::shared_ptr<ActionQueue> queue, std::function<void()> completion)
{
    if (!queue || queue->empty())
        return;
    const std::shared_ptr<TAction> action = queue->front();
    const bool cancelled = ReleaseAction(action);
    // The action leaves before its completion runs: a completion that cancels the
    // queue cannot touch it.
    if (!queue->empty() && queue->front() == action)
        queue->pop_front();
    RefreshQueueMarkers(queue);
    if (!cancelled && completion)
        completion();
}

void THotelImpl::CallInTurn(std::function<void()> first, std::function<void()> second)
{
    if (first)
        first();
    if (second)
        second();
}


void THotelImpl::StartNextAction(const std::shared_ptr<ActionQueue>& queue, const std::shared_ptr<TCharacter>& character)
{
    if (!queue || queue->empty() || !character || character->IsWalking() ||
        character->GetAnimationState() != EAnimationState::Idle)
        return;
    const std::shared_ptr<TAction> action = queue->front();
    if (action->mCancelled) {
        OnActionDone(queue, nullptr);
        return;
    }
    action->mStarted = true;
    if (action->mDeed)
        action->mDeed();
    // A deed that leaves the character standing without arriving found no way to the
    // target: started again every idle frame, it would hold up the queue for good.
    if (!character->IsWalking() && !queue->empty() && queue->front() == action) {
        MV_LOG(Engine::ELogLevel::Warning, "%s: the action \"%s\" can't be walked to; it is dropped",
               GetLevelFile().c_str(), action->mName.c_str());
        action->mCancelled = true;
        OnActionDone(queue, nullptr);
    }
}

void THotelImpl::ClearActions(bool silent)
{
    if (!mActions)
        return;
    CancelQueued(*mActions);
    if (!silent) {
        PlaySound("SOUND_MV_EVENT_CLEAR_ACTIONS");
    }
    mActionsCleared = true;
    RemoveCancelled(mActions);
}

// ---- Pointer play -------------------------------------------------------------------------

namespace {

// A drop counts only when the guest (or the Key clip) moved further than this.
constexpr float kDragThreshold = 1.0f;
// Flowers in the room: points, patience level and the point reason.
constexpr int kFlowerPoints = 10;
constexpr int kFlowerPatienceLevel = 5;
constexpr int kReasonFlowers = 14;
constexpr int kReasonColorMatch = 10;
const Engine::Color kDropTextColor(255, 255, 255, 255);
// The tutorial's drag steps: "CustomerTo" followed by the room's definition name.
const char* const kCustomerToAction = "CustomerTo";

// A room's drop area: "Room" + two decimal digits + "Def".
bool IsDropAreaName(const std::string& name)
{
    return name.size() == 9 && name.compare(0, 4, "Room") == 0 && name.compare(6, 3, "Def") == 0 &&
           THotelRoom::TwoDigitsAt(name, 4) >= 0;
}

}  // namespace

void THotelImpl::MouseMove(int x, int y)
{
    mPointer = Engine::Vector2(static_cast<float>(x), static_cast<float>(y));
    if (const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer) {
        if (mKeyClip) {
            mKeyClip->SetWorldPosition(mPointer.x, mPointer.y);
        } else if (const std::shared_ptr<Engine::Clip> clip = guest->GetClip()) {
            const Engine::Vector2 at = mPointer + mDragOffset;
            clip->SetWorldPosition(at.x, at.y);
        }
        if (guest->GetState() == ECustomerState::Leaving)
            CancelDrag();
        if (mDraggedCustomer)
            InviteRooms(true);
    }
    HoverCustomers(x, y);
    HoverLuggage(x, y);
}

void THotelImpl::MouseDown(int x, int y, int button)
{
    if (button == 0)
        PickAt(x, y);
}

void THotelImpl::MouseUp(int x, int y, int button)
{
    if (button != 0)
        return;
    SetTouchMoveTracking(false);
    HoverCustomers(x, y);

    // The queue calls read the pick members: each is cleared after its call.
    if (mPickedRequest) {
        // Its room's walk was queued at the press.
        mPickedRequest.reset();
    } else if (const std::shared_ptr<TLuggage> luggage = mPickedLuggage) {
        const std::shared_ptr<THotelCustomer> owner = luggage->GetCustomer();
        const std::shared_ptr<TLuggageSlot> place = owner ? owner->GetLuggageSlot() : nullptr;
        if (luggage->HitTest(x, y) && place) {
            const int count = luggage->GetSlotCount();
            bool carried = true;
            for (int i = 0; i < count && carried; ++i)
                carried = mPlayer && mPlayer->HasItem(luggage->GetSlotItem(i));
            if (!carried)
                QueueActionAtLuggage("Luggage", "", luggage, place->mNode);
        }
        mPickedLuggage.reset();
    } else if (const std::shared_ptr<THotelTrap> trap = mPickedTrap) {
        if (trap->HitTest(x, y) && trap->IsAnimating() && !trap->IsStopping())
            QueueActionAtTrap("Trap", "", trap, trap->GetNode());
        mPickedTrap.reset();
    } else if (const std::shared_ptr<THotelIntruder> intruder = mPickedIntruder) {
        const std::size_t queued = mActions ? mActions->size() : 0;
        if (std::shared_ptr<Engine::TGraphNode> node = intruder->GetTargetNode(); node && intruder->HitTest(x, y))
            QueueActionAtCharacter("Intruder", "", intruder, node);
        // A cat the press grabbed but no action went for is let go: nothing else would.
        const auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(intruder);
        if (cat && (!mActions || mActions->size() <= queued))
            cat->Release();
        mPickedIntruder.reset();
    } else if (const std::shared_ptr<THotelCustomer> sleeper = mPickedCustomer) {
        if (std::shared_ptr<Engine::TGraphNode> node = sleeper->GetCurrentNode(); node && sleeper->HitTest(x, y))
            QueueActionAtCharacter("Customer", "", sleeper, node);
        mPickedCustomer.reset();
    }

    // Every left release ends a drag, whatever else the press left behind.
    const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest)
        return;
    if (guest->GetState() == ECustomerState::Reception) {
        const std::shared_ptr<Engine::Clip> moved = mKeyClip ? mKeyClip : guest->GetClip();
        const Engine::Vector2 at = moved ? moved->GetWorldPosition() : mDragStartPos;
        if ((at - mDragStartPos).Magnitude() > kDragThreshold) {
            if (const std::shared_ptr<THotelRoom> room = FindDropRoom(x, y))
                PlaceInRoom(guest, room);
        }
    }
    CancelDrag();
}

bool THotelImpl::PickAt(int x, int y)
{
    if (mActions && ToggleCancelAt(mActions))
        return true;

    // A press never leaves an earlier drag open: its guest goes back first, and the
    // marks follow the guests where they stand again.
    if (mDraggedCustomer) {
        CancelDrag();
        HoverCustomers(x, y);
    }
    mPickedLuggage.reset();
    mPickedTrap.reset();
    mPickedIntruder.reset();
    mPickedRequest.reset();

    // A request bubble: the walk to its room is queued at once.
    for (const std::shared_ptr<THotelCustomer>& guest : std::vector<std::shared_ptr<THotelCustomer>>(mCustomers)) {
        const std::shared_ptr<THotelRequest> request = THotelRequest::AsHotelRequest(guest->GetCurrentRequest());
        const std::shared_ptr<THotelRoom> room = guest->GetRoom();
        const std::shared_ptr<Engine::Clip> bubble = room ? room->GetRequestClip() : nullptr;
        if (!request || !bubble || !request->IsVisible() || request->IsFinished() || !request->HitTest(bubble, x, y))
            continue;
        mPickedRequest = request;
        const std::string name = Engine::StrFormat("Room%02dDef", room->GetNumber());
        const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
        if (std::shared_ptr<Engine::TButton> button = screen ? screen->FindButton(name) : nullptr)
            QueueAction(name, button, nullptr);
        return true;
    }

    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
        const std::shared_ptr<Engine::Clip> icon = luggage ? luggage->GetIconClip() : nullptr;
        if (icon && icon->IsVisible() && luggage->HitTest(x, y)) {
            mPickedLuggage = luggage;
            return true;
        }
    }

    for (const std::shared_ptr<THotelTrap>& trap : mTraps) {
        if (trap->HitTest(x, y) && trap->IsAnimating()) {
            mPickedTrap = trap;
            return true;
        }
    }

    for (const std::shared_ptr<THotelIntruder>& intruder :
         std::vector<std::shared_ptr<THotelIntruder>>(mIntruders)) {
        if ((intruder->IsWalking() && !intruder->IsClickableWhileWalking()) || !intruder->HitTest(x, y))
            continue;
        if (const auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(intruder)) {
            // Only a wandering cat: one still with its owner, caught or in the chest is not.
            if (!cat->IsReleased() || cat->IsStored())
                continue;
        } else if (!intruder->GetTargetNode()) {
            continue;
        }
        // The huckster is never walked to: the press arms his trap and goes on.
        if (const auto huckster = std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder)) {
            huckster->SetTrapArmed(true);
            continue;
        }
        mPickedIntruder = intruder;
        intruder->Hold();
        return true;
    }

    if (!mPickedCustomer) {
        for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
            if (guest->GetState() == ECustomerState::Special && guest->HitTest(x, y)) {
                mPickedCustomer = guest;
                return true;
            }
        }
    }

    // Only a guest still waiting at the reception is dragged: one on its way, in a
    // room or leaving is not the reception's any more.
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        if (guest->IsPicked() && !guest->GetRoom() && guest->GetState() == ECustomerState::Reception) {
            StartDrag(guest, x, y);
            return true;
        }
    }
    return false;
}

void THotelImpl::StartDrag(const std::shared_ptr<THotelCustomer>& guest, int x, int y)
{
    const Engine::Vector2 pointer(static_cast<float>(x), static_cast<float>(y));
    mPointer = pointer;
    guest->SetWaiting(true);
    const std::shared_ptr<Engine::Clip> clip = guest->GetClip();
    mDragStartPos = clip ? clip->GetWorldPosition() : pointer;
    mDraggedClipParent.reset();
    if (clip && mDraggedCustomerClip) {
        const std::shared_ptr<Engine::Clip> parent = clip->GetParent();
        if (parent && parent != mDraggedCustomerClip && mDraggedCustomerClip->AddChild(clip)) {
            mDraggedClipParent = parent;
            // The layer may stand elsewhere: the guest stays where it was drawn.
            clip->SetWorldPosition(mDragStartPos.x, mDragStartPos.y);
        }
    }
    mDraggedCustomer = guest;
    if (mKeyClip) {
        mKeyClip->SetVisible(true);
        mKeyClip->SetWorldPosition(pointer.x, pointer.y);
        mDragOffset = pointer;
    } else {
        mDragOffset = mDragStartPos - pointer;
    }
    InviteRooms(false);
    SetTouchMoveTracking(true);
}

void THotelImpl::RestoreDraggedClip(const std::shared_ptr<THotelCustomer>& guest)
{
    const std::shared_ptr<Engine::Clip> clip = guest ? guest->GetClip() : nullptr;
    if (clip && mDraggedClipParent && mDraggedCustomerClip && clip->GetParent() == mDraggedCustomerClip) {
        // A guest whose stay ended meanwhile has left the scene; it does not come back.
        const bool inHotel = std::find(mCustomers.begin(), mCustomers.end(), guest) != mCustomers.end();
        if (inHotel && !mDraggedClipParent->AddChild(clip)) {
            MV_LOG(Engine::ELogLevel::Warning, "%s: the dragged guest \"%s\" cannot go back under \"%s\"",
                   GetLevelFile().c_str(), clip->GetName().c_str(), mDraggedClipParent->GetName().c_str());
        }
    }
    mDraggedClipParent.reset();
}

void THotelImpl::CancelDrag()
{
    const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest)
        return;
    mDraggedCustomer.reset();
    RestoreDraggedClip(guest);
    if (const std::shared_ptr<Engine::Clip> clip = guest->GetClip())
        clip->SetWorldPosition(mDragStartPos.x, mDragStartPos.y);
    // Last: the work the guest held back may run now.
    guest->SetWaiting(false);
    if (mKeyClip)
        mKeyClip->SetVisible(false);
    DropInvitations();
}

void THotelImpl::InviteRooms(bool renew)
{
    const int occupancy = mDraggedCustomer ? mDraggedCustomer->GetOccupancy() : 0;
    for (const auto& [number, room] : mRooms) {
        if (room->GetGuest() || room->GetCapacity() < occupancy) {
            room->ShowDoNotDisturb(true);
            continue;
        }
        // A room freed during the drag takes the guest from now on.
        if (renew && room->IsDoNotDisturbShown())
            room->ShowDoNotDisturb(false);
        if (room->IsOpenPending() || room->IsTrapDenyShown() || (renew && room->AreDoorsOpen()))
            continue;
        room->OpenDoors(nullptr);
    }
}

void THotelImpl::DropInvitations()
{
    for (const auto& [number, room] : mRooms) {
        if (room->IsDoNotDisturbShown())
            room->ShowDoNotDisturb(false);
        else if (!room->GetGuest() && !room->IsClosePending())
            room->CloseDoors(nullptr);
    }
}

std::shared_ptr<THotelRoom> THotelImpl::FindDropRoom(int x, int y)
{
    const std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    const std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (!scene)
        return nullptr;
    const bool tutorialStep = IsTutorialStepShown();
    const std::string tutorialAction = tutorialStep ? mTutorial->GetCurrentAction() : std::string();
    for (const auto& [name, variable] : scene->GetVariables()) {
        if (!variable || !IsDropAreaName(name))
            continue;
        if (tutorialStep && tutorialAction != kCustomerToAction + name)
            continue;
        std::string anchor;
        variable->GetMemberString("clip", &anchor, name.substr(0, 6));
        const std::shared_ptr<Engine::Clip> clip = scene->FindClip("_root." + anchor);
        if (!clip) {
            // One broken area must not close every room after it.
            if (std::find(mWarnedDropAreas.begin(), mWarnedDropAreas.end(), name) == mWarnedDropAreas.end()) {
                mWarnedDropAreas.push_back(name);
                MV_LOG(Engine::ELogLevel::Warning, "%s: the drop area \"%s\" has no clip \"_root.%s\"; it is skipped",
                       GetLevelFile().c_str(), name.c_str(), anchor.c_str());
            }
            continue;
        }
        int width = 0;
        int height = 0;
        variable->GetMemberInt("width", &width, 0);
        variable->GetMemberInt("height", &height, 0);
        const Engine::Vector2 corner = clip->GetWorldPosition();
        const float px = static_cast<float>(x);
        const float py = static_cast<float>(y);
        if (px < corner.x || py < corner.y || px > corner.x + static_cast<float>(width) ||
            py > corner.y + static_cast<float>(height))
            continue;
        const auto found = mRooms.find(THotelRoom::TwoDigitsAt(name, 4));
        if (found == mRooms.end())
            continue;
        const std::shared_ptr<THotelRoom>& room = found->second;
        if (room->IsDoNotDisturbShown() || room->GetGuest() || room->IsTrapDenyShown())
            continue;
        return room;
    }
    return nullptr;
}

void THotelImpl::PlaceInRoom(const std::shared_ptr<THotelCustomer>& guest, const std::shared_ptr<THotelRoom>& room)
{
    RestoreDraggedClip(guest);
    if (mKeyClip)
        mKeyClip->SetVisible(false);
    DropInvitations();

    guest->AssignRoom(room);
    room->SetGuest(guest);
    guest->MoveToRoom();
    mDraggedCustomer.reset();
    guest->SetWaiting(false);

    std::shared_ptr<TPointEffect> effect;
    if (room->HasFlowers()) {
        effect = PointEffectAtObject(room);
        const std::shared_ptr<TPatience> patience = guest->GetPatience();
        if (patience)
            patience->SetLevel(kFlowerPatienceLevel);
        if (const std::shared_ptr<TRequest> request = guest->GetCurrentRequest())
            request->SetWorkTime(request->GetWorkTime());
        if (patience)
            patience->SetHalfIcon(false);
        if (effect)
            effect->AddPointsReasonLines(kFlowerPoints, kReasonFlowers, kDropTextColor);
        AddPlayerPoints(kFlowerPoints);
    }

    const int run = room->GetMultiplier();
    if (run > 0) {
        const int bonus = kColorMatchBonusPoints * run;
        AddPlayerPoints(bonus);
        PlaySound("SOUND_MV_BONUS_COLOR_MATCH");
        room->PlayColorMatchParticle();
        if (!effect)
            effect = PointEffectAtObject(room);
        if (effect && run > 1)
            effect->AddPointsCountLines(bonus, run, kReasonColorMatch, kDropTextColor);
        else if (effect)
            effect->AddPointsReasonLines(bonus, kReasonColorMatch, kDropTextColor);
    }

    if (IsTutorialStepShown())
        mTutorial->OnAction(nullptr);
}

void THotelImpl::HoverCustomers(int x, int y)
{
    std::shared_ptr<THotelCustomer> candidate;
    float front = 0.0f;
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const std::shared_ptr<Engine::Clip> clip = guest->GetClip();
        if (!clip || guest->IsWalking() || guest->GetState() != ECustomerState::Reception || guest->GetRoom() ||
            !guest->HitTest(x, y))
            continue;
        const float depth = clip->GetWorldPosition().y;
        if (!candidate || depth > front) {
            candidate = guest;
            front = depth;
        }
    }
    // A tutorial step that waits for another action lets no guest be taken.
    if (IsTutorialStepShown() && mTutorial->GetCurrentAction().compare(0, 10, kCustomerToAction) != 0)
        candidate.reset();

    // While the Key clip shows a drag, the marks stay.
    const bool marked = std::any_of(mCustomers.begin(), mCustomers.end(),
                                    [](const std::shared_ptr<THotelCustomer>& guest) { return guest->IsPicked(); });
    if (marked && mKeyClip && mKeyClip->IsVisible())
        return;
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        if (guest->IsPicked() != (guest == candidate))
            guest->SetPicked(guest == candidate);
    }
}

void THotelImpl::HoverLuggage(int x, int y)
{
    std::shared_ptr<TLuggage> candidate;
    float front = 0.0f;
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
        const std::shared_ptr<Engine::Clip> icon = luggage ? luggage->GetIconClip() : nullptr;
        if (!icon || !luggage->HitTest(x, y))
            continue;
        const float depth = icon->GetWorldPosition().y;
        if (!candidate || depth > front) {
            candidate = luggage;
            front = depth;
        }
    }
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        if (const std::shared_ptr<TLuggage> luggage = guest->GetLuggage();
            luggage && luggage->IsHighlighted() != (luggage == candidate))
            luggage->SetHighlighted(luggage == candidate);
    }
}

bool THotelImpl::IsTutorialStepShown() const
{
    return mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending();
}

void THotelImpl::SetTouchMoveTracking(bool tracking)
{
    const std::shared_ptr<TApplication> app = GetApplication();
    if (const std::shared_ptr<Engine::WidgetManager> widgets = app ? app->GetWidgetManager() : nullptr)
        widgets->SetTouchMoveTracking(tracking);
}

void THotelImpl::KeepDragAtPointer()
{
    const std::shared_ptr<THotelCustomer> guest = mDraggedCustomer;
    if (!guest)
        return;
    if (guest->GetState() == ECustomerState::Leaving) {
        CancelDrag();
        return;
    }
    if (mKeyClip)
        return;
    if (const std::shared_ptr<Engine::Clip> clip = guest->GetClip()) {
        const Engine::Vector2 at = mPointer + mDragOffset;
        clip->SetWorldPosition(at.x, at.y);
    }
}

// ---- The player's hands -------------------------------------------------------------------

bool THotelImpl::PlayerPickUpKind(int kind)
{
    return mPlayer && mPlayer->TryPickUpKind(kind);
}

bool THotelImpl::PlayerTryPickUp(std::shared_ptr<TItem> item)
{
    return mPlayer && mPlayer->TryPickUp(item);
}

// ---- Predicates ---------------------------------------------------------------------------

void THotelImpl::FinishRequest(const std::shared_ptr<TRequest>& request)
{
    if (request)
        request->Handle();
}

bool THotelImpl::IsRequestFinished(const std::shared_ptr<TRequest>& request)
{
    return request && request->IsFinished();
}

bool THotelImpl::CompareClipDepth(const std::shared_ptr<Engine::Clip>& a, const std::shared_ptr<Engine::Clip>& b,
                                  const std::shared_ptr<Engine::Clip>& lower)
{
    const float ya = a->GetWorldPosition().y + (a == lower ? 20.0f : 0.0f);
    const float yb = b->GetWorldPosition().y + (b == lower ? 20.0f : 0.0f);
    return yb > ya;
}

// ---- Arrivals ---------------------------------------------------------------------------

void THotelImpl::SpawnCustomers()
{
    // A tutorial step holds every arrival back, except the step that asks for one: it
    // brings the first guest that fits, whatever its time.
    bool tutorialMode = false;
    if (mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending()) {
        if (mTutorial->GetCurrentAction() != "SpawnCustomer")
            return;
        tutorialMode = true;
    }
    std::shared_ptr<TApplication> app = GetApplication();
    const bool endless = app && app->IsEndless();
    if (!tutorialMode && !endless && mPlayTime >= GetLevelTime())
        return;

    // A stage without a luggage store keeps its guests' luggage nowhere: it does not
    // hold them back.
    const auto storeHasRoom = [this] { return !mLuggageStore || mLuggageStore->HasFreeSlot(); };
    const std::list<std::shared_ptr<TCustomerInfo>> schedule = mCustomerQueue;
    for (const std::shared_ptr<TCustomerInfo>& info : schedule) {
        if (!tutorialMode && (mPlayTime < info->mArrivalTime || info->mSpawned))
            continue;
        if (info->mReception < 0 || info->mReception >= static_cast<int>(mReceptions.size()))
            continue;
        if (!mReceptions[info->mReception]->HasFreePlace() || !storeHasRoom())
            continue;
        info->mSpawned = true;
        ArriveCustomer(info);
        if (tutorialMode)
            break;
    }

    if (mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending() &&
        mTutorial->GetCurrentAction() == "SpawnCustomer")
        mTutorial->OnAction(nullptr);
}

std::string THotelImpl::MakeCustomerName(const TCustomerInfo& info,
                                         const std::shared_ptr<Engine::Clip>& characters) const
{
    const auto taken = [&](const std::string& name) {
        for (const std::shared_ptr<THotelCustomer>& customer : mCustomers) {
            if (customer && customer->GetClip() && customer->GetClip()->GetName() == name)
                return true;
        }
        return characters && characters->FindChildByPath(name) != nullptr;
    };
    const std::string base = Engine::StrFormat("Customer%02d", info.mIndex);
    std::string name = base;
    for (int again = 1; taken(name); ++again)
        name = Engine::StrFormat("%s_%d", base.c_str(), again);
    return name;
}

void THotelImpl::ArriveCustomer(std::shared_ptr<TCustomerInfo> info)
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    if (!info || !root)
        return;
    std::shared_ptr<Engine::Clip> library = scene->FindClip("_library");
    std::shared_ptr<Engine::Clip> templateClip = library ? library->FindChildByPath(info->mTemplate) : nullptr;
    if (!templateClip)
        return;
    if (info->mReception < 0 || info->mReception >= static_cast<int>(mReceptions.size()))
        return;
    const std::shared_ptr<TReception> desk = mReceptions[info->mReception];
    if (!desk->HasFreePlace() || (mLuggageStore && !mLuggageStore->HasFreeSlot())) {
        info->mSpawned = false;
        return;
    }
    desk->AdvanceQueue();

    std::shared_ptr<Engine::Clip> characters = root->FindChildByPath("Characters");
    if (!characters)
        return;
    std::shared_ptr<Engine::Clip> clip = characters->AddChildCopy(templateClip);
    if (!clip)
        return;
    clip->SetName(MakeCustomerName(*info, characters));

    auto config = std::dynamic_pointer_cast<THotelCustomerConfig>(mConfig ? mConfig->GetConfig(info->mName) : nullptr);
    std::shared_ptr<THotelCustomer> customer = THotelCustomer::Create(LockSelf(), clip, config);
    std::shared_ptr<TReceptionSlot> place = customer ? desk->TakePlace(customer) : nullptr;
    if (!place) {
        characters->RemoveChild(clip);
        customer.reset();
        if (mCommandManager) {
            std::weak_ptr<THotel> weak = mSelf;
            mCommandManager->AddNamedCommand(
                [weak, info] {
                    if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                        level->ArriveCustomer(info);
                },
                info->mName, 0.0f, 0.05f);
        }
        return;
    }
    customer->SetReceptionSlot(place);

    if (mLuggageStore) {
        const std::shared_ptr<TLuggageSlot> slot = mLuggageStore->PlaceLuggage(customer->GetLuggage());
        customer->SetLuggageSlot(slot);
        // The luggage waits on the shelf, where the player can take it.
        mLuggageStore->ShowLuggage(slot);
    }
    mCustomers.push_back(customer);
    if (screen)
        screen->PlaySound("SOUND_MV_EVENT_CUSTOMER_ARRIVE");
    mCustomerQueue.remove(info);

    std::shared_ptr<TApplication> app = GetApplication();
    if (app && app->IsEndless()) {
        // Each guest comes back one level time after its last arrival; after the first
        // level time of play the interval shrinks towards 0.6 of it.
        const float levelTime = GetLevelTime();
        float shortening = 0.0f;
        if (mPlayTime > levelTime && levelTime > 0.0f)
            shortening = 0.4f * levelTime * (1.0f - 1.0f / std::exp((mPlayTime - levelTime) / (20.0f * levelTime)));
        info->mArrivalTime += levelTime - shortening;
        info->mSpawned = false;
        mCustomerQueue.push_back(info);
    }

    customer->SetState(ECustomerState::Reception);
    if (std::shared_ptr<THotelCatIntruder> cat = customer->GetCat())
        mIntruders.push_back(cat);
}

void THotelImpl::OnCustomerLost(std::shared_ptr<THotelCustomer> customer)
{
    ++mCustomersLost;
    AddPlayerPoints(kLostCustomerPoints);
    mLostPoints += kLostCustomerPoints;
    if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(customer))
        effect->AddPointsReasonLines(kLostCustomerPoints, kReasonCustomerLost, kLostTextColor);
    if (mHealth)
        mHealth->SetLevel(mHealth->GetLevel() - 1);
    if (!customer)
        return;

    // The guest's cat leaves with it, out of the player's hands too.
    if (std::shared_ptr<THotelCatIntruder> cat = customer->GetCat()) {
        mIntruders.erase(std::remove(mIntruders.begin(), mIntruders.end(), cat), mIntruders.end());
        if (std::shared_ptr<TItem> item = cat->IsStored() ? cat->GetItem() : nullptr; item && mPlayer)
            mPlayer->RemoveItem(item);
    }

    // The granny who drove the guest out goes too; the room's other grannies stay.
    const std::shared_ptr<THotelRoom> room = customer->GetRoom();
    const std::shared_ptr<Engine::TGraphNode> definition = room ? room->GetDefinition() : nullptr;
    if (definition) {
        const std::vector<std::shared_ptr<THotelIntruder>> intruders = mIntruders;
        for (const std::shared_ptr<THotelIntruder>& intruder : intruders) {
            auto granny = std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
            if (granny && granny->GetTargetNode() == definition && granny->IsInHitState()) {
                granny->DriveAway();
                break;
            }
        }
    }
    ApplyAllTrapBlocks();
}

void THotelImpl::UpdateCustomers(float dt)
{
    std::vector<std::shared_ptr<THotelCustomer>> gone;
    const std::vector<std::shared_ptr<THotelCustomer>> customers = mCustomers;
    for (const std::shared_ptr<THotelCustomer>& customer : customers) {
        customer->Update(dt);
        const int state = customer->GetState();
        if (customer->HasLeftRoom() && (state == ECustomerState::Served || state == ECustomerState::Leaving))
            gone.push_back(customer);
    }
    for (const std::shared_ptr<THotelCustomer>& customer : gone) {
        if (std::shared_ptr<Engine::Clip> clip = customer->GetClip()) {
            if (std::shared_ptr<Engine::Clip> parent = clip->GetParent())
                parent->RemoveChild(clip);
        }
        mCustomers.erase(std::remove(mCustomers.begin(), mCustomers.end(), customer), mCustomers.end());
    }
}

// ---- Served and lost guests ---------------------------------------------------------------

void THotelImpl::OnCustomerServed(std::shared_ptr<THotelCustomer> customer)
{
    ++mCustomersServed;
    const std::shared_ptr<THotelRoom> room = customer ? customer->GetRoom() : nullptr;
    if (room)
        AddPoints(room->CountVisibleStars());
    if (std::shared_ptr<THotelCatIntruder> cat = customer ? customer->GetCat() : nullptr)
        mIntruders.erase(std::remove(mIntruders.begin(), mIntruders.end(), cat), mIntruders.end());
    if (room)
        AddStarEffect(room->GetVisibleStars());
    UpdateHud();
    ApplyAllTrapBlocks();
}

std::shared_ptr<THotelIntruder> THotelImpl::FindHittingGranny(std::shared_ptr<THotelRoom> room)
{
    if (!room)
        return nullptr;
    for (const std::shared_ptr<THotelIntruder>& intruder : mIntruders) {
        auto granny = std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
        if (granny && granny->IsInHitState() && FindRoomForDefinition(granny->GetTargetNode()) == room)
            return granny;
    }
    return nullptr;
}

// ---- Igor, traps and intruder targets -----------------------------------------------------

namespace {

// Rooms and traps share a floor when the names of their nodes begin alike.
constexpr std::size_t kFloorKeyLength = 7;

std::string FloorKey(const std::shared_ptr<Engine::TGraphNode>& node)
{
    return node ? node->mName.substr(0, kFloorKeyLength) : std::string();
}

bool IsOnFloor(const std::shared_ptr<Engine::TGraphNode>& node, const std::string& key)
{
    return node && FloorKey(node) == key;
}

// A completion the tutorial waits for moves it on a step.
void FinishTutorialStep(const std::shared_ptr<TTutorial>& tutorial)
{
    if (tutorial && tutorial->IsRunning() && !tutorial->IsStepPending())
        tutorial->OnAction(nullptr);
}

}  // namespace

void THotelImpl::RingIgor(std::string name, std::shared_ptr<TRequest> request,
                          std::shared_ptr<Engine::TGraphNode> target, std::function<void()> onDone)
{
    if (!mIgorActions)
        return;
    for (const std::shared_ptr<TAction>& job : *mIgorActions) {
        if (job && job->mName == name) {
            DenyAndCancel(mActions);
            return;
        }
    }

    // The queue keeps its jobs and a job its deed: the deed reaches the level and the
    // queue weakly, so that a stage torn down with jobs waiting lets them go.
    const std::weak_ptr<THotel> weak = mSelf;
    const std::weak_ptr<ActionQueue> weakQueue = mIgorActions;
    std::function<void()> arrived = OnLevel([request](THotelImpl& level) { level.OnIgorArrived(request); });
    std::function<void()> chain = [onDone, arrived] { CallInTurn(onDone, arrived); };

    auto job = std::make_shared<TAction>();
    job->mName = name;
    job->mMarkerPoint = Engine::Vector2(0.0f, 0.0f);
    job->mDeed = [igor = mIgor, target, weak, weakQueue, chain] {
        if (!igor)
            return;
        igor->WalkTo(target, [weak, weakQueue, chain] {
            auto level = std::static_pointer_cast<THotelImpl>(weak.lock());
            if (std::shared_ptr<ActionQueue> queue = weakQueue.lock(); level && queue)
                level->OnActionDone(queue, chain);
        });
    };

    // The job joins the queue when the player's ring has played.
    std::function<void()> afterRing = [weak, weakQueue, job] {
        auto level = std::static_pointer_cast<THotelImpl>(weak.lock());
        std::shared_ptr<ActionQueue> queue = weakQueue.lock();
        if (!level || !queue)
            return;
        CallInTurn([queue, job] { queue->push_back(job); },
                   [level, queue] { level->RefreshQueueMarkers(queue); });
    };
    if (mPlayer) {
        mPlayer->SetAnimationState(EAnimationState::Ring, EAnimationState::None);
        mPlayer->PlayAnimationOnce(EAnimationState::Idle, std::move(afterRing));
    } else {
        afterRing();
    }
    PlaySound("SOUND_MV_ACTION_RING_IGOR");
}

void THotelImpl::OnIgorArrived(std::shared_ptr<TRequest> request)
{
    if (!mIgor)
        return;
    const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    const int kind = item ? item->GetKind() : -1;
    int state = EAnimationState::GetOut;
    if (kind == kIgorPoolKind)
        state = EAnimationState::Wash;
    else if (kind == kIgorMessKind)
        state = EAnimationState::Clean;
    mIgor->SetAnimationState(state, EAnimationState::None);
    std::function<void()> done;
    if (request)
        done = [request] { request->Handle(); };
    mIgor->PlayAnimationOnce(EAnimationState::Idle, std::move(done));
}

void THotelImpl::SendIgorHome()
{
    if (!mIgor || (mIgorActions && !mIgorActions->empty()))
        return;
    if (std::shared_ptr<Engine::TGraphNode> home = FindDefinition("IgorDef"))
        mIgor->WalkTo(home, nullptr);
}

void THotelImpl::AddTrap(std::shared_ptr<THotelTrap> trap)
{
    if (!trap)
        return;
    mTraps.push_back(trap);
    trap->Deploy(nullptr);
    // The trap keeps its handlers: they hold it and the level weakly.
    const std::weak_ptr<THotel> weak = mSelf;
    const std::weak_ptr<THotelTrap> weakTrap = trap;
    trap->AddOnStop([weak, weakTrap] {
        auto level = std::static_pointer_cast<THotelImpl>(weak.lock());
        if (std::shared_ptr<THotelTrap> gone = weakTrap.lock(); level && gone)
            level->OnTrapRemoved(gone);
    });
    ApplyTrapBlock(trap);
}

void THotelImpl::ApplyTrapBlock(std::shared_ptr<THotelTrap> trap)
{
    // A trap lying nowhere blocks no floor.
    if (!trap || trap->IsGone() || !trap->GetNode())
        return;
    const std::string key = FloorKey(trap->GetNode());
    for (const std::shared_ptr<THotelCustomer>& customer : mCustomers) {
        const std::shared_ptr<THotelRoom> room = customer ? customer->GetRoom() : nullptr;
        if (room && IsOnFloor(room->GetDefinition(), key))
            customer->AddTrapSource(trap);
    }
    for (const auto& [number, room] : mRooms) {
        if (room && !room->GetGuest() && IsOnFloor(room->GetDefinition(), key) && !room->IsTrapDenyShown())
            room->ShowTrapDeny(true);
    }
}

void THotelImpl::ApplyAllTrapBlocks()
{
    // Over a copy: blocking calls into guests, which may reach back into the level.
    const std::vector<std::shared_ptr<THotelTrap>> traps = mTraps;
    for (const std::shared_ptr<THotelTrap>& trap : traps)
        ApplyTrapBlock(trap);
}

void THotelImpl::OnTrapRemoved(std::shared_ptr<THotelTrap> trap)
{
    if (trap && trap->GetNode()) {
        const std::string key = FloorKey(trap->GetNode());
        const std::vector<std::shared_ptr<THotelCustomer>> customers = mCustomers;
        for (const std::shared_ptr<THotelCustomer>& customer : customers) {
            const std::shared_ptr<THotelRoom> room = customer ? customer->GetRoom() : nullptr;
            if (room && IsOnFloor(room->GetDefinition(), key))
                customer->RemoveTrapSource(trap);
        }
        // Every sign of the floor goes; the traps still lying there show theirs again
        // with the next application of the blocks.
        for (const auto& [number, room] : mRooms) {
            if (room && !room->GetGuest() && IsOnFloor(room->GetDefinition(), key))
                room->ShowTrapDeny(false);
        }
    }
    SendIgorHome();
}

void THotelImpl::OnTrapClicked(std::shared_ptr<THotelTrap> trap, std::function<void()> onDone,
                               std::shared_ptr<Engine::TGraphNode> node)
{
    if (!trap)
        return;
    if (trap->IsArmed()) {
        DenyAndCancel(mActions);
        return;
    }
    trap->SetArmed(true);
    const std::shared_ptr<Engine::TGraphNode>& at = trap->GetNode();
    RingIgor("TrapAt" + (at ? at->mName : std::string()), nullptr, node, std::move(onDone));
}

void THotelImpl::StopTrap(std::shared_ptr<THotelTrap> trap)
{
    if (trap && mIgor)
        trap->RequestRemove(nullptr, nullptr);
}

bool THotelImpl::ReleaseAction(std::shared_ptr<TAction> action)
{
    if (!action)
        return false;
    if (action->mMarker) {
        if (std::shared_ptr<Engine::Clip> parent = action->mMarker->GetParent())
            parent->RemoveChild(action->mMarker);
    }
    const bool cancelled = action->mCancelled;

    // The intruders the action aimed at are let go.
    if (StartsWith(action->mName, "IntruderAt")) {
        const std::shared_ptr<Engine::TGraphNode> node = FindNodeByName(action->mName.substr(10));
        const std::vector<std::shared_ptr<THotelIntruder>> intruders = mIntruders;
        for (const std::shared_ptr<THotelIntruder>& intruder : intruders) {
            if (!intruder || intruder->GetTargetNode() != node)
                continue;
            if (auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(intruder))
                cat->Release();
            else if (auto huckster = std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder))
                huckster->SetTrapArmed(false);
        }
    }
    return cancelled;
}

void THotelImpl::OnGrannyHandled(std::shared_ptr<THotelIntruder> intruder)
{
    if (intruder)
        intruder->DriveAway();
    SendIgorHome();
}

void THotelImpl::OnCatReached(std::shared_ptr<THotelCatIntruder> cat)
{
    if (!cat)
        return;
    FinishTutorialStep(mTutorial);
    const std::shared_ptr<TItem> item = cat->GetItem();
    if (!mPlayer || !mPlayer->HasFreeSlot() || mPlayer->HasItem(item)) {
        DenyAndCancel(mActions);
        return;
    }
    if (cat->IsRemoved())
        return;
    cat->Store();
    PlayerTryPickUp(item);
}

void THotelImpl::OnIntruderReached(std::shared_ptr<THotelIntruder> intruder, std::function<void()> onDone)
{
    if (!intruder)
        return;
    const std::shared_ptr<THotelRoom> room = FindRoomForDefinition(intruder->GetTargetNode());
    auto guest = std::dynamic_pointer_cast<THotelCustomer>(room ? room->GetGuest() : nullptr);
    const std::shared_ptr<Engine::Clip> clip = guest ? guest->GetClip() : nullptr;
    const std::string name = clip ? clip->GetName() : std::string();
    std::shared_ptr<TRequest> request = FindRunningRequest(name);
    if (!request || !room) {
        DenyAndCancel(mActions);
        return;
    }
    RingIgor(name, request, room->GetDefinition(), std::move(onDone));
}

// ---- Point effects ------------------------------------------------------------------------

namespace {

// Stars leave a quarter of a second apart and fly for a second.
constexpr float kStarDelayStep = 0.25f;
constexpr float kStarFlightTime = 1.0f;
constexpr std::size_t kMaxFlyingStars = 3;

}  // namespace

const Engine::Vector2 THotelImpl::kStarTarget(730.0f, 718.0f);
const Engine::Color THotelImpl::kFeedbackColor(255, 154, 10, 255);
int THotelImpl::sMovableEffectCount = 0;

std::shared_ptr<TPointEffect> THotelImpl::AddPointEffect(float x, float y)
{
    std::shared_ptr<TPointEffect> effect = THotelPointEffect::CreateDefault(LockSelf(), x, y, 0);
    if (effect)
        mPointEffects.push_back(effect);
    return effect;
}

std::shared_ptr<TPointEffect> THotelImpl::AddLargePointEffect(float x, float y, bool zoom)
{
    std::shared_ptr<TPointEffect> effect =
        THotelPointEffect::Create(LockSelf(), x, y, zoom ? "LargeZoomPointEffect" : "LargePointEffect", zoom ? 1 : 0);
    if (effect)
        mPointEffects.push_back(effect);
    return effect;
}

void THotelImpl::UpdatePointEffects(float dt)
{
    TPointEffect::UpdateAll(mPointEffects, dt);
}

void THotelImpl::AddMovableEffect(const std::string& name, const Engine::Vector2& from, const Engine::Vector2& to,
                                  float delay, float duration)
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    std::shared_ptr<Engine::Clip> source = scene ? scene->FindClip("_library." + name) : nullptr;
    std::shared_ptr<Engine::Clip> root = scene ? scene->GetRoot() : nullptr;
    std::shared_ptr<Engine::Clip> container = root ? root->FindChildByPath("MovableEffects") : nullptr;
    if (!source || !container || !mCommandManager)
        return;
    std::shared_ptr<Engine::Clip> clip = container->AddChildCopy(source);
    if (!clip)
        return;
    clip->SetName("MovableEffect" + std::to_string(sMovableEffectCount++));

    std::weak_ptr<THotel> weak = mSelf;
    std::weak_ptr<TGameBase> weakScreen = screen;
    mCommandManager->AddCommand([clip] { clip->SetActive(true); }, 0.0f, delay);
    mCommandManager->AddCommand(
        [clip, weakScreen] {
            if (std::shared_ptr<TGameBase> game = weakScreen.lock())
                game->StartParticleClip(clip->GetFullName());
        },
        0.0f, delay);
    mCommandManager->AddCommand(
        [clip, weak, from, to, duration] {
            if (auto level = std::static_pointer_cast<THotelImpl>(weak.lock()))
                level->MoveClip(clip, from, to, duration);
        },
        0.0f, delay);
    mCommandManager->AddCommand([clip] { clip->SetActive(false); }, 0.0f, delay + duration);
    // Emptied and taken out: a long stage would otherwise pile up spent clips.
    mCommandManager->AddCommand(
        [clip] {
            clip->Clear();
            if (std::shared_ptr<Engine::Clip> parent = clip->GetParent())
                parent->RemoveChild(clip);
        },
        0.0f, 2.0f * delay + duration);
}

void THotelImpl::AddStarEffect(const std::vector<std::shared_ptr<Engine::Clip>>& stars)
{
    const std::size_t count = std::min(stars.size(), kMaxFlyingStars);
    for (std::size_t i = 0; i < count; ++i) {
        if (!stars[i])
            continue;
        AddMovableEffect("CollectStarEffect", stars[i]->GetWorldPosition(), kStarTarget,
                         static_cast<float>(i) * kStarDelayStep, kStarFlightTime);
    }
}

void THotelImpl::MoveClip(const std::shared_ptr<Engine::Clip>& clip, const Engine::Vector2& from,
                          const Engine::Vector2& to, float duration)
{
    if (!clip)
        return;
    clip->SetWorldPosition(from.x, from.y);
    // Each step moves by its share of the way, so the steps add up to the whole way.
    // No time to move in (or nothing to move it with): the clip is at its target at once.
    if (!(duration > 0.0f) || !mCommandManager) {
        clip->SetWorldPosition(to.x, to.y);
        return;
    }
    const Engine::Vector2 delta = to - clip->GetWorldPosition();
    mCommandManager->AddProgressCommand(
        [clip, delta, duration](float dt) {
            const Engine::Vector2 at = clip->GetWorldPosition() + delta * (dt / duration);
            clip->SetWorldPosition(at.x, at.y);
        },
        duration, 0.0f);
}
// ---- Rooms and services for guests, intruders and screens ---------------------------------

void THotelImpl::BuildRooms(Engine::Scene& scene, const std::shared_ptr<THotel>& self)
{
    const std::shared_ptr<Engine::Clip> root = scene.GetRoot();
    const int drawMask = scene.GetDrawMask();
    for (const auto& [name, variable] : scene.GetVariables()) {
        if (name.size() != 9 || name.compare(0, 4, "Room") != 0 || name.compare(6, 3, "Def") != 0)
            continue;
        std::string group;
        if (variable)
            variable->GetMemberString("group", &group, "");
        int mask = -1;
        if (Engine::ParseBitString(group, &mask, -1) && (mask & drawMask) == 0)
            continue;
        // A misspelt room must not cost the whole level: the other rooms are built.
        const int number = THotelRoom::TwoDigitsAt(name, 4);
        if (number < 0) {
            MV_LOG(Engine::ELogLevel::Warning, "%s: the room variable %s has no room number; it is left out",
                   GetLevelFile().c_str(), name.c_str());
            continue;
        }
        const std::string clipName = name.substr(0, 6);
        std::shared_ptr<Engine::Clip> clip = root ? root->FindChildByPath(clipName) : nullptr;
        if (!clip) {
            MV_LOG(Engine::ELogLevel::Warning, "%s: the room variable %s has no clip %s; it is left out",
                   GetLevelFile().c_str(), name.c_str(), clipName.c_str());
            continue;
        }
        auto config = std::dynamic_pointer_cast<THotelRoomConfig>(mConfig->GetRoomConfig("Hotel" + clipName));
        mRooms[number] = THotelRoom::Create(self, clip, config);
    }
}

std::vector<std::shared_ptr<THotelRoom>> THotelImpl::GetRoomsOnFloor(int floor) const
{
    std::vector<std::shared_ptr<THotelRoom>> rooms;
    for (const auto& [number, room] : mRooms) {
        if (room && room->GetFloor() == floor)
            rooms.push_back(room);
    }
    return rooms;
}

std::shared_ptr<THotelRoom> THotelImpl::FindRoomForDefinition(const std::shared_ptr<Engine::TGraphNode>& node) const
{
    if (!node || node->mId.size() != 9)
        return nullptr;
    const auto room = mRooms.find(THotelRoom::TwoDigitsAt(node->mId, 4));
    return room == mRooms.end() ? nullptr : room->second;
}

void THotelImpl::AddFloorDisturbance(const std::shared_ptr<THotelCustomer>& source, const std::shared_ptr<void>& detail)
{
    mDisturbances.emplace_back(source, detail);
}

void THotelImpl::ApplyFloorDisturbances(const std::shared_ptr<THotelCustomer>& guest)
{
    const std::shared_ptr<THotelRoom> room = guest ? guest->GetRoom() : nullptr;
    if (!room)
        return;
    const int floor = room->GetFloor();
    // A reaction may start or end disturbances: the walk goes over the list as it was.
    const std::list<Disturbance> disturbances = mDisturbances;
    for (const auto& [source, detail] : disturbances) {
        if (!source || source == guest)
            continue;
        const std::shared_ptr<THotelRoom> sourceRoom = source->GetRoom();
        if (sourceRoom && sourceRoom->GetFloor() == floor)
            guest->OnDisturbed(source, detail);
    }
}

void THotelImpl::LeaveToLevelSelect()
{
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    if (std::shared_ptr<Particles::ParticleManager> particles = scene ? scene->GetParticleManager() : nullptr)
        particles->RemoveAll();
    if (mConfig)
        mConfig->SetDefaultsApplied(true);
    if (std::shared_ptr<TGameProfile> profile = GetProfile())
        mInitialLevelPointCount = profile->GetCurrentLevelPoints();
    std::shared_ptr<TApplication> app = GetApplication();
    if (!app)
        return;
    app->SetLevelSelectFlag(true);
    if (std::shared_ptr<TMenuManager> menus = app->GetMenuManager()) {
        menus->ShowDialog(EMenuId::ID_BACK);
        menus->SwitchTo(EMenuId::ID_SELECT_LEVEL);
    }
}

// ---- Action completions -------------------------------------------------------------------

namespace {

// Item kinds the completions tell apart.
constexpr int kLuggageKind = 0;
constexpr int kCashKind = 5;
constexpr int kGiftKind = 6;
constexpr int kCatKind = 15;
constexpr int kGrannyKind = 16;
constexpr int kWakeUpKind = 18;
constexpr int kElvisKind = 19;
constexpr int kYetiKind = 22;
constexpr int kFlasherKind = 23;
constexpr int kSleepwalkKind = 24;

// The goods served from the player's hands by kind, those the item stations hand out
// (luggage and the cat have their own ways).
bool IsStationGood(int kind)
{
    return std::any_of(std::begin(kItemStations), std::end(kItemStations),
                       [kind](const TStation& station) { return station.mKind == kind; });
}

// Point reasons of the captions.
constexpr int kReasonLuggage = 0;
constexpr int kReasonLaundry = 6;
constexpr int kReasonCheckout = 11;
constexpr int kReasonWakeUp = 15;
constexpr int kReasonCombing = 16;
constexpr int kReasonFlasher = 17;
constexpr int kReasonTip = 18;
constexpr int kReasonCat = 23;

// The player's "Bad" animation, played for the flasher and Elvis.
constexpr int kBadAnimation = 18;

const Engine::Color kWhite(255, 255, 255, 255);

// Where the laundry caption rises when the scene has no "LaundryParticle".
const Engine::Vector2 kLaundryPoint(640.0f, 350.0f);

// The points of a served chain member: points times the place in the chain, kept
// within an int.
int ChainPoints(int unit, int chain)
{
    return AddSaturating(0, static_cast<long long>(unit) * chain);
}

// The caption lines of a service: with the chain count from the second service of a
// kind in a row on.
void AddServiceLines(const std::shared_ptr<TPointEffect>& effect, int points, int chain, int reason,
                            const Engine::Color& color)
{
    if (!effect)
        return;
    if (chain > 1)
        effect->AddPointsCountLines(points, chain, reason, color);
    else
        effect->AddPointsReasonLines(points, reason, color);
}

}  // namespace

void THotelImpl::OnLaundryReached(bool silent)
{
    if (!silent) {
        FinishTutorialStep(mTutorial);
        if (!mPlayer || (!mPlayer->HasKind(kLaundryKind) && !mPlayer->HasKind(kLaundrySpecialKind))) {
            DenyAndCancel(mActions);
            return;
        }
        std::shared_ptr<TGameBase> screen = mGameScreen.lock();
        if (screen)
            screen->PlaySound("SOUND_MV_ACTION_LAUNDRY");
        Engine::Vector2 point = kLaundryPoint;
        std::shared_ptr<Engine::Clip> root = GetRoot();
        if (std::shared_ptr<Engine::Clip> particle = root ? root->FindChildByPath("LaundryParticle") : nullptr) {
            point = particle->GetWorldPosition();
            if (screen)
                screen->AddParticleEffect("PARTICLE_H_LAUNDRY", point);
        }
        std::shared_ptr<TPointEffect> effect = PointEffectAt(point);
        // Each piece earns its place in the running laundry chain; only the last one
        // names the reason.
        const int pieces = mPlayer->CountKind(kLaundrySpecialKind) + mPlayer->CountKind(kLaundryKind);
        for (int piece = 1; piece <= pieces; ++piece) {
            CountService(kLaundryKind, -1);
            const int points = ChainPoints(kPointUnit, mServiceChain);
            AddPlayerPoints(points);
            if (piece < pieces) {
                if (effect)
                    effect->AddPointsLine(points, kWhite);
            } else {
                AddServiceLines(effect, points, mServiceChain, kReasonLaundry, kWhite);
            }
        }
    }
    if (mPlayer) {
        mPlayer->RemoveAllOfKind(kLaundryKind);
        mPlayer->RemoveAllOfKind(kLaundrySpecialKind);
    }
}

void THotelImpl::OnTrashReached(bool silent)
{
    if (!silent)
        FinishTutorialStep(mTutorial);
    if (!mPlayer || !mPlayer->HasDeliverable()) {
        if (!silent)
            DenyAndCancel(mActions);
        return;
    }
    const std::shared_ptr<Engine::TGraphNode> here = mPlayer->GetCurrentNode();
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        std::shared_ptr<THotelCatIntruder> cat = guest ? guest->GetCat() : nullptr;
        if (cat && cat->GetItem() && mPlayer->HasItem(cat->GetItem())) {
            mPlayer->RemoveItem(cat->GetItem());
            cat->Restore(here);
        }
    }
    // Luggage is never thrown away: what the player fetched for a guest goes back to
    // the guest's place in the store, in the order it was fetched.
    for (const std::shared_ptr<THotelCustomer>& guest : mCustomers) {
        std::shared_ptr<TLuggageSlot> slot = guest ? guest->GetLuggageSlot() : nullptr;
        std::shared_ptr<TLuggage> luggage = slot ? guest->GetLuggage() : nullptr;
        if (!luggage)
            continue;
        int withdrawn = 0;
        // Each round withdraws one request; the slot count bounds the walk.
        for (int round = luggage->GetSlotCount(); round > 0 && luggage->CountRequestedItems() > 0; --round) {
            std::shared_ptr<TItem> item = luggage->GetFirstRequestedItem();
            if (!item || !mPlayer->HasItem(item))
                break;
            mPlayer->RemoveItem(item);
            luggage->CancelItemRequest(item);
            ++withdrawn;
        }
        if (withdrawn > 0 && luggage->CountUnservedItems() > 0 && mLuggageStore)
            mLuggageStore->ShowLuggage(slot);
    }
    mPlayer->Trash();
}

void THotelImpl::ServeInChain(int kind, int unit, int reason, const std::shared_ptr<THotelCustomer>& guest,
                              const std::shared_ptr<TRequest>& request, float activeTime)
{
    CountService(kind, -1);
    const int points = ChainPoints(unit, mServiceChain);
    AddPlayerPoints(points);
    std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest);
    AddServiceLines(effect, points, mServiceChain, reason, kWhite);
    AwardQuickServiceBonus(activeTime, request, effect);
    request->Handle();
}

void THotelImpl::OnRoomReached(std::shared_ptr<THotelRoom> room)
{
    FinishTutorialStep(mTutorial);
    if (mPlayer && room && mPlayer->HasKind(kGiftKind) && !room->HasFlowers() && !room->GetGuest()) {
        mPlayer->RemoveKind(kGiftKind);
        room->ShowFlowers(true);
        return;
    }
    std::shared_ptr<THotelCustomer> guest =
        room ? std::dynamic_pointer_cast<THotelCustomer>(room->GetGuest()) : nullptr;
    const std::shared_ptr<Engine::Clip> guestClip = guest ? guest->GetClip() : nullptr;
    const std::string name = guestClip ? guestClip->GetName() : std::string();
    std::shared_ptr<TRequest> request = FindRunningRequest(name);
    std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    if (!item || !mPlayer) {
        DenyAndCancel(mActions);
        return;
    }
    const float activeTime = request->GetWorkTime() - request->GetWorkRemaining();
    const int kind = item->GetKind();
    const std::shared_ptr<TPlayerCharacter> player = mPlayer;
    // The flasher and Elvis make the player pull a face; the request is served when
    // the face has been pulled.
    const auto badFace = [&player, &request]() {
        player->SetAnimationState(kBadAnimation, 0);
        player->PlayAnimationOnce(EAnimationState::Idle, [request]() { request->Handle(); });
    };

    switch (kind) {
    case kWakeUpKind: {
        AddPlayerPoints(kChainBonusPoints);
        if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest))
            effect->AddPointsReasonLines(kChainBonusPoints, kReasonWakeUp, kWhite);
        request->Handle();
        return;
    }
    case kYetiKind:
        StartCombing(guest, request);
        return;
    case kFlasherKind: {
        AddPlayerPoints(kChainBonusPoints);
        if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest))
            effect->AddPointsReasonLines(kChainBonusPoints, kReasonFlasher, kWhite);
        badFace();
        return;
    }
    case kElvisKind:
        badFace();
        return;
    case kCashKind: {
        CountService(kCashKind, -1);
        const int checkout = ChainPoints(kServicePoints, mServiceChain);
        std::shared_ptr<TPatience> patience = guest ? guest->GetPatience() : nullptr;
        int tip = ChainPoints(kPatiencePointStep, patience ? patience->GetLevel() : 0);
        if (guest && guest->IsDracula())
            tip = ChainPoints(tip, 4);
        // The upgrades a level has bought may carry a tip as their fourth value.
        if (mConfig) {
            for (const auto& [key, upgrade] : mConfig->GetUpgradeConfigs()) {
                std::shared_ptr<TUpgrade> step = upgrade ? upgrade->GetCurrentStep() : nullptr;
                std::shared_ptr<TValueSet> values = step ? step->GetValues() : nullptr;
                if (values && values->mValues.size() > 3)
                    tip = AddSaturating(tip, WholePoints(values->mValues[3]));
            }
        }
        AddPlayerPoints(AddSaturating(checkout, tip));
        std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(guest);
        AddServiceLines(effect, checkout, mServiceChain, kReasonCheckout, kWhite);
        if (effect)
            effect->AddPointsReasonLines(tip, kReasonTip, kPointTextColor);
        request->Handle();
        return;
    }
    case kGrannyKind: {
        if (std::shared_ptr<THotelIntruder> granny = FindHittingGranny(room)) {
            OnIntruderReached(granny, OnLevel([granny](THotelImpl& level) { level.OnGrannyHandled(granny); }));
            return;
        }
        request->Handle();
        return;
    }
    case kIgorMessKind:
    case kIgorPoolKind:
        room->MarkIgorCalled(request, true);
        RingIgor(name, request, room->GetDefinition(), nullptr);
        return;
    default:
        break;
    }

    if (item->HasCategory1()) {
        // A laundry bag the player could not take stays with its request.
        if (mPlayer->HasFreeSlot() && PlayerTryPickUp(item)) {
            request->Handle();
            return;
        }
    } else if (kind == kCatKind) {
        if (mPlayer->HasItem(item)) {
            mPlayer->RemoveItem(item);
            ServeInChain(kCatKind, kChainBonusPoints, kReasonCat, guest, request, activeTime);
            return;
        }
    } else if (kind == kLuggageKind) {
        std::shared_ptr<TLuggage> luggage = std::dynamic_pointer_cast<TLuggage>(item->GetSource());
        std::shared_ptr<THotelCustomer> owner = luggage ? luggage->GetCustomer() : nullptr;
        if (mPlayer->HasItem(item) && owner && owner == guest) {
            mPlayer->RemoveItem(item);
            luggage->ServeItem(item);
            if (luggage->CountUnservedItems() == 0) {
                if (std::shared_ptr<TLuggageSlot> slot = owner->GetLuggageSlot())
                    slot->Release();
                owner->SetLuggageSlot(nullptr);
            }
            ServeInChain(kLuggageKind, kPointUnit, kReasonLuggage, guest, request, activeTime);
            return;
        }
    } else if (IsStationGood(kind)) {
        if (mPlayer->HasKind(kind)) {
            mPlayer->RemoveKind(kind);
            ServeInChain(kind, kPointUnit, GetPointCategory(kind), guest, request, activeTime);
            return;
        }
    }
    DenyAndCancel(mActions);
}

void THotelImpl::OnItemStationReached(int kind)
{
    FinishTutorialStep(mTutorial);
    if (mPlayer && mPlayer->HasFreeSlot())
        PlayerPickUpKind(kind);
    else
        DenyAndCancel(mActions);
}

void THotelImpl::OnLuggageReached(std::shared_ptr<TLuggage> luggage)
{
    FinishTutorialStep(mTutorial);
    std::shared_ptr<THotelCustomer> owner = luggage ? luggage->GetCustomer() : nullptr;
    std::shared_ptr<TLuggageSlot> slot = owner ? owner->GetLuggageSlot() : nullptr;
    std::shared_ptr<TItem> item =
        slot && luggage->CountUnrequestedItems() > 0 ? luggage->GetFirstUnrequestedItem() : nullptr;
    if (!mPlayer || !mPlayer->HasFreeSlot() || !item || mPlayer->HasItem(item) || !PlayerTryPickUp(item)) {
        DenyAndCancel(mActions);
        return;
    }
    luggage->RequestItem(item);
    if (luggage->CountUnrequestedItems() == 0 && mLuggageStore)
        mLuggageStore->HideLuggage(slot);
}

void THotelImpl::OnCustomerReached(std::shared_ptr<THotelCustomer> customer)
{
    if (!customer)
        return;
    std::shared_ptr<TRequest> request = customer->GetCurrentRequest();
    std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    if (item && item->GetKind() == kSleepwalkKind)
        customer->OnSleepwalkerCaught();
    else
        DenyAndCancel(mActions);
}

void THotelImpl::StartCombing(std::shared_ptr<THotelCustomer> customer, std::shared_ptr<TRequest> request)
{
    if (!customer)
        return;
    customer->StartCombing();
    std::shared_ptr<THotelRoom> room = customer->GetRoom();
    std::function<void()> done =
        OnLevel([customer, request](THotelImpl& level) { level.OnCombingDone(customer, request); });
    if (mPlayer)
        mPlayer->CombAt(room ? room->GetCustomerNode() : nullptr, std::move(done));
    else
        done();
}

void THotelImpl::OnCombingDone(std::shared_ptr<THotelCustomer> customer, std::shared_ptr<TRequest> request)
{
    AddPlayerPoints(kChainBonusPoints);
    if (std::shared_ptr<TPointEffect> effect = PointEffectForCustomer(customer))
        effect->AddPointsReasonLines(kChainBonusPoints, kReasonCombing, kWhite);
    if (request)
        request->Handle();
}

std::shared_ptr<TPointEffect> THotelImpl::PointEffectAt(const Engine::Vector2& point)
{
    return AddPointEffect(point.x, point.y);
}

std::shared_ptr<TPointEffect> THotelImpl::PointEffectAtObject(const std::shared_ptr<THotelRoom>& room)
{
    std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    return clip ? PointEffectAt(clip->GetWorldPosition()) : nullptr;
}

std::shared_ptr<TPointEffect> THotelImpl::PointEffectForCustomer(const std::shared_ptr<THotelCustomer>& customer)
{
    if (!customer)
        return nullptr;
    if (std::shared_ptr<THotelRoom> room = customer->GetRoom())
        return PointEffectAtObject(room);
    std::shared_ptr<Engine::Clip> clip = customer->GetClip();
    return clip ? PointEffectAt(clip->GetWorldPosition()) : nullptr;
}
