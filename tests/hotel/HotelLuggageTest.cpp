// A guest's luggage: its items from the luggage clip's pictures, the set-ups that
// fail, each item's way from the shelf to the room (and back when a delivery is given
// up), the highlighted look, and the press on its icon on the luggage store's shelf.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/TItem.h"
#include "Common/TLuggageSlot.h"
#include "Game/THotelCustomer.h"
#include "Game/TLuggage.h"
#include "app/THotelCustomerConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/support/GameplayTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using GameplayTest::GameplayFixture;

// Guests' clips: "Pair" has two item pictures (a third after a gap does not count) and
// an icon picture per item; "Bare" an icon without items (and without a highlighted
// look); the others lack a part the luggage needs. "Shelf" is a luggage store place.
const char* const kScene = R"(<?xml version="1.0" encoding="utf-8"?>
<scene>
  <root>
    <clip name="Pair">
      <clip name="Luggage">
        <clip name="Icon">
          <clip name="Normal"><clip name="Icon00"/><clip name="Icon01"/></clip>
          <clip name="Highlight" visible="false"><clip name="Icon00"/><clip name="Icon01"/></clip>
        </clip>
        <clip name="Items"><clip name="Item00"/><clip name="Item01"/><clip name="Item03"/></clip>
        <clip name="Requests"><clip name="Item00"><clip name="Request"/></clip></clip>
      </clip>
    </clip>
    <clip name="Bare"><clip name="Luggage"><clip name="Icon"><clip name="Normal"/></clip></clip></clip>
    <clip name="NoLuggage"/>
    <clip name="NoIcon"><clip name="Luggage"><clip name="Items"><clip name="Item00"/></clip></clip></clip>
    <clip name="NoHighlightIcon">
      <clip name="Luggage">
        <clip name="Icon"><clip name="Normal"><clip name="Icon00"/></clip><clip name="Highlight"/></clip>
        <clip name="Items"><clip name="Item00"/></clip>
      </clip>
    </clip>
    <clip name="Shelf" transx="200" transy="500"/>
  </root>
</scene>)";

class HotelLuggageTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        if (HasFatalFailure())
            return;
        WriteFile("luggage.xml", kScene);
        ASSERT_TRUE(Open("luggage.xml"));
        // The icon's first picture: 40 x 20.
        Scene()->FindClip("_root.Pair.Luggage.Icon.Normal.Icon00")
            ->AttachContent(std::make_shared<Engine::TImageExRenderable>(mPicture));
        mPair = Guest("Pair");
        ASSERT_TRUE(mPair);
        mLuggage = mPair->GetLuggage();
        ASSERT_TRUE(mLuggage);
    }

    std::shared_ptr<THotelCustomer> Guest(const std::string& clip)
    {
        return THotelCustomer::Create(mGame, Scene()->FindClip("_root." + clip),
                                      std::make_shared<THotelCustomerConfig>());
    }

    // A slot's pictures on the icon, both in the same state.
    bool IconShown(int index) const
    {
        const std::string name = "Icon0" + std::to_string(index);
        const bool normal = mLuggage->GetIconClip()->FindChildByPath("Normal." + name)->IsVisible();
        EXPECT_EQ(mLuggage->GetIconClip()->FindChildByPath("Highlight." + name)->IsVisible(), normal);
        return normal;
    }
    // Unserved, unrequested, requested.
    std::vector<int> Counts() const
    {
        return {mLuggage->CountUnservedItems(), mLuggage->CountUnrequestedItems(), mLuggage->CountRequestedItems()};
    }

    std::shared_ptr<SceneTest::TestImage> mPicture = std::make_shared<SceneTest::TestImage>(40, 20);
    std::shared_ptr<THotelCustomer> mPair;
    std::shared_ptr<TLuggage> mLuggage;
};

TEST_F(HotelLuggageTest, ItsItemsComeFromTheItemPicturesUpToTheFirstMissingNumber)
{
    EXPECT_EQ(mLuggage->GetCustomer(), mPair);
    ASSERT_EQ(mLuggage->GetSlotCount(), 2);
    const std::shared_ptr<TItem> first = mLuggage->GetSlotItem(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetKind(), 0);
    EXPECT_EQ(first->GetName(), "Luggage");
    EXPECT_EQ(first->GetSource(), mLuggage);
    // The item's pictures are its own copies of the luggage's; the second has no
    // bubble picture of its own.
    ASSERT_TRUE(first->GetItemClip());
    EXPECT_EQ(first->GetItemClip()->GetName(), "Item00");
    EXPECT_NE(first->GetItemClip(), Scene()->FindClip("_root.Pair.Luggage.Items.Item00"));
    EXPECT_TRUE(first->GetRequestClip());
    EXPECT_NE(mLuggage->GetSlotItem(1), first);
    EXPECT_FALSE(mLuggage->GetSlotItem(2));
    EXPECT_FALSE(mLuggage->GetSlotItem(-1));
    EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 0}));
    EXPECT_EQ(mLuggage->GetFirstUnservedItem(), first);
    // The icon is a copy: the guest's own clip stays as it was.
    EXPECT_NE(mLuggage->GetIconClip(), Scene()->FindClip("_root.Pair.Luggage.Icon"));
    // The guest asks for each item.
    EXPECT_EQ(mPair->GetPendingRequestKinds(), (std::vector<int>{0, 0}));

    // An icon without item pictures: a luggage without items.
    const std::shared_ptr<THotelCustomer> bare = Guest("Bare");
    ASSERT_TRUE(bare && bare->GetLuggage());
    EXPECT_EQ(bare->GetLuggage()->GetSlotCount(), 0);
    EXPECT_FALSE(bare->GetLuggage()->GetFirstUnservedItem());
    EXPECT_TRUE(bare->GetPendingRequestKinds().empty());
}

TEST_F(HotelLuggageTest, ALuggageLackingAPartIsNotMadeAndItsGuestBringsNone)
{
    for (const char* clip : {"NoLuggage", "NoIcon", "NoHighlightIcon"}) {
        SCOPED_TRACE(clip);
        const std::shared_ptr<THotelCustomer> guest = Guest(clip);
        ASSERT_TRUE(guest);
        EXPECT_FALSE(guest->GetLuggage());
        EXPECT_FALSE(TLuggage::Create(mGame, guest));
        EXPECT_TRUE(guest->GetPendingRequestKinds().empty());
    }
    EXPECT_FALSE(TLuggage::Create(mGame, nullptr));
    const std::string log = Log();
    EXPECT_NE(log.find("the luggage has no \"Icon\" clip"), std::string::npos) << log;
    EXPECT_NE(log.find("no \"Normal.Icon00\" or \"Highlight.Icon00\""), std::string::npos) << log;
}

// Each operation on the first slot from each of its three states: unrequested (U),
// requested (R), served (S).
TEST_F(HotelLuggageTest, EachSlotGoesFromTheShelfToTheRoomAndOnlyAnUndeliveredItemComesBack)
{
    enum Op { RequestSlot, RequestItem, Serve, Cancel };
    const struct {
        char from;
        Op op;
        char to;
        bool answered;  // RequestSlot answers the item
    } cases[] = {
        {'U', RequestSlot, 'R', true}, {'R', RequestSlot, 'R', true}, {'S', RequestSlot, 'S', false},
        {'U', RequestItem, 'R', false}, {'S', RequestItem, 'S', false},
        {'U', Serve, 'U', false},       {'R', Serve, 'S', false},       {'S', Serve, 'S', false},
        {'U', Cancel, 'U', false},      {'R', Cancel, 'U', false},      {'S', Cancel, 'S', false},
    };
    const auto stateOf = [](const std::shared_ptr<TLuggage>& luggage) {
        const std::shared_ptr<TItem> item = luggage->GetSlotItem(0);
        if (luggage->GetFirstRequestedItem() == item)
            return 'R';
        return luggage->GetFirstUnrequestedItem() == item ? 'U' : 'S';
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.from) + " op " + std::to_string(c.op));
        mLuggage = Guest("Pair")->GetLuggage();
        ASSERT_TRUE(mLuggage);
        const std::shared_ptr<TItem> item = mLuggage->GetSlotItem(0);
        if (c.from != 'U')
            mLuggage->RequestItem(item);
        if (c.from == 'S')
            mLuggage->ServeItem(item);
        ASSERT_EQ(stateOf(mLuggage), c.from);

        std::shared_ptr<TItem> answer;
        switch (c.op) {
        case RequestSlot: answer = mLuggage->RequestSlot(0); break;
        case RequestItem: mLuggage->RequestItem(item); break;
        case Serve: mLuggage->ServeItem(item); break;
        case Cancel: mLuggage->CancelItemRequest(item); break;
        }
        EXPECT_EQ(stateOf(mLuggage), c.to);
        EXPECT_EQ(answer, c.answered ? item : nullptr);
        // The item's pictures are on the shelf exactly while it is.
        EXPECT_EQ(IconShown(0), c.to == 'U');
        // The other slot is untouched.
        EXPECT_TRUE(IconShown(1));
        EXPECT_EQ(mLuggage->GetFirstUnservedItem(), c.to == 'S' ? mLuggage->GetSlotItem(1) : item);
    }
}

TEST_F(HotelLuggageTest, CountsFollowTheSlotsAndForeignItemsOrIndexesChangeNothing)
{
    const std::shared_ptr<TItem> first = mLuggage->GetSlotItem(0);
    const std::shared_ptr<TItem> second = mLuggage->GetSlotItem(1);
    EXPECT_FALSE(mLuggage->RequestSlot(-1));
    EXPECT_FALSE(mLuggage->RequestSlot(2));
    const std::shared_ptr<TLuggage> other = Guest("Pair")->GetLuggage();
    mLuggage->RequestItem(other->GetSlotItem(0));
    mLuggage->RequestItem(nullptr);
    mLuggage->ServeItem(nullptr);
    mLuggage->CancelItemRequest(nullptr);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 2, 0}));

    EXPECT_EQ(mLuggage->RequestSlot(1), second);
    EXPECT_EQ(Counts(), (std::vector<int>{2, 1, 1}));
    EXPECT_EQ(mLuggage->GetFirstUnrequestedItem(), first);
    EXPECT_EQ(mLuggage->GetFirstRequestedItem(), second);
    mLuggage->ServeItem(second);
    mLuggage->RequestItem(first);
    EXPECT_EQ(Counts(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(mLuggage->GetFirstUnservedItem(), first);
    mLuggage->ServeItem(first);
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(mLuggage->GetFirstUnservedItem());
    EXPECT_FALSE(mLuggage->GetFirstUnrequestedItem());
    EXPECT_FALSE(mLuggage->GetFirstRequestedItem());
}

TEST_F(HotelLuggageTest, TheHighlightedLookReplacesTheNormalOneOnceEachChange)
{
    const std::shared_ptr<Engine::Clip> normal = mLuggage->GetIconClip()->FindChildByPath("Normal");
    const std::shared_ptr<Engine::Clip> highlight = mLuggage->GetIconClip()->FindChildByPath("Highlight");
    EXPECT_FALSE(mLuggage->IsHighlighted());
    mLuggage->SetHighlighted(true);
    EXPECT_TRUE(mLuggage->IsHighlighted());
    EXPECT_FALSE(normal->IsVisible());
    EXPECT_TRUE(highlight->IsVisible());
    // The same value again does nothing: a look changed meanwhile stays.
    highlight->SetVisible(false);
    mLuggage->SetHighlighted(true);
    EXPECT_FALSE(highlight->IsVisible());
    mLuggage->SetHighlighted(false);
    EXPECT_TRUE(normal->IsVisible());
    EXPECT_FALSE(highlight->IsVisible());

    // Without a highlighted look the normal one stays.
    const std::shared_ptr<TLuggage> bare = Guest("Bare")->GetLuggage();
    bare->SetHighlighted(true);
    EXPECT_TRUE(bare->IsHighlighted());
    EXPECT_TRUE(bare->GetIconClip()->FindChildByPath("Normal")->IsVisible());
}

TEST_F(HotelLuggageTest, APressHitsTheIconOnlyOnItsRectangleOnTheShelf)
{
    // Before the store keeps the luggage, and while its place shows nothing: a miss.
    EXPECT_FALSE(mLuggage->HitTest(210, 510));
    auto place = std::make_shared<TLuggageSlot>();
    place->mClip = Scene()->FindClip("_root.Shelf");
    mPair->SetLuggageSlot(place);
    EXPECT_FALSE(mLuggage->HitTest(210, 510));

    ASSERT_TRUE(place->mClip->AddChild(mLuggage->GetIconClip()));
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{200, 500, true}, {239, 519, true}, {220, 510, true},  {240, 500, false},
                 {200, 520, false}, {199, 510, false}, {210, 499, false}, {0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(mLuggage->HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;

    // A luggage whose icon has no picture is kept (its items still go up) but never hit.
    const std::shared_ptr<THotelCustomer> bare = Guest("Bare");
    bare->SetLuggageSlot(place);
    EXPECT_FALSE(bare->GetLuggage()->HitTest(200, 500));
    EXPECT_NE(Log().find("the luggage icon has no picture"), std::string::npos);

    // Its guest gone, the luggage is not pressed.
    mPair.reset();
    EXPECT_FALSE(mLuggage->HitTest(210, 510));
}

}  // namespace
