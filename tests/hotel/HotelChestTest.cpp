// The hotel's items by kind (name, category, points, their own pictures and the
// second-request picture), the player's chest (its slot count, the look it shows for
// a state and a direction, the carried items' pictures in every look, the one-shot
// "Eat"), Igor standing idle with his idle variants taking turns, and the packed
// levels' player, chests, Igor and item prices.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/EDirection.h"
#include "Game/EChestState.h"
#include "Game/TChest.h"
#include "Game/THotelIgor.h"
#include "Game/THotelImpl.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "app/TItemKind.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using GameplayTest::GameplayFixture;

// A chest whose looks cover every step of the direction fall-back, two slots each
// ("Eat" without slots, "Move" without its second slot clip, which holds a "Tag" in
// "Idle"); a chest whose first look has no slots and whose later looks disagree; a
// chest without any; Igor with two idle variants; a few priced items.
const char* const kScene = R"(<?xml version="1.0" encoding="utf-8"?>
<scene>
  <variables>
    <struct name="RequestPoints" Book="250" Trap="30"/>
  </variables>
  <root>
    <clip name="Chest">
      <clip name="Idle"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"><clip name="Tag"/></clip></clip></clip>
      <clip name="IdleRight"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/></clip></clip>
      <clip name="IdleUp"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/></clip></clip>
      <clip name="IdleDownLeft"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/></clip></clip>
      <clip name="Move"><clip name="Slots"><clip name="Slot00"/></clip></clip>
      <clip name="Eat"/>
    </clip>
    <clip name="LateSlots">
      <clip name="Idle"/>
      <clip name="Move"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/><clip name="Slot02"/></clip></clip>
      <clip name="Eat"><clip name="Slots"><clip name="Slot00"/></clip></clip>
    </clip>
    <clip name="NoSlots"><clip name="Idle"/><clip name="Move"/></clip>
    <clip name="Igor">
      <clip name="AnimIdle"><clip name="Idle"/><clip name="IdleB"/></clip>
      <clip name="AnimWalkRight"/>
    </clip>
    <clip name="Tags"><clip name="Tag"/></clip>
  </root>
  <library>
    <clip name="Items">
      <clip name="Book"><clip name="Item"/><clip name="Request"/></clip>
      <clip name="DevilAnnoy"><clip name="Item"/><clip name="Request"/><clip name="SecondRequest"/></clip>
    </clip>
  </library>
</scene>)";

// A strip of six cels played once, a tenth of a second each. Clips hold their images
// weakly: the strips live as long as the test program.
void AttachStrip(const std::shared_ptr<Engine::Clip>& clip, int type)
{
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(60, 10);
    image->Animate(6, 1, 10, type);
    kept.push_back(image);
    auto content = std::make_shared<Engine::TImageExRenderable>(image);
    content->SetStartFrame(0);
    clip->AttachContent(content);
}

class HotelChestTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        if (HasFatalFailure())
            return;
        WriteFile("chest.xml", kScene);
        ASSERT_TRUE(Open("chest.xml"));
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const { return Scene()->FindClip("_root." + path); }
    std::shared_ptr<TChest> MakeChest(const std::string& path = "Chest") { return TChest::Create(mGame, Clip(path)); }
    // The names of the chest's looks on show.
    static std::vector<std::string> Shown(const TChest& chest)
    {
        std::vector<std::string> names;
        for (const std::shared_ptr<Engine::Clip>& look : chest.GetClip()->GetChildren())
            if (look->IsVisible())
                names.push_back(look->GetName());
        return names;
    }
    // The looks whose slot shows a carried item.
    std::vector<std::string> Showing(int slot) const
    {
        std::vector<std::string> names;
        for (const std::shared_ptr<Engine::Clip>& look : Clip("Chest")->GetChildren())
            if (look->FindChildByPath("Slots.Slot0" + std::to_string(slot) + ".Item"))
                names.push_back(look->GetName());
        return names;
    }
};

// ---- Items by kind ----------------------------------------------------------------

TEST_F(HotelChestTest, ItemsOfAKindTakeItsRowAndPriceAndOnlyKnownKindsMakeItems)
{
    struct Case {
        int kind;
        const char* name;  // null: no item
        int category;
        int points;
    };
    const Case cases[] = {
        {0, "Luggage", 2, 100},      {4, "Book", 2, 250},   {5, "Cash", 4, 100},     {9, "Laundry", 1, 100},
        {10, "LaundrySpecial", 1, 100}, {12, "Trap", 0, 30}, {24, "Sleepwalk", 0, 100}, {25, nullptr, 0, 0},
        {26, nullptr, 0, 0},         {-1, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::shared_ptr<THotelItem> item = THotelItem::Create(mGame, nullptr, c.kind);
        ASSERT_EQ(static_cast<bool>(item), c.name != nullptr);
        if (!item)
            continue;
        EXPECT_EQ(item->GetKind(), c.kind);
        EXPECT_EQ(item->GetName(), c.name);
        EXPECT_EQ(item->GetCategory(), c.category);
        EXPECT_EQ(item->GetValue(), c.points);
    }
}

TEST_F(HotelChestTest, ItemsOwnTheirLibraryPicturesAndKeepThePicturesTheyAreGiven)
{
    const std::shared_ptr<THotelItem> annoy = THotelItem::Create(mGame, nullptr, 21);
    const std::shared_ptr<THotelItem> other = THotelItem::Create(mGame, nullptr, 21);
    ASSERT_TRUE(annoy && other);
    const std::shared_ptr<Engine::Clip> library = Scene()->FindClip("_library.Items.DevilAnnoy.SecondRequest");
    ASSERT_TRUE(annoy->GetSecondRequestClip());
    EXPECT_EQ(annoy->GetSecondRequestClip()->GetName(), "SecondRequest");
    EXPECT_NE(annoy->GetSecondRequestClip(), library);
    EXPECT_NE(annoy->GetSecondRequestClip(), other->GetSecondRequestClip());
    EXPECT_NE(annoy->GetItemClip(), other->GetItemClip());
    // A kind without a second-request picture, or without a level, has none.
    EXPECT_FALSE(THotelItem::Create(mGame, nullptr, 4)->GetSecondRequestClip());
    EXPECT_FALSE(THotelItem::Create(nullptr, nullptr, 21)->GetSecondRequestClip());

    // Pictures given are used as they are; the missing one comes from the library.
    const std::shared_ptr<Engine::Clip> tag = Clip("Tags.Tag");
    const std::shared_ptr<THotelItem> given = THotelItem::Create(mGame, nullptr, 4, tag);
    EXPECT_EQ(given->GetItemClip(), tag);
    ASSERT_TRUE(given->GetRequestClip());
    EXPECT_NE(given->GetRequestClip(), Scene()->FindClip("_library.Items.Book.Request"));
    EXPECT_EQ(THotelItem::Create(mGame, nullptr, 4, nullptr, tag)->GetRequestClip(), tag);
}

// ---- The chest --------------------------------------------------------------------

TEST_F(HotelChestTest, TheFirstLookWithSlotsCountsThemAndAChestWithoutAnyHasNone)
{
    struct Case {
        const char* clip;
        int slots;
    };
    const Case cases[] = {{"Chest", 2}, {"LateSlots", 3}, {"NoSlots", 0}, {"Tags.Tag", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const std::shared_ptr<TChest> chest = MakeChest(c.clip);
        EXPECT_EQ(chest->GetSlotCount(), c.slots);
        EXPECT_EQ(chest->HasFreeSlot(), c.slots > 0);
        EXPECT_EQ(chest->Add(THotelItem::Create(mGame, nullptr, 4)), c.slots > 0);
    }
    // Without a clip there is nowhere to carry anything.
    EXPECT_EQ(TChest::Create(mGame, nullptr)->GetSlotCount(), 0);
}

TEST_F(HotelChestTest, AChestStartsHiddenShowingNoLookFacingRight)
{
    const std::shared_ptr<TChest> chest = MakeChest();
    EXPECT_FALSE(chest->GetClip()->IsVisible());
    EXPECT_TRUE(Shown(*chest).empty());
    EXPECT_EQ(chest->GetState(), EChestState::None);
    EXPECT_EQ(chest->GetDirection(), 1);

    chest->SetVisible(true);
    chest->SetState(EChestState::Idle);
    EXPECT_TRUE(chest->GetClip()->IsVisible());
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"IdleRight"}));
    chest->SetDirection(6);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"IdleUp"}));
    chest->SetState(EChestState::Move);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"Move"}));
    // No look: nothing shows although the chest clip does.
    chest->SetState(EChestState::None);
    EXPECT_TRUE(Shown(*chest).empty());
    EXPECT_TRUE(chest->GetClip()->IsVisible());
    chest->SetVisible(false);
    EXPECT_FALSE(chest->GetClip()->IsVisible());
}

TEST_F(HotelChestTest, ALookFallsBackToTheDirectionsPartsThenToTheStateAlone)
{
    const std::shared_ptr<TChest> chest = MakeChest();
    struct Case {
        int state;
        int direction;
        const char* look;  // null: none
    };
    const Case cases[] = {
        {1, 10, "IdleDownLeft"},  // the whole direction
        {1, 5, "IdleRight"},      // UpRight: its horizontal part
        {1, 6, "IdleUp"},         // UpLeft: no IdleUpLeft, no IdleLeft, its vertical part
        {1, 2, "Idle"},           // Left: no vertical part to try
        {1, 8, "Idle"},           // Down: no horizontal part, no IdleDown
        {2, 9, "Move"},  {3, 1, "Eat"},
        {0, 1, nullptr}, {4, 1, nullptr}, {-1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.direction));
        const std::shared_ptr<Engine::Clip> look = chest->FindStateClip(c.state, c.direction);
        ASSERT_EQ(static_cast<bool>(look), c.look != nullptr);
        if (look) {
            EXPECT_EQ(look->GetName(), c.look);
        }
    }
    // Each step of the fall-back in turn as the looks go away.
    chest->SetState(EChestState::Idle);
    chest->SetDirection(EDirection::UpRight);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"IdleRight"}));
    Clip("Chest")->RemoveChildByName("IdleRight");
    chest->SetDirection(EDirection::UpRight);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"IdleUp"}));
    Clip("Chest")->RemoveChildByName("IdleUp");
    chest->SetDirection(EDirection::UpRight);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"Idle"}));
}

TEST_F(HotelChestTest, CarriedItemsShowInTheirSlotOfEveryLookThatHasIt)
{
    const std::shared_ptr<TChest> chest = MakeChest();
    const std::shared_ptr<THotelItem> book = THotelItem::Create(mGame, nullptr, 4);
    const std::shared_ptr<THotelItem> other = THotelItem::Create(mGame, nullptr, 4);
    ASSERT_TRUE(chest->Add(book));
    ASSERT_TRUE(chest->Add(other));
    // "Eat" has no slots, "Move" no second slot; "Idle"'s second slot holds a "Tag".
    EXPECT_EQ(Showing(0), (std::vector<std::string>{"Idle", "IdleRight", "IdleUp", "IdleDownLeft", "Move"}));
    EXPECT_EQ(Showing(1), (std::vector<std::string>{"Idle", "IdleRight", "IdleUp", "IdleDownLeft"}));
    const std::shared_ptr<Engine::Clip> shown = Clip("Chest.IdleUp.Slots.Slot01.Item");
    EXPECT_NE(shown, other->GetItemClip());
    EXPECT_EQ(Clip("Chest.IdleUp.Slots.Slot01")->GetChildCount(), 1);

    chest->Remove(book);
    EXPECT_TRUE(Showing(0).empty());
    EXPECT_EQ(Showing(1).size(), 4u);
    // A kind without a picture is carried unseen; the freed slot stays empty.
    ASSERT_TRUE(chest->Add(THotelItem::Create(nullptr, nullptr, 4)));
    EXPECT_TRUE(Showing(0).empty());
    EXPECT_FALSE(chest->HasFreeSlot());
}

TEST_F(HotelChestTest, ASlotThatRefusesTheCopyOrHoldsAnItemAlreadyIsPassedOver)
{
    const std::shared_ptr<TChest> chest = MakeChest();
    // The first slot taken, the item named "Tag" lands in the second, where "Idle"
    // already has a "Tag" and "IdleUp" an "Item" of its own.
    ASSERT_TRUE(chest->Add(THotelItem::Create(mGame, nullptr, 4)));
    const std::shared_ptr<Engine::Clip> own = Clip("Chest.IdleUp.Slots.Slot01")->CreateChild(nullptr, "Item");
    const std::shared_ptr<THotelItem> tagged = THotelItem::Create(mGame, nullptr, 2, Clip("Tags.Tag"));
    ASSERT_TRUE(chest->Add(tagged));
    EXPECT_TRUE(chest->Has(tagged));
    for (const char* look : {"Idle", "IdleUp"}) {
        SCOPED_TRACE(look);
        const std::shared_ptr<Engine::Clip> slot = Clip(std::string("Chest.") + look + ".Slots.Slot01");
        ASSERT_EQ(slot->GetChildCount(), 1);
        EXPECT_EQ(slot->GetChild(0)->GetName(), std::string(look) == "Idle" ? "Tag" : "Item");
    }
    EXPECT_EQ(Clip("Chest.IdleUp.Slots.Slot01.Item"), own);
    EXPECT_EQ(Clip("Chest.IdleRight.Slots.Slot01")->GetChildCount(), 1);
    EXPECT_TRUE(Clip("Chest.IdleRight.Slots.Slot01.Item"));
}

TEST_F(HotelChestTest, EatPlaysOnceAndGoesBackToTheLookBefore)
{
    AttachStrip(Clip("Chest.Eat"), Engine::ImageAnimInfo::kOnce);
    const std::shared_ptr<TChest> chest = MakeChest();
    chest->SetVisible(true);
    chest->SetState(EChestState::Move);

    chest->Eat();
    EXPECT_EQ(chest->GetState(), EChestState::Eat);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"Eat"}));
    // Eating again changes nothing: what comes back is still "Move".
    chest->Eat();
    ASSERT_TRUE(StepUntil([&] { return chest->GetState() != EChestState::Eat; }, 120));
    EXPECT_EQ(chest->GetState(), EChestState::Move);
    EXPECT_EQ(Shown(*chest), (std::vector<std::string>{"Move"}));

    // A state given while eating stands when the eating ends.
    chest->Eat();
    chest->SetState(EChestState::Idle);
    Step(90);
    EXPECT_EQ(chest->GetState(), EChestState::Idle);

    // Without an animation the look comes back at once.
    const std::shared_ptr<TChest> still = MakeChest("LateSlots");
    still->SetState(EChestState::Move);
    still->Eat();
    EXPECT_EQ(still->GetState(), EChestState::Move);
}

// ---- Igor -------------------------------------------------------------------------

TEST_F(HotelChestTest, IgorStandsIdleWithHisIdleVariantsTakingTurns)
{
    for (const char* variant : {"Igor.AnimIdle.Idle", "Igor.AnimIdle.IdleB"})
        AttachStrip(Clip(variant), Engine::ImageAnimInfo::kOnce);
    const std::shared_ptr<THotelIgor> igor = THotelIgor::Create(mGame, Clip("Igor"));
    ASSERT_TRUE(igor);
    EXPECT_EQ(igor->GetAnimationState(), EAnimationState::Idle);
    EXPECT_TRUE(Clip("Igor.AnimIdle")->IsVisible());
    EXPECT_FALSE(Clip("Igor.AnimWalkRight")->IsVisible());
    EXPECT_TRUE(Clip("Igor.AnimIdle.Idle")->IsVisible());
    EXPECT_FALSE(Clip("Igor.AnimIdle.IdleB")->IsVisible());
    // Now and then the other variant plays instead of the first.
    EXPECT_TRUE(StepUntil([this] { return Clip("Igor.AnimIdle.IdleB")->IsVisible(); }, 60 * 120));
    EXPECT_FALSE(Clip("Igor.AnimIdle.Idle")->IsVisible());

    EXPECT_FALSE(THotelIgor::Create(mGame, nullptr));
}

// ---- The packed levels ------------------------------------------------------------

class HotelChestDataTest : public HotelTest::HotelFixture {};

TEST_F(HotelChestDataTest, ThePlayerCarriesTheFirstChestAndIgorAndThePricesAreThere)
{
    OpenSampleStage(1);
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<Engine::Scene> scene = mHotelScreen->GetScene();

    const std::shared_ptr<THotelPlayer> player = Hotel()->GetHotelPlayer();
    ASSERT_TRUE(player && player->GetChest());
    const std::shared_ptr<Engine::Clip> clip = player->GetClip();
    EXPECT_TRUE(Engine::GetClipImage(clip->FindChildByPath("AnimSpecial")));
    EXPECT_EQ(player->GetChest()->GetClip(), clip->FindChildByPath("Inventory.Chest0"));
    EXPECT_TRUE(player->GetChest()->GetClip()->IsVisible());
    for (const auto& [chest, slots] : {std::pair{"Chest0", 2}, std::pair{"Chest1", 3}}) {
        for (const char* look : {"Idle", "Move", "Eat"}) {
            SCOPED_TRACE(std::string(chest) + "." + look);
            const auto found = clip->FindChildByPath(std::string("Inventory.") + chest + "." + look + ".Slots");
            ASSERT_TRUE(found);
            EXPECT_EQ(found->GetChildCount(), slots);
        }
    }

    ASSERT_TRUE(Hotel()->GetIgor());
    const std::shared_ptr<Engine::Clip> idle = Hotel()->GetIgor()->GetClip()->FindChildByPath("AnimIdle");
    ASSERT_TRUE(idle);
    ASSERT_EQ(idle->GetChildCount(), 2);
    for (const auto& variant : idle->GetChildren())
        EXPECT_TRUE(Engine::GetClipImage(variant)) << variant->GetName();

    // Every kind has its price.
    const auto prices = scene->GetVariables().find("RequestPoints");
    ASSERT_NE(prices, scene->GetVariables().end());
    for (int kind = 0; kind < 25; ++kind) {
        const std::string name = FindItemKind(kind)->mName;
        std::string price;
        EXPECT_TRUE(prices->second->GetMemberString(name.c_str(), &price, "")) << name;
    }
    EXPECT_EQ(Log().find(":E:"), std::string::npos) << Log();
}

}  // namespace
