#pragma once
// The cat a guest may bring. It roams the hotel; the player catches it (it waits while
// the player walks up), carries it as an item and hands it back to its guest.

#include <memory>

#include "Common/TItemSource.h"
#include "Game/THotelIntruder.h"

class TItem;

class THotelCatIntruder : public THotelIntruder, public TItemSource {
public:
    // A cat on the clip (its record named like the clip) whose item, the one the player
    // carries it as, is given; empty when the set-up fails (no clip).
    static std::shared_ptr<THotelCatIntruder> Create(const std::shared_ptr<IGame>& level, const ClipHandle& clip,
                                                  const std::shared_ptr<TItem>& item);

    // The player is on the way: the cat stops and waits.
    void Hold();
    virtual void ReleaseHold();
    bool IsFree() const { return !mHeld; }
    bool IsCarried() const { return mCarried; }
    // The player takes the cat: it leaves the floor and becomes its item in his hands.
    void OnPickedUp();
    // The carried cat is put down at the node.
    void PutDown(const NodeHandle& node);
    // The item under which the player carries the cat; empty while it is not carried.
    std::shared_ptr<TItem> GetCarriedItem() const;
    // The cat's item (made with the cat).
    const std::shared_ptr<TItem>& GetItem() const { return mItem; }

protected:
    std::shared_ptr<TItem> mItem;
    bool mHeld = false;
    bool mCarried = false;
};
