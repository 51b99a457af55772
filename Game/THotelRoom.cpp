/*
 * Builds and runs one hotel guest room on its scene clip. Create makes the shared object and Init
 * wires in the door and the named child clips, then reads the room number from the clip's name and
 * the floor from the definition node's name. SetGuest and LightStars share mPutOutStars, so stars
 * put out for a served guest come back when the next guest arrives; SetGuest also counts the
 * colour-match run that ShowMultiplier displays. StartProgress arms the bar, Update fills it each
 * frame, and mProgressDone makes its function fire once. The request methods copy item pictures
 * into the bubble clips and later remove them by name.
 */
#include "Game/THotelRoom.h"

#include <algorithm>
#include <cctype>

#include "Common/TCharacter.h"
#include "Common/TItem.h"
#include "Common/TRequest.h"
#include "Game/THotelDoor.h"
#include "Game/THotel.h"
#include "Game/THotelProgressBar.h"
#include "app/TGameBase.h"
#include "app/TItemKind.h"
#include "app/THotelRoomConfig.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/particles/ParticleSystem.h"

int THotelRoom::TwoDigitsAt(const std::string& text, std::size_t at)
{
    // Both digits must exist: "Room7" has size 5, and at 4 it needs 6, so the result is -1.
    if (text.size() < at + 2)
        return -1;
    const unsigned char high = static_cast<unsigned char>(text[at]);
    const unsigned char low = static_cast<unsigned char>(text[at + 1]);
    if (!std::isdigit(high) || !std::isdigit(low))
        return -1;
    // For "Room07" at 4, '0' and '7' give 0 * 10 + 7 = 7.
    return (high - '0') * 10 + (low - '0');
}

std::shared_ptr<THotelRoom> THotelRoom::Create(const std::shared_ptr<IGame>& level,
                                               const std::shared_ptr<Engine::Clip>& clip,
                                               const std::shared_ptr<THotelRoomConfig>& config)
{
    // Init takes the owning pointer, which a constructor cannot hand out for itself, so the object
    // is made first and set up after.
    auto room = std::make_shared<THotelRoom>();
    room->Init(room, level, clip, config);
    return room;
}

THotelRoom::~THotelRoom() = default;

void THotelRoom::Init(const std::shared_ptr<THotelRoom>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<THotelRoomConfig>& config)
{
    TRoomBase::Init(self, level, clip, config);
    mDoor = THotelDoor::Create(clip, level, TDoorBase::EDoorState::Closed);
    AddDoor(mDoor, 0);
    if (config)
        SetColorTag(TColorTag().Set(config->mColor));

    // Every lookup gives nullptr without a room clip, so each part below may end up empty.
    const auto child = [&clip](const char* path) { return clip ? clip->FindChildByPath(path) : nullptr; };
    mSecondRequestClip = child("SecondRequest");
    mRequestClip = child("Request");
    // The bubble shows only its background until a request is put into it.
    if (mRequestClip) {
        for (const std::shared_ptr<Engine::Clip>& part : mRequestClip->GetChildren()) {
            if (part->GetName() != "Background")
                part->SetActive(false);
        }
    }

    mProgressBar.reset();
    if (const std::shared_ptr<Engine::Clip> bar = child("ProgressBar")) {
        mProgressBar = THotelProgressBar::Create(self, bar);
        if (mProgressBar)
            mProgressBar->SetVisible(false);
    }
    mProgressDuration = 0.0f;
    mProgressDone = false;

    mHealthClip = child("Health");
    mItemClip = child("Item");
    mBackItemClip = child("BackItem");
    // Without its own "BackItem" the room reuses "Item", so both getters then return the same
    // clip.
    if (!mBackItemClip)
        mBackItemClip = mItemClip;
    mPlatesIconClip = child("Plates.Icon");
    mPlatesItemClip = child("Plates.Item");
    mPlatesRequestClip = child("Plates.Request");
    mParticleClip = child("Particle");
    // Particles fall back to the room clip itself.
    if (!mParticleClip)
        mParticleClip = clip;

    mTrapDenyClip = child("TrapDeny");
    mDndClip = child("SignDnd");
    mZzzClip = child("ZzzParticle");
    mFlowersClip = child("Flowers");
    ShowTrapDeny(false);
    ShowDoNotDisturb(false);
    ShowZzz(false);
    mMultiplier = 0;
    mFlowersShown = false;

    // A name without its two digits would otherwise be read past its end; such a room
    // has no number, no definition and no floor.
    mNumber = clip ? TwoDigitsAt(clip->GetName(), 4) : -1;
    if (clip && mNumber < 0)
        MV_LOG(Engine::ELogLevel::Error, "Room %s: no room number (two digits after \"Room\")",
               clip->GetName().c_str());
    mDefinition.reset();
    if (auto hotel = std::dynamic_pointer_cast<THotel>(level); hotel && mNumber >= 0)
        mDefinition = hotel->FindDefinition(Engine::StrFormat("Room%02dDef", mNumber));
    // The floor digits follow "Floor" at index 5: "Floor01Room07" gives 1.
    mFloor = mDefinition ? TwoDigitsAt(mDefinition->mName, 5) : -1;
    // clip is non-null here, because a definition is only found for a room number, and a number
    // needs a clip.
    if (mDefinition && mFloor < 0)
        MV_LOG(Engine::ELogLevel::Error, "Room %s: its node \"%s\" names no floor (two digits after \"Floor\")",
               clip->GetName().c_str(), mDefinition->mName.c_str());

    mMultiplierClips.clear();
    if (const std::shared_ptr<Engine::Clip> steps = child("Multipliers"))
        mMultiplierClips = steps->GetChildren();
    // A new room shows the first colour-match step, the same step a colour change resets to.
    ShowMultiplier(0);
}

void THotelRoom::SetGuest(std::shared_ptr<TCharacter> guest)
{
    TRoomBase::SetGuest(guest);
    if (mDoor)
        mDoor->ShowDnd(guest != nullptr);
    if (!guest)
        return;
    // Stars put out for the previous guest are lit again before the new one is counted.
    RelightStars();
    if (guest->GetColorTag() == GetColorTag()) {
        // The count is capped at the number of step clips: with 3 steps it runs 1, 2, 3, 3, and at
        // 3 ShowMultiplier finds no matching clip and shows none.
        mMultiplier = std::min(mMultiplier + 1, static_cast<int>(mMultiplierClips.size()));
    } else {
        // A guest of another colour recolours the room and restarts the run at step 0.
        SetColorTag(guest->GetColorTag());
        mMultiplier = 0;
    }
    ShowMultiplier(mMultiplier);
}

void THotelRoom::Update(float dt)
{
    TRoomBase::Update(dt);
    if (!mProgressBar)
        return;
    // A duration of 0.01 s or less fills the bar at once. For 2 s and dt 0.5, each frame adds
    // 0.25, so the bar is full after 4 frames.
    const float value = mProgressDuration <= 0.01f
                            ? 1.0f
                            : std::min(mProgressBar->GetProgress() + dt / mProgressDuration, 1.0f);
    mProgressBar->SetProgress(value);
    // 0.99 counts as full, so float rounding cannot keep the function from firing.
    if (mProgressDone || value <= 0.99f)
        return;
    // Taken before it runs: the function may start the bar again.
    if (std::function<void()> onFull = mProgressBar->GetOnFull()) {
        // The flag is set before the call, so a StartProgress made inside onFull, which clears it,
        // is not overwritten.
        mProgressDone = true;
        onFull();
    }
}

void THotelRoom::StartProgress(float seconds, std::function<void()> onFull)
{
    if (!mProgressBar)
        return;
    mProgressBar->SetVisible(true);
    mProgressBar->SetProgress(0.0f);
    // Durations under 0.01 s become 0, which Update treats as fill at once.
    mProgressDuration = seconds >= 0.01f ? seconds : 0.0f;
    mProgressDone = false;
    mProgressBar->SetOnFull(std::move(onFull));
}

void THotelRoom::StopProgress()
{
    if (!mProgressBar)
        return;
    mProgressBar->SetVisible(false);
    mProgressBar->SetProgress(0.0f);
    mProgressBar->SetOnFull(nullptr);
}

std::shared_ptr<Engine::TGraphNode> THotelRoom::GetCustomerNode() const
{
    // Only a THotel owner has the definition nodes; any other owner gives no node.
    const auto hotel = std::dynamic_pointer_cast<THotel>(LockOwner());
    if (!hotel)
        return nullptr;
    if (mNumber >= 0) {
        if (std::shared_ptr<Engine::TGraphNode> node =
                hotel->FindDefinition(Engine::StrFormat("Room%02dCustomer", mNumber)))
            return node;
    }
    // This fallback also covers rooms without a number, using their clip name, such as
    // "Room07Def".
    return mClip ? hotel->FindDefinition(mClip->GetName() + "Def") : nullptr;
}

int THotelRoom::GetCapacity() const
{
    const auto config = std::dynamic_pointer_cast<THotelRoomConfig>(GetConfig());
    // Without a hotel config the room uses a default-made config's capacity.
    return config ? config->mCapacity : THotelRoomConfig().mCapacity;
}

void THotelRoom::ShowClip(const std::shared_ptr<Engine::Clip>& clip, bool show)
{
    if (clip)
        clip->SetActive(show);
}

bool THotelRoom::IsShown(const std::shared_ptr<Engine::Clip>& clip)
{
    return clip && clip->IsVisible();
}

bool THotelRoom::IsDoNotDisturbShown() const
{
    return IsShown(mDndClip);
}

void THotelRoom::ShowDoNotDisturb(bool show)
{
    ShowClip(mDndClip, show);
}

bool THotelRoom::IsTrapDenyShown() const
{
    return IsShown(mTrapDenyClip);
}

void THotelRoom::ShowTrapDeny(bool show)
{
    ShowClip(mTrapDenyClip, show);
}

void THotelRoom::ShowZzz(bool show)
{
    ShowClip(mZzzClip, show);
}

void THotelRoom::ShowFlowers(bool show)
{
    mFlowersShown = show;
    ShowClip(mFlowersClip, show);
}

std::vector<std::shared_ptr<Engine::Clip>> THotelRoom::GetVisibleStars() const
{
    std::vector<std::shared_ptr<Engine::Clip>> stars;
    if (!mClip)
        return stars;
    // The fixed order decides which stars LightStars keeps lit: the earliest visible ones.
    for (const char* name : {"Star00", "Star01", "Star02"}) {
        std::shared_ptr<Engine::Clip> star = mClip->FindChildByPath(name);
        if (IsShown(star))
            stars.push_back(std::move(star));
    }
    return stars;
}

int THotelRoom::CountVisibleStars() const
{
    return static_cast<int>(GetVisibleStars().size());
}

void THotelRoom::LightStars(int count)
{
    // Relighting first lets GetVisibleStars see every star again; otherwise stars put out earlier
    // would drop out of the list and shift the count.
    RelightStars();
    const std::vector<std::shared_ptr<Engine::Clip>> stars = GetVisibleStars();
    // A negative count is clamped to 0. With 3 visible stars and count 1, stars at index 1 and 2
    // go out and are remembered.
    for (std::size_t i = static_cast<std::size_t>(std::max(count, 0)); i < stars.size(); ++i) {
        stars[i]->SetActive(false);
        mPutOutStars.push_back(stars[i]);
    }
}

void THotelRoom::RelightStars()
{
    for (const std::shared_ptr<Engine::Clip>& star : mPutOutStars)
        star->SetActive(true);
    mPutOutStars.clear();
}

namespace {

std::shared_ptr<TItem> ItemOf(const std::shared_ptr<TRequest>& request)
{
    return request ? request->GetItem() : nullptr;
}

bool IsLaundry(const TItem& item)
{
    // The category is a bit set; any item with the laundry bit set counts, whatever its other bits
    // are.
    return (item.GetCategory() & TItemKind::kLaundry) != 0;
}

// A copy of the picture under the holder; a holder that already shows a picture of
// that name keeps it.
void AddCopy(const std::shared_ptr<Engine::Clip>& holder, const std::shared_ptr<Engine::Clip>& picture)
{
    if (!holder || !picture)
        return;
    if (const std::shared_ptr<Engine::Clip> copy = holder->AddChildCopy(picture))
        copy->SetActive(true);
}

void RemoveCopy(const std::shared_ptr<Engine::Clip>& holder, const std::shared_ptr<Engine::Clip>& picture)
{
    if (holder && picture)
        holder->RemoveChildByName(picture->GetName());
}

}  // namespace

void THotelRoom::ShowRequest(const std::shared_ptr<TRequest>& request, bool showBubble)
{
    const std::shared_ptr<TItem> item = ItemOf(request);
    if (!item)
        return;
    // The bubble opens only when asked for and when the item has a bubble picture.
    if (showBubble && mRequestClip && item->GetRequestClip()) {
        AddCopy(mRequestClip, item->GetRequestClip());
        mRequestClip->SetActive(true);
    }
    // The particle plays even without the bubble; only the LaundrySpecial kind picks the laundry
    // particle.
    PlayNewRequestParticle(item->GetKind() == EItemKind::LaundrySpecial);
    if (IsLaundry(*item))
        AddCopy(mItemClip, item->GetItemClip());
}

void THotelRoom::HideRequest(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<TItem> item = ItemOf(request);
    if (!item)
        return;
    RemoveCopy(mRequestClip, item->GetRequestClip());
    if (IsLaundry(*item))
        RemoveCopy(mItemClip, item->GetItemClip());
    // The bubble stays up while it still holds another request's picture.
    if (!mRequestClip)
        return;
    for (const std::shared_ptr<Engine::Clip>& part : mRequestClip->GetChildren()) {
        if (part->GetName() != "Background" && part->IsVisible())
            return;
    }
    mRequestClip->SetActive(false);
}

void THotelRoom::ShowSecondRequest(const std::shared_ptr<TRequest>& request)
{
    if (const std::shared_ptr<TItem> item = ItemOf(request))
        AddCopy(mSecondRequestClip, item->GetRequestClip());
}

void THotelRoom::HideSecondRequest(const std::shared_ptr<TRequest>& request)
{
    if (const std::shared_ptr<TItem> item = ItemOf(request))
        RemoveCopy(mSecondRequestClip, item->GetRequestClip());
}

void THotelRoom::SetRequestHighlight(const std::shared_ptr<TRequest>& request, bool on)
{
    const std::shared_ptr<TItem> item = ItemOf(request);
    const std::shared_ptr<Engine::Clip> picture = item ? item->GetRequestClip() : nullptr;
    const std::shared_ptr<Engine::Clip> shown =
        mRequestClip && picture ? mRequestClip->FindChildByPath(picture->GetName()) : nullptr;
    const std::shared_ptr<Engine::Clip> layer = shown ? shown->FindChildByPath("HiddenLayer") : nullptr;
    if (!layer)
        return;
    layer->SetActive(on);
    if (on)
        PlayNewRequestParticle(item->GetKind() == EItemKind::LaundrySpecial);
}

void THotelRoom::PlayNewRequestParticle(bool laundry)
{
    const std::shared_ptr<Engine::Clip> parent = mClip ? mClip->GetParent() : nullptr;
    if (!parent)
        return;
    const std::shared_ptr<IGame> level = LockOwner();
    const std::shared_ptr<TGameBase> screen = level ? level->GetGameScreen() : nullptr;
    if (screen)
        screen->StartParticleClip(parent->GetFullName() + (laundry ? ".RequestParticle.NewLaundryParticle"
                                                                   : ".RequestParticle.NewRequestParticle"));
}

void THotelRoom::ShowMultiplier(int n)
{
    for (std::size_t i = 0; i < mMultiplierClips.size(); ++i)
        ShowClip(mMultiplierClips[i], static_cast<int>(i) == n);
}

void THotelRoom::PlayColorMatchParticle()
{
    const std::shared_ptr<Engine::Clip> clip = mClip ? mClip->FindChildByPath("ColorMatchParticle") : nullptr;
    const auto host = clip ? std::dynamic_pointer_cast<Engine::TParticleControler>(clip->GetContent()) : nullptr;
    const std::shared_ptr<Particles::ParticleSystem> system = host ? host->GetSystem() : nullptr;
    if (!system)
        return;
    const Engine::Color color = GetColorTag().GetColor();
    // The room colour's red, green and blue are used with full alpha, 255, whatever the tag's
    // alpha is.
    system->SetColor(color.GetRed(), color.GetGreen(), color.GetBlue(), 255);
    system->Start();
}

void THotelRoom::MarkIgorCalled(const std::shared_ptr<TRequest>&, bool called)
{
    // The request is ignored; the room keeps one flag, not one per request.
    mIgorCalled = called;
}
