#include "Game/THotelCustomer.h"

#include <algorithm>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "Game/ECustomerState.h"
#include "Game/THotelImpl.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/TGameBase.h"
#include "app/THotelCustomerConfig.h"
#include "app/TItemKind.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"

namespace {

// Request kinds with a behaviour of their own.
constexpr int kYetiKind = 22;
constexpr int kSleepwalkKind = 24;

}  // namespace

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
    mLuggage = TLuggage::Create(level, self);
    mStayOver = false;
    mInside = false;
    mLuggageRequests = 0;
    mPendingRequests.clear();
    // The luggage is asked for first, one request per item, then the record's requests,
    // each only when its chance comes up.
    const int luggageItems = mLuggage ? mLuggage->CountUnservedItems() : 0;
    for (int i = 0; i < luggageItems; ++i)
        mPendingRequests.emplace_back(0, i == 0 ? 0.1f : 0.0f, 1.0f);
    for (const TRequestConfig& request : config->mRequests) {
        if (Engine::CRandFraction() < request.mChance)
            mPendingRequests.push_back(request);
    }
    return true;
}

std::vector<int> THotelCustomer::GetPendingRequestKinds() const
{
    std::vector<int> kinds;
    for (const TRequestConfig& request : mPendingRequests)
        kinds.push_back(request.mKind);
    return kinds;
}

int THotelCustomer::GetOccupancy() const
{
    return mCustomerConfig ? mCustomerConfig->mOccupancy : 1;
}

void THotelCustomer::SetPicked(bool picked)
{
    if (picked == mPicked)
        return;
    mPicked = picked;
    ApplyStateAnimation(mState);
}

void THotelCustomer::ApplyStateAnimation(int state)
{
    // The other states' looks are set as each state is entered.
    if (state != ECustomerState::Reception)
        return;
    if (!mPicked) {
        SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        return;
    }
    const bool wasPicked = GetAnimationState() == EAnimationState::Pick;
    // A template without a lifted look keeps standing rather than vanish.
    SetAnimationState(EAnimationState::Pick, EAnimationState::Idle);
    if (!wasPicked) {
        Engine::ForEachImageClip(GetAnimationClip(), [](const std::shared_ptr<Engine::Clip>& clip) {
            Engine::PlayClipAnimation(clip, nullptr);
        });
    }
}

void THotelCustomer::BuildHitMap()
{
    // The pointer takes the guest by the whole frame of its figure; a guest of two
    // figures (taking two places) by each of them.
    SetRectHitTest(true);
    if (HasHitMap())
        return;
    std::vector<ClipHandle> clips;
    const ClipHandle animation = GetAnimationClip();
    if (animation && GetOccupancy() >= 2 && animation->GetChildCount() >= 2)
        clips = animation->GetChildren();
    else
        clips.push_back(animation);
    if (!SetHitMap(clips))
        MV_LOG(Engine::ELogLevel::Error, "Failed to create hit map.");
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
        ApplyStateAnimation(state);
        // The patience runs only for a guest that holds its place at the desk.
        if (!GetReceptionSlot())
            break;
        BuildHitMap();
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
    case ECustomerState::Requesting:
        // The guest asks from inside its room: only its bubble and patience show.
        if (mInside)
            SetAnimationState(EAnimationState::None, EAnimationState::None);
        break;
    case ECustomerState::Leaving:
    case ECustomerState::Served: {
        SetAnimationState(EAnimationState::Walk, EAnimationState::Idle);
        // A stay ends once: a guest lost or served is not told about again.
        if (previous == state || mStayOver)
            break;
        mStayOver = true;
        const std::shared_ptr<THotelCustomer> self = mSelfCustomer.lock();
        if (auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner())) {
            if (state == ECustomerState::Served) {
                PlaySound("SOUND_MV_EVENT_CUSTOMER_SERVED");
                level->OnCustomerServed(self);
            } else {
                level->OnCustomerLost(self);
            }
        }
        LeaveHotel();
        break;
    }
    default:
        if (!mInside)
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
    // Nothing more is asked for: the request still shown goes (and its bubble with it).
    mPendingRequests.clear();
    if (const std::shared_ptr<TRequest> request = mCurrentRequest) {
        mCurrentRequest.reset();
        request->Cancel();
    }
    if (mPatience)
        mPatience->SetVisible(false);

    std::shared_ptr<Engine::TGraphNode> exit;
    if (auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner()))
        exit = level->FindDefinition("StartDef");
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    const auto walkOut = [weak, exit] {
        const std::shared_ptr<THotelCustomer> customer = weak.lock();
        if (!customer)
            return;
        customer->mLeaving = true;
        if (!exit) {
            Log(Engine::ELogLevel::Warning, customer.get(), "The stage has no \"StartDef\" to leave by: gone at once");
            customer->LeaveRoom();
            return;
        }
        customer->WalkTo(exit, [weak] {
            if (std::shared_ptr<THotelCustomer> guest = weak.lock())
                guest->LeaveRoom();
        });
    };

    // A guest in its room gives the room up and comes out through its doors, which
    // close behind it.
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (room && room->GetGuest() == mSelfCustomer.lock())
        room->SetGuest(nullptr);
    if (room && mInside) {
        mInside = false;
        // Until the doors are open the guest is still on its way: it is not gone yet.
        mLeaving = false;
        OpenRoomDoors([weak, walkOut] {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock()) {
                Log(Engine::ELogLevel::Debug, customer.get(), "Leaving the room");
                if (const std::shared_ptr<THotelRoom> left = customer->GetRoom())
                    left->CloseDoors(nullptr);
                walkOut();
            }
        });
        return;
    }
    mInside = false;
    walkOut();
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
    // In its room with nothing asked for: the next request (the level's frame updates
    // the requests themselves).
    if (mState == ECustomerState::InRoom && !mStayOver && (!mCurrentRequest || mCurrentRequest->IsFinished()))
        MaybeShowNextRequest();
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
        room->ShowFlowers(false);
        // The level makes the guest the room's guest when it gives the room; a guest
        // sent in otherwise takes it here.
        if (room->GetGuest() != mSelfCustomer.lock())
            room->SetGuest(mSelfCustomer.lock());
    }
    mInside = true;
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
    return mCustomerConfig && mCustomerConfig->mTemplate == "Dracula";
}

int THotelCustomer::CurrentRequestKind() const
{
    const std::shared_ptr<TItem> item = mCurrentRequest ? mCurrentRequest->GetItem() : nullptr;
    return item ? item->GetKind() : -1;
}

void THotelCustomer::PlaySound(const char* id)
{
    TGameBase::PlaySoundOf(LockOwner(), id);
}

void THotelCustomer::SetRequest(const std::shared_ptr<TRequest>& request)
{
    mCurrentRequest = request;
    const std::shared_ptr<Engine::Clip> clip = GetClip();
    if (const std::shared_ptr<IGame> level = LockOwner(); level && request && clip)
        level->RegisterRequest(clip->GetName(), request);
}

std::shared_ptr<TTutorial> THotelCustomer::GetTutorial() const
{
    const std::shared_ptr<IGame> level = LockOwner();
    return level ? level->GetTutorial() : nullptr;
}

bool THotelCustomer::IsTutorialRunning() const
{
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    return tutorial && tutorial->IsRunning();
}

bool THotelCustomer::IsTutorialWaiting() const
{
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    return tutorial && tutorial->IsRunning() && !tutorial->IsStepPending();
}

bool THotelCustomer::IsShowRequestStep() const
{
    return IsTutorialWaiting() && GetTutorial()->GetCurrentAction() == "ShowRequest";
}

void THotelCustomer::MaybeShowNextRequest()
{
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    // A running tutorial says when the next request comes: on its "ShowRequest" step.
    // A stage without a tutorial lets the requests come as they are due.
    if (tutorial && !tutorial->IsFinished() && !IsShowRequestStep())
        return;
    ShowNextRequest();
}

void THotelCustomer::ShowNextRequest()
{
    // A request that cannot be made is skipped: nothing would ever end it, and the
    // guest would wait in its room for good.
    while (!mPendingRequests.empty()) {
        const TRequestConfig next = mPendingRequests.front();
        mPendingRequests.pop_front();
        if (AddRequest(next.mKind, next.mDelay)) {
            if (IsShowRequestStep())
                GetTutorial()->OnAction(nullptr);
            return;
        }
    }
    if (HasPatienceLeft()) {
        if (const std::shared_ptr<THotelRoom> room = GetRoom())
            room->LightStars(CountEarnedStars());
        SetState(ECustomerState::Served);
    } else {
        SetState(ECustomerState::Leaving);
    }
}

bool THotelCustomer::AddRequest(int kind, float delay)
{
    const std::shared_ptr<IGame> level = LockOwner();
    // The tutorial shows its requests at once.
    if (IsTutorialWaiting())
        delay = 0.0f;

    std::shared_ptr<THotelRequest> request;
    if (kind == 0) {
        // Luggage asks for the luggage's own items, slot by slot.
        const std::shared_ptr<TItem> item = mLuggage ? mLuggage->GetSlotItem(mLuggageRequests) : nullptr;
        ++mLuggageRequests;
        if (!item) {
            Log(Engine::ELogLevel::Warning, this, "No luggage item %d to ask for", mLuggageRequests - 1);
            return false;
        }
        request = THotelRequest::Create(level, mSelfCustomer.lock(), item, delay);
    } else {
        request = THotelRequest::CreateForKind(level, mSelfCustomer.lock(), kind, delay);
    }
    if (!request)
        return false;
    const TItemKind* row = FindItemKind(kind);
    Log(Engine::ELogLevel::Debug, this, "Requesting %s", row ? row->mName.c_str() : "?");

    // The handlers reach the guest weakly: a request may outlive its guest in the
    // level's queues.
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    const auto bind = [weak](void (THotelCustomer::*handler)(const std::shared_ptr<TRequest>&)) {
        return [weak, handler](std::shared_ptr<TRequest> request) {
            if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                ((*customer).*handler)(request);
        };
    };
    request->SetShownHandler(bind(&THotelCustomer::OnRequestShown));
    request->SetHiddenHandler(bind(&THotelCustomer::OnRequestHidden));
    request->SetHandledHandler(bind(&THotelCustomer::OnRequestHandled));
    request->SetCanceledHandler(bind(&THotelCustomer::OnRequestCanceled));
    request->SetCompletedHandler(bind(&THotelCustomer::OnPatienceTimeout));
    request->SetUpdateHandler([weak](std::shared_ptr<TRequest> request, float) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->OnRequestUpdate(request);
    });
    request->SetShowOnActivate(true);
    request->SetHideOnFinish(true);
    request->SetWorkTime(GetPatienceTime());
    SetRequest(request);
    return true;
}

bool THotelCustomer::HasPatienceLeft() const
{
    return !mPatience || mPatience->GetIconCount() == 0 || mPatience->GetLevel() > 0;
}

int THotelCustomer::CountEarnedStars() const
{
    const int icons = mPatience ? mPatience->GetIconCount() : 0;
    if (icons <= 0)
        return 3;
    return 3 * std::clamp(mPatience->GetLevel(), 0, icons) / icons;
}

float THotelCustomer::GetPatienceTime()
{
    const float base = mCustomerConfig ? mCustomerConfig->mPatience : 30.0f;
    const float penalty = mCustomerConfig ? mCustomerConfig->mPatiencePenalty : 30.0f;
    const int lost = mPatience ? mPatience->GetIconCount() - mPatience->GetLevel() : 0;
    const float time = base - static_cast<float>(lost) * penalty;
    // Written so that a NaN from a damaged record is caught too.
    if (!(time > 0.0f)) {
        Log(Engine::ELogLevel::Error, this,
            "Base customer patience is too low or patience penalty is to high. Resulting patience is %.2f, "
            "setting to one second.",
            time);
        return 1.0f;
    }
    return time;
}

void THotelCustomer::OnRequestShown(const std::shared_ptr<TRequest>& request)
{
    if (request != mCurrentRequest || mStayOver)
        return;
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->ShowRequest(request, true);
    PlaySound("SOUND_MV_EVENT_NEW_REQUEST");
    if (mPatience)
        mPatience->SetVisible(true);
    if (CurrentRequestKind() == kSleepwalkKind)
        StartSleepwalk();
    else
        SetState(ECustomerState::Requesting);
}

void THotelCustomer::OnRequestHidden(const std::shared_ptr<TRequest>& request)
{
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->HideRequest(request);
    if (mPatience && mInside)
        mPatience->SetVisible(false);
}

void THotelCustomer::OnRequestHandled(const std::shared_ptr<TRequest>& request)
{
    if (request != mCurrentRequest)
        return;
    mCurrentRequest.reset();
    PlaySound("SOUND_MV_ACTION_REQUEST_HANDLED");
    if (mState != ECustomerState::Requesting && mState != ECustomerState::Special)
        return;
    // A sleepwalker woken outside walks back first; the next request comes once the
    // guest is in its room again.
    if (!mInside)
        ReturnToRoom();
    else
        SetState(ECustomerState::InRoom);
}

void THotelCustomer::OnRequestCanceled(const std::shared_ptr<TRequest>& request)
{
    if (request != mCurrentRequest)
        return;
    mCurrentRequest.reset();
    if (mState == ECustomerState::Requesting && mInside)
        SetState(ECustomerState::InRoom);
}

void THotelCustomer::OnPatienceTimeout(const std::shared_ptr<TRequest>& request)
{
    if (!request)
        return;
    request->Restart();
    // Only a request the guest is waiting on costs patience, and none while the
    // tutorial explains.
    if (request != mCurrentRequest || mStayOver || IsTutorialRunning())
        return;
    if (mState != ECustomerState::Requesting && mState != ECustomerState::Special)
        return;
    const int level = mPatience ? mPatience->GetLevel() - 1 : 0;
    if (mPatience && level >= 0)
        mPatience->SetLevel(level);
    if (level <= 0) {
        SetState(ECustomerState::Leaving);
        return;
    }
    request->SetWorkTime(GetPatienceTime());
}

void THotelCustomer::OnRequestUpdate(const std::shared_ptr<TRequest>& request)
{
    if (!request)
        return;
    // While the tutorial explains the clock stays full.
    if (IsTutorialRunning())
        request->SetWorkTime(request->GetWorkTime());
    if (mPatience && request == mCurrentRequest)
        mPatience->SetHalfIcon(request->GetWorkRemaining() < request->GetWorkTime() * 0.5f);
}

void THotelCustomer::StartSleepwalk()
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    Log(Engine::ELogLevel::Debug, this, "Sleepwalking");
    mInside = false;
    if (room && room->GetDefinition())
        PlaceAt(room->GetDefinition());
    SetState(ECustomerState::Special);
    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    std::shared_ptr<Engine::TGraphNode> node;
    if (auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner()); level && room && room->GetFloor() >= 0)
        node = level->FindDefinition(Engine::StrFormat("Floor%02dSleepwalk", room->GetFloor()));
    if (node)
        WalkTo(node, nullptr);
}

void THotelCustomer::StopSleepwalk()
{
    if (mState != ECustomerState::Special || mInside || CurrentRequestKind() != kSleepwalkKind)
        return;
    Log(Engine::ELogLevel::Debug, this, "Woken up");
    mCurrentRequest->Handle();
}

void THotelCustomer::ReturnToRoom()
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    const std::shared_ptr<Engine::TGraphNode> definition = room ? room->GetDefinition() : nullptr;
    SetState(ECustomerState::OutsideRoom);
    if (!definition) {
        Log(Engine::ELogLevel::Error, this, "Missing room definition '%s'.",
            room && room->GetClip() ? (room->GetClip()->GetName() + "Def").c_str() : "");
        return;
    }
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    WalkTo(definition, [weak] {
        const std::shared_ptr<THotelCustomer> customer = weak.lock();
        if (!customer || customer->mStayOver)
            return;
        customer->OpenRoomDoors([weak] {
            if (const std::shared_ptr<THotelCustomer> guest = weak.lock(); guest && !guest->mStayOver)
                guest->EnterRoom();
        });
    });
}

void THotelCustomer::StartCombing()
{
    if (mState != ECustomerState::Requesting || CurrentRequestKind() != kYetiKind)
        return;
    Log(Engine::ELogLevel::Debug, this, "Combing");
    SetState(ECustomerState::Special);
}

void THotelCustomer::AddBlockingTrap(const std::shared_ptr<THotelTrap>& trap)
{
    if (trap && std::find(mBlockingTraps.begin(), mBlockingTraps.end(), trap) == mBlockingTraps.end())
        mBlockingTraps.push_back(trap);
}

void THotelCustomer::RemoveBlockingTrap(const std::shared_ptr<THotelTrap>& trap)
{
    mBlockingTraps.erase(std::remove(mBlockingTraps.begin(), mBlockingTraps.end(), trap), mBlockingTraps.end());
}
