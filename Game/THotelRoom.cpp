#include "Game/THotelRoom.h"

#include <algorithm>
#include <cctype>

#include "Common/TCharacter.h"
#include "Common/TItem.h"
#include "Common/TRequest.h"
#include "Game/THotelDoor.h"
#include "Game/THotelImpl.h"
#include "app/THotelRoomConfig.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/particles/ParticleSystem.h"

int THotelRoom::TwoDigitsAt(const std::string& text, std::size_t at)
{
    if (text.size() < at + 2)
        return -1;
    const unsigned char high = static_cast<unsigned char>(text[at]);
    const unsigned char low = static_cast<unsigned char>(text[at + 1]);
    if (!std::isdigit(high) || !std::isdigit(low))
        return -1;
    return (high - '0') * 10 + (low - '0');
}

std::shared_ptr<THotelRoom> THotelRoom::Create(const std::shared_ptr<IGame>& level,
                                               const std::shared_ptr<Engine::Clip>& clip,
                                               const std::shared_ptr<THotelRoomConfig>& config)
{
    auto room = std::make_shared<THotelRoom>();
    room->Init(room, level, clip, config);
    return room;
}

void THotelRoom::Init(const std::shared_ptr<THotelRoom>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<THotelRoomConfig>& config)
{
    TRoomBase::Init(self, level, clip, config);
    mDoor = THotelDoor::Create(clip, level, TDoorBase::EDoorState::Closed);
    AddDoor(mDoor, 0);
    if (config)
        SetColorTag(TColorTag().Set(config->mColor));

    const auto child = [&clip](const char* path) { return clip ? clip->FindChildByPath(path) : nullptr; };
    mRequestClip = child("Request");
    // The bubble shows only its background until a request is put into it.
    if (mRequestClip) {
        for (const std::shared_ptr<Engine::Clip>& part : mRequestClip->GetChildren()) {
            if (part->GetName() != "Background")
                part->SetActive(false);
        }
    }
    mTrapDenyClip = child("TrapDeny");
    mDndClip = child("SignDnd");
    mFlowersClip = child("Flowers");
    ShowTrapDeny(false);
    ShowDoNotDisturb(false);
    mMultiplier = 0;
    mFlowersShown = false;

    mNumber = clip ? TwoDigitsAt(clip->GetName(), 4) : -1;
    mDefinition.reset();
    if (auto hotel = std::dynamic_pointer_cast<THotelImpl>(level); hotel && mNumber >= 0)
        mDefinition = hotel->FindDefinition(Engine::StrFormat("Room%02dDef", mNumber));
    mFloor = mDefinition ? TwoDigitsAt(mDefinition->mName, 5) : -1;

    mMultiplierClips.clear();
    if (const std::shared_ptr<Engine::Clip> steps = child("Multipliers"))
        mMultiplierClips = steps->GetChildren();
    ShowMultiplier(0);
}

void THotelRoom::SetGuest(std::shared_ptr<TCharacter> guest)
{
    TRoomBase::SetGuest(guest);
    if (mDoor)
        mDoor->ShowDnd(guest != nullptr);
    if (!guest)
        return;
    RelightStars();
    if (guest->GetColorTag() == GetColorTag()) {
        mMultiplier = std::min(mMultiplier + 1, static_cast<int>(mMultiplierClips.size()));
    } else {
        SetColorTag(guest->GetColorTag());
        mMultiplier = 0;
    }
    ShowMultiplier(mMultiplier);
}

void THotelRoom::Update(float dt)
{
    TRoomBase::Update(dt);
}

std::shared_ptr<Engine::TGraphNode> THotelRoom::GetCombingNode() const
{
    if (auto hotel = std::dynamic_pointer_cast<THotelImpl>(LockOwner()); hotel && mNumber >= 0) {
        if (std::shared_ptr<Engine::TGraphNode> node =
                hotel->FindDefinition(Engine::StrFormat("Room%02dCustomer", mNumber)))
            return node;
    }
    return mDefinition;
}

int THotelRoom::GetCapacity() const
{
    const auto config = std::dynamic_pointer_cast<THotelRoomConfig>(GetConfig());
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

void THotelRoom::SetFlowers(bool show)
{
    mFlowersShown = show;
    ShowClip(mFlowersClip, show);
}

std::vector<std::shared_ptr<Engine::Clip>> THotelRoom::GetVisibleStars() const
{
    std::vector<std::shared_ptr<Engine::Clip>> stars;
    if (!mClip)
        return stars;
    for (const char* name : {"Star00", "Star01", "Star02"}) {
        std::shared_ptr<Engine::Clip> star = mClip->FindChildByPath(name);
        if (IsShown(star))
            stars.push_back(std::move(star));
    }
    return stars;
}

int THotelRoom::CountLitStars() const
{
    return static_cast<int>(GetVisibleStars().size());
}

void THotelRoom::LightStars(int count)
{
    RelightStars();
    const std::vector<std::shared_ptr<Engine::Clip>> stars = GetVisibleStars();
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

void THotelRoom::ShowRequest(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    const std::shared_ptr<Engine::Clip> bubble = item ? item->GetRequestClip() : nullptr;
    if (!mRequestClip || !bubble)
        return;
    if (bubble->GetParent() != mRequestClip) {
        if (const std::shared_ptr<Engine::Clip> parent = bubble->GetParent())
            parent->RemoveChild(bubble);
        mRequestClip->AddChild(bubble);
    }
    bubble->SetActive(true);
    mRequestClip->SetActive(true);
}

void THotelRoom::HideRequest(const std::shared_ptr<TRequest>& request)
{
    const std::shared_ptr<TItem> item = request ? request->GetItem() : nullptr;
    const std::shared_ptr<Engine::Clip> bubble = item ? item->GetRequestClip() : nullptr;
    if (!mRequestClip || !bubble || bubble->GetParent() != mRequestClip)
        return;
    mRequestClip->RemoveChild(bubble);
    // The bubble stays up while it still holds another request's picture.
    for (const std::shared_ptr<Engine::Clip>& part : mRequestClip->GetChildren()) {
        if (part->GetName() != "Background" && part->IsVisible())
            return;
    }
    mRequestClip->SetActive(false);
}

void THotelRoom::ShowMultiplier(int n)
{
    for (std::size_t i = 0; i < mMultiplierClips.size(); ++i)
        ShowClip(mMultiplierClips[i], static_cast<int>(i) == n);
}

void THotelRoom::PlayColorMatchEffect()
{
    const std::shared_ptr<Engine::Clip> clip = mClip ? mClip->FindChildByPath("ColorMatchParticle") : nullptr;
    const auto host = clip ? std::dynamic_pointer_cast<Engine::TParticleControler>(clip->GetContent()) : nullptr;
    const std::shared_ptr<Particles::ParticleSystem> system = host ? host->GetSystem() : nullptr;
    if (!system)
        return;
    const Engine::Color color = GetColorTag().GetColor();
    system->SetColor(color.GetRed(), color.GetGreen(), color.GetBlue(), 255);
    system->Start();
}

void THotelRoom::MarkIgorCalled(const std::shared_ptr<TRequest>&, bool called)
{
    mIgorCalled = called;
}
