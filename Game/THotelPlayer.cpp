#include "Game/THotelPlayer.h"

#include "Common/EAnimationState.h"
#include "Game/EChestState.h"
#include "Game/TChest.h"
#include "Game/THotelImpl.h"
#include "Game/THotelItem.h"
#include "app/IGame.h"
#include "app/TCharacterConfig.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TItemKind.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"

namespace {

// Luggage is carried back to the shelf, never thrown away.
constexpr int kLuggageKind = 0;

}  // namespace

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
    // The first tray under "Inventory" is the player's pair of hands.
    std::shared_ptr<Engine::Clip> inventory = clip->FindChildByPath("Inventory");
    mChest = TChest::Create(level, inventory && inventory->GetChildCount() > 0 ? inventory->GetChild(0) : nullptr);
    mChest->SetVisible(true);
    mChest->SetState(EChestState::Idle);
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

bool THotelPlayer::HasItemOfKind(int kind) const
{
    return mChest && mChest->HasKind(kind);
}

int THotelPlayer::CountItemsOfKind(int kind) const
{
    return mChest ? mChest->CountKind(kind) : 0;
}

bool THotelPlayer::HasFreeSlot() const
{
    return mChest && mChest->HasFreeSlot();
}

bool THotelPlayer::IsCarrying(const std::shared_ptr<TItem>& item) const
{
    return item && mChest && mChest->Has(item);
}

bool THotelPlayer::HasGoods() const
{
    return mChest && mChest->HasCategory(TItemKind::kCarried, false);
}

void THotelPlayer::RemoveItem(const std::shared_ptr<TItem>& item)
{
    if (mChest && item)
        mChest->Remove(item);
}

void THotelPlayer::RemoveItemOfKind(int kind)
{
    if (mChest)
        mChest->RemoveKind(kind);
}

void THotelPlayer::RemoveAllOfKind(int kind)
{
    if (mChest)
        mChest->RemoveAllOfKind(kind);
}

void THotelPlayer::Trash()
{
    TGameBase::PlaySoundOf(LockOwner(), "SOUND_MV_ACTION_TRASH");
    // Luggage stays: it goes back to its guest's place on the shelf, not into the bin.
    if (mChest)
        mChest->RemoveCategoryExceptKind(kLuggageKind, TItemKind::kCarried, false);
}

bool THotelPlayer::TryPickUp(const std::shared_ptr<TItem>& item)
{
    return item && mChest && mChest->Add(item);
}

bool THotelPlayer::PickUpKind(int kind)
{
    if (!mChest || !mChest->HasFreeSlot())
        return false;
    return TryPickUp(THotelItem::Create(LockOwner(), nullptr, kind));
}

void THotelPlayer::CombAt(const NodeHandle& node, std::function<void()> completion)
{
    const std::weak_ptr<THotelPlayer> weak = std::static_pointer_cast<THotelPlayer>(mSelf.lock());
    WalkTo(node, [weak, completion = std::move(completion)]() mutable {
        const std::shared_ptr<THotelPlayer> self = weak.lock();
        if (!self)
            return;
        // Without a combing picture the guest is combed at once.
        if (!self->FindAnimationClip(EAnimationState::Special, self->GetDirection())) {
            if (completion)
                completion();
            return;
        }
        self->SetAnimationState(EAnimationState::Special, EAnimationState::Idle);
        self->PlayAnimationOnce(EAnimationState::Idle, std::move(completion));
    });
    if (!IsWalking() && GetCurrentNode() != node)
        MV_LOG(Engine::ELogLevel::Warning, "The player has no way to the combing place; the combing is dropped");
}
