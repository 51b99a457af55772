#include "Game/THotelCatIntruder.h"

#include "app/TItemKind.h"
#include "Game/THotelItem.h"

std::shared_ptr<THotelCatIntruder> THotelCatIntruder::Create(const std::shared_ptr<IGame>& level,
                                                             const ClipHandle& clip,
                                                             const std::shared_ptr<TCharacterConfig>& config)
{
    auto cat = std::make_shared<THotelCatIntruder>();
    if (!cat->Init(cat, level, clip, config))
        return nullptr;
    return cat;
}

bool THotelCatIntruder::Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner,
                             const ClipHandle& clip, const std::shared_ptr<TCharacterConfig>& config)
{
    if (!THotelIntruder::Init(self, owner, clip, config))
        return false;
    mHeld = true;
    mRemoved = false;
    mStored = false;
    auto cat = std::dynamic_pointer_cast<THotelCatIntruder>(self);
    mItem = THotelItem::Create(owner, cat, EItemKind::Cat);
    return true;
}

void THotelCatIntruder::SetColorTag(TColorTag tag)
{
    THotelIntruder::SetColorTag(tag);
}

void THotelCatIntruder::UpdateIntruder(float dt, float timeLeft)
{
    THotelIntruder::UpdateIntruder(dt, timeLeft);
}

TCharacter::NodeHandle THotelCatIntruder::GetTargetNode() const
{
    return mTargetNode;
}

void THotelCatIntruder::Hold()
{
    Grab();
}

void THotelCatIntruder::OnHoverChanged() {}

void THotelCatIntruder::Release()
{
    mHeld = false;
    mWaitTimer = 0.0f;
}

void THotelCatIntruder::Grab()
{
    mHeld = true;
    StopWalking();
}

bool THotelCatIntruder::IsFree() const
{
    return !mHeld || mStored;
}

void THotelCatIntruder::Store()
{
    if (IsWalking())
        return;
    mStored = true;
    mTargetNode.reset();
}

void THotelCatIntruder::Restore(const NodeHandle& node)
{
    if (!mStored)
        return;
    mTargetNode.reset();
    mHeld = false;
    mStored = false;
    mWaitTimer = 0.0f;
    SetHomeNode(node);
}

void THotelCatIntruder::RemoveFromScene()
{
    mRemoved = true;
}

TCharacter::NodeHandle THotelCatIntruder::ChooseRoomNode(const NodeHandle&)
{
    return nullptr;
}
