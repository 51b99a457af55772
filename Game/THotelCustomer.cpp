#include "Game/THotelCustomer.h"

#include "Common/EAnimationState.h"
#include "Common/TLuggageSlot.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "Game/ECustomerState.h"
#include "Game/THotelImpl.h"
#include "Game/TLuggage.h"
#include "app/THotelCustomerConfig.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"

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
