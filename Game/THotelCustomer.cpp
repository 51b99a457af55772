/*
 * Runs one hotel guest as a state machine from reception through its room stay to leaving, driven
 * by a queue of pending requests that Init fills with luggage entries and chance-picked configured
 * ones. Each request's handlers move the state, the patience meter and the room's displays, and
 * the next queued wish is asked for until the queue empties and the guest is served or, with no
 * patience left, leaves. Multi-step moves (walk, doors, enter) chain as Continuation callbacks
 * holding the guest weakly, so a dropped guest just stops. Floor neighbours interrupt each other
 * through traps, annoyers, a second request and special guests' walks.
 */
#include "Game/THotelCustomer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Common/TPatience.h"
#include "Common/TReceptionSlot.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelImpl.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "app/TApplication.h"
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
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"

namespace {


// The wake-up call's wait before the guest shows its patience.
constexpr float kWakeUpSeconds = 5.0f;
// A clip with nothing animating stands for this long.
constexpr float kStillClipSeconds = 1.5f;
// The speed of a sleepwalker.
constexpr float kSleepwalkSpeed = 40.0f;

// Yields null when the character is not a THotelCustomer, so loops over room guests skip any other
// kind of character.
std::shared_ptr<THotelCustomer> AsHotelCustomer(const std::shared_ptr<TCharacter>& character)
{
    return std::dynamic_pointer_cast<THotelCustomer>(character);
}

// The direct child of that name; empty when none.
std::shared_ptr<Engine::Clip> ChildNamed(const std::shared_ptr<Engine::Clip>& clip, const std::string& name)
{
    // A null clip gives null without walking children; null children are skipped, and when names
    // repeat the first match in child order wins.
    if (!clip)
        return nullptr;
    for (const std::shared_ptr<Engine::Clip>& child : clip->GetChildren()) {
        if (child && child->GetName() == name)
            return child;
    }
    return nullptr;
}

// The nodes of the level's first graph with the id, under the scene's mask.
std::vector<TCharacter::NodeHandle> FindGraphNodes(const std::shared_ptr<IGame>& level, const std::string& id)
{
    // Only the front graph of the scene is searched; a level without a scene or without graphs
    // yields an empty list, which callers treat as having nowhere to go.
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
    if (!scene || scene->GetGraphs().empty())
        return {};
    return scene->GetGraphs().front().FindNodes(id, scene->GetDrawMask());
}

}  // namespace

// ---- Creation --------------------------------------------------------------------------------

std::shared_ptr<THotelCustomer> THotelCustomer::Create(const std::shared_ptr<IGame>& level,
                                                       const std::shared_ptr<Engine::Clip>& clip,
                                                       const std::shared_ptr<THotelCustomerConfig>& config)
{
    // Init needs the owning shared pointer itself, because it stores it as the self reference that
    // every continuation and handler locks; a guest whose Init fails is dropped and null is
    // returned.
    auto customer = std::make_shared<THotelCustomer>();
    if (!customer->Init(customer, level, clip, config))
        return nullptr;
    return customer;
}

THotelCustomer::~THotelCustomer()
{
    // Takes the cat's clip out of the scene as well, so a destroyed guest leaves no cat behind.
    ReleaseCat();
}

void THotelCustomer::Log(int level, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string message = Engine::VStrFormat(format, args);
    va_end(args);
    // Each message is prefixed with the clip name and the number of other owners of this guest,
    // which shows who still holds a guest that should be gone.
    const char* name = mClip ? mClip->GetName().c_str() : "<unnamed>";
    int owners = 0;
    // The lock below is this call's own reference: it does not count.
    if (const std::shared_ptr<TCharacter> self = mSelf.lock())
        owners = static_cast<int>(self.use_count() - 1);
    Engine::LogMessage("Game/THotelCustomer", __LINE__, "__log", level, "%s(%2d): %s", name, owners, message.c_str());
}

bool THotelCustomer::Init(const std::shared_ptr<THotelCustomer>& self, const std::shared_ptr<IGame>& level,
                          const std::shared_ptr<Engine::Clip>& clip,
                          const std::shared_ptr<THotelCustomerConfig>& config)
{
    // The base set-up logs "Created".
    if (!clip || !config || !SetUp(self, level, clip, config))
        return false;
    // Stored before anything below builds a callback from it, since Weakly and every handler
    // lambda read it.
    mSelfCustomer = self;
    mCustomerConfig = config;
    mState = ECustomerState::Reception;
    mLeftRoom = false;
    mPendingRequests.clear();

    // The luggage is asked for first, one request per item. Without a luggage the guest
    // asks for none.
    mLuggage = TLuggage::Create(level, self);
    if (!mLuggage)
        Log(Engine::ELogLevel::Error, "Failed to create luggage: no luggage requests.");
    // Example: a luggage with three unserved items queues three Luggage entries, the first with a
    // delay of 0.1 and the other two with 0; with no luggage the loop does not run.
    const int luggageItems = mLuggage ? mLuggage->CountUnservedItems() : 0;
    for (int i = 0; i < luggageItems; ++i)
        mPendingRequests.emplace_back(EItemKind::Luggage, i == 0 ? 0.1f : 0.0f, 1.0f);

    // Then the record's requests, each when its chance comes up. Kinds that only an
    // event of the level can end (the reception's drag, a trap, an annoyer) would hold
    // the guest for good: they are not taken from a record.
    for (const TRequestConfig& request : config->mRequests) {
        const int kind = request.mKind;
        if (kind == EItemKind::Reception || kind == EItemKind::Trap || kind == EItemKind::GrannyAnnoy || kind == EItemKind::ElvisAnnoy ||
            kind == EItemKind::DevilAnnoy) {
            const TItemKind* row = FindItemKind(kind);
            Log(Engine::ELogLevel::Warning, "A configured request of kind %s cannot be asked for: dropped",
                row ? row->mName.c_str() : "?");
            continue;
        }
        // Each configured entry rolls once, here at creation; one that fails its roll is never
        // asked for during this stay.
        if (Engine::CRandFraction() < request.mChance)
            mPendingRequests.push_back(request);
    }

    const std::string& tag = config->mTag;
    // Every flag compares the same tag, so at most one is true; an unknown tag leaves all of them
    // false and the guest ordinary.
    mIsDevil = tag == "Devil";
    mIsWerewolf = tag == "Werewolf";
    mIsInvisible = tag == "Invisible";
    mIsDracula = tag == "Dracula";
    mIsHeadless = tag == "Headless";
    mIsFrankenstein = tag == "Frankenstein";
    mIsScientist = tag == "Scientist";
    mIsZombie = tag == "Zombie";
    mIsVampire = tag == "Vampire";
    // OnServedAnimationEnd replays the served animation while this count is positive, so a Zombie
    // plays it 4 times in all and a Scientist 6; other guests never read it.
    mRepeatCount = mIsZombie ? 3 : 5;

    // Start-of-stay values for the flasher, partner, sleep and disturbance bookkeeping that the
    // request handlers later set and clear.
    mFlasher.reset();
    mPartner.reset();
    mIsFlashing = false;
    mPassCount = 0;
    mAsleep = false;
    mPicked = false;
    mSuppressNextRequest = false;
    mDisturbanceQueued = false;
    mSuppressDisturbanceNotice = false;
    mSecondRequest.reset();

    // The particle child is looked up once here; its absence is only logged and does not fail
    // creation.
    mParticleClip = ChildNamed(clip, "Particle");
    if (!mParticleClip)
        Log(Engine::ELogLevel::Error, "Failed to locate \"Particle\" clip.");

    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    SetColorTag(TColorTag().Set(config->mColor));

    // A guest with a cat template gets its own cat character: a copy of the library clip is placed
    // under the scene's Characters clip, named after the guest with Cat appended, and any failure
    // in this block makes the whole creation fail.
    if (!config->mCatTemplate.empty()) {
        const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
        const std::shared_ptr<Engine::Clip> catTemplate =
            scene ? scene->FindClip("_library." + config->mCatTemplate) : nullptr;
        if (!catTemplate) {
            Log(Engine::ELogLevel::Error, "Cat template \"%s\" not found.", config->mCatTemplate.c_str());
            return false;
        }
        const std::shared_ptr<Engine::Clip> root = scene->GetRoot();
        const std::shared_ptr<Engine::Clip> characters = root ? root->FindChildByPath("Characters") : nullptr;
        const std::shared_ptr<Engine::Clip> copy = characters ? characters->AddChildCopy(catTemplate) : nullptr;
        if (!copy) {
            Log(Engine::ELogLevel::Error, "Cannot place a copy of the cat template \"%s\" under \"Characters\".",
                config->mCatTemplate.c_str());
            return false;
        }
        copy->SetName(clip->GetName() + "Cat");
        const std::shared_ptr<TConfig> levelConfig = level ? level->GetConfig() : nullptr;
        mCat = THotelCatIntruder::Create(level, copy, levelConfig ? levelConfig->GetCharacterConfig("Cat") : nullptr);
        if (!mCat) {
            Log(Engine::ELogLevel::Error, "Failed to create the cat.");
            // The placed copy is removed again so a failed creation leaves no stray clip in the
            // scene.
            characters->RemoveChild(copy);
            return false;
        }
        // The cat starts with no animation state and gets one only when a Cat request releases it;
        // it carries the guest's colour tag.
        mCat->SetAnimationState(EAnimationState::None, EAnimationState::None);
        mCat->SetColorTag(GetColorTag());
    }

    std::weak_ptr<THotelCustomer> weak = self;
    // Every node reached on a walk goes through CheckPathStep; the weak capture keeps the stored
    // callback from holding its own owner alive, and once the guest is gone the walk simply goes
    // on.
    SetOnArrived([weak](std::shared_ptr<TCharacter>, NodeHandle from, NodeHandle reached, NodeHandle next) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            return customer->CheckPathStep(from, reached, next);
        return true;
    });
    return true;
}

// ---- Accessors and helpers ----------------------------------------------------------------------

bool THotelCustomer::IsRequesting() const
{
    return mState == ECustomerState::Requesting;
}

void THotelCustomer::SetPicked(bool picked)
{
    // Only a real change re-applies the animation, so repeated calls with the same value do
    // nothing.
    if (picked == mPicked)
        return;
    mPicked = picked;
    ApplyStateAnimation(mState);
}

int THotelCustomer::GetOccupancy() const
{
    // Without a config the guest counts as occupying one place; BuildHitMap treats two or more as
    // a group hit per child clip.
    return mCustomerConfig ? mCustomerConfig->mOccupancy : 1;
}

std::shared_ptr<THotelImpl> THotelCustomer::GetHotel() const
{
    // Null when the owner is gone or is not a THotelImpl.
    return std::dynamic_pointer_cast<THotelImpl>(LockOwner());
}

void THotelCustomer::ReleaseCat()
{
    if (!mCat)
        return;
    mCat->RemoveFromScene();
    mCat.reset();
}

std::vector<int> THotelCustomer::GetPendingRequestKinds() const
{
    std::vector<int> kinds;
    for (const TRequestConfig& request : mPendingRequests)
        kinds.push_back(request.mKind);
    return kinds;
}

int THotelCustomer::CountEarnedStars() const
{
    // Stars scale the remaining icons to three with integer division: 5 icons at level 3 give
    // 3*3/5 = 1 star, at level 5 give 3; a meter without icons, or no meter, counts as full marks.
    const int icons = mPatience ? mPatience->GetIconCount() : 0;
    if (icons <= 0)
        return 3;
    return 3 * std::clamp(mPatience->GetLevel(), 0, icons) / icons;
}

int THotelCustomer::KindOf(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    return item ? item->GetKind() : -1;
}

int THotelCustomer::GetCurrentRequestKind() const
{
    return KindOf(mCurrentRequest);
}

THotelCustomer::Continuation THotelCustomer::Weakly(void (THotelCustomer::*member)())
{
    // The wrapped call runs only while the guest still lives; after it is destroyed the
    // continuation silently does nothing.
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    return [weak, member] {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            ((*customer).*member)();
    };
}

THotelCustomer::Continuation THotelCustomer::Weakly(void (THotelCustomer::*step)(Continuation), Continuation next)
{
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    // Binds a step that takes the following continuation, so chains are built back to front:
    // Weakly(&A, Weakly(&B, nullptr)) runs A, which runs B when it is done.
    return [weak, step, next = std::move(next)] {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            ((*customer).*step)(next);
    };
}

std::shared_ptr<TTutorial> THotelCustomer::GetTutorial() const
{
    const std::shared_ptr<IGame> level = LockOwner();
    return level ? level->GetTutorial() : nullptr;
}

bool THotelCustomer::IsTutorialWaiting() const
{
    // True while a tutorial runs with no step pending; in that case requests come only on the
    // tutorial's ShowRequest cue and appear without delay.
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    return tutorial && tutorial->IsRunning() && !tutorial->IsStepPending();
}

std::vector<TCharacter::NodeHandle> THotelCustomer::FindRoomNodes(const std::shared_ptr<THotelRoom>& room,
                                                                  const std::string& suffix,
                                                                  std::string* name) const
{
    const std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    // The graph id is the room clip's name with the suffix appended; name receives the id even
    // when nothing is found, for the caller's error message, and a room without a clip searches
    // nothing.
    const std::string id = (clip ? clip->GetName() : std::string()) + suffix;
    if (name)
        *name = id;
    return clip ? FindGraphNodes(LockOwner(), id) : std::vector<NodeHandle>{};
}

TCharacter::NodeHandle THotelCustomer::ChooseNode(const std::vector<NodeHandle>& nodes) const
{
    if (nodes.empty())
        return nullptr;
    // A random element by CRand() modulo the size; an empty list gives a null node, which callers
    // test or avoid before moving.
    return nodes[static_cast<std::size_t>(Engine::CRand()) % nodes.size()];
}

std::shared_ptr<Engine::Clip> THotelCustomer::RoomSpot(std::shared_ptr<Engine::Clip> (THotelRoom::*spot)() const) const
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    // Calls the given room accessor on the current room, or gives null when the guest has no room.
    return room ? (room.get()->*spot)() : nullptr;
}

void THotelCustomer::ShowZzz(bool show)
{
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->ShowZzz(show);
}

void THotelCustomer::StopRoomProgress()
{
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->StopProgress();
}

void THotelCustomer::PlaySound(const char* id)
{
    TGameBase::PlaySoundOf(LockOwner(), id);
}

bool THotelCustomer::HasPatienceLeft() const
{
    // A missing meter counts as no patience, so an empty queue then makes the guest leave rather
    // than be served.
    return mPatience && mPatience->GetLevel() > 0;
}

void THotelCustomer::ClearPartner()
{
    mPartner.reset();
}

// ---- States and the frame -------------------------------------------------------------------

void THotelCustomer::SetState(int state)
{
    // The previous state lets Leaving and Served ignore a repeated switch; mState is set first, so
    // everything called below already sees the new state.
    const int previous = mState;
    mState = state;
    switch (state) {
    case ECustomerState::Reception:
        ApplyStateAnimation(state);
        // The reception wait (and its patience) is only for a guest at a desk place.
        if (GetReceptionSlot()) {
            BuildHitMap();
            AddRequest(EItemKind::Reception, -1.0f);
        }
        break;
    case ECustomerState::Leaving: {
        // Leaving runs its side effects once; a second switch to Leaving leaves everything as it
        // is.
        if (previous == ECustomerState::Leaving)
            break;
        // A guest leaving from its bed takes its sleep sign along.
        ShowZzz(false);
        ApplyStateAnimation(state);
        const std::shared_ptr<THotelCustomer> self = LockSelf();
        // A guest paired with a Frankenstein tells it first; because mState is already Leaving,
        // that guest's OnPassedBy lowers its pass count instead of raising it.
        if (const std::shared_ptr<THotelCustomer> partner = mPartner.lock()) {
            partner->OnPassedBy(self);
            ClearPartner();
            DetachFromRoom();
        }
        if (const std::shared_ptr<THotelImpl> hotel = GetHotel())
            hotel->OnCustomerLost(self);
        // LeaveHotel aborts the current request and plays the leaving clip, and OnLeftHotel runs
        // when that clip ends.
        LeaveHotel();
        ReleaseCat();
        break;
    }
    case ECustomerState::Served: {
        if (previous == ECustomerState::Served)
            break;
        ShowZzz(false);
        ApplyStateAnimation(state);
        if (const std::shared_ptr<THotelImpl> hotel = GetHotel())
            hotel->OnCustomerServed(LockSelf());
        PlaySound("SOUND_MV_EVENT_CUSTOMER_SERVED");
        Engine::ChainChildAnimations(GetAnimationClip());
        // LeaveLaundry makes a Laundry request current and its handling ends the stay; with no
        // laundry it calls OnLeaveFinished at once, which, if the guest still shows Joy, defers
        // the end to OnServedAnimationEnd.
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

void THotelCustomer::ApplyStateAnimation(int state)
{
    // The current request's kind picks variants, e.g. a Headless guest looks Special while halted
    // on the way with Luggage or Reception as its request, and a Granny request looks Sorrow
    // except on a Vampire.
    const int kind = GetCurrentRequestKind();
    switch (state) {
    case ECustomerState::Reception:
        if (mPicked) {
            const bool wasPicked = GetAnimationState() == EAnimationState::Pick;
            // A template without a lifted look keeps standing rather than vanish.
            SetAnimationState(EAnimationState::Pick, EAnimationState::Idle);
            // The image clips are started only on entering Pick, not on each re-application while
            // the guest stays lifted.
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
        // A guest halted on the way (busy, waiting for or riding the elevator) uses an idle look;
        // a moving one walks.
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
        // A Frankenstein with someone squeezing past (mPassCount above zero), or a kind with its
        // own acting, uses the Special look.
        if (mPassCount > 0 || kind == EItemKind::Cat || kind == EItemKind::Elvis || kind == EItemKind::Yeti || kind == EItemKind::IgorMess ||
            (kind == EItemKind::Luggage && mIsHeadless)) {
            SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
        } else if (kind == EItemKind::Granny) {
            SetAnimationState(mIsVampire ? EAnimationState::Special : EAnimationState::Sorrow, EAnimationState::Idle);
            // The Granny look is rewound so it starts over each time it is applied.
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

    // New requests come only while the guest sits in its room with no live request.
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

    // The second request is advanced here each frame, alongside the base update.
    if (const std::shared_ptr<TRequest> second = mSecondRequest)
        second->Update(dt);

    // A partner that is gone or has stopped requesting releases this guest: busy is cleared so its
    // walk can go on.
    if (!mPartner.expired()) {
        const std::shared_ptr<THotelCustomer> partner = mPartner.lock();
        if (!partner || partner->GetState() != ECustomerState::Requesting) {
            ClearPartner();
            ClearBusy();
        }
    }

    // A disturbance is queued at most once per request, since mDisturbanceQueued is reset only in
    // EndRequest. A trap wins over an Elvis annoyance, Werewolves ignore Elvis, and a Devil or
    // Granny annoyance runs as a second request beside the current one instead of replacing it.
    if (CanBeDisturbed()) {
        if (!mDisturbanceQueued && !mTrapSources.empty()) {
            InterruptWith(EItemKind::Trap, 0.5f);
            mDisturbanceQueued = true;
        }
        if (!mAnnoyers.empty()) {
            if (!mDisturbanceQueued && !mIsWerewolf && HasAnnoyance(EItemKind::ElvisAnnoy)) {
                InterruptWith(EItemKind::ElvisAnnoy, 0.5f);
                mDisturbanceQueued = true;
            }
            if (!mSecondRequest && mState == ECustomerState::Requesting) {
                if (HasAnnoyance(EItemKind::DevilAnnoy))
                    StartSecondRequest(EItemKind::DevilAnnoy);
                else if (HasAnnoyance(EItemKind::GrannyAnnoy))
                    StartSecondRequest(EItemKind::GrannyAnnoy);
            }
        }
    }

    // Until CompleteRequestThen handles the Reception request, a Headless guest's look on the way
    // depends on busy and elevator flags that change without notice, so it is re-applied every
    // frame.
    if (mIsHeadless && GetCurrentRequestKind() == EItemKind::Reception)
        ApplyStateAnimation(mState);
}

bool THotelCustomer::CheckPathStep(const NodeHandle& /*from*/, const NodeHandle& /*reached*/, const NodeHandle& next)
{
    // Only a guest without a partner looks ahead; the result is always true, so the walk is never
    // refused here and pairing makes the guest busy instead.
    const std::shared_ptr<THotelImpl> hotel = next && mPartner.expired() ? GetHotel() : nullptr;
    if (!hotel)
        return true;
    for (const std::shared_ptr<THotelCustomer>& other : hotel->GetCustomers()) {
        // The first Requesting Frankenstein standing on the next node becomes the partner; the
        // break ignores any later ones.
        if (!other || other.get() == this || !other->IsFrankenstein() ||
            other->GetState() != ECustomerState::Requesting || other->GetCurrentNode() != next)
            continue;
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
    // Only Frankensteins count passers; any other guest only logs and stays unchanged.
    if (!mIsFrankenstein) {
        Log(Engine::ELogLevel::Error,
            "WFT? I'm not a frankenstein. I'm not interested in NotitySomeClientWantToPassByMeWhenIAmFrankenstein");
        return;
    }
    // A leaving passer undoes its earlier pass and any other passer adds one; EndRequest resets
    // the count to zero.
    if (passer && passer->GetState() == ECustomerState::Leaving)
        --mPassCount;
    else
        ++mPassCount;
    ApplyStateAnimation(mState);
}

float THotelCustomer::GetSpeed() const
{
    // Sleepwalkers move at kSleepwalkSpeed; every other state uses the base speed.
    if (mState == ECustomerState::Special && GetCurrentRequestKind() == EItemKind::Sleepwalk)
        return kSleepwalkSpeed;
    return TCustomer::GetSpeed();
}

// ---- Patience, mood and requests ------------------------------------------------------------

std::shared_ptr<THotelRequest> THotelCustomer::CreateRequest(int kind, float delay)
{
    const std::shared_ptr<IGame> level = LockOwner();
    const std::shared_ptr<THotelCustomer> self = LockSelf();
    // While the tutorial waits for its cue the request appears at once, whatever delay was asked
    // for.
    if (IsTutorialWaiting())
        delay = 0.0f;

    std::shared_ptr<THotelRequest> request;
    // Luggage and Cat requests use the guest's own items, the first unserved luggage item or the
    // cat's item; other kinds are built from the kind. Example: a luggage with every item served
    // has no item, so no request is made.
    if (kind == EItemKind::Luggage) {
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
    // Wraps a member handler into a callback that reaches the guest only if it still exists.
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
    // Running out the work time is handled as a patience timeout.
    request->SetCompletedHandler(bind(&THotelCustomer::OnPatienceTimeout));
    request->SetUpdateHandler([weak](std::shared_ptr<TRequest> request, float) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->OnRequestUpdate(request);
    });
    request->SetShowOnActivate(true);
    request->SetHideOnFinish(true);
    request->SetWorkTime(GetPatienceTime(kind));
    // Becomes current here already so UpdateRequestSpeed sets its speed; SetCurrentRequest later
    // also registers it with the level.
    mCurrentRequest = request;
    UpdateRequestSpeed();
    return request;
}

bool THotelCustomer::AddRequest(int kind, float delay)
{
    const std::shared_ptr<THotelRequest> request = CreateRequest(kind, delay);
    // False when nothing can serve the kind, which lets ShowNextRequest move on to the next entry.
    if (request)
        SetCurrentRequest(request);
    return request != nullptr;
}

void THotelCustomer::SetCurrentRequest(const std::shared_ptr<TRequest>& request)
{
    mCurrentRequest = request;
    // A Cat request lets the cat out once, since IsFree blocks a second release, and the room
    // definition becomes the cat's home node.
    if (KindOf(request) == EItemKind::Cat && mCat && !mCat->IsFree()) {
        // Asked for, the cat escapes from the room and wanders.
        mCat->SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
        if (const std::shared_ptr<THotelRoom> room = GetRoom())
            mCat->SetHomeNode(room->GetDefinition());
        mCat->Release();
    }
    const std::shared_ptr<IGame> level = LockOwner();
    // Registered with the level under the guest clip's name, only when owner, request and clip all
    // exist.
    if (level && request && mClip)
        level->RegisterRequest(mClip->GetName(), request);
}

void THotelCustomer::ShowNextRequest()
{
    // Set only inside AbortCurrentRequest with showNext false, so a cancellation made from there
    // does not pull the next request.
    if (mSuppressNextRequest)
        return;
    for (;;) {
        if (mPendingRequests.empty()) {
            // With nothing left, any remaining patience means served, with the room's stars lit
            // first; none means leaving.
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
        // Waiting for the tutorial and its action is not ShowRequest: nothing is taken from the
        // queue, and a later Update asks again.
        if (tutorialWaits && tutorial->GetCurrentAction() != "ShowRequest")
            return;
        // Copied before pop_front, since the reference would not outlive the removal.
        const TRequestConfig next = mPendingRequests.front();
        mPendingRequests.pop_front();
        // A request that could not be made gives way to the next one.
        if (!AddRequest(next.mKind, next.mDelay))
            continue;
        // Tells the tutorial its ShowRequest cue was answered.
        if (tutorialWaits)
            tutorial->OnAction(nullptr);
        return;
    }
}

void THotelCustomer::AbortCurrentRequest(bool showNext, bool notify)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    // The flags hold only for the Cancel call: the cancelled handler runs EndRequest, whose
    // ShowNextRequest and NotifyDisturbance read them. Example: InterruptWith passes (false,
    // true), so the queue is not advanced yet neighbours hear that the request ended.
    mSuppressNextRequest = !showNext;
    mSuppressDisturbanceNotice = !notify;
    if (const std::shared_ptr<TRequest> request = mCurrentRequest)
        request->Cancel();
    mSuppressNextRequest = false;
    mSuppressDisturbanceNotice = false;
}

void THotelCustomer::InterruptWith(int kind, float delay)
{
    if (mCurrentRequest) {
        // The interrupted kind goes back to the queue front a hundredth of a second behind the new
        // delay. Example: Luggage interrupted by a trap at 0.5 returns as Luggage with delay 0.51,
        // asked for after the trap ends.
        PushFrontRequest(KindOf(mCurrentRequest), delay + 0.01f);
        AbortCurrentRequest(false, true);
    }
    // The new request is made even with no current one; if nothing can serve its kind, the guest
    // is left without a current request.
    AddRequest(kind, delay);
}

void THotelCustomer::PushFrontRequest(int kind, float delay)
{
    mPendingRequests.emplace_front(kind, delay, 1.0f);
}

bool THotelCustomer::RemovePendingOfKind(int kind)
{
    const std::size_t before = mPendingRequests.size();
    // Removes every queued entry of the kind, not only the first, and reports whether any went.
    mPendingRequests.erase(std::remove_if(mPendingRequests.begin(), mPendingRequests.end(),
                                          [kind](const TRequestConfig& r) { return r.mKind == kind; }),
                           mPendingRequests.end());
    return mPendingRequests.size() != before;
}

float THotelCustomer::GetPatienceTime(int kind)
{
    // Falls back to 30 seconds without a config; an Elvis request gets 0 before any bonus is
    // looked at.
    const float base = mCustomerConfig ? mCustomerConfig->mPatience : 30.0f;
    if (kind == EItemKind::Elvis)
        return 0.0f;
    const std::shared_ptr<THotelImpl> hotel = GetHotel();
    const std::shared_ptr<TConfig> config = hotel ? hotel->GetConfig() : nullptr;

    float percent = 0.0f;
    if (config) {
        // The floor of the guest's room, as its definition names it.
        std::string floor;
        bool hasFloor = false;
        if (const std::shared_ptr<THotelRoom> room = GetRoom(); room && room->GetClip()) {
            // The floor is the first seven characters of the room's definition node name; only
            // upgrades whose names start with the same seven characters count for non-Reception
            // kinds.
            if (const NodeHandle definition = hotel->FindDefinition(room->GetClip()->GetName() + "Def")) {
                floor = definition->mName.substr(0, 7);
                hasFloor = true;
            }
        }
        for (const auto& [name, upgrade] : config->GetUpgradeConfigs()) {
            const std::shared_ptr<TUpgrade> step = upgrade ? upgrade->GetCurrentStep() : nullptr;
            const std::shared_ptr<TValueSet> values = step ? step->GetValues() : nullptr;
            if (!values)
                continue;
            // Reception patience adds the value at index 1 of every upgrade's current step; other
            // kinds add index 2, only from upgrades matching the room's floor when that floor is
            // known.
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
        const std::shared_ptr<TGameBase> screen = hotel->GetGameScreen();
        const std::shared_ptr<TLevelConfig> stage = config->GetCurrentLevelConfig();
        if (stage)
            modifier = stage->GetPatienceModifier(screen ? screen->GetApplication() : nullptr);
    }

    // Upgrades and the level modifier are both percentages of the base. Example: base 30, upgrades
    // 10, modifier 5 give 15% of 30 = 4.5, so 34.5 seconds, logged as +4.50s (15%).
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

void THotelCustomer::OnPatienceTimeout(const std::shared_ptr<TRequest>& request)
{
    if (!request)
        return;
    const int kind = KindOf(request);
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    const bool tutorialRuns = tutorial && tutorial->IsRunning();
    // A timeout costs patience only while the guest visibly waits: at reception, requesting,
    // paired with a Frankenstein on the way, on a wake-up, or while the tutorial waits.
    const bool counts = mState == ECustomerState::Reception || mState == ECustomerState::Requesting ||
                        (mState == ECustomerState::GoingToRoom && !mPartner.expired()) || kind == EItemKind::WakeUp ||
                        IsTutorialWaiting();
    // The clock restarts in every case, so a timeout that does not count simply runs again.
    request->Restart();
    if (!counts)
        return;
    // During a running tutorial the timeout counts but costs no icon.
    if (mPatience && !tutorialRuns)
        mPatience->SetLevel(mPatience->GetLevel() - 1);
    const int level = mPatience ? mPatience->GetLevel() : 0;
    if (level <= 0) {
        SetState(ECustomerState::Leaving);
        return;
    }
    const float penalty = mCustomerConfig ? mCustomerConfig->mPatiencePenalty : 30.0f;
    // Each lost icon shortens the next wait by the penalty. Example: patience time 60, penalty 10,
    // 5 icons at level 3 give 60 - 2*10 = 40 seconds; with both at the 30 default it gives 30 - 60
    // = -30, replaced by 1 second.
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
    // The half icon shows once less than half the work time remains.
    if (mPatience)
        mPatience->SetHalfIcon(request->GetWorkRemaining() < request->GetWorkTime() * 0.5f);
}

void THotelCustomer::OnRequestHidden(const std::shared_ptr<TRequest>& request)
{
    if (const std::shared_ptr<THotelRoom> room = GetRoom())
        room->HideRequest(request);
    const int kind = KindOf(request);
    // Igor's mess or pool put a copy of their item on the room's back item clip when shown; hiding
    // removes every child there, not only that copy.
    if (kind == EItemKind::IgorMess || kind == EItemKind::IgorPool) {
        const std::shared_ptr<THotelRoom> room = GetRoom();
        const std::shared_ptr<Engine::Clip> back = room ? room->GetBackItemClip() : nullptr;
        if (back) {
            // A copy of the child list is walked, so removing children does not disturb the loop.
            const std::vector<std::shared_ptr<Engine::Clip>> children = back->GetChildren();
            for (const std::shared_ptr<Engine::Clip>& child : children)
                back->RemoveChild(child);
        }
    }
}

void THotelCustomer::UpdateRequestSpeed()
{
    const std::shared_ptr<TRequest> request = mCurrentRequest;
    if (!request)
        return;
    const int kind = KindOf(request);
    // The clock runs at double speed for granny kinds, while a second request is open, or for a
    // wake-up once the meter shows; otherwise at 1. The log fires only on a change larger than
    // 0.01.
    const bool fast = kind == EItemKind::Granny || kind == EItemKind::GrannyAnnoy || (mSecondRequest && !mSecondRequest->IsFinished()) ||
                      (kind == EItemKind::WakeUp && mPatience && mPatience->IsVisible());
    const float multiplier = fast ? 2.0f : 1.0f;
    if (std::fabs(request->GetSpeed() - multiplier) > 0.01f)
        Log(Engine::ELogLevel::Debug, "Settiing multipler to %.2f", multiplier);
    request->SetSpeed(multiplier);
}

bool THotelCustomer::CanBeDisturbed() const
{
    // Only a guest in or just outside its room, or one requesting anything but granny, flasher or
    // Igor kinds, takes new disturbances.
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

int THotelCustomer::AnnoyKindFor(int kind)
{
    // Every kind other than Granny and Elvis maps to DevilAnnoy.
    if (kind == EItemKind::Granny)
        return EItemKind::GrannyAnnoy;
    if (kind == EItemKind::Elvis)
        return EItemKind::ElvisAnnoy;
    return EItemKind::DevilAnnoy;
}

bool THotelCustomer::IsAnnoyedBy(int kind) const
{
    // A Devil's requests disturb neighbours whatever their kind; any other guest disturbs only
    // with Granny or Elvis.
    return mIsDevil || AnnoyKindFor(kind) != EItemKind::DevilAnnoy;
}

bool THotelCustomer::HasAnnoyance(int annoyKind) const
{
    for (const std::weak_ptr<TRequest>& entry : mAnnoyers) {
        const std::shared_ptr<TRequest> request = entry.lock();
        // Expired entries and requests without an item are skipped.
        if (request && request->GetItem() && AnnoyKindFor(KindOf(request)) == annoyKind)
            return true;
    }
    return false;
}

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
    // A running request is added once; a finished one loses its entry and ends the annoyance it
    // caused, looking first at the second request, then the current one, then the queue.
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

std::shared_ptr<TRequest> THotelCustomer::StartSecondRequest(int kind)
{
    // It has no completed or update handler, so its clock never costs patience; it is not made the
    // current request.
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
        // The identity test stops a late event from an older second request ending the one now
        // open.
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
    // Granny's arrival puts her request ahead of the current one; the speed check then doubles its
    // clock.
    InterruptWith(EItemKind::Granny, 0.5f);
    UpdateRequestSpeed();
}

void THotelCustomer::OnGrannyLeft(const std::shared_ptr<THotelIntruder>&)
{
    // When she leaves, a queued granny entry is dropped and a current one is handled rather than
    // cancelled, so the handled path runs, including the icon given back.
    RemovePendingOfKind(EItemKind::Granny);
    UpdateRequestSpeed();
    if (const std::shared_ptr<TRequest> request = mCurrentRequest; request && KindOf(request) == EItemKind::Granny)
        request->Handle();
}

void THotelCustomer::OnFlashed(const std::shared_ptr<THotelCustomer>& flasher)
{
    // Only a requesting guest is flashed; the flasher is remembered so EndRequest can send it
    // home.
    if (mState != ECustomerState::Requesting)
        return;
    InterruptWith(EItemKind::Flasher, -1.0f);
    mFlasher = flasher;
}

void THotelCustomer::AddTrapSource(const std::shared_ptr<THotelTrap>& trap)
{
    // Null and repeated traps are ignored.
    if (trap && std::find(mTrapSources.begin(), mTrapSources.end(), trap) == mTrapSources.end())
        mTrapSources.push_back(trap);
}

void THotelCustomer::RemoveTrapSource(const std::shared_ptr<THotelTrap>& trap)
{
    mTrapSources.erase(std::remove(mTrapSources.begin(), mTrapSources.end(), trap), mTrapSources.end());
    // While the current request is a trap, it is handled once no source is left; otherwise queued
    // trap entries are dropped.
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
    // The detail must be the very request object, compared by address.
    if (request && detail && request.get() == detail.get())
        UpdateAnnoyer(request);
}

std::string THotelCustomer::GetMoodName(int level)
{
    // Patience levels 0 to 2 read Angry, 3 and 4 Irritated, 5 Normal; any other level gives an
    // empty name, which keeps the base clip.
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
    // Sleepwalking overrides the mood; level -1 means the meter's current level, or -1 again
    // without a meter.
    if (mState == ECustomerState::Special && GetCurrentRequestKind() == EItemKind::Sleepwalk)
        name = "Sleepwalk";
    else
        name = GetMoodName(level == -1 ? (mPatience ? mPatience->GetLevel() : -1) : level);
    if (clip && !name.empty()) {
        // Falls back to the clip itself when no child carries the name.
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
    const ClipHandle variant = FindMoodClip(clip, -1);
    // With a mood variant the parent is shown, every child switched off, and then only the chosen
    // variant shown again.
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
    // The meter is detached from whatever it followed before being hidden, and the guest's figure
    // is hidden too.
    if (mPatience) {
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
    // Needs a room and a current request; the second argument says whether a bubble is shown.
    if (room && mCurrentRequest)
        room->ShowRequest(mCurrentRequest, kind != EItemKind::Laundry && kind != EItemKind::Elvis);
    // The continuation runs at once, not after any animation.
    if (continuation)
        continuation();
}

void THotelCustomer::OnNewRequestShown()
{
    // Called when the wake-up bar fills: the meter appears and the speed check then doubles a
    // wake-up's clock, since patience now shows.
    if (mPatience)
        mPatience->SetVisible(true);
    PlaySound("SOUND_MV_EVENT_NEW_REQUEST");
    UpdateRequestSpeed();
}

// ---- Reception, room and doors --------------------------------------------------------------

void THotelCustomer::SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot)
{
    Log(Engine::ELogLevel::Debug, "In reception at slot %d", slot ? slot->mIndex : -1);
    TCustomer::SetReceptionSlot(slot);
    // The guest is placed straight onto the slot's node, with no walk.
    if (slot && slot->mNode)
        PlaceAt(slot->mNode);
}

void THotelCustomer::AssignRoom(const std::shared_ptr<THotelRoom>& room)
{
    const std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    Log(Engine::ELogLevel::Debug, "Room \"%s\" assigned", clip ? clip->GetName().c_str() : "");
    // The cat waits on the room's definition node until a Cat request releases it.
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

void THotelCustomer::WorkRoomDoors(bool open, Continuation continuation)
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    // Doors already in the wanted state go straight to the continuation; otherwise the room works
    // them and calls back into this method.
    if (room && !(open ? room->AreDoorsOpen() : room->AreDoorsClosed())) {
        Log(Engine::ELogLevel::Debug, open ? "Openning doors." : "Closing doors.");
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

void THotelCustomer::AttachPatienceToRoom(Continuation continuation)
{
    // The meter follows the room's health clip and starts at its world position.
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
        // The room's guest is cleared only if it is still this guest, so a newer guest of the room
        // is kept.
        if (room->GetGuest().get() == this)
            room->SetGuest(nullptr);
        // The doors close with no follow-up.
        room->CloseDoors(nullptr);
    }
    mRoom.reset();
}

void THotelCustomer::OnLeaveFinished()
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    // The room is dropped first, so a later OnServedAnimationEnd or OnLeftHotel sees no room and
    // calls LeaveRoom.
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
    // A guest still holding its room waits for its laundry; OnLeaveFinished ends the stay then.
    if (!GetRoom())
        LeaveRoom();
}

void THotelCustomer::LeaveRoom()
{
    // Runs once; later calls return at once.
    if (mLeftRoom)
        return;
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    // An unfinished request is cancelled without showing the next, and the arrival callback is
    // dropped so later path steps no longer reach this guest.
    if (mCurrentRequest && !mCurrentRequest->IsFinished())
        AbortCurrentRequest(false, true);
    mCurrentRequest.reset();
    SetOnArrived(nullptr);
    mLeftRoom = true;
    TCustomer::LeaveRoom();
}

// ---- Going to the room, staying and leaving -------------------------------------------------

void THotelCustomer::MoveToRoom()
{
    TCustomer::MoveToRoom();
    GoToAssignedRoom();
}

void THotelCustomer::GoToAssignedRoom()
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    std::string name;
    // Definition nodes are found by the room clip name with Def appended; without any the guest
    // stays put and keeps its reception slot.
    const std::vector<NodeHandle> nodes = FindRoomNodes(room, "Def", &name);
    if (nodes.empty()) {
        Log(Engine::ELogLevel::Error, "Missing room definition '%s'.", name.c_str());
        return;
    }

    // The room's plates go onto the luggage's icon and its items (once: a copy of a name
    // already there is not added).
    const std::shared_ptr<Engine::Clip> platesIcon = RoomSpot(&THotelRoom::GetPlatesIconClip);
    const std::shared_ptr<Engine::Clip> platesItem = RoomSpot(&THotelRoom::GetPlatesItemClip);
    const std::shared_ptr<Engine::Clip> platesRequest = RoomSpot(&THotelRoom::GetPlatesRequestClip);
    if (mLuggage) {
        if (const std::shared_ptr<Engine::Clip> icon = mLuggage->GetIconClip(); icon && platesIcon) {
            const std::vector<std::shared_ptr<Engine::Clip>> children = icon->GetChildren();
            for (const std::shared_ptr<Engine::Clip>& child : children) {
                // The grandchildren are listed before the copy is added, so the new copy itself
                // does not receive another one.
                const std::vector<std::shared_ptr<Engine::Clip>> grandchildren = child->GetChildren();
                child->AddChildCopy(platesIcon);
                for (const std::shared_ptr<Engine::Clip>& grandchild : grandchildren)
                    grandchild->AddChildCopy(platesIcon);
            }
        }
        // Each luggage item gets a plate copy inside its request clip's Plate child and another on
        // its item clip.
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

    SetState(ECustomerState::GoingToRoom);

    // The walk starts only from a reception slot: the guest is placed on the slot node, then sent
    // to a random definition node.
    if (const std::shared_ptr<TReceptionSlot> slot = GetReceptionSlot()) {
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        const NodeHandle target = ChooseNode(nodes);
        // Built from the last step back: hand-over of the floor's disturbances, the
        // Reception request done, in, doors open, the meter on the room, the walk.
        const Continuation handOver = [weak] {
            const std::shared_ptr<THotelCustomer> customer = weak.lock();
            if (const std::shared_ptr<THotelImpl> hotel = customer ? customer->GetHotel() : nullptr)
                hotel->ApplyFloorDisturbances(customer);
        };
        const Continuation complete = Weakly(&THotelCustomer::CompleteRequestThen, handOver);
        const Continuation enter = Weakly(&THotelCustomer::EnterRoom, complete);
        const Continuation open = Weakly(&THotelCustomer::OpenRoomDoors, enter);
        const Continuation attach = Weakly(&THotelCustomer::AttachPatienceToRoom, open);
        if (slot->mNode)
            PlaceAtNode(LockSelf(), slot->mNode, nullptr);
        // Each link holds the guest weakly; if the guest is gone midway, the remaining links do
        // nothing.
        MoveToNode(LockSelf(), target, attach);
    }
    // The slot is freed whether or not a walk started.
    ClearReceptionSlot();
}

void THotelCustomer::ReturnToRoom()
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    std::string name;
    const std::vector<NodeHandle> nodes = FindRoomNodes(room, "Def", &name);
    if (nodes.empty()) {
        Log(Engine::ELogLevel::Error, "Missing room definition '%s'.", name.c_str());
        return;
    }
    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    // Back home the guest goes in and then takes the next queued wish, such as one pushed to the
    // front before a flash.
    MoveToNode(LockSelf(), ChooseNode(nodes),
               Weakly(&THotelCustomer::EnterRoom, Weakly(&THotelCustomer::ShowNextRequest)));
}

void THotelCustomer::EnterRoom(Continuation continuation)
{
    Log(Engine::ELogLevel::Debug, "Entering the room");
    const std::shared_ptr<THotelRoom> room = GetRoom();
    // The request bubble is hidden while the guest is inside.
    if (room && mCurrentRequest)
        room->HideRequest(mCurrentRequest);
    if (mPatience)
        mPatience->SetVisible(false);
    SetAnimationState(EAnimationState::None, EAnimationState::None);
    if (room)
        room->ShowFlowers(false);

    const int kind = GetCurrentRequestKind();
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    // The guest sleeps when nothing is left and it has not slept yet, when one entry remains
    // during a tutorial, or for wake-up, Yeti and sleepwalk requests; mAsleep lets the empty-queue
    // sleep happen only once.
    const bool asleep = (mPendingRequests.empty() && !mAsleep) ||
                        (mPendingRequests.size() == 1 && tutorial && tutorial->IsRunning()) || kind == EItemKind::WakeUp ||
                        kind == EItemKind::Yeti || kind == EItemKind::Sleepwalk;
    ShowZzz(asleep);
    mAsleep = asleep;

    SetState(ECustomerState::InRoom);
    // The doors close without waiting, and the continuation runs at once.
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
        // The guest is stood on the room's customer node.
        if (const NodeHandle node = room->GetCustomerNode())
            PlaceAt(node);
    }
    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    SetState(ECustomerState::OutsideRoom);
    // The continuation waits for the doors to be open.
    OpenRoomDoors(std::move(continuation));
}

void THotelCustomer::ResumeAfterRequest()
{
    // A guest standing outside goes back in; one still inside keeps its meter hidden and the
    // room's bar stops.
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
    const std::shared_ptr<THotelImpl> hotel = GetHotel();
    const std::shared_ptr<THotelPlayer> player = hotel ? hotel->GetHotelPlayer() : nullptr;
    // Luggage items the player still carries are taken back from the player, and the luggage slot
    // is freed.
    if (mLuggage && player) {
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
    if (mCurrentRequest)
        AbortCurrentRequest(false, true);
    // OnLeftHotel runs when the leaving clip ends.
    PlayClipThen(GetAnimationClip(), Weakly(&THotelCustomer::OnLeftHotel));
    // A guest lost while it still has its room leaves its laundry there, for the player
    // to collect like a served guest's; its stay ends then.
    if (GetRoom())
        LeaveLaundry();
    ReleaseCat();
}

void THotelCustomer::LeaveLaundry()
{
    const std::shared_ptr<THotelRequest> request = CreateRequest(EItemKind::Laundry, -1.0f);
    if (!request) {
        // No laundry to leave: the stay ends as if it had been collected.
        OnLeaveFinished();
        return;
    }
    // Laundry has no clock: its work time is 0.
    request->SetWorkTime(0.0f);
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    request->SetHandledHandler([weak](std::shared_ptr<TRequest>) {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->OnLeaveFinished();
    });
    // The empty handlers replace those CreateRequest bound, so a cancelled or activated laundry
    // runs none of the usual request logic.
    request->SetCanceledHandler([](std::shared_ptr<TRequest>) {});
    request->SetActivatedHandler([](std::shared_ptr<TRequest>) {});
    // Made current and registered with the level now; its handling is what ends the stay.
    SetCurrentRequest(request);
}

void THotelCustomer::OnServedAnimationEnd()
{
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
    // A chained clip calls back after its last part, a single animating image calls back on its
    // end, and a still clip waits kStillClipSeconds on a timer.
    const ClipHandle imageClip = Engine::FindImageClip(clip, true);
    const std::shared_ptr<Engine::TImageExRenderable> image = imageClip ? Engine::GetClipImage(imageClip) : nullptr;
    if (image && Engine::IsClipAnimating(imageClip)) {
        std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
        // A clip of parts played one after another goes on after its last part.
        if (Engine::ChainChildAnimations(clip, [weak, continuation] {
                // Here the guest is only checked for being alive; the continuation itself is
                // usually Weakly-bound as well.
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
        Engine::RewindClipAnimationsRecursive(clip, false);
        return;
    }
    SetTimer(kStillClipSeconds, std::move(continuation));
}

void THotelCustomer::BuildHitMap()
{
    std::vector<ClipHandle> clips;
    const ClipHandle animation = GetAnimationClip();
    // A guest of two or more places whose clip has at least two children gets a region per child;
    // otherwise the whole clip is one region.
    if (animation && GetOccupancy() >= 2 && animation->GetChildCount() >= 2)
        clips = animation->GetChildren();
    else
        clips.push_back(animation);
    // Regions without pixel data: the pointer takes the guest by its figure's frame.
    SetRectHitTest(true);
    // An existing hit map is kept; only a first build can fail and log.
    if (!HasHitMap() && !SetHitMap(clips))
        Log(Engine::ELogLevel::Error, "Failed to create hit map.");
}

void THotelCustomer::CompleteRequestThen(Continuation continuation)
{
    // Kept alive through Handle, whose handlers switch state and may make the level release the
    // guest.
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    if (const std::shared_ptr<TRequest> request = mCurrentRequest)
        request->Handle();
    if (continuation)
        continuation();
}

// ---- Special behaviours ---------------------------------------------------------------------

std::vector<TCharacter::NodeHandle> THotelCustomer::FindSleepwalkNodes(const NodeHandle& exclude) const
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    if (!room)
        return {};
    // Floor 3, for example, searches for Floor03Sleepwalk nodes.
    std::vector<NodeHandle> nodes = FindGraphNodes(LockOwner(), Engine::StrFormat("Floor%02dSleepwalk", room->GetFloor()));
    // The node just reached is removed, so every step goes somewhere else.
    nodes.erase(std::remove(nodes.begin(), nodes.end(), exclude), nodes.end());
    return nodes;
}

void THotelCustomer::SleepwalkStep(const NodeHandle& from)
{
    const NodeHandle next = ChooseNode(FindSleepwalkNodes(from));
    if (!next)
        return;
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    MoveToNode(LockSelf(), next, [weak, next] {
        const std::shared_ptr<THotelCustomer> customer = weak.lock();
        // Steps go on node to node until the state or request changes, as when the sleepwalker is
        // caught.
        if (customer && customer->mState == ECustomerState::Special && customer->GetCurrentRequestKind() == EItemKind::Sleepwalk)
            customer->SleepwalkStep(next);
    });
}

void THotelCustomer::OnSleepwalkerCaught()
{
    if (mState != ECustomerState::Special || GetCurrentRequestKind() != EItemKind::Sleepwalk) {
        Log(Engine::ELogLevel::Error, "NotitySleepwalkerCatched - but Im awake!");
        return;
    }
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
        customer->ClearBusy();
        const std::shared_ptr<THotelRoom> room = customer->GetRoom();
        customer->MoveToNode(customer, room ? room->GetDefinition() : nullptr,
                             customer->Weakly(&THotelCustomer::EnterRoom,
                                              customer->Weakly(&THotelCustomer::ShowNextRequest)));
    });
}

int THotelCustomer::CountElvisListeners() const
{
    const std::shared_ptr<THotelImpl> hotel = GetHotel();
    const std::shared_ptr<THotelRoom> own = GetRoom();
    if (!hotel || !own)
        return 0;
    int listeners = 0;
    // Counts guests of other rooms on the same floor who can be disturbed and are not Werewolves;
    // with none, an Elvis request is aborted.
    for (const std::shared_ptr<THotelRoom>& room : hotel->GetRoomsOnFloor(own->GetFloor())) {
        if (!room || room == own)
            continue;
        const std::shared_ptr<THotelCustomer> guest = AsHotelCustomer(room->GetGuest());
        if (guest && !guest->IsWerewolf() && guest->CanBeDisturbed())
            ++listeners;
    }
    return listeners;
}

std::shared_ptr<THotelCustomer> THotelCustomer::FindFlashTarget() const
{
    const std::shared_ptr<THotelImpl> hotel = GetHotel();
    const std::shared_ptr<THotelRoom> own = GetRoom();
    if (!hotel || !own)
        return nullptr;
    // The first qualifying guest in the floor's room order is chosen.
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
    // OnRequestActivated checks this flag before starting a flash.
    mIsFlashing = true;
    ComeOutOfRoom(nullptr);
    SetState(ECustomerState::Flashing);
    const std::shared_ptr<THotelRoom> targetRoom = target ? target->GetRoom() : nullptr;
    // A stand in front of the target's room: its FlasherDef nodes, else its Def nodes.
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
    MoveToNode(LockSelf(), ChooseNode(stands), [weak, weakTarget] {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            customer->FlashAt(weakTarget.lock());
    });
}

void THotelCustomer::FlashAt(const std::shared_ptr<THotelCustomer>& target)
{
    // A target that stopped requesting meanwhile sends the flasher home.
    if (!target || target->GetState() != ECustomerState::Requesting) {
        ReturnToRoom();
        return;
    }
    target->OnFlashed(LockSelf());
    SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
    const std::shared_ptr<THotelRoom> targetRoom = target->GetRoom();
    const NodeHandle node = targetRoom ? targetRoom->GetCustomerNode() : nullptr;
    if (node && mClip) {
        const Engine::Vector2 here = mClip->GetWorldPosition();
        // The flasher turns to face the target's customer node. Example: from (100, 0) to a node
        // at (130, 40), the vector (30, 40) of length 50 becomes (0.6, 0.8).
        Engine::Vector2 towards(node->mX - here.x, node->mY - here.y);
        const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y);
        if (length > 0.0f)
            towards = Engine::Vector2(towards.x / length, towards.y / length);
        SetDirection(DirectionFromVector(towards));
    }
    PlaySound("SOUND_MV_ACTION_FLASHER");
    Engine::ChainChildAnimations(GetAnimationClip());
    // No continuation: the flasher stands until the target's request ends and EndRequest sends it
    // home.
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
    // Special blocks further request handling from Update, and OnRequestHandled treats it like
    // Requesting.
    SetState(ECustomerState::Special);
    SetAnimationState(EAnimationState::SpecialEnd, EAnimationState::Idle);
    Engine::ChainChildAnimations(GetAnimationClip());
    PlayClipThen(GetAnimationClip(), nullptr);
}

void THotelCustomer::NotifyDisturbance()
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
    const std::shared_ptr<TRequest> request = mCurrentRequest;
    const std::shared_ptr<THotelImpl> hotel = GetHotel();
    // Nothing is reported while AbortCurrentRequest holds notices back, or without room, request
    // or hotel.
    if (mSuppressDisturbanceNotice || !room || !request || !hotel)
        return;
    const std::shared_ptr<THotelCustomer> self = LockSelf();
    const THotelImpl::Disturbance disturbance(self, request);
    // A finished request removes its disturbance from the hotel and a running one adds it for the
    // floor; then each other guest on the floor re-evaluates the request as an annoyer.
    if (request->IsFinished())
        hotel->RemoveDisturbance(disturbance);
    else
        hotel->AddFloorDisturbance(self, request);
    for (const std::shared_ptr<THotelRoom>& other : hotel->GetRoomsOnFloor(room->GetFloor())) {
        const std::shared_ptr<THotelCustomer> guest = other ? AsHotelCustomer(other->GetGuest()) : nullptr;
        if (guest && guest != self)
            guest->UpdateAnnoyer(request);
    }
}

// ---- Request events -------------------------------------------------------------------------

void THotelCustomer::OnRequestActivated(const std::shared_ptr<TRequest>& request)
{
    const int kind = KindOf(request);
    if (kind == EItemKind::WakeUp) {
        // The room's bar runs while the guest wakes; the wish shows once it is full.
        if (const std::shared_ptr<THotelRoom> room = GetRoom()) {
            std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
            // The bar runs for kWakeUpSeconds before the meter appears.
            room->StartProgress(kWakeUpSeconds, [weak] {
                if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
                    customer->OnNewRequestShown();
            });
        }
        return;
    }
    if (kind == EItemKind::Sleepwalk) {
        // Sleepwalking needs at least two nodes so each step has somewhere else to go.
        if (FindSleepwalkNodes(nullptr).size() < 2) {
            Log(Engine::ELogLevel::Warning, "Cannot sleepwalk - nodes not found on my floor.");
            // Aborted with the next request shown but without a disturbance notice.
            AbortCurrentRequest(true, false);
        }
        return;
    }
    if (kind == EItemKind::Elvis) {
        if (CountElvisListeners() == 0) {
            Log(Engine::ELogLevel::Warning, "Cannot howl - no interesting listeners on the same floor.");
            AbortCurrentRequest(true, false);
            return;
        }
        PlaySound("SOUND_MV_ACTION_ELVIS");
    }
    // An Elvis request with listeners reaches this check too.
    if (kind != EItemKind::Laundry && kind != EItemKind::LaundrySpecial && mIsInvisible && !mIsFlashing) {
        // One Invisible flashes a floor at a time.
        const std::shared_ptr<THotelImpl> hotel = GetHotel();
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
                // The wish goes back to the queue front with a 5-second delay and is aborted
                // silently; it comes back when the flasher returns home.
                PushFrontRequest(kind, 5.0f);
                AbortCurrentRequest(false, false);
                GoFlashing(target);
            }
        }
        return;
    }
    // Requests that disturb neighbours are announced on the floor as soon as they activate.
    if (IsAnnoyedBy(kind))
        NotifyDisturbance();
}

void THotelCustomer::OnRequestShown(const std::shared_ptr<TRequest>& request)
{
    const int kind = KindOf(request);
    if (kind == EItemKind::IgorMess || kind == EItemKind::IgorPool) {
        const std::shared_ptr<THotelRoom> room = GetRoom();
        const std::shared_ptr<Engine::Clip> back = room ? room->GetBackItemClip() : nullptr;
        const std::shared_ptr<Engine::Clip> itemClip = request->GetItem()->GetItemClip();
        if (back && itemClip)
            back->AddChildCopy(itemClip);
    }
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    // A wake-up only shows its bubble; the meter waits for the progress bar.
    if (kind == EItemKind::WakeUp) {
        ShowNewRequest(nullptr);
    } else if (kind == EItemKind::Sleepwalk) {
        // A sleepwalker comes out, hides its meter and is placed on the definition node before its
        // first step.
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
        // From inside: out first, doors open, bubble shown, then Requesting.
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

void THotelCustomer::OnRequestHandled(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    const int kind = KindOf(request);
    // Special covers a combed or caught guest.
    if (mState == ECustomerState::Requesting || mState == ECustomerState::Special)
        SetState(ECustomerState::OutsideRoom);
    PlaySound("SOUND_MV_ACTION_REQUEST_HANDLED");
    // A served wish gives a patience icon back.
    if (kind != EItemKind::Reception && mPatience && mPatience->GetLevel() <= 4)
        mPatience->SetLevel(mPatience->GetLevel() + 1);
    EndRequest(request, kind);
}

void THotelCustomer::OnRequestCancelled(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<THotelCustomer> keep = LockSelf();
    const int kind = KindOf(request);
    if (mState == ECustomerState::Requesting)
        SetState(ECustomerState::OutsideRoom);
    EndRequest(request, kind);
}

void THotelCustomer::EndRequest(const std::shared_ptr<TRequest>& request, int kind)
{
    if (kind == EItemKind::WakeUp)
        ShowZzz(false);
    // A flasher that targeted this guest goes home once the flashed request ends.
    if (const std::shared_ptr<THotelCustomer> flasher = mFlasher.lock()) {
        mFlasher.reset();
        flasher->ReturnToRoom();
    }
    mFlasher.reset();
    mDisturbanceQueued = false;
    mPassCount = 0;
    // Cancelling the second request runs its ended handler, which hides it.
    if (const std::shared_ptr<TRequest> second = mSecondRequest)
        second->Cancel();
    if (IsAnnoyedBy(kind))
        NotifyDisturbance();
    // Cleared only if it is still the ended request, so a request made meanwhile survives.
    if (mCurrentRequest == request)
        mCurrentRequest.reset();
    // The next wish comes only from in or just outside the room; other states wait.
    if (mState == ECustomerState::InRoom || mState == ECustomerState::OutsideRoom)
        ShowNextRequest();
    // Then a guest standing outside goes back in, while one inside keeps its meter hidden and the
    // room bar stops.
    ResumeAfterRequest();
}
