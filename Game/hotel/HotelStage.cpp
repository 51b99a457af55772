// The level object's stage build and teardown: creating the level, reading the
// stage's records and scene into rooms, desks, characters and queues, and emptying it.

#include "Game/THotelImpl.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <exception>
#include <stdexcept>

#include "Common/TLuggageStore.h"
#include "Common/TPatience.h"
#include "Common/TReception.h"
#include "Game/EHotelState.h"
#include "Game/THotelElevator.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelIgor.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/THotelConfig.h"
#include "app/THotelCustomerConfig.h"
#include "app/THotelRoomConfig.h"
#include "app/TLevelConfig.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"

namespace {

constexpr float kPointUnitValue = 10.0f;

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

// ---- Rooms of the stage -------------------------------------------------------------------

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
