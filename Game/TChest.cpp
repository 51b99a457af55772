#include "Game/TChest.h"

#include "Common/TItem.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"

std::shared_ptr<TChest> TChest::Create(const std::shared_ptr<IGame>& level, const std::shared_ptr<Engine::Clip>& clip)
{
    auto chest = std::make_shared<TChest>();
    chest->mClip = clip;
    int count = -1;
    if (clip) {
        clip->SetVisible(true);
        bool first = true;
        for (const std::shared_ptr<Engine::Clip>& look : clip->GetChildren()) {
            if (!look)
                continue;
            look->SetVisible(first);
            first = false;
            if (count < 0)
                if (std::shared_ptr<Engine::Clip> slots = look->FindChildByPath("Slots"))
                    count = slots->GetChildCount();
        }
    }
    chest->Init(chest, level, count < 0 ? kDefaultSlotCount : count);
    return chest;
}

void TChest::OnSlotChanged(int index, const std::shared_ptr<TItem>& oldItem, const std::shared_ptr<TItem>& newItem)
{
    if (!mClip)
        return;
    const std::string slotName = Engine::StrFormat("Slot%02d", index);
    for (const std::shared_ptr<Engine::Clip>& look : mClip->GetChildren()) {
        const std::shared_ptr<Engine::Clip> slots = look ? look->FindChildByPath("Slots") : nullptr;
        const std::shared_ptr<Engine::Clip> slot = slots ? slots->FindChildByPath(slotName) : nullptr;
        if (!slot)
            continue;
        if (oldItem && oldItem->GetItemClip())
            slot->RemoveChildByName("Item");
        if (newItem && newItem->GetItemClip()) {
            if (std::shared_ptr<Engine::Clip> copy = slot->AddChildCopy(newItem->GetItemClip())) {
                copy->SetName("Item");
                copy->SetPosition(0.0f, 0.0f);
                copy->SetVisible(true);
            }
        }
    }
}
