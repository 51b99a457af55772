// The level object's jobs for Igor, its traps and the intruders the player is sent
// after.

#include "Game/THotelImpl.h"

#include <cstddef>
#include <utility>

#include "Common/EAnimationState.h"
#include "Common/TCharacter.h"
#include "Common/TItem.h"
#include "Common/TRequest.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelIgor.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRoom.h"
#include "Game/THotelTrap.h"
#include "Game/hotel/HotelShared.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"

using namespace HotelShared;

// ---- Igor, traps and intruder targets -----------------------------------------------------

namespace {

// Rooms and traps share a floor when the names of their nodes begin alike.
constexpr std::size_t kFloorKeyLength = 7;

// The key is the first kFloorKeyLength characters of the node name; substr keeps the whole name
// when it is shorter. A null node gives an empty key.
std::string FloorKey(const std::shared_ptr<Engine::TGraphNode>& node)
{
    return node ? node->mName.substr(0, kFloorKeyLength) : std::string();
}

bool IsOnFloor(const std::shared_ptr<Engine::TGraphNode>& node, const std::string& key)
{
    // A null node is never on any floor, even when the key is empty.
    return node && FloorKey(node) == key;
}

}  // namespace

void THotelImpl::RingIgor(std::string name, std::shared_ptr<TRequest> request,
                          std::shared_ptr<Engine::TGraphNode> target, std::function<void()> onDone)
{
    if (!mIgorActions)
        return;
    // Only one job of a given name may wait in Igor's queue; a second ring under that name is
    // denied.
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
    // The arrival goes through OnLevel, so it reaches the level by way of the callback rather than
    // directly.
    std::function<void()> arrived = OnLevel([request](THotelImpl& level) { level.OnIgorArrived(request); });
    // CallInTurn bundles the caller's onDone with the arrival handling into the single callback
    // that OnActionDone receives.
    std::function<void()> chain = [onDone, arrived] { CallInTurn(onDone, arrived); };

    auto job = std::make_shared<TAction>();
    job->mName = name;
    // The marker point of the job starts at zero.
    job->mMarkerPoint = Engine::Vector2(0.0f, 0.0f);
    job->mDeed = [igor = mIgor, target, weak, weakQueue, chain] {
        if (!igor)
            return;
        // When the walk ends, OnActionDone is called only if both the level and the queue are
        // still alive.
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
        // The job is pushed first and the markers are refreshed after, so the new job gets its
        // marker too.
        CallInTurn([queue, job] { queue->push_back(job); },
                   [level, queue] { level->RefreshQueueMarkers(queue); });
    };
    // Without a player there is no ring animation, so the job is queued at once.
    if (mPlayer) {
        mPlayer->SetAnimationState(EAnimationState::Ring, EAnimationState::None);
        mPlayer->PlayAnimationOnce(EAnimationState::Idle, std::move(afterRing));
    } else {
        afterRing();
    }
    // The sound plays whenever a job is scheduled; a denied duplicate has already returned above.
    PlaySound("SOUND_MV_ACTION_RING_IGOR");
}

void THotelImpl::OnIgorArrived(std::shared_ptr<TRequest> request)
{
    if (!mIgor)
        return;
    const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    // With no request or item the kind is -1. A trap's ring passes no request, so Igor plays
    // GetOut, and done stays empty.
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
    // Igor goes home only when no jobs are waiting; he is walked to the node named "IgorDef" if it
    // exists.
    if (!mIgor || (mIgorActions && !mIgorActions->empty()))
        return;
    if (std::shared_ptr<Engine::TGraphNode> home = FindDefinition("IgorDef"))
        mIgor->WalkTo(home, nullptr);
}

void THotelImpl::AddTrap(std::shared_ptr<THotelTrap> trap)
{
    if (!trap)
        return;
    // The trap is recorded and deployed before its stop handler is added and its floor is blocked.
    mTraps.push_back(trap);
    trap->Deploy(nullptr);
    // The trap keeps its handlers: they hold it and the level weakly.
    const std::weak_ptr<THotel> weak = mSelf;
    const std::weak_ptr<THotelTrap> weakTrap = trap;
    // The handler does nothing once either the level or the trap has gone.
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
    // The trap's node gives the floor key; every room whose definition node shares that key is
    // affected.
    const std::string key = FloorKey(trap->GetNode());
    for (const std::shared_ptr<THotelCustomer>& customer : mCustomers) {
        const std::shared_ptr<THotelRoom> room = customer ? customer->GetRoom() : nullptr;
        // Guests staying on the trap's floor get the trap as a source.
        if (room && IsOnFloor(room->GetDefinition(), key))
            customer->AddTrapSource(trap);
    }
    for (const auto& [number, room] : mRooms) {
        // Empty rooms on that floor show the deny sign; the flag check keeps a sign that is
        // already shown from being set again.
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
        // Iterating over a copy keeps the loop valid if removing a source reaches back into the
        // customer list.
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
    // Igor is sent home even when the trap has no node or is null; SendIgorHome still waits for
    // the queue to empty.
    SendIgorHome();
}

void THotelImpl::OnTrapClicked(std::shared_ptr<THotelTrap> trap, std::function<void()> onDone,
                               std::shared_ptr<Engine::TGraphNode> node)
{
    if (!trap)
        return;
    // An armed trap already has Igor on his way, so a second click is denied.
    if (trap->IsArmed()) {
        DenyAndCancel(mActions);
        return;
    }
    trap->SetArmed(true);
    const std::shared_ptr<Engine::TGraphNode>& at = trap->GetNode();
    // The job name comes from the trap's node, so the same trap cannot be queued twice. The job
    // has no request, and Igor walks to the given node, not to the trap's own node.
    RingIgor("TrapAt" + (at ? at->mName : std::string()), nullptr, node, std::move(onDone));
}

void THotelImpl::StopTrap(std::shared_ptr<THotelTrap> trap)
{
    // A removal is asked for only while there is an Igor.
    if (trap && mIgor)
        trap->RequestRemove(nullptr, nullptr);
}

bool THotelImpl::ReleaseAction(std::shared_ptr<TAction> action)
{
    if (!action)
        return false;
    // The marker clip is taken off its parent before anything else, whether or not the action was
    // cancelled.
    if (action->mMarker) {
        if (std::shared_ptr<Engine::Clip> parent = action->mMarker->GetParent())
            parent->RemoveChild(action->mMarker);
    }
    const bool cancelled = action->mCancelled;

    // The intruders the action aimed at are let go.
    if (StartsWith(action->mName, "IntruderAt")) {
        // substr(10) drops the ten characters of "IntruderAt" and leaves the name of the target
        // node.
        const std::shared_ptr<Engine::TGraphNode> node = FindNodeByName(action->mName.substr(10));
        const std::vector<std::shared_ptr<THotelIntruder>> intruders = mIntruders;
        for (const std::shared_ptr<THotelIntruder>& intruder : intruders) {
            if (!intruder || intruder->GetTargetNode() != node)
                continue;
            // Cats are released and hucksters are disarmed; other intruders aimed at that node are
            // left as they are.
            if (auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(intruder))
                cat->Release();
            else if (auto huckster = std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder))
                huckster->SetTrapArmed(false);
        }
    }
    // The cancelled flag was read before the intruders were released, and it is returned
    // unchanged.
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
    // The player needs a free slot and must not already hold the cat's item.
    if (!mPlayer || !mPlayer->HasFreeSlot() || mPlayer->HasItem(item)) {
        DenyAndCancel(mActions);
        return;
    }
    // A cat that has already been removed is left alone with no denial, and the action is not
    // cancelled.
    if (cat->IsRemoved())
        return;
    // The cat is stored before its item goes into the hands; the result of the pick-up is not
    // checked.
    cat->Store();
    PlayerTryPickUp(item);
}

void THotelImpl::OnIntruderReached(std::shared_ptr<THotelIntruder> intruder, std::function<void()> onDone)
{
    if (!intruder)
        return;
    // The room is found from the node the intruder aims at, and its guest's clip name leads to the
    // running request.
    const std::shared_ptr<THotelRoom> room = FindRoomForDefinition(intruder->GetTargetNode());
    auto guest = std::dynamic_pointer_cast<THotelCustomer>(room ? room->GetGuest() : nullptr);
    const std::shared_ptr<Engine::Clip> clip = guest ? guest->GetClip() : nullptr;
    const std::string name = clip ? clip->GetName() : std::string();
    std::shared_ptr<TRequest> request = FindRunningRequest(name);
    if (!request || !room) {
        DenyAndCancel(mActions);
        return;
    }
    // Igor is sent to the room's definition node; onDone, for example a granny's drive-off, runs
    // when his job ends.
    RingIgor(name, request, room->GetDefinition(), std::move(onDone));
}
