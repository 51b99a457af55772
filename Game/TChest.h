#pragma once
// The player's chest: an inventory on a chest clip of the player ("Inventory.Chest0").
// The chest clip holds one child per look ("Idle", "Move", "Eat", each possibly per
// direction: "IdleLeft", "MoveDownRight" ...); each look holds "Slots" with one clip
// per slot ("Slot00", "Slot01" ...), and every carried item is shown as a copy of its
// item clip, named "Item", in its slot's clip of every look. The chest shows one look
// at a time, chosen by its state and the player's direction.

#include <memory>
#include <string>

#include "Common/TInventoryBase.h"

namespace Engine {
class Clip;
}  // namespace Engine

class TChest : public TInventoryBase {
public:
    // A chest on the clip with as many slots as the first look that has "Slots" holds
    // slot clips (none when no look has one). The chest clip starts hidden, showing no
    // look, facing right.
    static std::shared_ptr<TChest> Create(const std::shared_ptr<IGame>& level,
                                          const std::shared_ptr<Engine::Clip>& clip);

    // The look's clip name ("Idle", "Move", "Eat"); empty for None and unknown states.
    static std::string GetStateName(int state);

    const std::shared_ptr<Engine::Clip>& GetClip() const { return mClip; }

    // Shows the state's look in the current direction.
    void SetState(int state);
    // Shows the current state's look in that direction.
    void SetDirection(int direction);
    int GetState() const { return mState; }
    int GetDirection() const { return mDirection; }
    // Shows or hides the chest clip as a whole.
    void SetVisible(bool visible);
    // Plays the "Eat" look once, then goes back to the look shown before; ignored while
    // eating.
    void Eat();

    // The look for the state and direction: the state's name with the whole direction,
    // then with its horizontal part, then with its vertical part, then alone; empty for
    // None, an unknown state or no such child.
    std::shared_ptr<Engine::Clip> FindStateClip(int state, int direction) const;

    // Takes the old item's picture out of the slot's clips and puts the new one's in.
    void OnSlotChanged(int index, const std::shared_ptr<TItem>& oldItem,
                       const std::shared_ptr<TItem>& newItem) override;

    using TInventoryBase::Init;
    // Counts the slots, hides the chest clip and every look, starts the looks' random
    // animations and makes the slots. Called once by Create.
    void Init(const std::shared_ptr<TChest>& self, const std::shared_ptr<IGame>& level,
              const std::shared_ptr<Engine::Clip>& clip);

private:
    // Hides every look, then shows the one for the state and direction.
    void ShowState(int state, int direction);
    // The end of an "Eat": back to the remembered look, unless the chest was given
    // another state meanwhile (the player started walking, say).
    void OnEatDone(int remembered);

    std::shared_ptr<Engine::Clip> mClip;
    int mState = 0;
    int mDirection = 1;
};
