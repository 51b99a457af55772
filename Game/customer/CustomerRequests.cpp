// The hotel guest's patience and requests: creating, showing, timing and ending them,
// annoyances and disturbances, and the request events.

#include "Game/THotelCustomer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotel.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelItem.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "Game/customer/CustomerShared.h"
#include "app/IGame.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/THotelCustomerConfig.h"
#include "app/TItemKind.h"
#include "app/TLevelConfig.h"
#include "app/TTutorial.h"
#include "app/TUpgrade.h"
#include "app/TUpgradeConfig.h"
#include "app/TValueSet.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"

namespace {

// The wake-up call's wait before the guest shows its patience.
constexpr float kWakeUpSeconds = 5.0f;

}  // namespace

using namespace CustomerShared;

// ---- Patience, mood and requests ------------------------------------------------------------

std::shared_ptr<THotelRequest> THotelCustomer::CreateRequest(int kind, float delay)
{
    // Makes the request object for a kind, wires it and makes it the current one. Luggage uses the
    // first unserved luggage item, Cat uses the cat's item, and every other kind goes through
    // CreateForKind. While the tutorial waits the delay is dropped, so the request comes at once.
    // AddRequest then passes the result through SetCurrentRequest.
    const std::shared_ptr<IGame> level = LockOwner();
    const std::shared_ptr<THotelCustomer> self = LockSelf();
    if (IsTutorialWaiting())
        delay = 0.0f;

    std::shared_ptr<THotelRequest> request;
    if (kind == EItemKind::Luggage) {
        // Unserved includes taken items, so each luggage request is for the earliest item not yet
        // delivered.
        const std::shared_ptr<TItem> item = mLuggage ? mLuggage->GetFirstUnservedItem() : nullptr;
        if (item)
            request = THotelRequest::Create(level, self, item, delay);
    } else if (kind == EItemKind::Cat) {
        const std::shared_ptr<TItem> item = mCat ? mCat->GetItem() : nullptr;
        if (item)
            request = THotelRequest::Create(level, self, item, delay);
    } else {
        request = THotelRequest::CreateForKind(level, self, kind, delay);
    }
    // Nothing could serve a request without its item: it is not made.
    if (!request || !request->GetItem()) {
        const TItemKind* row = FindItemKind(kind);
        Log(Engine::ELogLevel::Warning, "Nothing can serve a request of kind %s (%d): not made",
            row ? row->mName.c_str() : "?", kind);
        return nullptr;
    }

    // Every handler reaches the guest weakly: the level's queues may keep a request
    // longer than the guest lives.
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    // Wraps a member handler into a request handler that first locks the weak guest.
    const auto bind = [weak](void (THotelCustomer::*handler)(const std::shared_ptr<TRequest>&)) {
        return [weak, handler](std::shared_ptr<TRequest> request) {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                ((*customer).*handler)(request);
        };
    };
    request->SetActivatedHandler(bind(&THotelCustomer::OnRequestActivated));
    request->SetShownHandler(bind(&THotelCustomer::OnRequestShown));
    request->SetHiddenHandler(bind(&THotelCustomer::OnRequestHidden));
    request->SetHandledHandler(bind(&THotelCustomer::OnRequestHandled));
    request->SetCanceledHandler(bind(&THotelCustomer::OnRequestCancelled));
    request->SetCompletedHandler(bind(&THotelCustomer::OnPatienceTimeout));
    // The frame time passed in is not used.
    request->SetUpdateHandler([weak](std::shared_ptr<TRequest> request, float) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->OnRequestUpdate(request);
    });
    request->SetShowOnActivate(true);
    request->SetHideOnFinish(true);
    // The work time is the patience clock; when it runs out, the completed handler
    // (OnPatienceTimeout) runs.
    request->SetWorkTime(GetPatienceTime(kind));
    mCurrentRequest = request;
    UpdateRequestSpeed();
    return request;
}

// False when nothing could be made; ShowNextRequest uses this to skip to the next entry.
bool THotelCustomer::AddRequest(int kind, float delay)
{
    const std::shared_ptr<THotelRequest> request = CreateRequest(kind, delay);
    if (request)
        SetCurrentRequest(request);
    return request != nullptr;
}

void THotelCustomer::SetCurrentRequest(const std::shared_ptr<TRequest>& request)
{
    mCurrentRequest = request;
    // The cat is released only when it is not free yet; its home becomes the definition node of
    // the guest's room.
    if (KindOf(request) == EItemKind::Cat && mCat && !mCat->IsFree()) {
        // Asked for, the cat escapes from the room and wanders.
        mCat->SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        if (const std::shared_ptr<THotelRoom> room = GetRoom())
            mCat->SetHomeNode(room->GetDefinition());
        mCat->Release();
    }
    const std::shared_ptr<IGame> level = LockOwner();
    // The request is registered with the level under the guest's clip name.
    if (level && request && mClip)
        level->RegisterRequest(mClip->GetName(), request);
}

// Pops queued requests until one can be made. An empty queue ends the visit: Served (with the room
// lit by CountEarnedStars) while patience is left, Leaving otherwise. Nothing is shown while
// AbortCurrentRequest suppresses it.
void THotelCustomer::ShowNextRequest()
{
    if (mSuppressNextRequest)
        return;
    for (;;) {
        if (mPendingRequests.empty()) {
            if (HasPatienceLeft()) {
                if (const std::shared_ptr<THotelRoom> room = GetRoom())
                    room->LightStars(CountEarnedStars());
                SetState(ECustomerState::Served);
            } else {
                SetState(ECustomerState::Leaving);
            }
            return;
        }
        const bool tutorialWaits = IsTutorialWaiting();
        const std::shared_ptr<TTutorial> tutorial = GetTutorial();
        // While the tutorial waits, the queue stays untouched unless the tutorial's current action
        // is "ShowRequest".
        if (tutorialWaits && tutorial->GetCurrentAction() != "ShowRequest")
            return;
        // Copied before the pop, since the front entry is gone afterwards.
        const TRequestConfig next = mPendingRequests.front();
        mPendingRequests.pop_front();
        // A request that could not be made gives way to the next one.
        if (!AddRequest(next.mKind, next.mDelay))
            continue;
        if (tutorialWaits)
            tutorial->OnAction(nullptr);
        return;
    }
}

// The two flags hold only during Cancel. Its cancel handler (OnRequestCancelled, then EndRequest)
// reads them to decide whether to show the next request and whether to notify. `keep` holds the
// guest alive in case a handler drops its last other reference.
void THotelCustomer::AbortCurrentRequest(bool showNext, bool notify)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    mSuppressNextRequest = !showNext;
    mSuppressDisturbanceNotice = !notify;
    if (const std::shared_ptr<TRequest> request = mCurrentRequest)
        request->Cancel();
    mSuppressNextRequest = false;
    mSuppressDisturbanceNotice = false;
}

// The current kind goes back to the front with a slightly longer delay, e.g. 0.5 gives 0.51. It is
// aborted without showing the next request, so the new kind takes its place.
void THotelCustomer::InterruptWith(int kind, float delay)
{
    if (mCurrentRequest) {
        PushFrontRequest(KindOf(mCurrentRequest), delay + 0.01f);
        AbortCurrentRequest(false, true);
    }
    AddRequest(kind, delay);
}

void THotelCustomer::PushFrontRequest(int kind, float delay)
{
    mPendingRequests.emplace_front(kind, delay, 1.0f);
}

// Drops every queued entry of the kind and answers whether any was there.
bool THotelCustomer::RemovePendingOfKind(int kind)
{
    const std::size_t before = mPendingRequests.size();
    mPendingRequests.erase(std::remove_if(mPendingRequests.begin(), mPendingRequests.end(),
                                          [kind](const TRequestConfig& r) { return r.mKind == kind; }),
                           mPendingRequests.end());
    return mPendingRequests.size() != before;
}

// The base comes from the guest config (30 without one), and Elvis always gets 0. Reception sums
// value 1 of every upgrade's current step. Other kinds sum value 2 of upgrades whose name's first
// seven characters match the room's floor, or of all upgrades when no floor is found. Example:
// base 30, percent 10, modifier -5 gives a bonus of 1.5, returns 31.5 and logs "+1.50s patience
// bonus (5%)".
float THotelCustomer::GetPatienceTime(int kind)
{
    const float base = mCustomerConfig ? mCustomerConfig->mPatience : 30.0f;
    if (kind == EItemKind::Elvis)
        return 0.0f;
    const std::shared_ptr<THotel> hotel = GetHotel();
    const std::shared_ptr<TConfig> config = hotel ? hotel->GetConfig() : nullptr;

    float percent = 0.0f;
    if (config) {
        // The floor of the guest's room, as its definition names it.
        std::string floor;
        bool hasFloor = false;
        if (const std::shared_ptr<THotelRoom> room = GetRoom(); room && room->GetClip()) {
            if (const NodeHandle definition = hotel->FindDefinition(room->GetClip()->GetName() + "Def")) {
                // The floor is the definition name's first seven characters, or the whole name
                // when it is shorter.
                floor = definition->mName.substr(0, 7);
                hasFloor = true;
            }
        }
        for (const auto& [name, upgrade] : config->GetUpgradeConfigs()) {
            const std::shared_ptr<TUpgrade> step = upgrade ? upgrade->GetCurrentStep() : nullptr;
            const std::shared_ptr<TValueSet> values = step ? step->GetValues() : nullptr;
            if (!values)
                continue;
            if (kind == EItemKind::Reception) {
                if (values->mValues.size() > 1)
                    percent += values->mValues[1];
                continue;
            }
            if (hasFloor && floor != name.substr(0, 7))
                continue;
            if (values->mValues.size() > 2)
                percent += values->mValues[2];
        }
    }
    float modifier = 0.0f;
    if (config) {
        // `hotel` is not null here, since `config` came from it.
        const std::shared_ptr<TGameBase> screen = hotel->GetGameScreen();
        const std::shared_ptr<TLevelConfig> stage = config->GetCurrentLevelConfig();
        if (stage)
            modifier = stage->GetPatienceModifier(screen ? screen->GetApplication() : nullptr);
    }

    const float bonus = (percent + modifier) * base / 100.0f;
    const int bonusPercent = base != 0.0f ? static_cast<int>(bonus / base * 100.0f) : 0;
    if (bonus > 0.0f)
        Log(Engine::ELogLevel::Debug, "+%.2fs patience bonus (%d%%)", bonus, bonusPercent);
    else if (bonus < 0.0f)
        Log(Engine::ELogLevel::Debug, "-%.2fs patience bonus (%d%%)", -bonus, -bonusPercent);
    else
        Log(Engine::ELogLevel::Debug, "No patience bonus");
    return base + bonus;
}

// Each run-out restarts the clock, but only counts in Reception or Requesting, in GoingToRoom with
// a partner, for WakeUp, or while the tutorial waits. Example: patience time 30, 5 icons, level 3
// and penalty 5 give 30 - 2 × 5 = 20 seconds. A penalty of 30 would give -30, which is raised to 1
// second.
void THotelCustomer::OnPatienceTimeout(const std::shared_ptr<TRequest>& request)
{
    if (!request)
        return;
    const int kind = KindOf(request);
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    const bool tutorialRuns = tutorial && tutorial->IsRunning();
    const bool counts = mState == ECustomerState::Reception || mState == ECustomerState::Requesting ||
                        (mState == ECustomerState::GoingToRoom && !mPartner.expired()) || kind == EItemKind::WakeUp ||
                        IsTutorialWaiting();
    request->Restart();
    if (!counts)
        return;
    // While the tutorial runs the level is not lowered, though the level is still checked below.
    if (mPatience && !tutorialRuns)
        mPatience->SetLevel(mPatience->GetLevel() - 1);
    const int level = mPatience ? mPatience->GetLevel() : 0;
    if (level <= 0) {
        SetState(ECustomerState::Leaving);
        return;
    }
    const float penalty = mCustomerConfig ? mCustomerConfig->mPatiencePenalty : 30.0f;
    // mPatience is not null here: without it the level reads 0 and the guest has already left
    // above.
    float time = GetPatienceTime(kind) - static_cast<float>(mPatience->GetIconCount() - level) * penalty;
    // Written so that a NaN from a damaged record is caught too.
    if (!(time > 0.0f)) {
        Log(Engine::ELogLevel::Error,
            "Base customer patience is too low or patience penalty is to high. Resulting patience is %.2f, "
            "setting to one second.",
            time);
        time = 1.0f;
    }
    request->SetWorkTime(time);
    ApplyStateAnimation(mState);
}

void THotelCustomer::OnRequestUpdate(const std::shared_ptr<TRequest>& request)
{
    if (!request)
        return;
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    // While the tutorial explains the clock stays full.
    if (tutorial && tutorial->IsRunning())
        request->SetWorkTime(request->GetWorkTime());
    // For example, with a work time of 20 and 9 remaining, the half icon shows.
    if (mPatience)
        mPatience->SetHalfIcon(request->GetWorkRemaining() < request->GetWorkTime() * 0.5f);
}

void THotelCustomer::OnRequestHidden(const std::shared_ptr<TRequest>& request)
{
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->HideRequest(request);
    const int kind = KindOf(request);
    // Removes the mess or pool pictures that OnRequestShown copied into the room's back item clip.
    if (kind == EItemKind::IgorMess || kind == EItemKind::IgorPool) {
        const std::shared_ptr<THotelRoom> room = GetRoom();
        const std::shared_ptr<Engine::Clip> back = room ? room->GetBackItemClip() : nullptr;
        if (back) {
            // The children are copied first, so removing them does not disturb the loop.
            const std::vector<std::shared_ptr<Engine::Clip>> children = back->GetChildren();
            for (const std::shared_ptr<Engine::Clip>& child : children)
                back->RemoveChild(child);
        }
    }
}

// The clock runs at double speed for Granny and GrannyAnnoy, while a second request is unfinished,
// and for WakeUp once the patience shows. Otherwise it runs at 1. The log line appears only when
// the speed changes by more than 0.01.
void THotelCustomer::UpdateRequestSpeed()
{
    const std::shared_ptr<TRequest> request = mCurrentRequest;
    if (!request)
        return;
    const int kind = KindOf(request);
    const bool fast = kind == EItemKind::Granny || kind == EItemKind::GrannyAnnoy || (mSecondRequest && !mSecondRequest->IsFinished()) ||
                      (kind == EItemKind::WakeUp && mPatience && mPatience->IsVisible());
    const float multiplier = fast ? 2.0f : 1.0f;
    if (std::fabs(request->GetSpeed() - multiplier) > 0.01f)
        Log(Engine::ELogLevel::Debug, "Settiing multipler to %.2f", multiplier);
    request->SetSpeed(multiplier);
}

// Only a guest in its room or outside it, or one with a current request of a kind other than
// Granny, Flasher, IgorMess or IgorPool, counts as disturbable.
bool THotelCustomer::CanBeDisturbed() const
{
    switch (mState) {
    case ECustomerState::InRoom:
    case ECustomerState::OutsideRoom:
        return true;
    case ECustomerState::Requesting: {
        if (!mCurrentRequest)
            return false;
        const int kind = GetCurrentRequestKind();
        return kind != EItemKind::Granny && kind != EItemKind::Flasher && kind != EItemKind::IgorMess && kind != EItemKind::IgorPool;
    }
    default:
        return false;
    }
}

// Granny maps to GrannyAnnoy, Elvis to ElvisAnnoy, and every other kind to DevilAnnoy.
int THotelCustomer::AnnoyKindFor(int kind)
{
    if (kind == EItemKind::Granny)
        return EItemKind::GrannyAnnoy;
    if (kind == EItemKind::Elvis)
        return EItemKind::ElvisAnnoy;
    return EItemKind::DevilAnnoy;
}

// A Devil guest answers true for every kind; any other guest only for Granny and Elvis.
bool THotelCustomer::IsAnnoyedBy(int kind) const
{
    return mIsDevil || AnnoyKindFor(kind) != EItemKind::DevilAnnoy;
}

// Only live annoyer requests that still have an item are checked.
bool THotelCustomer::HasAnnoyance(int annoyKind) const
{
    for (const std::weak_ptr<TRequest>& entry : mAnnoyers) {
        const std::shared_ptr<TRequest> request = entry.lock();
        if (request && request->GetItem() && AnnoyKindFor(KindOf(request)) == annoyKind)
            return true;
    }
    return false;
}

// An unfinished request is added once. A finished one that was listed is taken out, and its
// annoyance ends in one place only: the second request if it is of that annoy kind, otherwise the
// current request (aborted, with the next one shown), otherwise the queued entries. For example, a
// finished Granny request ends a GrannyAnnoy.
void THotelCustomer::UpdateAnnoyer(const std::shared_ptr<TRequest>& request)
{
    if (!request)
        return;
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    // Entries of requests that are gone go too.
    mAnnoyers.erase(std::remove_if(mAnnoyers.begin(), mAnnoyers.end(),
                                   [](const std::weak_ptr<TRequest>& entry) { return entry.expired(); }),
                    mAnnoyers.end());
    const auto found = std::find_if(mAnnoyers.begin(), mAnnoyers.end(),
                                    [&](const std::weak_ptr<TRequest>& entry) { return entry.lock() == request; });
    // A finished request that was never listed changes nothing but the speed below.
    if (!request->IsFinished()) {
        if (found == mAnnoyers.end())
            mAnnoyers.push_back(request);
    } else if (found != mAnnoyers.end()) {
        mAnnoyers.erase(found);
        const int annoyance = AnnoyKindFor(KindOf(request));
        if (mSecondRequest && KindOf(mSecondRequest) == annoyance)
            mSecondRequest->Cancel();
        else if (mCurrentRequest && GetCurrentRequestKind() == annoyance)
            AbortCurrentRequest(true, true);
        else
            RemovePendingOfKind(annoyance);
    }
    UpdateRequestSpeed();
}

// Runs beside the current request with no work time. Its activation shows it in the room's second
// place and speeds up the current clock through UpdateRequestSpeed. Its end is honoured only while
// it is still mSecondRequest, so a replaced one is ignored.
std::shared_ptr<TRequest> THotelCustomer::StartSecondRequest(int kind)
{
    const std::shared_ptr<THotelRequest> request =
        THotelRequest::CreateForKind(LockOwner(), LockSelf(), kind, 0.0f);
    if (!request)
        return nullptr;
    mSecondRequest = request;
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    request->SetActivatedHandler([weak](std::shared_ptr<TRequest> activated) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock()) {
            if (const std::shared_ptr<THotelRoom> room = customer->GetRoom())
                room->ShowSecondRequest(activated);
            customer->UpdateRequestSpeed();
        }
    });
    const auto ended = [weak](std::shared_ptr<TRequest> ended) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock(); customer && customer->mSecondRequest == ended)
            customer->EndSecondRequest();
    };
    request->SetHandledHandler(ended);
    request->SetCanceledHandler(ended);
    request->SetShowOnActivate(true);
    request->SetHideOnFinish(true);
    request->SetWorkTime(0.0f);
    return request;
}

void THotelCustomer::EndSecondRequest()
{
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->HideSecondRequest(mSecondRequest);
    UpdateRequestSpeed();
    mSecondRequest.reset();
    // The clock runs at its own pace again.
    UpdateRequestSpeed();
}

void THotelCustomer::OnGrannyArrived(const std::shared_ptr<THotelIntruder>&)
{
    // The current request is put back in the queue and a Granny request follows after 0.5 seconds.
    InterruptWith(EItemKind::Granny, 0.5f);
    UpdateRequestSpeed();
}

// Queued Granny entries are dropped, and a current Granny request is handled, which ends it
// through OnRequestHandled.
void THotelCustomer::OnGrannyLeft(const std::shared_ptr<THotelIntruder>&)
{
    RemovePendingOfKind(EItemKind::Granny);
    UpdateRequestSpeed();
    if (const std::shared_ptr<TRequest> request = mCurrentRequest; request && KindOf(request) == EItemKind::Granny)
        request->Handle();
}

void THotelCustomer::OnFlashed(const std::shared_ptr<THotelCustomer>& flasher)
{
    // Only a requesting guest is flashed. The flasher is remembered after the interrupt so that
    // EndRequest can send it back to its room.
    if (mState != ECustomerState::Requesting)
        return;
    InterruptWith(EItemKind::Flasher, -1.0f);
    mFlasher = flasher;
}

void THotelCustomer::AddTrapSource(const std::shared_ptr<THotelTrap>& trap)
{
    // A null trap and a trap already listed are ignored.
    if (trap && std::find(mTrapSources.begin(), mTrapSources.end(), trap) == mTrapSources.end())
        mTrapSources.push_back(trap);
}

void THotelCustomer::RemoveTrapSource(const std::shared_ptr<THotelTrap>& trap)
{
    // A current Trap request is handled only once the last trap is gone. When the current request
    // is of another kind, queued Trap entries are dropped even if traps remain.
    mTrapSources.erase(std::remove(mTrapSources.begin(), mTrapSources.end(), trap), mTrapSources.end());
    if (const std::shared_ptr<TRequest> request = mCurrentRequest; request && KindOf(request) == EItemKind::Trap) {
        if (mTrapSources.empty())
            request->Handle();
        return;
    }
    RemovePendingOfKind(EItemKind::Trap);
}

void THotelCustomer::OnDisturbed(const std::shared_ptr<THotelCustomer>& source, const std::shared_ptr<void>& detail)
{
    // Only a disturbance the source still causes with its current request counts.
    const std::shared_ptr<TRequest> request = source ? source->GetCurrentRequest() : nullptr;
    // The detail is compared by address with the source's current request.
    if (request && detail && request.get() == detail.get())
        UpdateAnnoyer(request);
}

// ---- Request events -------------------------------------------------------------------------

void THotelCustomer::OnRequestActivated(const std::shared_ptr<TRequest>& request)
{
    const int kind = KindOf(request);
    if (kind == EItemKind::WakeUp) {
        // The room's bar runs while the guest wakes; the wish shows once it is full.
        if (const std::shared_ptr<THotelRoom> room = GetRoom()) {
            std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
            // The room's bar runs for kWakeUpSeconds, after which OnNewRequestShown runs if the
            // guest still lives.
            room->StartProgress(kWakeUpSeconds, [weak] {
                if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                    customer->OnNewRequestShown();
            });
        }
        return;
    }
    if (kind == EItemKind::Sleepwalk) {
        // Sleepwalking needs at least two nodes; without them the request is aborted, the next one
        // shown and no disturbance reported.
        if (FindSleepwalkNodes(nullptr).size() < 2) {
            Log(Engine::ELogLevel::Warning, "Cannot sleepwalk - nodes not found on my floor.");
            AbortCurrentRequest(true, false);
        }
        return;
    }
    if (kind == EItemKind::Elvis) {
        // A howl with no listener on the floor is aborted the same way, before the sound plays.
        if (CountElvisListeners() == 0) {
            Log(Engine::ELogLevel::Warning, "Cannot howl - no interesting listeners on the same floor.");
            AbortCurrentRequest(true, false);
            return;
        }
        PlaySound("SOUND_MV_ACTION_ELVIS");
    }
    // An Invisible guest with any kind other than laundry goes flashing when no other Invisible on
    // its floor is flashing and a target exists. The kind is queued again after 5 seconds and the
    // request aborted silently. It returns either way, so it never reports a disturbance here.
    if (kind != EItemKind::Laundry && kind != EItemKind::LaundrySpecial && mIsInvisible && !mIsFlashing) {
        // One Invisible flashes a floor at a time.
        const std::shared_ptr<THotel> hotel = GetHotel();
        const std::shared_ptr<THotelRoom> own = GetRoom();
        bool another = false;
        if (hotel && own) {
            for (const std::shared_ptr<THotelRoom>& room : hotel->GetRoomsOnFloor(own->GetFloor())) {
                const std::shared_ptr<THotelCustomer> guest = room && room != own ? AsHotelCustomer(room->GetGuest()) : nullptr;
                if (guest && guest->IsInvisible() && guest->GetState() == ECustomerState::Flashing)
                    another = true;
            }
        }
        if (!another) {
            if (const std::shared_ptr<THotelCustomer> target = FindFlashTarget()) {
                PushFrontRequest(kind, 5.0f);
                AbortCurrentRequest(false, false);
                GoFlashing(target);
            }
        }
        return;
    }
    // NotifyDisturbance runs only for the kinds IsAnnoyedBy accepts.
    if (IsAnnoyedBy(kind))
        NotifyDisturbance();
}

void THotelCustomer::OnRequestShown(const std::shared_ptr<TRequest>& request)
{
    const int kind = KindOf(request);
    if (kind == EItemKind::IgorMess || kind == EItemKind::IgorPool) {
        const std::shared_ptr<THotelRoom> room = GetRoom();
        const std::shared_ptr<Engine::Clip> back = room ? room->GetBackItemClip() : nullptr;
        // The item is not null: CreateRequest keeps no request without one.
        const std::shared_ptr<Engine::Clip> itemClip = request->GetItem()->GetItemClip();
        if (back && itemClip)
            back->AddChildCopy(itemClip);
    }
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    if (kind == EItemKind::WakeUp) {
        ShowNewRequest(nullptr);
    } else if (kind == EItemKind::Sleepwalk) {
        ComeOutOfRoom(nullptr);
        HidePatience();
        SetState(ECustomerState::Special);
        SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
        const std::shared_ptr<THotelRoom> room = GetRoom();
        const NodeHandle definition = room ? room->GetDefinition() : nullptr;
        if (definition)
            PlaceAt(definition);
        BuildHitMap();
        SleepwalkStep(definition);
    } else if (mState == ECustomerState::InRoom) {
        ComeOutOfRoom([weak] {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock()) {
                customer->ShowNewRequest([weak] {
                    if (const std::shared_ptr<THotelCustomer> guest = weak.lock())
                        guest->SetState(ECustomerState::Requesting);
                });
            }
        });
    } else if (mState == ECustomerState::OutsideRoom) {
        ShowNewRequest(nullptr);
        SetState(ECustomerState::Requesting);
    } else if (mState == ECustomerState::Leaving || mState == ECustomerState::Served) {
        ShowNewRequest(nullptr);
    }
}

// A handled request returns a Requesting or Special guest to OutsideRoom and plays the sound. It
// gives one patience level back except for Reception, e.g. level 4 becomes 5 while 5 stays 5.
void THotelCustomer::OnRequestHandled(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    const int kind = KindOf(request);
    if (mState == ECustomerState::Requesting || mState == ECustomerState::Special)
        SetState(ECustomerState::OutsideRoom);
    PlaySound("SOUND_MV_ACTION_REQUEST_HANDLED");
    // A served wish gives a patience icon back.
    if (kind != EItemKind::Reception && mPatience && mPatience->GetLevel() <= 4)
        mPatience->SetLevel(mPatience->GetLevel() + 1);
    EndRequest(request, kind);
}

// Unlike a handled request, a cancelled one gives no sound and no patience.
void THotelCustomer::OnRequestCancelled(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    const int kind = KindOf(request);
    if (mState == ECustomerState::Requesting)
        SetState(ECustomerState::OutsideRoom);
    EndRequest(request, kind);
}

// The common end of a request. It wakes the guest from WakeUp, sends a flasher home and clears the
// disturbance and pass counters. It then cancels any second request and reports the disturbance.
// The next request shows only for a guest in or outside its room, and ShowNextRequest itself
// honours the suppression set by AbortCurrentRequest.
void THotelCustomer::EndRequest(const std::shared_ptr<TRequest>& request, int kind)
{
    if (kind == EItemKind::WakeUp)
        ShowZzz(false);
    if (const std::shared_ptr<THotelCustomer> flasher = mFlasher.lock()) {
        // The flasher link is cleared before the flasher is sent back to its room.
        mFlasher.reset();
        flasher->ReturnToRoom();
    }
    mFlasher.reset();
    mDisturbanceQueued = false;
    mPassCount = 0;
    if (const std::shared_ptr<TRequest> second = mSecondRequest)
        second->Cancel();
    if (IsAnnoyedBy(kind))
        NotifyDisturbance();
    // Cleared only when it is still the current request, so the end of an older request does not
    // drop a newer one.
    if (mCurrentRequest == request)
        mCurrentRequest.reset();
    if (mState == ECustomerState::InRoom || mState == ECustomerState::OutsideRoom)
        ShowNextRequest();
    ResumeAfterRequest();
}
