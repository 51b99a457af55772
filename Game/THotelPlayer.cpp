#include "Game/THotelPlayer.h"

#include "Common/EAnimationState.h"
#include "Game/THotelImpl.h"
#include "app/IGame.h"
#include "app/TCharacterConfig.h"
#include "app/TConfig.h"

std::shared_ptr<THotelPlayer> THotelPlayer::Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip)
{
    auto player = std::make_shared<THotelPlayer>();
    if (!player->Setup(player, level, clip))
        return nullptr;
    return player;
}

int THotelPlayer::GetElevatorRequestTag() const
{
    return 5;
}

float THotelPlayer::GetSpeed() const
{
    std::shared_ptr<IGame> level = LockOwner();
    std::shared_ptr<TConfig> config = level ? level->GetConfig() : nullptr;
    std::shared_ptr<TCharacterConfig> record = config ? config->GetCharacterConfig("Player") : nullptr;
    return record ? record->GetScaledSpeed() : TCharacter::GetSpeed();
}

void THotelPlayer::Update(float dt)
{
    TPlayerCharacter::Update(dt);
    if (IsWalking())
        return;
    if (auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner()); level && level->AreActionsCleared())
        level->ClearActionsClearedFlag();
}

bool THotelPlayer::Setup(const std::shared_ptr<THotelPlayer>& self, const std::shared_ptr<IGame>& level,
                         const ClipHandle& clip)
{
    std::shared_ptr<TConfig> config = level ? level->GetConfig() : nullptr;
    if (!TPlayerCharacter::Init(self, level, clip, config ? config->GetCharacterConfig("Player") : nullptr))
        return false;
    const std::weak_ptr<THotelPlayer> weak = self;
    SetOnArrived([weak](std::shared_ptr<TCharacter>, NodeHandle, NodeHandle, NodeHandle) {
        const std::shared_ptr<THotelPlayer> player = weak.lock();
        return !player || player->OnNodeReached();
    });
    SetAnimationState(EAnimationState::Idle, 0);
    return true;
}

bool THotelPlayer::OnNodeReached()
{
    auto level = std::dynamic_pointer_cast<THotelImpl>(LockOwner());
    if (!level || !level->AreActionsCleared())
        return true;
    // Stopping here would otherwise count as arriving and run the walk's completion.
    mOnWalkDone = nullptr;
    return false;
}

bool THotelPlayer::HasItemOfKind(int) const
{
    return false;
}

int THotelPlayer::CountItemsOfKind(int) const
{
    return 0;
}

bool THotelPlayer::HasFreeSlot() const
{
    return false;
}

bool THotelPlayer::IsCarrying(const std::shared_ptr<TItem>&) const
{
    return false;
}

bool THotelPlayer::HasGoods() const
{
    return false;
}

void THotelPlayer::RemoveItem(const std::shared_ptr<TItem>&) {}

void THotelPlayer::RemoveItemOfKind(int) {}

void THotelPlayer::RemoveAllOfKind(int) {}

void THotelPlayer::Trash() {}

bool THotelPlayer::TryPickUp(const std::shared_ptr<TItem>&)
{
    return false;
}

bool THotelPlayer::PickUpKind(int)
{
    return false;
}

void THotelPlayer::CombAt(const NodeHandle&, std::function<void()> completion) {}
