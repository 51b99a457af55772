/*
 * Keeps a fixed row of item slots, made in Init and numbered from 0, each holding at most one
 * shared item pointer. Lookups build lists of slots by item identity, by kind or by category bits.
 * The Has, Count and Remove families are thin wrappers over those lists. Every change of a slot's
 * content goes through Put, which reports the slot index with the old and new item to
 * OnSlotChanged before storing the new one.
 */
#include "Common/TInventoryBase.h"

#include "Common/TItem.h"

namespace {

bool MatchesCategory(const TItem& item, int mask, bool all)
{
    // Category 5 with mask 3 leaves bits 1: the any-bit test passes, the all-bits test fails. Mask
    // 0 makes the all test pass for every item and the any test fail.
    const int bits = item.GetCategory() & mask;
    return all ? bits == mask : bits != 0;
}

}  // namespace

TInventoryBase::~TInventoryBase()
{
    // Mask 7 with any-bit matching empties every slot whose category shares a bit with 7.
    RemoveCategory(7, false);
}

void TInventoryBase::Init(const std::shared_ptr<TInventoryBase>& self, const std::shared_ptr<IGame>& owner, int count)
{
    mSelf = self;
    mOwner = owner;
    // Slots get indices 0 to count-1 in list order; a count of 0 or less makes none.
    for (int i = 0; i < count; ++i) {
        auto slot = std::make_shared<TSlot>();
        slot->index = i;
        mSlots.push_back(slot);
    }
}

std::shared_ptr<IGame> TInventoryBase::LockOwner() const
{
    return mOwner.lock();
}

void TInventoryBase::OnSlotChanged(int, const std::shared_ptr<TItem>&, const std::shared_ptr<TItem>&) {}

TInventoryBase::SlotList TInventoryBase::FindCategory(int mask, bool all) const
{
    SlotList found;
    for (const auto& slot : mSlots)
        if (slot->item && MatchesCategory(*slot->item, mask, all))
            found.push_back(slot);
    return found;
}

TInventoryBase::SlotList TInventoryBase::FindItem(const std::shared_ptr<TItem>& item) const
{
    SlotList found;
    // A null item matches nothing; otherwise every empty slot would match.
    if (!item)
        return found;
    for (const auto& slot : mSlots)
        if (slot->item == item)
            found.push_back(slot);
    return found;
}

TInventoryBase::SlotList TInventoryBase::FindKind(int kind) const
{
    SlotList found;
    for (const auto& slot : mSlots)
        if (slot->item && slot->item->GetKind() == kind)
            found.push_back(slot);
    return found;
}

void TInventoryBase::Put(TSlot& slot, const std::shared_ptr<TItem>& item)
{
    // The hook runs first, so it still sees the old item in the slot.
    OnSlotChanged(slot.index, slot.item, item);
    slot.item = item;
}

void TInventoryBase::Empty(const SlotList& slots)
{
    // The list was taken before the first slot is emptied. A hook that changed the
    // inventory meanwhile may have freed a listed slot already: it is not emptied twice.
    for (const auto& slot : slots)
        if (slot->item)
            Put(*slot, nullptr);
}

bool TInventoryBase::Add(const std::shared_ptr<TItem>& item)
{
    if (!item)
        return false;
    // Takes the lowest-indexed empty slot; false for a null item or a full inventory.
    for (const auto& slot : mSlots) {
        if (!slot->item) {
            Put(*slot, item);
            return true;
        }
    }
    return false;
}

void TInventoryBase::Remove(const std::shared_ptr<TItem>& item)
{
    const SlotList found = FindItem(item);
    // Only the lowest-indexed slot holding the item is emptied.
    if (!found.empty())
        Empty({found.front()});
}

void TInventoryBase::RemoveKind(int kind)
{
    const SlotList found = FindKind(kind);
    if (!found.empty())
        Empty({found.front()});
}

void TInventoryBase::RemoveCategory(int mask, bool all)
{
    Empty(FindCategory(mask, all));
}

void TInventoryBase::RemoveAll(const std::shared_ptr<TItem>& item)
{
    Empty(FindItem(item));
}

void TInventoryBase::RemoveAllOfKind(int kind)
{
    Empty(FindKind(kind));
}

void TInventoryBase::RemoveCategoryExcept(const std::shared_ptr<TItem>& keep, int mask, bool all)
{
    SlotList found = FindCategory(mask, all);
    // Slots holding keep stay filled; a null keep spares nothing, because every listed slot holds
    // an item.
    std::erase_if(found, [&](const std::shared_ptr<TSlot>& slot) { return slot->item == keep; });
    Empty(found);
}

void TInventoryBase::RemoveCategoryExceptKind(int kind, int mask, bool all)
{
    SlotList found = FindCategory(mask, all);
    // FindCategory lists only filled slots, so item is never null here.
    std::erase_if(found, [&](const std::shared_ptr<TSlot>& slot) { return slot->item->GetKind() == kind; });
    Empty(found);
}

bool TInventoryBase::HasCategory(int mask, bool all) const
{
    return !FindCategory(mask, all).empty();
}

bool TInventoryBase::Has(const std::shared_ptr<TItem>& item) const
{
    return !FindItem(item).empty();
}

bool TInventoryBase::HasKind(int kind) const
{
    return !FindKind(kind).empty();
}

bool TInventoryBase::HasAnyItem() const
{
    return HasCategory(7, false);
}

int TInventoryBase::GetSlotCount() const
{
    return static_cast<int>(mSlots.size());
}

bool TInventoryBase::HasFreeSlot() const
{
    for (const auto& slot : mSlots)
        if (!slot->item)
            return true;
    return false;
}

int TInventoryBase::CountCategory(int mask, bool all) const
{
    return static_cast<int>(FindCategory(mask, all).size());
}

int TInventoryBase::Count(const std::shared_ptr<TItem>& item) const
{
    // Slots are counted, so an item held in two slots counts 2.
    return static_cast<int>(FindItem(item).size());
}

int TInventoryBase::CountKind(int kind) const
{
    return static_cast<int>(FindKind(kind).size());
}
