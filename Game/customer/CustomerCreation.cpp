// The hotel guest's data and creation: reading its configuration record and clip,
// and the small accessors and helpers the other parts use.

#include "Game/THotelCustomer.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <utility>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Common/TPatience.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotel.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelRoom.h"
#include "Game/TLuggage.h"
#include "Game/customer/CustomerShared.h"
#include "app/IGame.h"
#include "app/TColorTag.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/THotelCustomerConfig.h"
#include "app/TItemKind.h"
#include "app/TTutorial.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

using namespace CustomerShared;

// ---- Creation --------------------------------------------------------------------------------

std::shared_ptr<THotelCustomer> THotelCustomer::Create(const std::shared_ptr<IGame>& level,
                                                       const std::shared_ptr<Engine::Clip>& clip,
                                                       const std::shared_ptr<THotelCustomerConfig>& config)
{
    // Init gets the shared pointer so it can keep weak self references and hand the guest to its
    // luggage; a failed Init gives null.
    auto customer = std::make_shared<THotelCustomer>();
    if (!customer->Init(customer, level, clip, config))
        return nullptr;
    return customer;
}

// Releasing the cat takes its clip out of the scene together with the guest.
THotelCustomer::~THotelCustomer()
{
    ReleaseCat();
}

// Each line is prefixed with the clip name (or "<unnamed>") and the number of other owners. If two
// other shared pointers hold the guest, the lock makes three and the line shows 2.
void THotelCustomer::Log(int level, const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    const std::string message = Engine::VStrFormat(format, args);
    va_end(args);
    const char* name = mClip ? mClip->GetName().c_str() : "<unnamed>";
    int owners = 0;
    // The lock below is this call's own reference: it does not count.
    if (const std::shared_ptr<TCharacter> self = mSelf.lock())
        owners = static_cast<int>(self.use_count() - 1);
    Engine::LogMessage("Game/THotelCustomer", __LINE__, "__log", level, "%s(%2d): %s", name, owners, message.c_str());
}

// The base SetUp runs first; a null clip, a null config or a failed SetUp ends here before any
// guest field is touched.
bool THotelCustomer::Init(const std::shared_ptr<THotelCustomer>& self, const std::shared_ptr<IGame>& level,
                          const std::shared_ptr<Engine::Clip>& clip,
                          const std::shared_ptr<THotelCustomerConfig>& config)
{
    // The base set-up logs "Created".
    if (!clip || !config || !SetUp(self, level, clip, config))
        return false;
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
    // For example, three unserved items give three Luggage entries with delays 0.1, 0 and 0, all
    // with 1.0 as their third value.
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
        // Each record draws once and on its own. With mChance 0.3, the request is kept when the
        // drawn fraction is below 0.3. Kept requests queue behind the luggage ones in record
        // order.
        if (Engine::CRandFraction() < request.mChance)
            mPendingRequests.push_back(request);
    }

    // Exact, case-sensitive matches against the single tag, so at most one of these flags is set.
    const std::string& tag = config->mTag;
    mIsDevil = tag == "Devil";
    mIsWerewolf = tag == "Werewolf";
    mIsInvisible = tag == "Invisible";
    mIsDracula = tag == "Dracula";
    mIsHeadless = tag == "Headless";
    mIsFrankenstein = tag == "Frankenstein";
    mIsScientist = tag == "Scientist";
    mIsZombie = tag == "Zombie";
    mIsVampire = tag == "Vampire";
    // A zombie repeats 3 times, any other guest 5.
    mRepeatCount = mIsZombie ? 3 : 5;

    // The per-visit state is cleared so nothing is left over from before Init.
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

    // A missing "Particle" clip is logged but does not fail Init, unlike a missing cat.
    mParticleClip = ChildNamed(clip, "Particle");
    if (!mParticleClip)
        Log(Engine::ELogLevel::Error, "Failed to locate \"Particle\" clip.");

    SetAnimationState(EAnimationState::Idle, EAnimationState::Idle);
    SetColorTag(TColorTag().Set(config->mColor));

    // The template is found as "_library." plus the configured name. Its copy goes under the
    // root's "Characters" and is renamed after the guest, e.g. "Guest03" gives "Guest03Cat". Every
    // failure in this block fails Init.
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
            // The copy is taken out again, so a failed cat leaves no stray clip under
            // "Characters".
            characters->RemoveChild(copy);
            return false;
        }
        // The cat stays in state None until a Cat request releases it in SetCurrentRequest.
        mCat->SetAnimationState(EAnimationState::None, EAnimationState::None);
        mCat->SetColorTag(GetColorTag());
    }

    // The callback holds the guest weakly, so the character's own callback does not keep it alive.
    // Once the guest is gone the callback answers true; otherwise CheckPathStep decides.
    std::weak_ptr<THotelCustomer> weak = self;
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

// The state animation is refreshed only when the picked flag changes.
void THotelCustomer::SetPicked(bool picked)
{
    if (picked == mPicked)
        return;
    mPicked = picked;
    ApplyStateAnimation(mState);
}

int THotelCustomer::GetOccupancy() const
{
    // Without a config the guest counts as occupancy 1.
    return mCustomerConfig ? mCustomerConfig->mOccupancy : 1;
}

std::shared_ptr<THotel> THotelCustomer::GetHotel() const
{
    // Null when the owner is not a THotel.
    return std::dynamic_pointer_cast<THotel>(LockOwner());
}

// A second call finds mCat null and does nothing.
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

// Integer arithmetic: 3 × clamp(level, 0, icons) / icons. With 5 icons, level 5 gives 3, level 4
// gives 12/5 = 2, and level 1 gives 0. No patience or no icons gives the full 3.
int THotelCustomer::CountEarnedStars() const
{
    const int icons = mPatience ? mPatience->GetIconCount() : 0;
    if (icons <= 0)
        return 3;
    return 3 * std::clamp(mPatience->GetLevel(), 0, icons) / icons;
}

// Answers -1 when there is no request or the request has no item.
int THotelCustomer::KindOf(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    return item ? item->GetKind() : -1;
}

int THotelCustomer::GetCurrentRequestKind() const
{
    return KindOf(mCurrentRequest);
}

// The continuation holds the guest weakly: a queued continuation neither keeps it alive nor runs
// after it is gone.
THotelCustomer::Continuation THotelCustomer::Weakly(void (THotelCustomer::*member)())
{
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
    return [weak, member] {
        if (const std::shared_ptr<THotelCustomer> customer = weak.lock())
            ((*customer).*member)();
    };
}

// Chains steps: `next` is moved into the closure and handed to `step` when the closure runs.
THotelCustomer::Continuation THotelCustomer::Weakly(void (THotelCustomer::*step)(Continuation), Continuation next)
{
    std::weak_ptr<THotelCustomer> weak = mSelfCustomer;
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

// True while a running tutorial has no step pending; request delays are dropped and the queue
// waits on the tutorial's action.
bool THotelCustomer::IsTutorialWaiting() const
{
    const std::shared_ptr<TTutorial> tutorial = GetTutorial();
    return tutorial && tutorial->IsRunning() && !tutorial->IsStepPending();
}

std::vector<TCharacter::NodeHandle> THotelCustomer::FindRoomNodes(const std::shared_ptr<THotelRoom>& room,
                                                                  const std::string& suffix,
                                                                  std::string* name) const
{
    const std::shared_ptr<Engine::Clip> clip = room ? room->GetClip() : nullptr;
    // The node name is the room clip name plus the suffix, e.g. "Room12" with "Def" gives
    // "Room12Def". Without a room the name is the suffix alone and the list is empty.
    const std::string id = (clip ? clip->GetName() : std::string()) + suffix;
    if (name)
        *name = id;
    return clip ? FindGraphNodes(LockOwner(), id) : std::vector<NodeHandle>{};
}

TCharacter::NodeHandle THotelCustomer::ChooseNode(const std::vector<NodeHandle>& nodes) const
{
    if (nodes.empty())
        return nullptr;
    // Picks by CRand modulo the count; an empty list answers null.
    return nodes[static_cast<std::size_t>(Engine::CRand()) % nodes.size()];
}

// Calls the given room getter on the current room, or answers null when there is no room.
std::shared_ptr<Engine::Clip> THotelCustomer::RoomSpot(std::shared_ptr<Engine::Clip> (THotelRoom::*spot)() const) const
{
    const std::shared_ptr<THotelRoom> room = GetRoom();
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
    // False without a patience object or at level 0 or below.
    return mPatience && mPatience->GetLevel() > 0;
}

void THotelCustomer::ClearPartner()
{
    mPartner.reset();
}
