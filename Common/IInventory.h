#pragma once
// What the level and the characters may ask of an inventory: a fixed row of numbered
// slots, each empty or holding one item. Items go into the first free slot and come
// out by identity, by kind or by category bits.
//
// The category test used by the operations that take (mask, all): with `all` false an
// item matches when its category shares a bit with the mask; with `all` true when its
// category holds every bit of the mask. Only slots that hold an item are tested.

#include <memory>

class TItem;

class IInventory {
public:
    virtual ~IInventory() = default;

    // False, and nothing changes, for an empty item or when no slot is free.
    virtual bool Add(const std::shared_ptr<TItem>& item) = 0;
    // Empties the lowest slot holding this very item.
    virtual void Remove(const std::shared_ptr<TItem>& item) = 0;
    // Empties the lowest slot whose item has that kind.
    virtual void RemoveKind(int kind) = 0;
    virtual void RemoveCategory(int mask, bool all) = 0;
    // Empties every slot holding this very item.
    virtual void RemoveAll(const std::shared_ptr<TItem>& item) = 0;
    virtual void RemoveAllOfKind(int kind) = 0;
    // Empties every matching slot but those holding `keep`.
    virtual void RemoveCategoryExcept(const std::shared_ptr<TItem>& keep, int mask, bool all) = 0;
    // Empties every matching slot whose item is not of that kind.
    virtual void RemoveCategoryExceptKind(int kind, int mask, bool all) = 0;
    virtual bool HasCategory(int mask, bool all) const = 0;
    virtual bool Has(const std::shared_ptr<TItem>& item) const = 0;
    virtual bool HasKind(int kind) const = 0;
    // Some slot holds an item with one of the category bits 1, 2, 4.
    virtual bool HasAnyItem() const = 0;
    // Free or not; fixed for the inventory's life.
    virtual int GetSlotCount() const = 0;
    virtual bool HasFreeSlot() const = 0;
    virtual int CountCategory(int mask, bool all) const = 0;
    virtual int Count(const std::shared_ptr<TItem>& item) const = 0;
    virtual int CountKind(int kind) const = 0;
};
