/*
 * Keeps the chest clip's looks and slot pictures in step with the chest's state, direction and
 * contents. ShowState hides every look and shows the one FindStateClip picks from the state's name
 * and the direction. SetState and SetDirection go through ShowState before storing the new value.
 * Eat swaps in the eating look until its animation ends. OnSlotChanged copies item clips into the
 * matching slot of every look, so whichever look shows carries the same items.
 */
#include "Game/TChest.h"

#include "Common/EDirection.h"
#include "Common/TItem.h"
#include "Game/EChestState.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"

std::shared_ptr<TChest> TChest::Create(const std::shared_ptr<IGame>& level, const std::shared_ptr<Engine::Clip>& clip)
{
    auto chest = std::make_shared<TChest>();
    chest->Init(chest, level, clip);
    return chest;
}

void TChest::Init(const std::shared_ptr<TChest>& self, const std::shared_ptr<IGame>& level,
                  const std::shared_ptr<Engine::Clip>& clip)
{
    // The first look with "Slots" sets the number; a chest whose looks have none has
    // no slot at all.
    int count = 0;
    if (clip) {
        for (const std::shared_ptr<Engine::Clip>& look : clip->GetChildren()) {
            if (const std::shared_ptr<Engine::Clip> slots = look ? look->FindChildByPath("Slots") : nullptr) {
                count = slots->GetChildCount();
                break;
            }
        }
    }

    mClip = clip;
    mState = EChestState::None;
    mDirection = EDirection::Right;
    // With state None, FindStateClip finds no look, so this only hides them all.
    ShowState(EChestState::None, EDirection::Right);
    SetVisible(false);
    if (mClip)
        for (const std::shared_ptr<Engine::Clip>& look : mClip->GetChildren())
            Engine::StartRandomChildAnimations(look);
    // The base is set up last, once the looks are hidden and the slot count is known.
    TInventoryBase::Init(self, level, count);
}

std::string TChest::GetStateName(int state)
{
    switch (state) {
    case EChestState::Idle:
        return "Idle";
    case EChestState::Move:
        return "Move";
    case EChestState::Eat:
        return "Eat";
    default:
        return {};
    }
}

void TChest::SetState(int state)
{
    ShowState(state, mDirection);
    mState = state;
}

void TChest::SetDirection(int direction)
{
    ShowState(mState, direction);
    mDirection = direction;
}

void TChest::SetVisible(bool visible)
{
    if (mClip)
        mClip->SetVisible(visible);
}

void TChest::Eat()
{
    if (mState == EChestState::Eat)
        return;
    // Eat is never the remembered state, since a second Eat returns above; the end of the
    // animation therefore goes back to a real look.
    const int remembered = mState;
    SetState(EChestState::Eat);
    // The callback holds only a weak reference: a chest destroyed before the animation ends is not
    // kept alive, and the callback then does nothing.
    const std::weak_ptr<TChest> weak = std::static_pointer_cast<TChest>(mSelf.lock());
    Engine::PlayClipAnimation(FindStateClip(EChestState::Eat, mDirection), [weak, remembered]() {
        if (const std::shared_ptr<TChest> chest = weak.lock())
            chest->OnEatDone(remembered);
    });
}

void TChest::OnEatDone(int remembered)
{
    if (mState == EChestState::Eat)
        SetState(remembered);
}

std::shared_ptr<Engine::Clip> TChest::FindStateClip(int state, int direction) const
{
    const std::string name = GetStateName(state);
    if (!mClip || name.empty())
        return nullptr;
    for (const std::string& lookName : DirectionalNames(name, direction)) {
        if (std::shared_ptr<Engine::Clip> look = mClip->FindChildByPath(lookName))
            return look;
    }
    return nullptr;
}

void TChest::ShowState(int state, int direction)
{
    if (!mClip)
        return;
    // Every child is hidden, even one that matches no state, so at most one look shows afterwards.
    for (const std::shared_ptr<Engine::Clip>& look : mClip->GetChildren())
        if (look)
            look->SetVisible(false);
    if (const std::shared_ptr<Engine::Clip> look = FindStateClip(state, direction))
        look->SetVisible(true);
}

void TChest::OnSlotChanged(int index, const std::shared_ptr<TItem>& oldItem, const std::shared_ptr<TItem>& newItem)
{
    if (!mClip)
        return;
    // Names are two-digit and zero-padded: index 3 gives "Slot03", index 12 gives "Slot12".
    const std::string slotName = Engine::StrFormat("Slot%02d", index);
    for (const std::shared_ptr<Engine::Clip>& look : mClip->GetChildren()) {
        const std::shared_ptr<Engine::Clip> slots = look ? look->FindChildByPath("Slots") : nullptr;
        const std::shared_ptr<Engine::Clip> slot = slots ? slots->FindChildByPath(slotName) : nullptr;
        if (!slot)
            continue;
        // Whatever child is named "Item" is removed, but only when the old item has a clip to
        // show.
        if (oldItem && oldItem->GetItemClip())
            slot->RemoveChildByName("Item");
        // Names stay distinct among a clip's children: a slot that refuses the copy (a
        // child has its name) or already holds an "Item" does not show the new item in
        // that look.
        if (!newItem || !newItem->GetItemClip() || slot->FindChildByPath("Item"))
            continue;
        if (const std::shared_ptr<Engine::Clip> copy = slot->AddChildCopy(newItem->GetItemClip())) {
            copy->SetName("Item");
            // The copy sits at the slot clip's origin and is shown even if the item clip it came
            // from is hidden.
            copy->SetPosition(0.0f, 0.0f);
            copy->SetVisible(true);
        }
    }
}
