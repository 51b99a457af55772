#pragma once
// The inventory every carrier derives from (the player's chest). Every change of a
// slot's content goes through OnSlotChanged, called while the slot still holds its old
// content, so that a subclass can show the change.

#include <memory>
#include <vector>

#include "Common/IInventory.h"

class IGame;

class TInventoryBase : public IInventory {
public:
    struct TSlot {
        // 0 for the first slot.
        int index = 0;
        // Empty when the slot is free.
        std::shared_ptr<TItem> item;
    };

    TInventoryBase() = default;
    TInventoryBase(const TInventoryBase&) = delete;
    TInventoryBase& operator=(const TInventoryBase&) = delete;
    // Empties every slot holding an item with a category bit 1, 2 or 4. A subclass is
    // already gone by then, so only this class's hook sees it.
    ~TInventoryBase() override;

    bool Add(const std::shared_ptr<TItem>& item) override;
    void Remove(const std::shared_ptr<TItem>& item) override;
    void RemoveKind(int kind) override;
    void RemoveCategory(int mask, bool all) override;
    void RemoveAll(const std::shared_ptr<TItem>& item) override;
    void RemoveAllOfKind(int kind) override;
    void RemoveCategoryExcept(const std::shared_ptr<TItem>& keep, int mask, bool all) override;
    void RemoveCategoryExceptKind(int kind, int mask, bool all) override;
    bool HasCategory(int mask, bool all) const override;
    bool Has(const std::shared_ptr<TItem>& item) const override;
    bool HasKind(int kind) const override;
    bool HasAnyItem() const override;
    int GetSlotCount() const override;
    bool HasFreeSlot() const override;
    int CountCategory(int mask, bool all) const override;
    int Count(const std::shared_ptr<TItem>& item) const override;
    int CountKind(int kind) const override;

    // Empty once the owner is gone.
    virtual std::shared_ptr<IGame> LockOwner() const;
    // Called before a slot's content changes (new item empty when it is emptied).
    virtual void OnSlotChanged(int index, const std::shared_ptr<TItem>& oldItem, const std::shared_ptr<TItem>& newItem);
    // Keeps both weakly and makes `count` empty slots numbered from 0. Called once,
    // right after construction, by the owner's create code.
    virtual void Init(const std::shared_ptr<TInventoryBase>& self, const std::shared_ptr<IGame>& owner, int count);

protected:
    using SlotList = std::vector<std::shared_ptr<TSlot>>;

    SlotList FindCategory(int mask, bool all) const;
    SlotList FindItem(const std::shared_ptr<TItem>& item) const;
    SlotList FindKind(int kind) const;
    void Put(TSlot& slot, const std::shared_ptr<TItem>& item);
    void Empty(const SlotList& slots);

    std::weak_ptr<TInventoryBase> mSelf;
    std::weak_ptr<IGame> mOwner;
    SlotList mSlots;
};
