// The luggage store on tests/gameplay/data/LuggageStore.xml: places ordered by number,
// the lowest free place, releasing, showing and hiding the icon, and the levels that
// make no store or a broken one.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/ILuggage.h"
#include "Common/TLuggageSlot.h"
#include "Common/TLuggageStore.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/SampleShelf.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace {

// Supplies only an icon clip. Passing false gives a luggage whose icon is null, for the iconless
// paths.
class StubLuggage : public ILuggage {
public:
    explicit StubLuggage(bool withIcon = true)
    {
        if (withIcon)
            mIcon = Engine::Clip::Create("Icon");
    }
    std::shared_ptr<Engine::Clip> GetIconClip() const override { return mIcon; }

    // Public, so tests can position it and check which clip it hangs under.
    std::shared_ptr<Engine::Clip> mIcon;
};

class LuggageStoreTest : public GameplayTest::GameplayFixture {
protected:
    // The store of the fixture level at that stage mask.
    std::shared_ptr<TLuggageStore> MakeStore(int stageMask = 1)
    {
        // Each call reopens the level, so every case builds its store from a fresh scene. The draw
        // mask is set before Create, because it decides which nodes count.
        EXPECT_TRUE(Open("LuggageStore.xml"));
        Scene()->SetDrawMask(stageMask);
        return TLuggageStore::Create(mGame);
    }
    // Slot numbers in GetSlots order, which the tests expect to be ascending.
    static std::vector<int> Numbers(const TLuggageStore& store)
    {
        std::vector<int> numbers;
        for (const auto& slot : store.GetSlots())
            numbers.push_back(slot->mNumber);
        return numbers;
    }
    static std::shared_ptr<StubLuggage> Luggage() { return std::make_shared<StubLuggage>(); }
};

TEST_F(LuggageStoreTest, PlacesAreTheStagesNodesWithASlotClipInNumberOrder)
{
    // Mask 1 gives places 1, 2, 3 and 5. Mask 2 adds place 6, whose node walks only in group 2.
    // Mask -1 has every bit set, so it gives the same places as mask 2.
    struct Case {
        int stageMask;
        std::vector<int> numbers;
    };
    // Node 04 lacks its clip, "LuggageSlot7" is too short, 06 walks in group 2 only.
    for (const Case& c : {Case{1, {1, 2, 3, 5}}, Case{2, {1, 2, 3, 5, 6}}, Case{-1, {1, 2, 3, 5, 6}}}) {
        SCOPED_TRACE(c.stageMask);
        auto store = MakeStore(c.stageMask);
        ASSERT_TRUE(store);
        EXPECT_EQ(Numbers(*store), c.numbers);
        for (const auto& slot : store->GetSlots()) {
            // Numbers below 10 are zero-padded to two digits, so place 5 maps to node id
            // "LuggageSlot05" and clip "Slot05".
            const std::string digits = (slot->mNumber < 10 ? "0" : "") + std::to_string(slot->mNumber);
            EXPECT_EQ(slot->mNode->mId, "LuggageSlot" + digits);
            EXPECT_EQ(slot->mClip->GetName(), "Slot" + digits);
            // Each slot clip must be a direct child of the root's "LuggageStore" clip.
            EXPECT_EQ(slot->mClip->GetParent(), Scene()->GetRoot()->FindChildByPath("LuggageStore"));
            EXPECT_FALSE(slot->mLuggage);
            EXPECT_FALSE(slot->mOnRelease);
        }
        EXPECT_TRUE(store->HasFreeSlot());
        // Whatever the mask, the first luggage takes place 1, the lowest number.
        auto first = store->PlaceLuggage(Luggage());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->mNumber, 1);
    }
}

// Two nodes both carry number 05. Only the first, Shelf05, becomes a place, and the log names the
// one skipped.
TEST_F(LuggageStoreTest, ANumberMakesOnePlaceFromItsFirstNodeWithAWarning)
{
    auto store = MakeStore();
    ASSERT_TRUE(store);
    int fives = 0;
    for (const auto& slot : store->GetSlots()) {
        if (slot->mNumber != 5)
            continue;
        ++fives;
        EXPECT_EQ(slot->mNode->mName, "Shelf05");
    }
    EXPECT_EQ(fives, 1);
    EXPECT_NE(Log().find("node \"Shelf05Again\" repeats place number 05; skipped"), std::string::npos);
}

TEST_F(LuggageStoreTest, LuggageGoesToTheLowestFreePlaceUntilTheStoreIsFull)
{
    auto store = MakeStore();
    ASSERT_TRUE(store);
    auto a = Luggage(), b = Luggage(), c = Luggage(), d = Luggage();
    // a takes place 1 and b takes place 2.
    auto placeA = store->PlaceLuggage(a);
    auto placeB = store->PlaceLuggage(b);
    ASSERT_TRUE(placeA && placeB);
    EXPECT_EQ(placeB->mNumber, 2);
    EXPECT_EQ(placeB->mLuggage, b);
    // Placing also sets the release function that Release runs.
    EXPECT_TRUE(placeB->mOnRelease);
    auto placeC = store->PlaceLuggage(c);
    ASSERT_TRUE(placeC);
    EXPECT_EQ(placeC->mNumber, 3);
    // Placing leaves the slot clip empty; only ShowLuggage attaches the icon.
    EXPECT_EQ(placeC->mClip->GetChildCount(), 0) << "placing shows nothing yet";

    // Freeing place 1 makes it the lowest free place again, so d takes it ahead of the never-used
    // place 5.
    placeA->Release();
    EXPECT_FALSE(placeA->mLuggage);
    auto again = store->PlaceLuggage(d);
    EXPECT_EQ(again, placeA);
    EXPECT_EQ(again->mNumber, 1);

    ASSERT_TRUE(store->PlaceLuggage(a));  // place 5, the last
    // Places 1, 2, 3 and 5 are all held under mask 1.
    EXPECT_FALSE(store->HasFreeSlot());
    auto fifth = Luggage();
    // A full store returns null and places nothing. A null luggage is refused as well.
    EXPECT_FALSE(store->PlaceLuggage(fifth));
    EXPECT_FALSE(store->PlaceLuggage(nullptr));
    for (const auto& slot : store->GetSlots())
        EXPECT_NE(slot->mLuggage, fifth);
}

TEST_F(LuggageStoreTest, ReleasingTwiceFreesThePlaceOnce)
{
    auto store = MakeStore();
    ASSERT_TRUE(store);
    auto a = Luggage(), b = Luggage();
    auto place = store->PlaceLuggage(a);
    ASSERT_TRUE(place);
    store->ShowLuggage(place);
    ASSERT_EQ(a->mIcon->GetParent(), place->mClip);

    // Release runs the function once: it empties the place, clears the function and takes the icon
    // off the slot clip.
    place->Release();
    EXPECT_FALSE(place->mLuggage);
    EXPECT_FALSE(place->mOnRelease);
    EXPECT_FALSE(a->mIcon->GetParent()) << "releasing hides the icon";

    // The freed place is the lowest free one, so b gets the same slot object.
    ASSERT_EQ(store->PlaceLuggage(b), place);
    store->ShowLuggage(place);
    // Cleared by hand, so the later place->Release() finds no function to run.
    place->mOnRelease = nullptr;
    // A second release of a through the store: a is kept nowhere, b stays.
    store->ReleaseLuggage(a);
    EXPECT_EQ(place->mLuggage, b);
    EXPECT_EQ(b->mIcon->GetParent(), place->mClip);
    // A release of a luggage that is gone changes nothing.
    store->ReleaseLuggage(std::weak_ptr<ILuggage>());
    EXPECT_EQ(place->mLuggage, b);
    // Release on a place whose function already ran (or was never set) does nothing.
    place->Release();
    EXPECT_EQ(place->mLuggage, b);
}

TEST_F(LuggageStoreTest, ThePlacesReleaseFunctionHoldsItsStoreWeakly)
{
    auto store = MakeStore();
    ASSERT_TRUE(store);
    auto luggage = Luggage();
    // The test's store pointer is its only strong reference, so resetting it below should destroy
    // the store.
    std::shared_ptr<TLuggageSlot> place = store->PlaceLuggage(luggage);
    ASSERT_TRUE(place);
    std::weak_ptr<TLuggageStore> weakStore = store;
    // An expired weak pointer shows that neither the place nor its release function keeps the
    // store alive.
    store.reset();
    EXPECT_TRUE(weakStore.expired()) << "store, place and function must not keep each other alive";
    place->Release();  // the store is gone: nothing to do, no crash
    // Even with the store gone, Release still clears the function.
    EXPECT_FALSE(place->mOnRelease);
}

TEST_F(LuggageStoreTest, ShowingAndHidingTheIconHappenOnce)
{
    auto store = MakeStore();
    ASSERT_TRUE(store);
    auto luggage = Luggage();
    // An odd position and an inactive state, to show that ShowLuggage resets both.
    luggage->mIcon->SetPosition(55.0f, 66.0f);
    luggage->mIcon->SetActive(false);
    auto place = store->PlaceLuggage(luggage);
    ASSERT_TRUE(place);

    store->HideLuggage(place);  // an empty slot clip
    EXPECT_EQ(place->mClip->GetChildCount(), 0);

    // Showing twice still leaves one child. The icon goes to (0, 0) in the slot clip and becomes
    // visible.
    store->ShowLuggage(place);
    store->ShowLuggage(place);
    ASSERT_EQ(place->mClip->GetChildCount(), 1);
    EXPECT_EQ(place->mClip->GetChild(0), luggage->mIcon);
    EXPECT_FLOAT_EQ(luggage->mIcon->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(luggage->mIcon->GetPosition().y, 0.0f);
    EXPECT_TRUE(luggage->mIcon->IsVisible());

    // Hiding twice is harmless and detaches the icon, but the luggage stays in the place.
    store->HideLuggage(place);
    store->HideLuggage(place);
    EXPECT_EQ(place->mClip->GetChildCount(), 0);
    EXPECT_FALSE(luggage->mIcon->GetParent());
    EXPECT_EQ(place->mLuggage, luggage) << "hiding keeps the place busy";

    // Nothing shows for a free place or a luggage without an icon.
    auto freePlace = store->GetSlots().back();
    // The back slot is place 5, still free because only one luggage has been placed.
    store->ShowLuggage(freePlace);
    EXPECT_EQ(freePlace->mClip->GetChildCount(), 0);
    // A null icon: Show and Hide change nothing, while Release still frees the place.
    auto iconless = store->PlaceLuggage(std::make_shared<StubLuggage>(false));
    ASSERT_TRUE(iconless);
    store->ShowLuggage(iconless);
    EXPECT_EQ(iconless->mClip->GetChildCount(), 0);
    store->HideLuggage(iconless);
    iconless->Release();
    EXPECT_FALSE(iconless->mLuggage);
}

TEST_F(LuggageStoreTest, LevelsWithoutAStoreMakeNone)
{
    struct Case {
        const char* what;
        const char* root;
    };
    // Each level lacks a usable store. It has no "LuggageStore" clip, or no graph, or no node id
    // of exactly "LuggageSlot" plus two digits (one digit and a lowercase "s" both miss), or only
    // a nested slot clip instead of a direct child.
    const Case cases[] = {
        {"no store clip", R"(<clip name="Shelf"><clip name="Slot01"/></clip>
            <graph name="G"><node name="N" id="LuggageSlot01"/></graph>)"},
        {"no graph", R"(<clip name="LuggageStore"><clip name="Slot01"/></clip>)"},
        {"no counting node", R"(<clip name="LuggageStore"><clip name="Slot01"/></clip>
            <graph name="G"><node name="N" id="LuggageSlot1"/><node name="M" id="Luggageslot01"/></graph>)"},
        {"a slot clip only deeper down", R"(<clip name="LuggageStore"><clip name="Slot"><clip name="01"/></clip></clip>
            <graph name="G"><node name="N" id="LuggageSlot.1"/></graph>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its own level and opens it in place of the last.
        WriteFile("NoStore.xml", std::string("<scene><root>") + c.root + "</root></scene>");
        ASSERT_TRUE(Open("NoStore.xml"));
        EXPECT_FALSE(TLuggageStore::Create(mGame));
    }
    // A default-constructed store has no places, so none is free.
    EXPECT_FALSE(TLuggageStore().HasFreeSlot());
    CloseScreen();
    // With the screen closed, Create finds no scene and makes no store.
    EXPECT_FALSE(TLuggageStore::Create(mGame)) << "a game without its screen";
}

// "0x" has the two characters of a place number but is no number. The build throws
// std::invalid_argument and logs the node id.
TEST_F(LuggageStoreTest, APlaceNumberThatIsNoNumberEndsTheBuild)
{
    WriteFile("BadStore.xml", R"(<scene><root>
        <clip name="LuggageStore"><clip name="Slot01"/><clip name="Slot0x"/></clip>
        <graph name="G"><node name="A" id="LuggageSlot01"/><node name="B" id="LuggageSlot0x"/></graph>
        </root></scene>)");
    ASSERT_TRUE(Open("BadStore.xml"));
    EXPECT_THROW(TLuggageStore::Create(mGame), std::invalid_argument);
    EXPECT_NE(Log().find("\"LuggageSlot0x\", whose place number is no number"), std::string::npos);
}

}  // namespace

// The packed sample level's shelf, with the four store nodes of Floor00 added to its
// walking graph where that graph lacks them.
TEST_F(LuggageStoreTest, TheSampleLevelsShelfKeepsFourLuggagesInNumberOrder)
{
    // The packed sample level, whose shelf numbers its places from 0.
    ASSERT_TRUE(OpenSampleLevel());
    auto shelf = Scene()->GetRoot()->FindChildByPath("LuggageStore");
    ASSERT_TRUE(shelf);
    // A fatal ASSERT inside the helper only returns from the helper. HasFatalFailure ends this
    // test as well.
    AddSampleShelfNodes(*Scene());
    if (HasFatalFailure())
        return;
    auto store = TLuggageStore::Create(mGame);
    ASSERT_TRUE(store);

    std::vector<std::shared_ptr<StubLuggage>> luggages;
    std::vector<std::shared_ptr<TLuggageSlot>> places;
    // Four places numbered 0 to 3, each with clip Slot00 to Slot03, all at world y 560.
    for (int i = 0; i < 4; ++i) {
        luggages.push_back(Luggage());
        places.push_back(store->PlaceLuggage(luggages.back()));
        ASSERT_TRUE(places.back());
        store->ShowLuggage(places.back());
        EXPECT_EQ(places.back()->mNumber, i);
        EXPECT_EQ(places.back()->mClip, shelf->FindChildByPath("Slot0" + std::to_string(i)));
        EXPECT_EQ(luggages.back()->mIcon->GetParent(), places.back()->mClip);
        EXPECT_FLOAT_EQ(places.back()->mClip->GetWorldPosition().y, 560.0f);
    }
    // The store holds four places, so a fifth luggage is refused.
    EXPECT_FALSE(store->PlaceLuggage(Luggage()));
    // Releasing place 0 detaches its icon, and the next luggage takes place 0 again as the lowest
    // free one.
    places[0]->Release();
    EXPECT_FALSE(luggages[0]->mIcon->GetParent());
    auto next = Luggage();
    EXPECT_EQ(store->PlaceLuggage(next), places[0]);
}
