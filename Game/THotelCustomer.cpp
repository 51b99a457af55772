#include "Game/THotelCustomer.h"

#include <algorithm>

#include "Common/EAnimationState.h"
#include "Common/TLuggageSlot.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "Game/ECustomerState.h"
#include "Game/THotelImpl.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/THotelCustomerConfig.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"

std::shared_ptr<THotelCustomer> THotelCustomer::Create(const std::shared_ptr<IGame>& level,
                                                       const std::shared_ptr<Engine::Clip>& clip,
                                                       const std::shared_ptr<THotelCustomerConfig>& config)
{
    auto customer = std::make_shared<THotelCustomer>();
    if (!customer->Init(customer, level, clip, config))
        return nullptr;
    return customer;
}

bool THotelCustomer::Init(const std::shared_ptr<THotelCustomer>& self, const std::shared_ptr<IGame>& level,
                          const std::shared_ptr<Engine::Clip>& clip,
                          const std::shared_ptr<THotelCustomerConfig>& config)
{
    if (!clip || !config || !SetUp(self, level, clip, config))
        return false;
    mSelfCustomer = self;
    mCustomerConfig = config;
    mState = ECustomerState::Reception;
    mLeftRoom = false;
    mLeaving = false;
    mLuggage = TLuggage::Create(self, clip->FindChildByPath("Luggage"));
    return true;
}

int THotelCustomer::GetOccupancy() const
{
    return mCustomerConfig ? mCustomerConfig->mOccupancy : 1;
}

bool THotelCustomer::IsFrankenstein() const
{
    return mCustomerConfig && mCustomerConfig->mTemplate == "Frankenstein";
}

void THotelCustomer::SetState(int state)
{
    const int previous = mState;
    mState = state;
    switch (state) {
    case ECustomerState::Reception: {
        SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        // The patience runs only for a guest that holds its place at the desk.
        if (!GetReceptionSlot())
            break;
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        SetTimer(mCustomerConfig ? mCustomerConfig->mPatience : 30.0f, [weak] {
            if (std::shared_ptr<THotelCustomer> customer = weak.lock(); customer && customer->mState == 0) {
                if (customer->mPatience)
                    customer->mPatience->SetLevel(0);
                customer->SetState(ECustomerState::Leaving);
            }
        });
        break;
    }
    case ECustomerState::InRoom:
        // Inside, the guest is not drawn.
        SetAnimationState(EAnimationState::None, EAnimationState::None);
        break;
    case ECustomerState::Leaving:
        SetAnimationState(EAnimationState::Walk, EAnimationState::Idle);
        if (previous == ECustomerState::Leaving)
            break;
        if (auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner()))
            level->OnCustomerLost(mSelfCustomer.lock());
        LeaveHotel();
        break;
    default:
        SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        break;
    }
}

void THotelCustomer::SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot)
{
    Log(Engine::ELogLevel::Debug, this, "In reception at slot %d", slot ? slot->mIndex : -1);
    TCustomer::SetReceptionSlot(slot);
    if (slot && slot->mNode)
        PlaceAt(slot->mNode);
}

void THotelCustomer::LeaveHotel()
{
    SetTimer(0.0f, nullptr);
    ClearHitMap();
    ClearReceptionSlot();
    ReleaseLuggage();
    mLeaving = true;
    std::shared_ptr<Engine::TGraphNode> exit;
    if (auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner()))
        exit = level->FindDefinition("StartDef");
    if (!exit) {
        Log(Engine::ELogLevel::Warning, this, "The stage has no \"StartDef\" to leave by: gone at once");
        LeaveRoom();
        return;
    }
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    WalkTo(exit, [weak] {
        if (std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->LeaveRoom();
    });
}

void THotelCustomer::ReleaseLuggage()
{
    if (std::shared_ptr<TLuggageSlot> slot = mLuggageSlot.lock())
        slot->Release();
    mLuggageSlot.reset();
}

void THotelCustomer::LeaveRoom()
{
    if (mLeftRoom)
        return;
    mLeftRoom = true;
    mLeaving = false;
    TCustomer::LeaveRoom();
}

void THotelCustomer::Update(float dt)
{
    const std::shared_ptr<THotelCustomer> keep = mSelfCustomer.lock();
    TCustomer::Update(dt);
    // A walk out that stopped short (no path, no elevator) ends the stay where the guest
    // stands, so a lost guest never keeps the shift open.
    if (mLeaving && !mLeftRoom && !IsWalking() && !IsWaitingForElevator() && !IsInElevator())
        LeaveRoom();
}

void THotelCustomer::AssignRoom(const std::shared_ptr<THotelRoom>& room)
{
    const std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    Log(Engine::ELogLevel::Debug, this, "Room \"%s\" assigned", clip ? clip->GetName().c_str() : "");
    mRoom = room;
}

void THotelCustomer::MoveToRoom()
{
    TCustomer::MoveToRoom();
    GoToAssignedRoom();
}

void THotelCustomer::GoToAssignedRoom()
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    const std::shared_ptr<Engine::TGraphNode> definition = room ? room->GetDefinition() : nullptr;
    if (!definition) {
        const std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
        Log(Engine::ELogLevel::Error, this, "Missing room definition '%s'.",
            clip ? (clip->GetName() + "Def").c_str() : "");
        return;
    }
    // The wait at the desk is over: its patience no longer runs out.
    SetTimer(0.0f, nullptr);
    SetState(ECustomerState::GoingToRoom);
    if (const std::shared_ptr<TReceptionSlot> slot = GetReceptionSlot()) {
        if (slot->mNode)
            PlaceAt(slot->mNode);
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        WalkTo(definition, [weak] {
            const std::shared_ptr<THotelCustomer> customer = weak.lock();
            if (!customer)
                return;
            customer->OpenRoomDoors([weak] {
                const std::shared_ptr<THotelCustomer> guest = weak.lock();
                if (!guest)
                    return;
                guest->EnterRoom();
                // Disturbances already going on at the floor reach the new guest.
                if (auto level = std::dynamic_pointer_cast<THotelImpl>(guest->LockOwner()))
                    level->ApplyFloorDisturbances(guest);
            });
        });
    }
    ClearReceptionSlot();
}

void THotelCustomer::EnterRoom()
{
    Log(Engine::ELogLevel::Debug, this, "Entering the room");
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (mPatience)
        mPatience->SetVisible(false);
    if (room) {
        room->SetFlowers(false);
        // The level makes the guest the room's guest when it gives the room; a guest
        // sent in otherwise takes it here.
        if (room->GetGuest() != mSelfCustomer.lock())
            room->SetGuest(mSelfCustomer.lock());
    }
    SetState(ECustomerState::InRoom);
    CloseRoomDoors(nullptr);
}

void THotelCustomer::OpenRoomDoors(std::function<void()> continuation)
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (room && !room->AreDoorsOpen()) {
        Log(Engine::ELogLevel::Debug, this, "Openning doors.");
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        // Asked again once the doors are there: they are tested once more first.
        room->OpenDoors([weak, continuation = std::move(continuation)]() mutable {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                customer->OpenRoomDoors(std::move(continuation));
        });
        return;
    }
    Log(Engine::ELogLevel::Debug, this, "Room doors are open.");
    if (continuation)
        continuation();
}

void THotelCustomer::CloseRoomDoors(std::function<void()> continuation)
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (room && !room->AreDoorsClosed()) {
        Log(Engine::ELogLevel::Debug, this, "Closing doors.");
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        room->CloseDoors([weak, continuation = std::move(continuation)]() mutable {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                customer->CloseRoomDoors(std::move(continuation));
        });
        return;
    }
    Log(Engine::ELogLevel::Debug, this, "Room doors are closed.");
    if (continuation)
        continuation();
}

bool THotelCustomer::IsDracula() const
{
    return false;
}

void THotelCustomer::StopSleepwalk() {}

void THotelCustomer::StartCombing() {}

void THotelCustomer::AddBlockingTrap(const std::shared_ptr<THotelTrap>& trap)
{
    if (trap && std::find(mBlockingTraps.begin(), mBlockingTraps.end(), trap) == mBlockingTraps.end())
        mBlockingTraps.push_back(trap);
}

void THotelCustomer::RemoveBlockingTrap(const std::shared_ptr<THotelTrap>& trap)
{
    mBlockingTraps.erase(std::remove(mBlockingTraps.begin(), mBlockingTraps.end(), trap), mBlockingTraps.end());
}
