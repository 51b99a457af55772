// The special behaviours of the guest kinds: sleepwalking, Elvis's listeners, the
// flasher, combing and the disturbances guests cause.

#include "Game/THotelCustomer.h"

#include <algorithm>
#include <cmath>

#include "Common/EAnimationState.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotel.h"
#include "Game/THotelRoom.h"
#include "Game/customer/CustomerShared.h"
#include "app/TItemKind.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"

using namespace CustomerShared;

// ---- Special behaviours ---------------------------------------------------------------------

std::vector<TCharacter::NodeHandle> THotelCustomer::FindSleepwalkNodes(const NodeHandle& exclude) const
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (!room)
        return {};
    // Looks for the nodes of the level's first graph named after the room's floor with two digits,
    // so a guest on floor 3 searches "Floor03Sleepwalk"; a guest without a room gets no nodes.
    std::vector<NodeHandle> nodes = FindGraphNodes(LockOwner(), Engine::StrFormat("Floor%02dSleepwalk", room->GetFloor()));
    // Drops every copy of the excluded node, so the walker never picks the node it is standing on
    // as its next goal.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), exclude), nodes.end());
    return nodes;
}

void THotelCustomer::SleepwalkStep(const NodeHandle& from)
{
    // Chooses among the floor's other sleepwalk nodes; when there are none the walk just stops
    // where the guest stands.
    const NodeHandle next = ChooseNode(FindSleepwalkNodes(from));
    if (!next)
        return;
    // The arrival callback holds the guest weakly, so a pending move does not keep a removed guest
    // alive.
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    MoveToNode(LockSelf(), next, [weak, next] {
        const std::shared_ptr<THotelCustomer> customer = weak.lock();
        // Each arrival checks that the guest is still sleepwalking; once it is caught or its
        // request ends, the next step is never taken and the loop stops.
        if (customer && customer->mState == ECustomerState::Special && customer->GetCurrentRequestKind() == EItemKind::Sleepwalk)
            customer->SleepwalkStep(next);
    });
}

void THotelCustomer::OnSleepwalkerCaught()
{
    // Catching only makes sense during a sleepwalk; any other call is logged and ignored.
    if (mState != ECustomerState::Special || GetCurrentRequestKind() != EItemKind::Sleepwalk) {
        Log(Engine::ELogLevel::Error, "NotitySleepwalkerCatched - but Im awake!");
        return;
    }
    // Holds the guest alive while its request is aborted and its state changes, since either step
    // may drop other references to it.
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    // Held where it is (busy: its walk does not go on); the walk home starts from there.
    SetBusy();
    AbortCurrentRequest(false, true);
    SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    // Awake, the guest walks home, goes in and asks for its next wish.
    PlayClipThen(GetAnimationClip(), [weak] {
        const std::shared_ptr<THotelCustomer> customer = weak.lock();
        if (!customer)
            return;
        // Busy has to be cleared before the move below, or the walk home would not go on.
        customer->ClearBusy();
        const std::shared_ptr<THotelRoom> room = customer->GetRoom();
        // A guest without a room gets a null destination.
        customer->MoveToNode(customer, room ? room->GetDefinition() : nullptr,
                             customer->Weakly(&THotelCustomer::EnterRoom,
                                              customer->Weakly(&THotelCustomer::ShowNextRequest)));
    });
}

// Counts guests in the other rooms on the same floor who are not werewolves and can be disturbed.
// For example, a floor with the singer, two guests who can be disturbed and one werewolf gives 2.
// Without a hotel or a room the count is 0.
int THotelCustomer::CountElvisListeners() const
{
    const std::shared_ptr<THotel> hotel = GetHotel();
    const std::shared_ptr<THotelRoom> own = GetRoom();
    if (!hotel || !own)
        return 0;
    int listeners = 0;
    for (const std::shared_ptr<THotelRoom>& room : hotel->GetRoomsOnFloor(own->GetFloor())) {
        if (!room || room == own)
            continue;
        const std::shared_ptr<THotelCustomer> guest = AsHotelCustomer(room->GetGuest());
        if (guest && !guest->IsWerewolf() && guest->CanBeDisturbed())
            ++listeners;
    }
    return listeners;
}

// Returns the first guest, in the floor's room order, who is not this guest, is visible, is
// waiting on a request and can be disturbed; it returns null when no one qualifies.
std::shared_ptr<THotelCustomer> THotelCustomer::FindFlashTarget() const
{
    const std::shared_ptr<THotel> hotel = GetHotel();
    const std::shared_ptr<THotelRoom> own = GetRoom();
    if (!hotel || !own)
        return nullptr;
    for (const std::shared_ptr<THotelRoom>& room : hotel->GetRoomsOnFloor(own->GetFloor())) {
        const std::shared_ptr<THotelCustomer> guest = room ? AsHotelCustomer(room->GetGuest()) : nullptr;
        if (guest && guest.get() != this && !guest->IsInvisible() && guest->GetState() == ECustomerState::Requesting &&
            guest->CanBeDisturbed())
            return guest;
    }
    return nullptr;
}

void THotelCustomer::GoFlashing(const std::shared_ptr<THotelCustomer>& target)
{
    // The flasher leaves its room and switches to the Flashing state before the walk, whatever
    // happens next.
    mIsFlashing = true;
    ComeOutOfRoom(nullptr);
    SetState(ECustomerState::Flashing);
    const std::shared_ptr<THotelRoom> targetRoom = target ? target->GetRoom() : nullptr;
    // Prefers the target room's "FlasherDef" nodes and falls back to its "Def" nodes.
    std::vector<NodeHandle> stands = FindRoomNodes(targetRoom, "FlasherDef");
    if (stands.empty())
        stands = FindRoomNodes(targetRoom, "Def");
    if (stands.empty()) {
        // Nowhere to stand: the flasher goes home; its postponed wish comes back there.
        Log(Engine::ELogLevel::Warning, "Cannot flash - no place to stand at the target room.");
        ReturnToRoom();
        return;
    }
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    std::weak_ptr<THotelCustomer> weakTarget = target;
    // On arrival the target is locked again; it may have gone meanwhile, and FlashAt handles a
    // null target.
    MoveToNode(LockSelf(), ChooseNode(stands), [weak, weakTarget] {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->FlashAt(weakTarget.lock());
    });
}

void THotelCustomer::FlashAt(const std::shared_ptr<THotelCustomer>& target)
{
    // The target may have stopped requesting during the walk; the flasher then goes home without
    // flashing.
    if (!target || target->GetState() != ECustomerState::Requesting) {
        ReturnToRoom();
        return;
    }
    target->OnFlashed(LockSelf());
    SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
    const std::shared_ptr<THotelRoom> targetRoom = target->GetRoom();
    const NodeHandle node = targetRoom ? targetRoom->GetCustomerNode() : nullptr;
    if (node && mClip) {
        // Turns to face the target room's customer node. For an offset of (30, -40), the length is
        // 50 and the direction is (0.6, -0.8); a zero offset stays a zero vector.
        const Engine::Vector2 here = mClip->GetWorldPosition();
        Engine::Vector2 towards(node->mX - here.x, node->mY - here.y);
        const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y);
        if (length > 0.0f)
            towards = Engine::Vector2(towards.x / length, towards.y / length);
        SetDirection(DirectionFromVector(towards));
    }
    PlaySound("SOUND_MV_ACTION_FLASHER");
    // Child animations are chained and the clip plays with no follow-up, so the flasher stays in
    // this state until something else moves it on.
    Engine::ChainChildAnimations(GetAnimationClip());
    PlayClipThen(GetAnimationClip(), nullptr);
}

void THotelCustomer::StartCombing()
{
    if (mState != ECustomerState::Requesting) {
        Log(Engine::ELogLevel::Error, "Not in state REQUEST?|!!");
        return;
    }
    // A guest asking for something else is not combed: it would wait in the combing
    // state for good.
    if (GetCurrentRequestKind() != EItemKind::Yeti) {
        Log(Engine::ELogLevel::Error, "Not requesting Combing|!!");
        return;
    }
    // Combing switches the guest to Special and plays the special-end animation once, with no
    // continuation.
    SetState(ECustomerState::Special);
    SetAnimationState(EAnimationState::SpecialEnd, EAnimationState::Idle);
    Engine::ChainChildAnimations(GetAnimationClip());
    PlayClipThen(GetAnimationClip(), nullptr);
}

void THotelCustomer::NotifyDisturbance()
{
    // Does nothing when notices are suppressed or when the room, current request or hotel is
    // missing.
    const std::shared_ptr<THotelRoom> room = GetRoom();
    const std::shared_ptr<TRequest> request = mCurrentRequest;
    const std::shared_ptr<THotel> hotel = GetHotel();
    if (mSuppressDisturbanceNotice || !room || !request || !hotel)
        return;
    const std::shared_ptr<THotelCustomer> self = LockSelf();
    // The disturbance pair (guest, request) is the key used to remove a finished request from the
    // hotel's list.
    const THotel::Disturbance disturbance(self, request);
    // A finished request is taken off the floor's disturbances and an open one is added, so
    // calling again after the request ends clears it.
    if (request->IsFinished())
        hotel->RemoveDisturbance(disturbance);
    else
        hotel->AddFloorDisturbance(self, request);
    // Every other guest on the floor re-evaluates who is annoying it, using this request.
    for (const std::shared_ptr<THotelRoom>& other : hotel->GetRoomsOnFloor(room->GetFloor())) {
        const std::shared_ptr<THotelCustomer> guest = other ? AsHotelCustomer(other->GetGuest()) : nullptr;
        if (guest && guest != self)
            guest->UpdateAnnoyer(request);
    }
}
