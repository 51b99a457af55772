#pragma once
// The hotel's host, the character the player sends about the hotel. It walks (as fast
// as its upgraded record says), animates, keeps the player's points and carries items
// in a chest. The player's clip holds one chest clip per upgrade step under
// "Inventory"; the configuration's "Chest" record says which one is in use, and every
// chest operation goes to that one. The chest's look follows the player: "Move" while
// walking, "Idle" while standing, nothing while riding the elevator or while the
// player's animation shows nothing; it swallows what is picked up ("Eat").

#include <functional>
#include <memory>
#include <vector>

#include "Common/TPlayerCharacter.h"

class TChest;
class TItem;

class THotelPlayer : public TPlayerCharacter {
public:
    // A player on the clip with the configuration's "Player" character record; empty
    // when the set-up fails (no clip).
    static std::shared_ptr<THotelPlayer> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip);

    // The player's elevator calls carry 5.
    int GetElevatorRequestTag() const override;
    // The "Player" record's speed with its upgrade applied (the character's own speed
    // without a record).
    float GetSpeed() const override;
    // The character's step; once the player stands, a clearing of the level's action
    // queue has taken effect and its flag is cleared. The chest hides while riding.
    void Update(float dt) override;
    // The chest's look follows the animation.
    void OnAnimationChanged() override;

    // ---- The chest ----
    // Into a free slot: the pick-up sounds, the item, the chest's "Eat" look. False
    // with a full chest (and nothing played) or without an item.
    bool TryPickUp(const std::shared_ptr<TItem>& item);
    // A new item of the kind (from a station) as TryPickUp; false for a kind the item
    // table lacks.
    bool TryPickUpKind(int kind);
    // The pick-up sounds, then the item into the chest; false when it did not fit.
    bool PickUp(const std::shared_ptr<TItem>& item);
    bool PickUpKind(int kind);
    void RemoveItem(const std::shared_ptr<TItem>& item);
    void RemoveKind(int kind);
    void RemoveAllOfKind(int kind);
    // Plays the trash sound and discards every carried good except luggage.
    void Trash();
    // That very item is in the chest.
    bool HasItem(const std::shared_ptr<TItem>& item) const;
    bool HasKind(int kind) const;
    // Some carried item is a good (category bit 2).
    bool HasDeliverable() const;
    int CountKind(int kind) const;
    bool HasFreeSlot() const;
    // The chest in use: the "Chest" record's upgrade step (the first chest without a
    // record, the last one for a step past the chests); empty for a player without
    // chests, whose operations then answer as a chest without slots.
    std::shared_ptr<TChest> GetChest() const;
    const std::vector<std::shared_ptr<TChest>>& GetChests() const { return mChests; }

    // Plays the "Special" animation once facing the node (when given), then "Idle"
    // once, then runs the completion.
    void PlaySpecial(const NodeHandle& node, std::function<void()> done);
    // Walks to the node and combs the guest there (PlaySpecial), then runs the
    // completion. Without a way to the node nothing happens (a warning is logged).
    void CombAt(const NodeHandle& node, std::function<void()> completion);

    // The character's set-up with the "Player" record, idle, the chests and the step
    // filter.
    virtual bool Setup(const std::shared_ptr<THotelPlayer>& self, const std::shared_ptr<IGame>& level,
                       const ClipHandle& clip);

private:
    // One chest per child of "Inventory"; only the chest in use is shown.
    void CreateChests();
    void SetChestState(int state);
    void PlayPickUpSounds(int kind);
    void SpecialStep(std::function<void()> done);
    // Asked at every node of a walk: while the level's queued actions are cleared the
    // walk ends there without arriving, so the cleared action's completion never runs.
    bool StepFilter();

    std::vector<std::shared_ptr<TChest>> mChests;
    // How many more times PlaySpecial plays "Special".
    int mSpecialCount = 0;
};
