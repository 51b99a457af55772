// The level object's arrivals and heads-up display: the guest schedule, served and
// lost guests, points and counters, and the rooms and floors guests ask about.

#include "Game/THotelImpl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "Common/ERequestState.h"
#include "Common/SaturatingSum.h"
#include "Common/TCharacter.h"
#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TLuggageStore.h"
#include "Common/TPatience.h"
#include "Common/TPointEffect.h"
#include "Common/TReception.h"
#include "Common/TReceptionSlot.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/EHotelState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/TApplication.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TGameProfile.h"
#include "app/THotelConfig.h"
#include "app/THotelCustomerConfig.h"
#include "app/TLevelConfig.h"
#include "app/TMenuBase.h"
#include "app/TTutorial.h"
#include "app/TUpgradeConfig.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"

// ---- Queries and counters -----------------------------------------------------------------

float THotelImpl::GetLevelTime()
{
    // Gives 0 when there is no config or no current level. Callers read 0 as "no shift length":
    // UpdateHud then shows no watch face, and outside the tutorial and endless play SpawnCustomers
    // stops arrivals, since any play time is already at or past 0.
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    return stage ? stage->mTime : 0.0f;
}

// The level config works out the goal from the application. Without a config or a current level
// the goal is 0.
float THotelImpl::GetGoalPoints()
{
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    return stage ? stage->GetGoalPoints(GetApplication()) : 0.0f;
}

// Works the same way as GetGoalPoints, for the higher expert target. Both give 0 without a config
// or a current level.
float THotelImpl::GetExpertPoints()
{
    std::shared_ptr<TLevelConfig> stage = mConfig ? mConfig->GetCurrentLevelConfig() : nullptr;
    return stage ? stage->GetExpertPoints(GetApplication()) : 0.0f;
}

float THotelImpl::GetScore()
{
    // The score adds the banked bonus points to the player's own points. A level with no player
    // scores only its bonus.
    return static_cast<float>((mPlayer ? mPlayer->GetPoints() : 0) + mBonusPoints);
}

// Counts how many services of one kind come in a row. For example, with the last kind 2 and a
// chain of 3, CountService(2, -1) gives 4, but CountService(2, 5) restarts the chain at 1 because
// the given previous kind differs. CountService(3, -1) also gives 1. The longest chain seen is
// kept.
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
    // Matches on the node's id. FindNodeByName matches on its name instead.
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
    // The game screen is held weakly. Once it is gone, no node can be found.
    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    std::shared_ptr<Engine::Scene> scene = screen ? screen->GetScene() : nullptr;
    // Only the scene's first graph is searched.
    if (!scene || scene->GetGraphs().empty())
        return nullptr;
    for (const std::shared_ptr<Engine::TGraphNode>& node : scene->GetGraphs().front().GetNodes()) {
        // The pointer to member picks which string field is compared. When several nodes match,
        // the first in the graph's node order wins.
        if (node && (*node).*field == text)
            return node;
    }
    return nullptr;
}

std::shared_ptr<TRequest> THotelImpl::FindRunningRequest(const std::string& name)
{
    // Requests are queued by name. The first Active request in queue order is returned, so waiting
    // or finished ones before it are passed over.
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
    // A std::list remove drops every entry equal to the one given, not just the first.
    mDisturbances.remove(disturbance);
}

std::shared_ptr<THotelCustomer> THotelImpl::FindCustomerAtNode(const std::shared_ptr<Engine::TGraphNode>& node) const
{
    if (!node)
        return nullptr;
    for (const std::shared_ptr<THotelCustomer>& customer : mCustomers) {
        // A guest standing on the node counts only when it is a Frankenstein guest in the
        // Requesting state.
        if (customer && customer->IsFrankenstein() && customer->GetState() == ECustomerState::Requesting &&
            customer->GetCurrentNode() == node)
            return customer;
    }
    return nullptr;
}

int THotelImpl::GetPointCategory(int kind)
{
    // Maps a service kind to its point category. Kinds 9 and 10 share category 6, kind 0 and every
    // unlisted kind fall to 0, and kind 4, for example, gives 7.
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
    // The level total saturates the same way and is written to the profile after each change.
    mLevelPointCount = AddSaturating(mLevelPointCount, points);
    if (std::shared_ptr<TGameProfile> profile = GetProfile())
        profile->SetCurrentLevelPoints(mLevelPointCount);
    // Negating INT_MIN would overflow an int, so that one value is mapped to INT_MAX.
    if (mPlayer)
        mPlayer->AddPoints(points == INT_MIN ? INT_MAX : -points);
    // The HUD is refreshed after every change to the totals.
    UpdateHud();
}

bool THotelImpl::CanAffordUpgrade()
{
    // A locked pointer to the level is needed because upgrades judge their availability against
    // it.
    std::shared_ptr<THotel> self = LockSelf();
    if (!mConfig || !self)
        return false;
    // Banked level points and the player's points are pooled. The first available upgrade with a
    // next step costing no more than the pool answers true.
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
    // Does nothing until the root clip exists. Each missing HUD clip below is skipped without
    // error.
    std::shared_ptr<Engine::Clip> root = GetRoot();
    if (!root)
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    // Endless play swaps the normal background for the endless one and hides both progress bars.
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
    // The star count shows mPoints, which is kept apart from the score.
    text("HUD.NormalBackground.StarsCount", std::to_string(mPoints));

    const int score = static_cast<int>(GetScore());
    const int goal = static_cast<int>(GetGoalPoints());
    const int expert = static_cast<int>(GetExpertPoints());
    // The goal is the target until it is reached, then the expert goal. With a score of 120, a
    // goal of 100 and an expert goal of 200, the target is 200 and the expert bar is (120 - 100) /
    // (200 - 100) = 0.2 full.
    const int target = score < goal ? goal : expert;

    if (std::shared_ptr<Engine::Clip> bar = find("HUD.GoalBar")) {
        const bool shown = score < goal && !endless;
        // The goal bar is scaled along x by score over goal. For example, 40 of 100 gives 0.4.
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
    // Exactly one goblet shows, switching once the score reaches the goal.
    show("HUD.NormalBackground.GoalGoblet", score < goal);
    show("HUD.NormalBackground.ExpertGoalGoblet", score >= goal);
    show("HUD.NormalBackground", !endless);
    show("HUD.EndlessBackground", endless);
    text("HUD.NormalBackground.Goal", std::to_string(target));
    text("HUD.EndlessBackground.Goal", std::to_string(score));

    std::shared_ptr<TGameBase> screen = mGameScreen.lock();
    // The shop button appears only in endless play, and is hidden while the level is in its Shop
    // state. It is enabled only when an upgrade is affordable.
    if (std::shared_ptr<Engine::TButton> shop = screen ? screen->FindButton("ShopButton") : nullptr) {
        if (endless) {
            shop->SetVisible(mState != EHotelState::Shop);
            const bool affordable = CanAffordUpgrade();
            // The enabled flag is set only when it changes.
            if (affordable != shop->IsEnabled())
                shop->SetEnabled(affordable);
        } else {
            shop->SetVisible(false);
        }
    }

    // Endless play has no shift clock, so the watch is left alone.
    if (endless)
        return;
    std::shared_ptr<Engine::TImageExRenderable> watch = Engine::GetClipImage(find("HUD.NormalBackground.Watch"));
    const float levelTime = GetLevelTime();
    const int frames = watch ? watch->GetFrameCount() : 0;
    // Without frames or without a shift length there is no face to show.
    if (frames < 1 || !(levelTime > 0.0f))
        return;
    // The watch shows how much of the shift has passed. With a level time of 120, 30 seconds left
    // and 9 frames, passed is 0.75, last is 8 and frame 6 shows.
    const float passed = 1.0f - mTimeLeft / levelTime;
    const float last = static_cast<float>(frames - 1);
    const int frame = static_cast<int>(std::clamp(last * passed, 0.0f, last));
    watch->SetStartFrame(frame);
    // Pausing holds the watch on the chosen frame instead of letting it play.
    watch->Pause();
}

void THotelImpl::AwardQuickServiceBonus(float elapsed, const std::shared_ptr<TRequest>& request,
                                        const std::shared_ptr<TPointEffect>& effect)
{
    // The bonus goes only to a request handled within 3 seconds that has no earlier completions.
    if (!(elapsed < 3.0f) || !request || request->GetCompletionCount() != 0)
        return;
    // The effect only shows the reason line. The points are given even when there is no effect.
    if (effect)
        effect->AddPointsReasonLines(kQuickServiceBonusPoints, 9, kBonusTextColor);
    AddPlayerPoints(kQuickServiceBonusPoints);
}

// ---- Predicates ---------------------------------------------------------------------------

void THotelImpl::FinishRequest(const std::shared_ptr<TRequest>& request)
{
    // A null request is ignored.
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
    // The lower clip is counted 20 units further along y. The order is by increasing world y, so
    // with a lower clip at 100 and another at 110, the other comes first.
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
    // The tutorial gates arrivals only while it is running and not waiting on a step.
    if (mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending()) {
        if (mTutorial->GetCurrentAction() != "SpawnCustomer")
            return;
        tutorialMode = true;
    }
    std::shared_ptr<TApplication> app = GetApplication();
    const bool endless = app && app->IsEndless();
    // Outside the tutorial and endless play, no guest arrives once play time reaches the level
    // time.
    if (!tutorialMode && !endless && mPlayTime >= GetLevelTime())
        return;

    // A stage without a luggage store keeps its guests' luggage nowhere: it does not
    // hold them back.
    const auto storeHasRoom = [this] { return !mLuggageStore || mLuggageStore->HasFreeSlot(); };
    // Works on a copy because ArriveCustomer removes the entry from mCustomerQueue, and in endless
    // play appends it again, while this loop is still running.
    const std::list<std::shared_ptr<TCustomerInfo>> schedule = mCustomerQueue;
    for (const std::shared_ptr<TCustomerInfo>& info : schedule) {
        // In tutorial mode both the arrival time and the spawned flag are ignored.
        if (!tutorialMode && (mPlayTime < info->mArrivalTime || info->mSpawned))
            continue;
        if (info->mReception < 0 || info->mReception >= static_cast<int>(mReceptions.size()))
            continue;
        // A guest whose desk or luggage store is full stays scheduled and is tried again on the
        // next call.
        if (!mReceptions[info->mReception]->HasFreePlace() || !storeHasRoom())
            continue;
        // The flag is set before arrival. ArriveCustomer clears it again when the desk or store
        // has filled.
        info->mSpawned = true;
        ArriveCustomer(info);
        if (tutorialMode)
            break;
    }

    // The tutorial step is reported whether or not a guest arrived in the loop.
    if (mTutorial && mTutorial->IsRunning() && !mTutorial->IsStepPending() &&
        mTutorial->GetCurrentAction() == "SpawnCustomer")
        mTutorial->OnAction(nullptr);
}

std::string THotelImpl::MakeCustomerName(const TCustomerInfo& info,
                                         const std::shared_ptr<Engine::Clip>& characters) const
{
    // A name counts as taken when a current guest's clip has it or when the Characters clip has a
    // child at that path.
    const auto taken = [&](const std::string& name) {
        for (const std::shared_ptr<THotelCustomer>& customer : mCustomers) {
            if (customer && customer->GetClip() && customer->GetClip()->GetName() == name)
                return true;
        }
        return characters && characters->FindChildByPath(name) != nullptr;
    };
    // Index 3 gives "Customer03". If that is taken, "Customer03_1", then "Customer03_2", and so on
    // are tried until one is free.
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
    // These early returns leave the spawned flag as it was.
    if (!info || !root)
        return;
    std::shared_ptr<Engine::Clip> library = scene->FindClip("_library");
    std::shared_ptr<Engine::Clip> templateClip = library ? library->FindChildByPath(info->mTemplate) : nullptr;
    if (!templateClip)
        return;
    if (info->mReception < 0 || info->mReception >= static_cast<int>(mReceptions.size()))
        return;
    const std::shared_ptr<TReception> desk = mReceptions[info->mReception];
    // Rechecked here because the desk or store may have filled since the schedule was scanned.
    // Clearing the flag lets SpawnCustomers try this guest again.
    if (!desk->HasFreePlace() || (mLuggageStore && !mLuggageStore->HasFreeSlot())) {
        info->mSpawned = false;
        return;
    }
    desk->AdvanceQueue();

    std::shared_ptr<Engine::Clip> characters = root->FindChildByPath("Characters");
    if (!characters)
        return;
    // Each guest is a fresh copy of its library template, placed under Characters.
    std::shared_ptr<Engine::Clip> clip = characters->AddChildCopy(templateClip);
    if (!clip)
        return;
    clip->SetName(MakeCustomerName(*info, characters));

    // The config is looked up by the guest's name. The cast gives null when that config is not a
    // customer config.
    auto config = std::dynamic_pointer_cast<THotelCustomerConfig>(mConfig ? mConfig->GetConfig(info->mName) : nullptr);
    std::shared_ptr<THotelCustomer> customer = THotelCustomer::Create(LockSelf(), clip, config);
    std::shared_ptr<TReceptionSlot> place = customer ? desk->TakePlace(customer) : nullptr;
    // When no desk place can be taken, the new clip is removed. A named command under the guest's
    // name calls ArriveCustomer again later, and the spawned flag stays set, so the schedule does
    // not also bring the guest.
    if (!place) {
        characters->RemoveChild(clip);
        customer.reset();
        if (mCommandManager) {
            // The command keeps only a weak pointer, so it does not keep the level alive, and it
            // does nothing once the level is gone.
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
        // The guest's luggage takes a slot in the store, and the guest keeps that slot.
        const std::shared_ptr<TLuggageSlot> slot = mLuggageStore->PlaceLuggage(customer->GetLuggage());
        customer->SetLuggageSlot(slot);
        // The luggage waits on the shelf, where the player can take it.
        mLuggageStore->ShowLuggage(slot);
    }
    mCustomers.push_back(customer);
    if (screen)
        screen->PlaySound("SOUND_MV_EVENT_CUSTOMER_ARRIVE");
    // The guest leaves the schedule. In endless play the code below appends it again with a later
    // time.
    mCustomerQueue.remove(info);

    std::shared_ptr<TApplication> app = GetApplication();
    if (app && app->IsEndless()) {
        // Each guest comes back one level time after its last arrival; after the first
        // level time of play the interval shrinks towards 0.6 of it.
        const float levelTime = GetLevelTime();
        // Example: with a level time of 100 and play time 300, the exponent is 200 / 2000 = 0.1.
        // Then 1 - 1/e^0.1 is about 0.095, the shortening is about 3.8, and the next arrival comes
        // about 96.2 later.
        float shortening = 0.0f;
        if (mPlayTime > levelTime && levelTime > 0.0f)
            shortening = 0.4f * levelTime * (1.0f - 1.0f / std::exp((mPlayTime - levelTime) / (20.0f * levelTime)));
        info->mArrivalTime += levelTime - shortening;
        info->mSpawned = false;
        mCustomerQueue.push_back(info);
    }

    // The state is set only once the guest is in mCustomers. A guest arriving with a cat adds that
    // cat to the intruders.
    customer->SetState(ECustomerState::Reception);
    if (std::shared_ptr<THotelCatIntruder> cat = customer->GetCat())
        mIntruders.push_back(cat);
}

void THotelImpl::OnCustomerLost(std::shared_ptr<THotelCustomer> customer)
{
    // The counter, points, lost total, effect and health change even when the customer is null.
    // Health drops by one per lost guest.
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
        // Only a stored cat is an item the player can hold.
        if (std::shared_ptr<TItem> item = cat->IsStored() ? cat->GetItem() : nullptr; item && mPlayer)
            mPlayer->RemoveItem(item);
    }

    // The granny who drove the guest out goes too; the room's other grannies stay.
    const std::shared_ptr<THotelRoom> room = customer->GetRoom();
    const std::shared_ptr<Engine::TGraphNode> definition = room ? room->GetDefinition() : nullptr;
    if (definition) {
        // Walks a copy, so changes DriveAway makes to mIntruders cannot disturb the loop.
        const std::vector<std::shared_ptr<THotelIntruder>> intruders = mIntruders;
        for (const std::shared_ptr<THotelIntruder>& intruder : intruders) {
            auto granny = std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
            // Only the first granny found in its hit state aiming at this room's definition is
            // driven away.
            if (granny && granny->GetTargetNode() == definition && granny->IsInHitState()) {
                granny->DriveAway();
                break;
            }
        }
    }
    // Trap blocks are applied again after the guest and intruders have changed.
    ApplyAllTrapBlocks();
}

void THotelImpl::UpdateCustomers(float dt)
{
    std::vector<std::shared_ptr<THotelCustomer>> gone;
    // Walks a copy because Update may change mCustomers. Removal waits until every guest has
    // updated.
    const std::vector<std::shared_ptr<THotelCustomer>> customers = mCustomers;
    for (const std::shared_ptr<THotelCustomer>& customer : customers) {
        customer->Update(dt);
        const int state = customer->GetState();
        // A guest goes only once it has left its room while Served or Leaving. Other states stay
        // in the list.
        if (customer->HasLeftRoom() && (state == ECustomerState::Served || state == ECustomerState::Leaving))
            gone.push_back(customer);
    }
    for (const std::shared_ptr<THotelCustomer>& customer : gone) {
        // The clip is detached from whatever parent holds it before the guest leaves mCustomers.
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
    // A served guest earns one point per visible star of its room. Unlike a lost guest, its cat is
    // dropped from the intruders only and is not taken from the player.
    const std::shared_ptr<THotelRoom> room = customer ? customer->GetRoom() : nullptr;
    if (room)
        AddPoints(room->CountVisibleStars());
    if (std::shared_ptr<THotelCatIntruder> cat = customer ? customer->GetCat() : nullptr)
        mIntruders.erase(std::remove(mIntruders.begin(), mIntruders.end(), cat), mIntruders.end());
    // The star effect is added, then the HUD is refreshed and trap blocks are applied again, as
    // after a loss.
    if (room)
        AddStarEffect(room->GetVisibleStars());
    UpdateHud();
    ApplyAllTrapBlocks();
}

std::shared_ptr<THotelIntruder> THotelImpl::FindHittingGranny(std::shared_ptr<THotelRoom> room)
{
    if (!room)
        return nullptr;
    // Returns the first granny in its hit state whose target node maps to this room through
    // FindRoomForDefinition.
    for (const std::shared_ptr<THotelIntruder>& intruder : mIntruders) {
        auto granny = std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
        if (granny && granny->IsInHitState() && FindRoomForDefinition(granny->GetTargetNode()) == room)
            return granny;
    }
    return nullptr;
}

// ---- Rooms and services for guests, intruders and screens ---------------------------------

std::vector<std::shared_ptr<THotelRoom>> THotelImpl::GetRoomsOnFloor(int floor) const
{
    std::vector<std::shared_ptr<THotelRoom>> rooms;
    // Rooms come in mRooms order.
    for (const auto& [number, room] : mRooms) {
        if (room && room->GetFloor() == floor)
            rooms.push_back(room);
    }
    return rooms;
}

std::shared_ptr<THotelRoom> THotelImpl::FindRoomForDefinition(const std::shared_ptr<Engine::TGraphNode>& node) const
{
    // Only a nine-character definition id names a room. The room key is read by
    // THotelRoom::TwoDigitsAt from position 4, and ids of any other length give null.
    if (!node || node->mId.size() != 9)
        return nullptr;
    const auto room = mRooms.find(THotelRoom::TwoDigitsAt(node->mId, 4));
    return room == mRooms.end() ? nullptr : room->second;
}

void THotelImpl::AddFloorDisturbance(const std::shared_ptr<THotelCustomer>& source, const std::shared_ptr<void>& detail)
{
    // Entries are appended with no duplicate check. RemoveDisturbance takes out every equal entry.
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
        // A guest is never disturbed by its own entries, and entries without a source are skipped.
        if (!source || source == guest)
            continue;
        const std::shared_ptr<THotelRoom> sourceRoom = source->GetRoom();
        // Every entry from a guest on the same floor calls OnDisturbed, so a source listed twice
        // disturbs twice. Sources without a room are skipped.
        if (sourceRoom && sourceRoom->GetFloor() == floor)
            guest->OnDisturbed(source, detail);
    }
}
