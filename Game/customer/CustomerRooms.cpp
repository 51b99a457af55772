// The hotel guest's reception slot, room and doors: going to the room, staying,
// coming out and leaving the hotel.

#include "Game/THotelCustomer.h"

#include <utility>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotel.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/TItemKind.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"

namespace {

// A clip with nothing animating stands for this long.
constexpr float kStillClipSeconds = 1.5f;

}  // namespace

// ---- Reception, room and doors --------------------------------------------------------------

void THotelCustomer::SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot)
{
    // A null slot logs index -1 and is still passed to the base class; the guest is moved only
    // when the slot has a node.
    Log(Engine::ELogLevel::Debug, "In reception at slot %d", slot ? slot->mIndex : -1);
    TCustomer::SetReceptionSlot(slot);
    if (slot && slot->mNode)
        PlaceAt(slot->mNode);
}

// The cat, if any, is placed at the room's definition node before the room is stored; a null room
// clears mRoom and logs an empty name.
void THotelCustomer::AssignRoom(const std::shared_ptr<THotelRoom>& room)
{
    const std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    Log(Engine::ELogLevel::Debug, "Room \"%s\" assigned", clip ? clip->GetName().c_str() : "");
    if (mCat && room && room->GetDefinition())
        mCat->PlaceAt(room->GetDefinition());
    mRoom = room;
}

void THotelCustomer::CloseRoomDoors(Continuation continuation)
{
    WorkRoomDoors(false, std::move(continuation));
}

void THotelCustomer::OpenRoomDoors(Continuation continuation)
{
    WorkRoomDoors(true, std::move(continuation));
}

// Opens or closes the room's doors and runs the continuation once they are in the wanted state. If
// they are not there yet, the room is asked to move them and is given a callback that calls this
// method again, so the state is tested once more before going on. With no room, or with the doors
// already there, the continuation runs at once.
void THotelCustomer::WorkRoomDoors(bool open, Continuation continuation)
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (room && !(open ? room->AreDoorsOpen() : room->AreDoorsClosed())) {
        Log(Engine::ELogLevel::Debug, open ? "Openning doors." : "Closing doors.");
        // Held weakly so that the room's pending callback does not keep the guest alive; if the
        // guest is gone by then, the continuation is dropped.
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        // Asked again once the doors are there: they are tested once more first.
        auto again = [weak, open, continuation = std::move(continuation)]() mutable {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                customer->WorkRoomDoors(open, std::move(continuation));
        };
        if (open)
            room->OpenDoors(std::move(again));
        else
            room->CloseDoors(std::move(again));
        return;
    }
    Log(Engine::ELogLevel::Debug, open ? "Room doors are open." : "Room doors are closed.");
    if (continuation)
        continuation();
}

// The patience meter moves onto the room's health clip, at that clip's world position, only when
// both exist; the continuation runs in every case.
void THotelCustomer::AttachPatienceToRoom(Continuation continuation)
{
    if (const std::shared_ptr<Engine::Clip> health = RoomSpot(&THotelRoom::GetHealthClip); health && mPatience) {
        mPatience->AttachTo(health);
        mPatience->SetPosition(health->GetWorldPosition());
    }
    if (continuation)
        continuation();
}

void THotelCustomer::DetachFromRoom()
{
    if (mPatience)
        mPatience->Detach();
    if (const std::shared_ptr<THotelRoom> room = GetRoom()) {
        StopRoomProgress();
        // The room's guest is cleared only when it is this guest, so another guest already set on
        // the room keeps its place.
        if (room->GetGuest().get() == this)
            room->SetGuest(nullptr);
        // The doors are closed with no callback, and mRoom is reset even when there was no room.
        room->CloseDoors(nullptr);
    }
    mRoom.reset();
}

void THotelCustomer::OnLeaveFinished()
{
    // Holds the guest alive for the rest of this call, whatever the calls below release.
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    DetachFromRoom();
    // A guest still cheering, or still sad about leaving, ends its stay when that
    // animation is over.
    if ((mState == ECustomerState::Served && GetAnimationState() == EAnimationState::Joy) ||
        (mState == ECustomerState::Leaving && GetAnimationState() == EAnimationState::Sorrow))
        return;
    LeaveRoom();
}

void THotelCustomer::OnLeftHotel()
{
    HidePatience();
    // Only a guest with no room ends its stay here; one that still has a room waits for its
    // laundry, whose handling calls OnLeaveFinished.
    if (!GetRoom())
        LeaveRoom();
}

void THotelCustomer::LeaveRoom()
{
    // mLeftRoom makes this run once, so the several paths that end a stay (OnLeaveFinished,
    // OnLeftHotel, OnServedAnimationEnd) can all reach it safely.
    if (mLeftRoom)
        return;
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    if (mCurrentRequest && !mCurrentRequest->IsFinished())
        AbortCurrentRequest(false, true);
    mCurrentRequest.reset();
    // Clearing the arrival callback stops a walk still in progress from calling back into a guest
    // that has left.
    SetOnArrived(nullptr);
    mLeftRoom = true;
    TCustomer::LeaveRoom();
}

// ---- Going to the room, staying and leaving -------------------------------------------------

std::vector<TCharacter::NodeHandle> THotelCustomer::FindAssignedRoomDefinitions() const
{
    std::string name;
    // name is filled in by FindRoomNodes and used only for the error below; callers return without
    // moving when the list is empty.
    const std::vector<NodeHandle> nodes = FindRoomNodes(GetRoom(), "Def", &name);
    if (nodes.empty())
        Log(Engine::ELogLevel::Error, "Missing room definition '%s'.", name.c_str());
    return nodes;
}

void THotelCustomer::MoveToRoom()
{
    TCustomer::MoveToRoom();
    GoToAssignedRoom();
}

void THotelCustomer::GoToAssignedRoom()
{
    // Without definition nodes the guest keeps its state and reception slot, and no walk starts.
    const std::vector<NodeHandle> nodes = FindAssignedRoomDefinitions();
    if (nodes.empty())
        return;

    // The room's plates go onto the luggage's icon and its items (once: a copy of a name
    // already there is not added).
    const std::shared_ptr<Engine::Clip> platesIcon = RoomSpot(&THotelRoom::GetPlatesIconClip);
    const std::shared_ptr<Engine::Clip> platesItem = RoomSpot(&THotelRoom::GetPlatesItemClip);
    const std::shared_ptr<Engine::Clip> platesRequest = RoomSpot(&THotelRoom::GetPlatesRequestClip);
    if (mLuggage) {
        if (const std::shared_ptr<Engine::Clip> icon = mLuggage->GetIconClip(); icon && platesIcon) {
            // The grandchildren are read before the child gets its copy, so the copy just added is
            // not itself visited and given a copy of its own.
            const std::vector<std::shared_ptr<Engine::Clip>> children = icon->GetChildren();
            for (const std::shared_ptr<Engine::Clip>& child : children) {
                const std::vector<std::shared_ptr<Engine::Clip>> grandchildren = child->GetChildren();
                child->AddChildCopy(platesIcon);
                for (const std::shared_ptr<Engine::Clip>& grandchild : grandchildren)
                    grandchild->AddChildCopy(platesIcon);
            }
        }
        // For each filled luggage slot, copies go onto the request clip's "Plate" child and onto
        // the item clip; empty slots are skipped.
        for (int i = 0; i < mLuggage->GetSlotCount(); ++i) {
            const std::shared_ptr<TItem> item = mLuggage->GetSlotItem(i);
            if (!item)
                continue;
            const std::shared_ptr<Engine::Clip> requestClip = item->GetRequestClip();
            if (const std::shared_ptr<Engine::Clip> plate = requestClip ? requestClip->FindChildByPath("Plate") : nullptr;
                plate && platesRequest)
                plate->AddChildCopy(platesRequest);
            if (const std::shared_ptr<Engine::Clip> itemClip = item->GetItemClip(); itemClip && platesItem)
                itemClip->AddChildCopy(platesItem);
        }
    }

    // The state changes even when there is no reception slot, in which case no walk starts.
    SetState(ECustomerState::GoingToRoom);

    if (const std::shared_ptr<TReceptionSlot> slot = GetReceptionSlot()) {
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        const NodeHandle target = ChooseNode(nodes);
        // Built from the last step back: hand-over of the floor's disturbances, the
        // Reception request done, in, doors open, the meter on the room, the walk.
        const Continuation handOver = [weak] {
            const std::shared_ptr<THotelCustomer> customer = weak.lock();
            if (const std::shared_ptr<THotel> hotel = customer ? customer->GetHotel() : nullptr)
                hotel->ApplyFloorDisturbances(customer);
        };
        // Each step is built before the one that calls it, so at run time they go attach, open,
        // enter, complete, handOver, the walk firing attach on arrival.
        const Continuation complete = Weakly(&THotelCustomer::CompleteRequestThen, handOver);
        const Continuation enter = Weakly(&THotelCustomer::EnterRoom, complete);
        const Continuation open = Weakly(&THotelCustomer::OpenRoomDoors, enter);
        const Continuation attach = Weakly(&THotelCustomer::AttachPatienceToRoom, open);
        // The guest is put on the slot's node first so that the walk starts from the reception
        // slot.
        if (slot->mNode)
            PlaceAtNode(LockSelf(), slot->mNode, nullptr);
        MoveToNode(LockSelf(), target, attach);
    }
    // The slot is cleared whether or not the walk started.
    ClearReceptionSlot();
}

void THotelCustomer::ReturnToRoom()
{
    const std::vector<NodeHandle> nodes = FindAssignedRoomDefinitions();
    if (nodes.empty())
        return;
    // Back in the room, EnterRoom runs and then the next request is shown.
    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    MoveToNode(LockSelf(), ChooseNode(nodes),
               Weakly(&THotelCustomer::EnterRoom, Weakly(&THotelCustomer::ShowNextRequest)));
}

void THotelCustomer::EnterRoom(Continuation continuation)
{
    Log(Engine::ELogLevel::Debug, "Entering the room");
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (room && mCurrentRequest)
        room->HideRequest(mCurrentRequest);
    if (mPatience)
        mPatience->SetVisible(false);
    SetAnimationState(EAnimationState::None, EAnimationState::None);
    if (room)
        room->ShowFlowers(false);

    const int kind = GetCurrentRequestKind();
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    // Example: no pending requests and not yet asleep gives true; no pending requests but already
    // asleep gives false unless the current kind is WakeUp, Yeti or Sleepwalk. Exactly one pending
    // request while the tutorial runs also gives true.
    const bool asleep = (mPendingRequests.empty() && !mAsleep) ||
                        (mPendingRequests.size() == 1 && tutorial && tutorial->IsRunning()) || kind == EItemKind::WakeUp ||
                        kind == EItemKind::Yeti || kind == EItemKind::Sleepwalk;
    ShowZzz(asleep);
    mAsleep = asleep;

    SetState(ECustomerState::InRoom);
    // No callback is passed, so the continuation below runs without waiting for the doors to
    // finish closing.
    CloseRoomDoors(nullptr);
    if (continuation)
        continuation();
}

void THotelCustomer::ComeOutOfRoom(Continuation continuation)
{
    Log(Engine::ELogLevel::Debug, "Leaving the room");
    if (mPatience)
        mPatience->SetVisible(true);
    if (const std::shared_ptr<THotelRoom> room = GetRoom()) {
        ShowZzz(false);
        if (const NodeHandle node = room->GetCustomerNode())
            PlaceAt(node);
    }
    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    SetState(ECustomerState::OutsideRoom);
    // Unlike EnterRoom, the continuation here waits until the doors are fully open.
    OpenRoomDoors(std::move(continuation));
}

void THotelCustomer::ResumeAfterRequest()
{
    // A guest standing outside goes straight back in; one inside has its meter hidden and its room
    // progress stopped.
    if (mState == ECustomerState::OutsideRoom) {
        EnterRoom(nullptr);
        return;
    }
    if (mPatience)
        mPatience->SetVisible(false);
    StopRoomProgress();
}

void THotelCustomer::LeaveHotel()
{
    const std::shared_ptr<THotel> hotel = GetHotel();
    const std::shared_ptr<THotelPlayer> player = hotel ? hotel->GetHotelPlayer() : nullptr;
    if (mLuggage && player) {
        // Only luggage items the player actually holds are taken from the player.
        for (int i = 0; i < mLuggage->GetSlotCount(); ++i) {
            const std::shared_ptr<TItem> item = mLuggage->GetSlotItem(i);
            if (item && player->HasItem(item))
                player->RemoveItem(item);
        }
    }
    if (const std::shared_ptr<TLuggageSlot> slot = mLuggageSlot.lock())
        slot->Release();
    mLuggageSlot.reset();

    PlaySound("SOUND_MV_EVENT_CUSTOMER_LEAVE");
    Engine::ChainChildAnimations(GetAnimationClip());
    // The current request is aborted before the laundry request below is set as the new one.
    if (mCurrentRequest)
        AbortCurrentRequest(false, true);
    PlayClipThen(GetAnimationClip(), Weakly(&THotelCustomer::OnLeftHotel));
    // A guest lost while it still has its room leaves its laundry there, for the player
    // to collect like a served guest's; its stay ends then.
    if (GetRoom())
        LeaveLaundry();
    ReleaseCat();
}

void THotelCustomer::LeaveLaundry()
{
    // If no laundry request can be made, the stay ends at once as if it had been collected.
    const std::shared_ptr<THotelRequest> request = CreateRequest(EItemKind::Laundry, -1.0f);
    if (!request) {
        // No laundry to leave: the stay ends as if it had been collected.
        OnLeaveFinished();
        return;
    }
    // With zero work time, handling the laundry goes straight to ending the stay.
    request->SetWorkTime(0.0f);
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    request->SetHandledHandler([weak](std::shared_ptr<TRequest>) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->OnLeaveFinished();
    });
    // Canceling or activating the laundry request does nothing.
    request->SetCanceledHandler([](std::shared_ptr<TRequest>) {});
    request->SetActivatedHandler([](std::shared_ptr<TRequest>) {});
    SetCurrentRequest(request);
}

void THotelCustomer::OnServedAnimationEnd()
{
    // A scientist or zombie replays the served animation while mRepeatCount is above zero; with
    // mRepeatCount 2 it plays twice more, counting down to 0, before the meter is hidden.
    if ((mIsScientist || mIsZombie) && mRepeatCount > 0) {
        --mRepeatCount;
        PlayClipThen(GetAnimationClip(), Weakly(&THotelCustomer::OnServedAnimationEnd));
        return;
    }
    HidePatience();
    if (!GetRoom())
        LeaveRoom();
}

void THotelCustomer::PlayClipThen(const ClipHandle& clip, Continuation continuation)
{
    // Three paths: a clip of chained parts goes on after its last part, a single animating image
    // goes on when it ends, and anything else waits kStillClipSeconds. In every case the
    // continuation runs only if the guest still exists.
    const ClipHandle imageClip = Engine::FindImageClip(clip, true);
    const std::shared_ptr<Engine::TImageExRenderable> image = imageClip ? Engine::GetClipImage(imageClip) : nullptr;
    if (image && Engine::IsClipAnimating(imageClip)) {
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        // A clip of parts played one after another goes on after its last part.
        if (Engine::ChainChildAnimations(clip, [weak, continuation] {
                if (weak.lock() && continuation)
                    continuation();
            }))
            return;
        // The image keeps the end call: it holds the guest weakly, and clears itself so
        // that it fires once.
        std::weak_ptr<Engine::TImageExRenderable> weakImage = image;
        image->SetOnAnimationEnd([weak, weakImage, continuation] {
            if (const std::shared_ptr<Engine::TImageExRenderable> ended = weakImage.lock())
                ended->SetOnAnimationEnd(nullptr);
            if (weak.lock() && continuation)
                continuation();
        });
        // Rewinding restarts the animation, so it plays from its first frame and its end call
        // fires.
        Engine::RewindClipAnimationsRecursive(clip, false);
        return;
    }
    SetTimer(kStillClipSeconds, std::move(continuation));
}

void THotelCustomer::BuildHitMap()
{
    std::vector<ClipHandle> clips;
    const ClipHandle animation = GetAnimationClip();
    // A guest with occupancy 2 or more whose animation has at least two children is hit-tested by
    // each child; otherwise the whole animation clip is used.
    if (animation && GetOccupancy() >= 2 && animation->GetChildCount() >= 2)
        clips = animation->GetChildren();
    else
        clips.push_back(animation);
    // Regions without pixel data: the pointer takes the guest by its figure's frame.
    SetRectHitTest(true);
    // A hit map is built only once; when one already exists, nothing is rebuilt, and a failed
    // build is only logged.
    if (!HasHitMap() && !SetHitMap(clips))
        Log(Engine::ELogLevel::Error, "Failed to create hit map.");
}

void THotelCustomer::CompleteRequestThen(Continuation continuation)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    // The local copy keeps the request alive through Handle even if its handlers reset
    // mCurrentRequest; the continuation runs whether or not there was a request.
    if (const std::shared_ptr<TRequest> request = mCurrentRequest)
        request->Handle();
    if (continuation)
        continuation();
}
