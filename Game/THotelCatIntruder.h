#pragma once
// The cat a guest may bring. It waits with its owner until the owner asks for it,
// then wanders from room to room; the player catches it (it stops while the player
// walks up), carries it in the chest as an item and hands it back to its owner.

#include <memory>

#include "Common/TItemSource.h"
#include "Game/THotelIntruder.h"

class THotelCatIntruderConfig;
class THotelItem;
class TItem;

class THotelCatIntruder : public THotelIntruder, public TItemSource {
public:
    // Seconds a wandering cat stands at each room before it moves on; the record's
    // wait range does not apply to the cat.
    static constexpr float kWaitAtRoom = 5.0f;
    // Where a cat taken out of the scene is put (both coordinates).
    static constexpr float kOffScene = -1000.0f;

    // A cat on the clip with the record (the record named like the clip when empty);
    // empty when the set-up fails.
    static std::shared_ptr<THotelCatIntruder> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip,
                                                  const std::shared_ptr<TCharacterConfig>& config);

    bool Init(const std::shared_ptr<TCharacter>& self, const std::shared_ptr<IGame>& owner, const ClipHandle& clip,
              const std::shared_ptr<TCharacterConfig>& config) override;
    // Tints the cat, and its item's chest and request pictures, with the tag's colour.
    void SetColorTag(TColorTag tag) override;

    // Nothing while in the chest. A free cat counts its wait down while it stands;
    // when the wait is over it walks to a room chosen from its home node (placed at
    // the home node first when it has not walked since it was let out) and waits
    // kWaitAtRoom there.
    void UpdateIntruder(float dt, float timeLeft) override;
    NodeHandle GetTargetNode() const override;
    // Marks the cat picked and grabs it.
    void Hold() override;
    void DriveAway() override {}
    // A free cat standing still shows "Pick" while the pointer is over it, else idle.
    void OnHoverChanged() override;

    // The cat moves by itself again (its next walk starts at once).
    virtual void Release();
    // The cat stops where it is and does not move by itself.
    virtual void Grab();
    // True unless the cat is held and not in the chest.
    virtual bool IsFree() const;
    // Into the player's chest: invisible, its update skipped; ignored while it walks.
    virtual void Store();
    // Out of the chest at the node, wandering again; ignored unless stored.
    virtual void Restore(const NodeHandle& node);
    virtual bool IsStored() const { return mStored; }
    virtual bool IsReleased() const { return !mHeld; }
    virtual void SetHomeNode(const NodeHandle& node) { mHomeNode = node; }
    virtual NodeHandle GetHomeNode() const { return mHomeNode; }
    // The cat as an item of kind "Cat", its source the cat itself.
    virtual std::shared_ptr<THotelItem> GetItem() const { return mItem; }

    // Out of the scene for good: placed far off and taken from its parent clip.
    void RemoveFromScene();
    bool IsRemoved() const { return mRemoved; }
    // A room definition node ("RoomNNDef") of the scene's draw mask to walk to, never
    // the node given nor the home node, drawn at random; empty when none qualifies.
    NodeHandle ChooseRoomNode(const NodeHandle& from);

protected:
    float mWaitTimer = 0.0f;
    NodeHandle mHomeNode;
    NodeHandle mFromNode;
    NodeHandle mChosenNode;
    bool mHeld = true;
    bool mRemoved = false;
    bool mStored = false;
    std::shared_ptr<THotelItem> mItem;
};
