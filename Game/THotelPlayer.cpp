/*
 * Sets up the hotel's player character and routes its item handling to one chest. Setup
 * initialises the character with the configuration's "Player" record, builds one chest per child
 * of the clip's "Inventory" and installs a step filter that stops walks while the level's queued
 * actions are cleared. GetChest reads the "Chest" record on every call to pick the chest in use,
 * and every pick-up, removal and query goes through it. OnAnimationChanged and SetChestState keep
 * all chests' look and direction in step with the player. PlaySpecial and SpecialStep chain
 * one-shot animations, and each step holds the player only weakly.
 */
#include "Game/THotelPlayer.h"

#include <algorithm>

#include "Common/EAnimationState.h"
#include "Game/EChestState.h"
#include "Game/TChest.h"
#include "Game/THotel.h"
#include "Game/THotelItem.h"
#include "app/IGame.h"
#include "app/TCharacterConfig.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "app/TItemKind.h"
#include "engine/app/core/Log.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"

namespace {

// Luggage is carried back to the shelf, never thrown away.
constexpr int kLuggageKind = 0;
constexpr int kCatKind = 15;

}  // namespace

// Built with make_shared before Setup because Setup needs the shared pointer itself to hand out
// weak references.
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
    // Any missing link (level, configuration, record) falls back to the character's base speed.
    std::shared_ptr<TConfig> config = level ? level->GetConfig() : nullptr;
    std::shared_ptr<TCharacterConfig> record = config ? config->GetCharacterConfig("Player") : nullptr;
    return record ? record->GetScaledSpeed() : TCharacter::GetSpeed();
}

void THotelPlayer::Update(float dt)
{
    TPlayerCharacter::Update(dt);
    // StepFilter ends walks while the level's actions are cleared, so the flag is reset only once
    // the player stands; the next walk then arrives normally.
    if (!IsWalking()) {
        if (auto level = std::dynamic_pointer_cast<THotel>(LockOwner()); level && level->AreActionsCleared())
            level->ClearActionsClearedFlag();
    }
    // The cabin carries the player out of sight of his chest.
    if (IsInElevator())
        OnAnimationChanged();
}

void THotelPlayer::OnAnimationChanged()
{
    TPlayerCharacter::OnAnimationChanged();
    // None and Clean hide the chest, Walk moves it, and any other state idles it unless the cabin
    // is carrying the player.
    const int state = GetAnimationState();
    if (state == EAnimationState::None || state == EAnimationState::Clean)
        SetChestState(EChestState::None);
    else if (state == EAnimationState::Walk)
        SetChestState(EChestState::Move);
    else
        SetChestState(IsInElevator() ? EChestState::None : EChestState::Idle);
}

bool THotelPlayer::Setup(const std::shared_ptr<THotelPlayer>& self, const std::shared_ptr<IGame>& level,
                         const ClipHandle& clip)
{
    std::shared_ptr<TConfig> config = level ? level->GetConfig() : nullptr;
    // A null record is passed on when the configuration is missing; only this Init failing makes
    // Setup fail.
    if (!TPlayerCharacter::Init(self, level, clip, config ? config->GetCharacterConfig("Player") : nullptr))
        return false;
    SetAnimationState(EAnimationState::Idle, 0);
    // Needs the clip and owner that Init has just set, because the chests are found under the clip
    // and created for the level.
    CreateChests();
    const std::weak_ptr<THotelPlayer> weak = self;
    // The callback is stored on the player, so it captures a weak pointer rather than owning the
    // player; if the player is gone it answers true and the walk goes on.
    SetOnArrived([weak](std::shared_ptr<TCharacter>, NodeHandle, NodeHandle, NodeHandle) {
        const std::shared_ptr<THotelPlayer> player = weak.lock();
        return !player || player->StepFilter();
    });
    return true;
}

void THotelPlayer::CreateChests()
{
    // Cleared first so that a second call rebuilds the list instead of appending duplicates.
    mChests.clear();
    const std::shared_ptr<Engine::Clip> inventory = mClip ? mClip->FindChildByPath("Inventory") : nullptr;
    if (inventory) {
        for (const std::shared_ptr<Engine::Clip>& chestClip : inventory->GetChildren()) {
            // Children that TChest::Create rejects are skipped, so a chest's index counts only the
            // accepted children.
            if (std::shared_ptr<TChest> chest = TChest::Create(LockOwner(), chestClip))
                mChests.push_back(chest);
        }
    }
    if (mChests.empty()) {
        MV_LOG(Engine::ELogLevel::Error, "The player's clip \"%s\" has no chest under \"Inventory\": he carries nothing",
               mClip ? mClip->GetName().c_str() : "");
        // Returning here leaves mChests empty; every chest operation then answers as a chest
        // without slots.
        return;
    }
    const std::shared_ptr<TChest> active = GetChest();
    for (const std::shared_ptr<TChest>& chest : mChests)
        chest->SetVisible(chest == active);
    SetChestState(EChestState::Idle);
}

std::shared_ptr<TChest> THotelPlayer::GetChest() const
{
    if (mChests.empty())
        return nullptr;
    std::shared_ptr<IGame> level = LockOwner();
    std::shared_ptr<TConfig> config = level ? level->GetConfig() : nullptr;
    std::shared_ptr<TCharacterConfig> record = config ? config->GetCharacterConfig("Chest") : nullptr;
    // Without a "Chest" record the first chest is used.
    if (!record)
        return mChests.front();
    // An upgrade step past the chests the clip offers keeps the largest one.
    const int last = static_cast<int>(mChests.size()) - 1;
    // With three chests, record level 5 clamps to index 2 (the last) and level -1 clamps to index
    // 0.
    return mChests[static_cast<std::size_t>(std::clamp(record->GetLevel(), 0, last))];
}

void THotelPlayer::SetChestState(int state)
{
    // Hidden chests get the state and direction too, so a chest that becomes the one in use
    // already looks right.
    for (const std::shared_ptr<TChest>& chest : mChests) {
        chest->SetState(state);
        chest->SetDirection(GetDirection());
    }
}

bool THotelPlayer::StepFilter()
{
    auto level = std::dynamic_pointer_cast<THotel>(LockOwner());
    // True lets the walk go on at this node; there is no level, or no clearing is pending.
    if (!level || !level->AreActionsCleared())
        return true;
    // Stopping here would otherwise count as arriving and run the walk's completion.
    mOnWalkDone = nullptr;
    return false;
}

void THotelPlayer::PlayPickUpSounds(int kind)
{
    const std::shared_ptr<IGame> level = LockOwner();
    // The cat kind plays its own sound followed by the default one; every other kind plays only
    // the default.
    if (kind == kCatKind)
        TGameBase::PlaySoundOf(level, "SOUND_MV_PICKUP_CAT");
    TGameBase::PlaySoundOf(level, "SOUND_MV_PICKUP_DEFAULT");
}

bool THotelPlayer::TryPickUp(const std::shared_ptr<TItem>& item)
{
    const std::shared_ptr<TChest> chest = GetChest();
    // Checked before PickUp so that a full chest plays no pick-up sound and shows no "Eat" look.
    if (!item || !chest || !chest->HasFreeSlot())
        return false;
    PickUp(item);
    chest->Eat();
    return true;
}

bool THotelPlayer::TryPickUpKind(int kind)
{
    // With no source; THotelItem::Create is empty for a kind the table lacks, and TryPickUp then
    // answers false.
    return TryPickUp(THotelItem::Create(LockOwner(), nullptr, kind));
}

bool THotelPlayer::PickUp(const std::shared_ptr<TItem>& item)
{
    if (!item)
        return false;
    // The sounds play before the chest is asked, so they play whether or not Add succeeds.
    PlayPickUpSounds(item->GetKind());
    const std::shared_ptr<TChest> chest = GetChest();
    return chest && chest->Add(item);
}

bool THotelPlayer::PickUpKind(int kind)
{
    PlayPickUpSounds(kind);
    const std::shared_ptr<TItem> item = THotelItem::Create(LockOwner(), nullptr, kind);
    const std::shared_ptr<TChest> chest = GetChest();
    return item && chest && chest->Add(item);
}

void THotelPlayer::RemoveItem(const std::shared_ptr<TItem>& item)
{
    if (const std::shared_ptr<TChest> chest = GetChest(); chest && item)
        chest->Remove(item);
}

void THotelPlayer::RemoveKind(int kind)
{
    if (const std::shared_ptr<TChest> chest = GetChest())
        chest->RemoveKind(kind);
}

void THotelPlayer::RemoveAllOfKind(int kind)
{
    if (const std::shared_ptr<TChest> chest = GetChest())
        chest->RemoveAllOfKind(kind);
}

void THotelPlayer::Trash()
{
    TGameBase::PlaySoundOf(LockOwner(), "SOUND_MV_ACTION_TRASH");
    // Luggage stays: it goes back to its guest's place on the shelf, not into the bin.
    if (const std::shared_ptr<TChest> chest = GetChest())
        chest->RemoveCategoryExceptKind(kLuggageKind, TItemKind::kCarried, false);
}

bool THotelPlayer::HasItem(const std::shared_ptr<TItem>& item) const
{
    const std::shared_ptr<TChest> chest = GetChest();
    return item && chest && chest->Has(item);
}

bool THotelPlayer::HasKind(int kind) const
{
    const std::shared_ptr<TChest> chest = GetChest();
    return chest && chest->HasKind(kind);
}

bool THotelPlayer::HasDeliverable() const
{
    const std::shared_ptr<TChest> chest = GetChest();
    return chest && chest->HasCategory(TItemKind::kCarried, false);
}

int THotelPlayer::CountKind(int kind) const
{
    const std::shared_ptr<TChest> chest = GetChest();
    return chest ? chest->CountKind(kind) : 0;
}

bool THotelPlayer::HasFreeSlot() const
{
    const std::shared_ptr<TChest> chest = GetChest();
    return chest && chest->HasFreeSlot();
}

void THotelPlayer::PlaySpecial(const NodeHandle& node, std::function<void()> done)
{
    // Trace: the count is 1, so "Special" plays once; SpecialStep takes it to 0, sets "Idle" and
    // plays that once; the next SpecialStep sees 0 and runs done.
    mSpecialCount = 1;
    SetAnimationState(EAnimationState::Special, 0);
    if (node && mClip) {
        const Engine::Vector2 toNode = Engine::Vector2(node->mX, node->mY) - mClip->GetWorldPosition();
        const float length = toNode.Length();
        // A node under the player gives zero length; the direction is then kept, which also avoids
        // dividing by zero.
        if (length > 0.0f)
            SetDirection(DirectionFromVector(toNode / length));
    }
    // The pending animation callback holds the player only weakly, so if the player is destroyed
    // first the chain stops and done never runs.
    const std::weak_ptr<THotelPlayer> weak = std::static_pointer_cast<THotelPlayer>(mSelf.lock());
    PlayAnimationOnce(0, [weak, done = std::move(done)]() mutable {
        if (const std::shared_ptr<THotelPlayer> self = weak.lock())
            self->SpecialStep(std::move(done));
    });
}

void THotelPlayer::SpecialStep(std::function<void()> done)
{
    // 0 means the final "Idle" pass has just ended.
    if (mSpecialCount == 0) {
        if (done)
            done();
        return;
    }
    --mSpecialCount;
    SetAnimationState(mSpecialCount > 0 ? EAnimationState::Special : EAnimationState::Idle, 0);
    const std::weak_ptr<THotelPlayer> weak = std::static_pointer_cast<THotelPlayer>(mSelf.lock());
    PlayAnimationOnce(0, [weak, done = std::move(done)]() mutable {
        if (const std::shared_ptr<THotelPlayer> self = weak.lock())
            self->SpecialStep(std::move(done));
    });
}

void THotelPlayer::CombAt(const NodeHandle& node, std::function<void()> completion)
{
    const std::weak_ptr<THotelPlayer> weak = std::static_pointer_cast<THotelPlayer>(mSelf.lock());
    // The completion runs only when the walk arrives, and then only through PlaySpecial facing the
    // same node.
    WalkTo(node, [weak, node, completion = std::move(completion)]() mutable {
        if (const std::shared_ptr<THotelPlayer> self = weak.lock())
            self->PlaySpecial(node, std::move(completion));
    });
    // Not walking and not on the node right after WalkTo means no route was found; standing on the
    // node already does not count as failure.
    if (!IsWalking() && GetCurrentNode() != node)
        MV_LOG(Engine::ELogLevel::Warning, "The player has no way to the combing place; the combing is dropped");
}
