// The hotel guest's states and frame: the state machine, its animations, the walk
// and the mood clips.

#include "Game/THotelCustomer.h"

#include "Common/EAnimationState.h"
#include "Common/TPatience.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotel.h"
#include "Game/THotelRoom.h"
#include "Game/customer/CustomerShared.h"
#include "app/TItemKind.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"

namespace {

// The speed of a sleepwalker.
constexpr float kSleepwalkSpeed = 40.0f;

}  // namespace

using namespace CustomerShared;

// ---- States and the frame -------------------------------------------------------------------

void THotelCustomer::SetState(int state)
{
    // The previous state lets Leaving and Served run their side effects only once when the same
    // state is set again.
    const int previous = mState;
    mState = state;
    switch (state) {
    case ECustomerState::Reception:
        ApplyStateAnimation(state);
        // The reception wait (and its patience) is only for a guest at a desk place.
        if (GetReceptionSlot()) {
            // A guest at a reception slot gets a hit map and a reception request; one without a
            // slot only gets its animation.
            BuildHitMap();
            AddRequest(EItemKind::Reception, -1.0f);
        }
        break;
    case ECustomerState::Leaving: {
        if (previous == ECustomerState::Leaving)
            break;
        // A guest leaving from its bed takes its sleep sign along.
        ShowZzz(false);
        ApplyStateAnimation(state);
        const std::shared_ptr<THotelCustomer> self = LockSelf();
        // mState is already Leaving here, so the partner's OnPassedBy counts this guest as leaving
        // and lowers its pass count before the link is cleared.
        if (const std::shared_ptr<THotelCustomer> partner = mPartner.lock()) {
            partner->OnPassedBy(self);
            ClearPartner();
            DetachFromRoom();
        }
        // The hotel is told of the lost guest before the guest leaves and lets its cat go.
        if (const std::shared_ptr<THotel> hotel = GetHotel())
            hotel->OnCustomerLost(self);
        LeaveHotel();
        ReleaseCat();
        break;
    }
    case ECustomerState::Served: {
        if (previous == ECustomerState::Served)
            break;
        ShowZzz(false);
        ApplyStateAnimation(state);
        if (const std::shared_ptr<THotel> hotel = GetHotel())
            hotel->OnCustomerServed(LockSelf());
        PlaySound("SOUND_MV_EVENT_CUSTOMER_SERVED");
        Engine::ChainChildAnimations(GetAnimationClip());
        // The laundry is left and the cat let go as the joy animation starts; OnServedAnimationEnd
        // runs only when that clip ends.
        LeaveLaundry();
        PlayClipThen(GetAnimationClip(), Weakly(&THotelCustomer::OnServedAnimationEnd));
        ReleaseCat();
        break;
    }
    default:
        ApplyStateAnimation(state);
        break;
    }
}

// Picks the animation pair from the state and the current request kind; callers re-run it whenever
// busy, elevator or pass-count status changes.
void THotelCustomer::ApplyStateAnimation(int state)
{
    const int kind = GetCurrentRequestKind();
    switch (state) {
    case ECustomerState::Reception:
        if (mPicked) {
            // Image clips are restarted only on the first lift; later calls while the guest is
            // still lifted leave their animations running.
            const bool wasPicked = GetAnimationState() == EAnimationState::Pick;
            // A template without a lifted look keeps standing rather than vanish.
            SetAnimationState(EAnimationState::Pick, EAnimationState::Idle);
            if (!wasPicked) {
                Engine::ForEachImageClip(GetAnimationClip(), [](const std::shared_ptr<Engine::Clip>& clip) {
                    Engine::PlayClipAnimation(clip, nullptr);
                });
            }
        } else {
            SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        }
        break;
    case ECustomerState::GoingToRoom:
        // A guest stopped on its way (busy, waiting for or riding the elevator) stands still; a
        // headless guest carrying luggage or at reception shows its special look instead.
        if (IsBusy() || IsWaitingForElevator() || IsInElevator()) {
            const bool special = mIsHeadless && (kind == EItemKind::Luggage || kind == EItemKind::Reception);
            SetAnimationState(special ? EAnimationState::Special : EAnimationState::Idle, EAnimationState::Idle);
        } else {
            SetAnimationState(EAnimationState::Walk, EAnimationState::Idle);
        }
        break;
    case ECustomerState::InRoom:
        SetAnimationState(EAnimationState::None, EAnimationState::None);
        break;
    case ECustomerState::Requesting:
        // A Frankenstein with at least one waiting passer, and the listed special request kinds,
        // show the special animation while requesting.
        if (mPassCount > 0 || kind == EItemKind::Cat || kind == EItemKind::Elvis || kind == EItemKind::Yeti || kind == EItemKind::IgorMess ||
            (kind == EItemKind::Luggage && mIsHeadless)) {
            SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
        } else if (kind == EItemKind::Granny) {
            // A granny shows sorrow unless the guest is a vampire, and the clip is rewound each
            // time.
            SetAnimationState(mIsVampire ? EAnimationState::Special : EAnimationState::Sorrow, EAnimationState::Idle);
            Engine::RewindClipAnimationsRecursive(GetAnimationClip(), false);
        } else {
            SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        }
        break;
    case ECustomerState::OutsideRoom:
        SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        break;
    case ECustomerState::Flashing:
        SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
        break;
    case ECustomerState::Leaving:
        // A guest already out of sight stays so.
        if (GetAnimationState() != EAnimationState::None)
            SetAnimationState(EAnimationState::Sorrow, EAnimationState::Idle);
        break;
    case ECustomerState::Served:
        SetAnimationState(EAnimationState::Joy, EAnimationState::Idle);
        break;
    default:
        SetAnimationState(EAnimationState::None, EAnimationState::None);
        break;
    }
}

void THotelCustomer::Update(float dt)
{
    // What runs below may drop the level's reference to this guest.
    const std::shared_ptr<THotelCustomer> keep = LockSelf();

    // A guest in its room with no open request is given its next one. While a tutorial runs with
    // no step pending, this happens only when the tutorial's current action is "ShowRequest";
    // otherwise it waits until the tutorial is finished.
    if (mState == ECustomerState::InRoom && (!mCurrentRequest || mCurrentRequest->IsFinished())) {
        const std::shared_ptr<TTutorial> tutorial = GetTutorial();
        // A stage without a tutorial object lets the requests come as if its tutorial
        // were over.
        if (tutorial && tutorial->IsRunning() && !tutorial->IsStepPending()) {
            if (tutorial->GetCurrentAction() == "ShowRequest")
                ShowNextRequest();
        } else if (!tutorial || tutorial->IsFinished()) {
            ShowNextRequest();
        }
    }

    TCustomer::Update(dt);

    // The second request keeps its own timer, ticked after the base update.
    if (const std::shared_ptr<TRequest> second = mSecondRequest)
        second->Update(dt);

    if (!mPartner.expired()) {
        const std::shared_ptr<THotelCustomer> partner = mPartner.lock();
        // Once the Frankenstein partner is gone or no longer requesting, the hold is released so
        // the guest can walk on.
        if (!partner || partner->GetState() != ECustomerState::Requesting) {
            ClearPartner();
            ClearBusy();
        }
    }

    if (CanBeDisturbed()) {
        // mDisturbanceQueued allows at most one interruption; a trap wins over the Elvis annoyance
        // because it is checked first, and werewolves ignore Elvis.
        if (!mDisturbanceQueued && !mTrapSources.empty()) {
            InterruptWith(EItemKind::Trap, 0.5f);
            mDisturbanceQueued = true;
        }
        if (!mAnnoyers.empty()) {
            if (!mDisturbanceQueued && !mIsWerewolf && HasAnnoyance(EItemKind::ElvisAnnoy)) {
                InterruptWith(EItemKind::ElvisAnnoy, 0.5f);
                mDisturbanceQueued = true;
            }
            // Only a requesting guest with no second request starts one, and a devil annoyance
            // wins over a granny annoyance.
            if (!mSecondRequest && mState == ECustomerState::Requesting) {
                if (HasAnnoyance(EItemKind::DevilAnnoy))
                    StartSecondRequest(EItemKind::DevilAnnoy);
                else if (HasAnnoyance(EItemKind::GrannyAnnoy))
                    StartSecondRequest(EItemKind::GrannyAnnoy);
            }
        }
    }

    // Re-evaluated every frame so the headless guest's look follows changes in its busy and
    // elevator status.
    if (mIsHeadless && GetCurrentRequestKind() == EItemKind::Reception)
        ApplyStateAnimation(mState);
}

bool THotelCustomer::CheckPathStep(const NodeHandle& /*from*/, const NodeHandle& /*reached*/, const NodeHandle& next)
{
    // Only a guest without a partner, with a next node to go to, looks for a Frankenstein; the
    // step is always allowed.
    const std::shared_ptr<THotel> hotel = next && mPartner.expired() ? GetHotel() : nullptr;
    if (!hotel)
        return true;
    for (const std::shared_ptr<THotelCustomer>& other : hotel->GetCustomers()) {
        if (!other || other.get() == this || !other->IsFrankenstein() ||
            other->GetState() != ECustomerState::Requesting || other->GetCurrentNode() != next)
            continue;
        // Pairs with the first requesting Frankenstein standing on the next node, and marks itself
        // busy so it waits there.
        mPartner = other;
        other->OnPassedBy(LockSelf());
        SetBusy();
        ApplyStateAnimation(mState);
        break;
    }
    return true;
}

void THotelCustomer::OnPassedBy(const std::shared_ptr<THotelCustomer>& passer)
{
    if (!mIsFrankenstein) {
        Log(Engine::ELogLevel::Error,
            "WFT? I'm not a frankenstein. I'm not interested in NotitySomeClientWantToPassByMeWhenIAmFrankenstein");
        return;
    }
    // Arriving passers raise the count and leaving ones lower it; two arrivals and one departure
    // leave 1, so the special look stays.
    if (passer && passer->GetState() == ECustomerState::Leaving)
        --mPassCount;
    else
        ++mPassCount;
    ApplyStateAnimation(mState);
}

float THotelCustomer::GetSpeed() const
{
    // Sleepwalkers move at the fixed slow speed; every other guest uses the base speed.
    if (mState == ECustomerState::Special && GetCurrentRequestKind() == EItemKind::Sleepwalk)
        return kSleepwalkSpeed;
    return TCustomer::GetSpeed();
}

std::string THotelCustomer::GetMoodName(int level)
{
    // Levels 0 to 2 map to "Angry", 3 and 4 to "Irritated" and 5 to "Normal"; any other level
    // gives an empty name, which means no variant.
    switch (level) {
    case 0:
    case 1:
    case 2:
        return "Angry";
    case 3:
    case 4:
        return "Irritated";
    case 5:
        return "Normal";
    default:
        return std::string();
    }
}

TCharacter::ClipHandle THotelCustomer::FindMoodClip(const ClipHandle& clip, int level) const
{
    std::string name;
    // A sleepwalker always uses the "Sleepwalk" child. Otherwise level -1 means the current
    // patience level, e.g. 4 gives "Irritated"; without patience the name is empty and the clip
    // itself is returned.
    if (mState == ECustomerState::Special && GetCurrentRequestKind() == EItemKind::Sleepwalk)
        name = "Sleepwalk";
    else
        name = GetMoodName(level == -1 ? (mPatience ? mPatience->GetLevel() : -1) : level);
    if (clip && !name.empty()) {
        if (ClipHandle variant = ChildNamed(clip, name))
            return variant;
    }
    return clip;
}

TCharacter::ClipHandle THotelCustomer::ResolveAnimationClip(const ClipHandle& clip)
{
    return FindMoodClip(clip, -1);
}

void THotelCustomer::ShowClip(const ClipHandle& clip)
{
    // When a mood child exists, every child is deactivated after the parent is shown and then only
    // the matching variant is shown.
    const ClipHandle variant = FindMoodClip(clip, -1);
    if (variant && variant != clip) {
        // The clip of the variants shows only one of them.
        TCustomer::ShowClip(clip);
        for (const ClipHandle& sibling : clip->GetChildren()) {
            if (sibling)
                sibling->SetActive(false);
        }
        TCustomer::ShowClip(variant);
        return;
    }
    TCustomer::ShowClip(clip);
}

void THotelCustomer::HideClip(const ClipHandle& clip)
{
    const ClipHandle variant = FindMoodClip(clip, -1);
    if (variant && variant != clip) {
        // Every child is deactivated and the variant hidden before the parent, mirroring ShowClip.
        for (const ClipHandle& sibling : clip->GetChildren()) {
            if (sibling)
                sibling->SetActive(false);
        }
        TCustomer::HideClip(variant);
    }
    TCustomer::HideClip(clip);
}

void THotelCustomer::HidePatience()
{
    if (mPatience) {
        // Detaches the patience display, hides it and clears the guest's animation.
        mPatience->Detach();
        mPatience->SetVisible(false);
    }
    SetAnimationState(EAnimationState::None, EAnimationState::None);
}

void THotelCustomer::ShowNewRequest(Continuation continuation)
{
    PlaySound("SOUND_MV_EVENT_NEW_REQUEST");
    const std::shared_ptr<THotelRoom> room = GetRoom();
    // Laundry shows in the room itself and the song needs no bubble.
    const int kind = KindOf(mCurrentRequest);
    // The request is shown only when there is both a room and a request, but the continuation runs
    // in every case.
    if (room && mCurrentRequest)
        room->ShowRequest(mCurrentRequest, kind != EItemKind::Laundry && kind != EItemKind::Elvis);
    if (continuation)
        continuation();
}

void THotelCustomer::OnNewRequestShown()
{
    if (mPatience)
        mPatience->SetVisible(true);
    PlaySound("SOUND_MV_EVENT_NEW_REQUEST");
    // Patience becomes visible and the request speed is recomputed once the request is on screen.
    UpdateRequestSpeed();
}
