#pragma once
// The hotel's host, the character the player sends about the hotel. This form walks
// (as fast as its upgraded record says), animates and keeps the player's points; its
// chests (the hands that carry items) and the item operations come with the hotel's
// fixtures.

#include <functional>
#include <memory>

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
    // queue has taken effect and its flag is cleared.
    void Update(float dt) override;

    // ---- The player's hands ----
    bool HasItemOfKind(int kind) const;
    int CountItemsOfKind(int kind) const;
    bool HasFreeSlot() const;
    // That very item is in the player's hands.
    bool IsCarrying(const std::shared_ptr<TItem>& item) const;
    // Some carried item is a good (category bit 2).
    bool HasGoods() const;
    void RemoveItem(const std::shared_ptr<TItem>& item);
    void RemoveItemOfKind(int kind);
    void RemoveAllOfKind(int kind);
    // Plays the trash sound and discards every carried good except luggage.
    void Trash();
    // Takes the item, or a new item of the kind from a station, into a free hand.
    bool TryPickUp(const std::shared_ptr<TItem>& item);
    bool PickUpKind(int kind);
    // Walks to the node, combs the guest there, then runs the completion.
    void CombAt(const NodeHandle& node, std::function<void()> completion);
    const std::shared_ptr<TChest>& GetChest() const { return mChest; }

    // The character's set-up with the "Player" record and the node handler, then idle.
    virtual bool Setup(const std::shared_ptr<THotelPlayer>& self, const std::shared_ptr<IGame>& level,
                       const ClipHandle& clip);

private:
    // Asked at every node of a walk: while the level's queued actions are cleared the
    // walk ends there without arriving, so the cleared action's completion never runs.
    bool OnNodeReached();

    std::shared_ptr<TChest> mChest;
};
