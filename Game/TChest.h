#pragma once
// The player's hands: an inventory on a chest clip of the player ("Inventory.Chest0").
// The chest clip holds one child per look ("Idle", "Move", "Eat"); each look holds
// "Slots" with one clip per slot ("Slot00", "Slot01" ...), and every carried item is
// shown as a copy of its item clip, named "Item", in its slot's clip of every look.
// This form shows the first look.

#include <memory>

#include "Common/TInventoryBase.h"

namespace Engine {
class Clip;
}  // namespace Engine

class TChest : public TInventoryBase {
public:
    // Hands when the chest clip has no slot clips to count (or there is no chest clip).
    static constexpr int kDefaultSlotCount = 2;

    // A chest on the clip (may be empty: the items are then carried unseen) with as
    // many slots as the first look that has "Slots" holds slot clips.
    static std::shared_ptr<TChest> Create(const std::shared_ptr<IGame>& level,
                                          const std::shared_ptr<Engine::Clip>& clip);

    const std::shared_ptr<Engine::Clip>& GetClip() const { return mClip; }

    // Takes the old item's picture out of the slot's clips and puts the new one's in.
    void OnSlotChanged(int index, const std::shared_ptr<TItem>& oldItem,
                       const std::shared_ptr<TItem>& newItem) override;

private:
    std::shared_ptr<Engine::Clip> mClip;
};
