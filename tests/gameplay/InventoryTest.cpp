// Inventories: a row of three slots whose hook records every change and checks that it
// sees the slot's old content; the removals, queries and counts by identity, kind and
// category; and the emptying at destruction.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/TInventoryBase.h"
#include "Common/TItem.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

using ItemPtr = std::shared_ptr<TItem>;

// Made without a game, so no pictures come from a library. Only the name, kind and category matter
// to the inventory tests.
ItemPtr MakeItem(const std::string& name, int kind, int category)
{
    auto item = std::make_shared<TItem>();
    item->Init(item, nullptr, nullptr, name, kind, category, 0, nullptr, nullptr);
    return item;
}

// One hook call. The defaulted == lets whole journals be compared with EXPECT_EQ.
struct Change {
    int index;
    ItemPtr oldItem;
    ItemPtr newItem;
    bool operator==(const Change&) const = default;
};

// Mirrors the slots through the hook alone: every change must pass it.
class RecordingInventory : public TInventoryBase {
public:
    explicit RecordingInventory(std::shared_ptr<std::vector<Change>> journal) : mJournal(std::move(journal)) {}

    // Checking the mirror against oldItem before updating it makes any slot change that reports a
    // wrong old item fail here. A change that bypasses the hook leaves mContent out of step and
    // fails the final comparison.
    void OnSlotChanged(int index, const ItemPtr& oldItem, const ItemPtr& newItem) override
    {
        EXPECT_EQ(mContent.at(index), oldItem) << "the hook must see the slot's old content";
        mContent.at(index) = newItem;
        mJournal->push_back({index, oldItem, newItem});
    }

    // Three null entries, one per slot. at() throws std::out_of_range if the hook reports an index
    // outside 0 to 2.
    std::vector<ItemPtr> mContent{3};

private:
    // Shared with the fixture, so the journal outlives the inventory and can be read after it is
    // destroyed.
    std::shared_ptr<std::vector<Change>> mJournal;
};

class InventoryTest : public ::testing::Test {
protected:
    // A three-slot inventory filled in slot order (empty entries stay free), with
    // the journal cleared after filling.
    std::shared_ptr<RecordingInventory> Make(const std::vector<ItemPtr>& fill)
    {
        // Free entries in the fill are first taken by the filler item, so later items land in
        // later slots. For example, {potion, nullptr, food} puts potion in slot 0 and food in slot
        // 2.
        auto inventory = std::make_shared<RecordingInventory>(journal);
        inventory->Init(inventory, nullptr, 3);
        for (const ItemPtr& item : fill)
            EXPECT_TRUE(item ? inventory->Add(item) : inventory->Add(filler));
        // Removing the filler frees the slots it took. These adds and removals pass the hook too,
        // which keeps mContent in step before the journal is cleared.
        inventory->RemoveAll(filler);
        journal->clear();
        return inventory;
    }

    std::shared_ptr<std::vector<Change>> journal = std::make_shared<std::vector<Change>>();
    // Kind 20 is shared by no other item, so removing it touches only placeholder slots.
    ItemPtr filler = MakeItem("Filler", 20, 1);
    // kind, category
    ItemPtr potion = MakeItem("Potion", 1, 1);
    ItemPtr drink = MakeItem("Drink", 2, 2);
    // Category 6 sets bits 2 and 4.
    ItemPtr food = MakeItem("Food", 3, 6);
    ItemPtr book = MakeItem("Book", 4, 2);
    // Category 0 sets no bits, which the count test treats as carrying nothing.
    ItemPtr wakeUp = MakeItem("WakeUp", 5, 0);
};

TEST_F(InventoryTest, ChangesPassTheHookWithOldAndNewContent)
{
    // One case: the starting slots, an action, the hook calls it must cause in order, and the
    // mirrored slots afterwards.
    struct Case {
        const char* what;
        std::vector<ItemPtr> fill;
        std::function<void(TInventoryBase&)> act;
        std::vector<Change> changes;
        std::vector<ItemPtr> after;
    };
    // For category masks, false means any shared bit and true means every bit of the mask. Mask 3
    // with false removes potion (1), food (6&3=2) and book (2). Mask 6 with true removes only
    // food, since potion and book lack bit 4.
    const Case cases[] = {
        {"add takes the lowest free slot", {potion, nullptr, food},
         [&](TInventoryBase& i) { EXPECT_TRUE(i.Add(drink)); }, {{1, nullptr, drink}}, {potion, drink, food}},
        {"add to a full row", {potion, drink, food},
         [&](TInventoryBase& i) { EXPECT_FALSE(i.Add(book)); }, {}, {potion, drink, food}},
        {"add of no item", {potion},
         [&](TInventoryBase& i) { EXPECT_FALSE(i.Add(nullptr)); }, {}, {potion, nullptr, nullptr}},
        {"remove takes the lower of two", {potion, potion},
         [&](TInventoryBase& i) { i.Remove(potion); }, {{0, potion, nullptr}}, {nullptr, potion, nullptr}},
        {"remove all takes both", {potion, drink, potion},
         [&](TInventoryBase& i) { i.RemoveAll(potion); }, {{0, potion, nullptr}, {2, potion, nullptr}},
         {nullptr, drink, nullptr}},
        {"remove of no item leaves free slots alone", {potion},
         [&](TInventoryBase& i) { i.Remove(nullptr); i.RemoveAll(nullptr); }, {}, {potion, nullptr, nullptr}},
        {"remove kind takes the first of the kind", {book, drink, drink},
         [&](TInventoryBase& i) { i.RemoveKind(2); }, {{1, drink, nullptr}}, {book, nullptr, drink}},
        {"remove of a kind nobody holds", {potion, drink},
         [&](TInventoryBase& i) { i.RemoveKind(9); }, {}, {potion, drink, nullptr}},
        {"remove all of kind", {drink, book, drink},
         [&](TInventoryBase& i) { i.RemoveAllOfKind(2); }, {{0, drink, nullptr}, {2, drink, nullptr}},
         {nullptr, book, nullptr}},
        {"remove category: a shared bit", {potion, food, book},
         [&](TInventoryBase& i) { i.RemoveCategory(3, false); },
         {{0, potion, nullptr}, {1, food, nullptr}, {2, book, nullptr}}, {nullptr, nullptr, nullptr}},
        {"remove category: every bit", {potion, food, book},
         [&](TInventoryBase& i) { i.RemoveCategory(6, true); }, {{1, food, nullptr}}, {potion, nullptr, book}},
        {"remove category except an item", {food, drink, book},
         [&](TInventoryBase& i) { i.RemoveCategoryExcept(drink, 2, false); },
         {{0, food, nullptr}, {2, book, nullptr}}, {nullptr, drink, nullptr}},
        {"remove category except keeps items without the bit", {potion, drink, food},
         [&](TInventoryBase& i) { i.RemoveCategoryExcept(drink, 2, false); }, {{2, food, nullptr}},
         {potion, drink, nullptr}},
        {"remove category except a kind", {drink, book, food},
         [&](TInventoryBase& i) { i.RemoveCategoryExceptKind(4, 2, false); },
         {{0, drink, nullptr}, {2, food, nullptr}}, {nullptr, book, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh inventory per case, with Make's own changes cleared, so the journal holds only
        // what act caused.
        auto inventory = Make(c.fill);
        c.act(*inventory);
        EXPECT_EQ(*journal, c.changes);
        EXPECT_EQ(inventory->mContent, c.after);
        // No action changes the number of slots.
        EXPECT_EQ(inventory->GetSlotCount(), 3);
    }
}

TEST_F(InventoryTest, QueriesAndCountsByIdentityKindAndCategory)
{
    auto inventory = Make({food, drink, food});
    EXPECT_TRUE(inventory->Has(food));
    EXPECT_FALSE(inventory->Has(book));
    EXPECT_FALSE(inventory->Has(nullptr));
    EXPECT_EQ(inventory->Count(food), 2);
    EXPECT_EQ(inventory->Count(potion), 0);
    EXPECT_TRUE(inventory->HasKind(2));
    EXPECT_FALSE(inventory->HasKind(4));
    EXPECT_EQ(inventory->CountKind(3), 2);
    // food 6, drink 2, food 6
    EXPECT_EQ(inventory->CountCategory(2, false), 3);
    EXPECT_EQ(inventory->CountCategory(4, false), 2);
    EXPECT_EQ(inventory->CountCategory(6, true), 2);
    EXPECT_EQ(inventory->CountCategory(5, true), 0);
    EXPECT_TRUE(inventory->HasCategory(4, false));
    EXPECT_FALSE(inventory->HasCategory(1, false));
    // An empty mask: every held item has all of its bits, none shares one.
    EXPECT_EQ(inventory->CountCategory(0, true), 3);
    EXPECT_EQ(inventory->CountCategory(0, false), 0);
    // All three slots are held.
    EXPECT_FALSE(inventory->HasFreeSlot());
    EXPECT_TRUE(inventory->HasAnyItem());

    // Two category 0 items: slots are taken, yet HasAnyItem expects them to count as nothing.
    auto partly = Make({wakeUp, wakeUp});
    EXPECT_EQ(partly->CountCategory(0, true), 2);
    EXPECT_FALSE(partly->HasAnyItem()) << "category 0 items count as nothing carried";
    EXPECT_TRUE(partly->HasFreeSlot());
    EXPECT_EQ(partly->GetSlotCount(), 3);
    // Both Make calls cleared the journal, so an empty one means no query passed through the hook.
    EXPECT_TRUE(journal->empty()) << "queries change nothing";
}

TEST_F(InventoryTest, DestructionEmptiesTheSlotsWithoutTheSubclassHook)
{
    {
        // The inventory's only reference ends with this block.
        auto inventory = Make({potion, wakeUp, food});
    }
    // An empty journal means the hook never ran during destruction. Inside a base class
    // destructor, a derived override cannot be dispatched anyway.
    EXPECT_TRUE(journal->empty());
    // A count of 1 leaves only the fixture's own reference. The journal's Change records, which
    // also held these items, were cleared by Make.
    EXPECT_EQ(potion.use_count(), 1);
    EXPECT_EQ(wakeUp.use_count(), 1);
    EXPECT_EQ(food.use_count(), 1);
}

TEST_F(InventoryTest, OwnerIsKeptWeakly)
{
    auto owner = std::make_shared<GameplayTest::StubGame>();
    // The plain base class, with no hook override, and two slots.
    auto inventory = std::make_shared<TInventoryBase>();
    inventory->Init(inventory, owner, 2);
    EXPECT_EQ(inventory->LockOwner(), owner);
    // Dropping the last strong reference makes LockOwner return null, so the inventory does not
    // keep its owner alive.
    owner.reset();
    EXPECT_FALSE(inventory->LockOwner());
    EXPECT_EQ(inventory->GetSlotCount(), 2);
    // The same item may fill both slots. A third add fails only because the row is full.
    EXPECT_TRUE(inventory->Add(potion));
    EXPECT_TRUE(inventory->Add(potion));
    EXPECT_FALSE(inventory->Add(potion));
}

}  // namespace
