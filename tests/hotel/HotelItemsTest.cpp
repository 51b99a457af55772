// The hotel's items and the player's hands: items priced by the level and their
// delivery sounds; two hands that refuse a third item, give items up by identity, kind
// and category, and show what they carry in the tray's slots; the hands of the player
// of a real stage; and the packed levels' trays, laundry bubbles and guests' luggage.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/EDirection.h"
#include "app/TCharacterConfig.h"
#include "app/TConfig.h"
#include "Game/TChest.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelImpl.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "Game/TLuggage.h"
#include "app/THotelCustomerConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/ParticleContent.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using GameplayTest::GameplayFixture;
using GameplayTest::StubGame;

// A game screen that records the sounds and particle clips the items ask for.
class RecordingScreen : public TGameBase {
public:
    // Sound ids are appended in call order, so a test can compare the whole sequence; a cat
    // pickup, for example, records the cat sound before the default one.
    void PlaySound(const std::string& id) override { mSounds.push_back(id); }
    // Particle clip paths pile up the same way; delivering laundry kinds 9 and 10 records
    // "_root.Laundry_Particle".
    void StartParticleClip(const std::string& path) override { mParticles.push_back(path); }

    // Nothing here ever empties these lists, so tests clear them before each case they check.
    std::vector<std::string> mSounds;
    std::vector<std::string> mParticles;
};

// A player with a two-slot tray (two looks) on a floor of two nodes, and library
// pictures for a few kinds; "Book" is priced at 250, "Drink" damaged.
const char* const kScene = R"xml(<?xml version="1.0" encoding="utf-8"?>
<scene>
  <variables>
    <struct name="RequestPoints" Book="250" Drink="lots"/>
    <struct name="CharacterPlayerCfg" Speed="600"/>
    <struct name="CharacterChestCfg" GlobalUpgrades="-1,(value=1),400,(value=1),800,(value=1)"/>
  </variables>
  <root>
    <clip name="Characters">
      <clip name="Player">
        <clip name="AnimIdle"/>
        <clip name="AnimWalkRight"/>
        <clip name="AnimWalkLeft"/>
        <clip name="AnimSpecial"/>
        <clip name="Inventory">
          <clip name="Chest0">
            <clip name="Idle"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/></clip></clip>
            <clip name="Move"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/></clip></clip>
          </clip>
          <clip name="Chest1">
            <clip name="Idle"><clip name="Slots"><clip name="Slot00"/><clip name="Slot01"/><clip name="Slot02"/></clip></clip>
          </clip>
        </clip>
      </clip>
    </clip>
    <graph name="Hotel">
      <node name="A" id="A" transx="100" transy="600"><neighbour name="B" weight="1"/></node>
      <node name="B" id="B" transx="300" transy="600"><neighbour name="A" weight="1"/></node>
      <node name="C" id="C" transx="900" transy="100"/>
    </graph>
  </root>
  <library>
    <clip name="Items">
      <clip name="Drink"><clip name="Item"/><clip name="Request"/></clip>
      <clip name="Food"><clip name="Item"/><clip name="Request"/></clip>
      <clip name="Book"><clip name="Item"/><clip name="Request"/></clip>
      <clip name="Laundry"><clip name="Item"/><clip name="Request"/></clip>
    </clip>
  </library>
</scene>)xml";

// Each test starts with kScene written to items.xml and opened on a recording screen, and with a
// player built on the scene's Player clip; items are made against the fixture's mGame, whose
// sounds reach mRecording.
class HotelItemsTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        // A fatal failure in the base setup leaves no app to open a screen on, so the rest of the
        // setup is skipped.
        if (HasFatalFailure())
            return;
        // The file has to exist before OpenScreen reads it.
        WriteFile("items.xml", kScene);
        // Create hands back a base pointer; the cast is sound only because the object was made as
        // a RecordingScreen.
        auto screen = std::static_pointer_cast<RecordingScreen>(TMenuBase::Create<RecordingScreen>(mApp, ""));
        mRecording = screen;
        // If this assertion fails, SetUp stops here and gtest skips the test body, so no test runs
        // without a player.
        ASSERT_TRUE(OpenScreen(screen, "items.xml"));
        // The player is built only after the scene is open, because PlayerClip looks the clip up
        // in Scene().
        mPlayer = THotelPlayer::Create(mGame, PlayerClip());
        ASSERT_TRUE(mPlayer);
    }

    void TearDown() override
    {
        // The player and the screen are released before the base teardown, while the fixture's
        // level still stands.
        mPlayer.reset();
        mRecording.reset();
        GameplayFixture::TearDown();
    }

    std::shared_ptr<Engine::Clip> PlayerClip() const { return Scene()->FindClip("_root.Characters.Player"); }
    // The carried item's picture in a slot of a look of the first tray, or empty.
    std::shared_ptr<Engine::Clip> Shown(const std::string& look, int slot) const
    {
        // Always looks in Chest0, whatever tray is in use. Look "Idle" with slot 1 gives
        // "Inventory.Chest0.Idle.Slots.Slot01.Item"; the single-digit suffix covers only slots 0
        // to 9.
        return PlayerClip()->FindChildByPath("Inventory.Chest0." + look + ".Slots.Slot0" + std::to_string(slot) +
                                             ".Item");
    }
    // The second argument is always null here, and a kind outside the item table yields a null
    // pointer.
    std::shared_ptr<THotelItem> Make(int kind) { return THotelItem::Create(mGame, nullptr, kind); }
    // The kinds in the hands, in kind order.
    std::vector<int> Carried() const
    {
        std::vector<int> kinds;
        // Only these kinds are counted. After picking up kind 2 and a book (kind 4), Carried() is
        // {2}, so the book has to be checked with HasKind.
        for (int kind : {0, 1, 2, 3, 5, 9})
            for (int n = mPlayer->CountKind(kind); n > 0; --n)
                kinds.push_back(kind);
        // Repeats are kept: two kind-2 items give {2, 2}.
        return kinds;
    }

    std::shared_ptr<RecordingScreen> mRecording;
    std::shared_ptr<THotelPlayer> mPlayer;
};

// ---- Items --------------------------------------------------------------------------

TEST_F(HotelItemsTest, ItemsTakeTheirNameCategoryAndPointsFromTheKind)
{
    const std::shared_ptr<THotelItem> book = Make(4);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->GetName(), "Book");
    EXPECT_EQ(book->GetCategory(), 2);
    // 250 comes from the Book member of the RequestPoints struct in kScene.
    EXPECT_EQ(book->GetValue(), 250);
    // A kind the level does not price, and one priced with a damaged number: 100.
    EXPECT_EQ(Make(3)->GetValue(), 100);
    EXPECT_EQ(Make(2)->GetValue(), 100);
    // The warning quotes both the raw text and the member's name.
    EXPECT_NE(Log().find("\"lots\" of Drink is no whole number"), std::string::npos);
    // Kind 10 falls in category 1, a different category from the book's.
    EXPECT_EQ(Make(10)->GetCategory(), 1);
    // Each item owns a copy of the library's picture.
    EXPECT_TRUE(book->GetItemClip());
    // Two items of the same kind hold different clips, and neither holds the library clip itself.
    EXPECT_NE(book->GetItemClip(), Make(4)->GetItemClip());
    EXPECT_NE(book->GetItemClip(), Scene()->FindClip("_library.Items.Book.Item"));
    // Kinds outside the table make no item.
    EXPECT_FALSE(Make(25));
    EXPECT_FALSE(Make(-1));
    // Without a level the item still stands, at the default price.
    const std::shared_ptr<THotelItem> loose = THotelItem::Create(nullptr, nullptr, 4);
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->GetValue(), 100);
    EXPECT_FALSE(loose->GetItemClip());
}

TEST_F(HotelItemsTest, ADeliveredItemPlaysItsSoundAndLaundryItsParticles)
{
    struct Case {
        int kind;
        std::vector<std::string> sounds;
        std::vector<std::string> particles;
    };
    // Kinds 9 and 10 take the laundry sound and bubbles; kinds 5 and 0 only play the request-done
    // sound.
    const std::vector<Case> cases = {
        {9, {"SOUND_MV_ACTION_LAUNDRY"}, {"_root.Laundry_Particle"}},
        {10, {"SOUND_MV_ACTION_LAUNDRY"}, {"_root.Laundry_Particle"}},
        {5, {"SOUND_MV_REQUEST_DONE"}, {}},
        {0, {"SOUND_MV_REQUEST_DONE"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        mRecording->mSounds.clear();
        mRecording->mParticles.clear();
        // The item reaches mRecording through the fixture's level.
        Make(c.kind)->PlayDoneEffect();
        EXPECT_EQ(mRecording->mSounds, c.sounds);
        EXPECT_EQ(mRecording->mParticles, c.particles);
    }

    // Once its level is gone an item is silent.
    auto level = std::make_shared<StubGame>();
    level->mScreen = mRecording;
    // This item knows its level only through the stub, whose screen is the recording.
    const std::shared_ptr<THotelItem> orphan = THotelItem::Create(level, nullptr, 9);
    // This drops the only reference the test holds; the silence expected below shows the item does
    // not keep its level alive.
    level.reset();
    // The particles need no clearing: the last case, kind 0, left none.
    mRecording->mSounds.clear();
    orphan->PlayDoneEffect();
    EXPECT_TRUE(mRecording->mSounds.empty());
    EXPECT_TRUE(mRecording->mParticles.empty());
}

// ---- The player's hands -------------------------------------------------------------

TEST_F(HotelItemsTest, TwoHandsTakeTwoItemsAndShowThemInEveryLook)
{
    ASSERT_TRUE(mPlayer->GetChest());
    // Chest0 of kScene has two slots.
    EXPECT_EQ(mPlayer->GetChest()->GetSlotCount(), 2);
    EXPECT_TRUE(mPlayer->HasFreeSlot());

    // One item is made from a kind and taken in; the other is made first and handed over.
    EXPECT_TRUE(mPlayer->TryPickUpKind(2));
    const std::shared_ptr<THotelItem> book = Make(4);
    EXPECT_TRUE(mPlayer->TryPickUp(book));
    EXPECT_FALSE(mPlayer->HasFreeSlot());
    // Full hands refuse a third item, from a station or given.
    EXPECT_FALSE(mPlayer->TryPickUpKind(3));
    EXPECT_FALSE(mPlayer->TryPickUp(Make(3)));
    // The book (kind 4) does not appear in Carried(), so only the drink is listed.
    EXPECT_EQ(Carried(), (std::vector<int>{2}));
    EXPECT_TRUE(mPlayer->HasKind(4));
    EXPECT_FALSE(mPlayer->HasKind(3));

    // The carried pictures stand in their slots of both looks; only the first look shows.
    for (const char* look : {"Idle", "Move"}) {
        SCOPED_TRACE(look);
        EXPECT_TRUE(Shown(look, 0));
        ASSERT_TRUE(Shown(look, 1));
        // The slot holds a picture built like the book's own clip, with the same number of
        // children.
        EXPECT_EQ(Shown(look, 1)->GetChildCount(), book->GetItemClip()->GetChildCount());
    }
    EXPECT_TRUE(PlayerClip()->FindChildByPath("Inventory.Chest0.Idle")->IsVisible());
    EXPECT_FALSE(PlayerClip()->FindChildByPath("Inventory.Chest0.Move")->IsVisible());

    // Giving one up frees its hand and takes its picture away.
    mPlayer->RemoveItem(book);
    EXPECT_TRUE(mPlayer->HasFreeSlot());
    EXPECT_FALSE(Shown("Idle", 1));
    EXPECT_FALSE(Shown("Move", 1));
    EXPECT_TRUE(Shown("Idle", 0));
    // The freed hand takes the next item.
    EXPECT_TRUE(mPlayer->TryPickUpKind(3));
    EXPECT_TRUE(Shown("Idle", 1));
    // A kind without a picture is carried unseen.
    mPlayer->RemoveAllOfKind(3);
    EXPECT_TRUE(mPlayer->TryPickUpKind(1));
    // The kind-1 item fills slot 1 but leaves no Item clip in it.
    EXPECT_FALSE(Shown("Idle", 1));
}

TEST_F(HotelItemsTest, HandsGiveItemsUpByIdentityKindAndCategory)
{
    struct Case {
        const char* name;
        std::vector<int> carried;
        std::function<void(THotelPlayer&)> act;
        std::vector<int> left;
        bool goods;
    };
    // Each row gives the kinds picked up, the action, the kinds expected to remain (in Carried
    // order) and whether the player still has something to deliver. For example {0, 2} trashed
    // leaves {0}.
    const std::vector<Case> cases = {
        {"trash keeps luggage", {0, 2}, [](THotelPlayer& p) { p.Trash(); }, {0}, true},
        {"trash keeps laundry and services", {9, 5}, [](THotelPlayer& p) { p.Trash(); }, {5, 9}, false},
        {"trash empties goods", {1, 3}, [](THotelPlayer& p) { p.Trash(); }, {}, false},
        {"one of a kind", {2, 2}, [](THotelPlayer& p) { p.RemoveKind(2); }, {2}, true},
        {"all of a kind", {2, 2}, [](THotelPlayer& p) { p.RemoveAllOfKind(2); }, {}, false},
        {"a kind not carried", {1, 3}, [](THotelPlayer& p) { p.RemoveAllOfKind(2); }, {1, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind : {0, 1, 2, 3, 5, 9})
            mPlayer->RemoveAllOfKind(kind);
        for (int kind : c.carried)
            ASSERT_TRUE(mPlayer->TryPickUpKind(kind));
        c.act(*mPlayer);
        EXPECT_EQ(Carried(), c.left);
        EXPECT_EQ(mPlayer->HasDeliverable(), c.goods);
    }
    // Each Trash call plays one sound, even the call that removes nothing: three rows trash, so
    // there are three sounds, and RemoveKind and RemoveAllOfKind add none.
    EXPECT_EQ(std::count(mRecording->mSounds.begin(), mRecording->mSounds.end(), "SOUND_MV_ACTION_TRASH"), 3);
}

TEST_F(HotelItemsTest, CarryingIsByIdentity)
{
    const std::shared_ptr<THotelItem> first = Make(2);
    const std::shared_ptr<THotelItem> second = Make(2);
    ASSERT_TRUE(mPlayer->TryPickUp(first));
    EXPECT_TRUE(mPlayer->HasItem(first));
    // Another drink is not the one carried.
    EXPECT_FALSE(mPlayer->HasItem(second));
    EXPECT_FALSE(mPlayer->HasItem(nullptr));
    // Removing an item that is not carried changes nothing.
    mPlayer->RemoveItem(second);
    EXPECT_TRUE(mPlayer->HasItem(first));
    // With the first drink still in slot 0, the second drink fits in slot 1.
    ASSERT_TRUE(mPlayer->TryPickUp(second));
    mPlayer->RemoveItem(first);
    EXPECT_FALSE(mPlayer->HasItem(first));
    EXPECT_TRUE(mPlayer->HasItem(second));
    // Nothing is no item; an unknown kind makes none.
    EXPECT_FALSE(mPlayer->TryPickUp(nullptr));
    EXPECT_FALSE(mPlayer->TryPickUpKind(99));
    // A single drink fills only one of the two slots, so one stays free.
    EXPECT_TRUE(mPlayer->HasFreeSlot());
}

TEST_F(HotelItemsTest, TheChestRecordChoosesTheTrayAndAStepPastTheTraysKeepsTheLast)
{
    const std::shared_ptr<TCharacterConfig> record = Config()->GetCharacterConfig("Chest");
    ASSERT_TRUE(record);
    const struct {
        int step;
        const char* tray;
        int slots;
    } cases[] = {{0, "Chest0", 2}, {1, "Chest1", 3}, {2, "Chest1", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // SetLevel returns the step it took; step 2 is accepted even though no Chest2 exists.
        ASSERT_EQ(record->SetLevel(c.step), c.step);
        ASSERT_TRUE(mPlayer->GetChest());
        // GetChest is checked again after each step, so the tray follows the record without
        // rebuilding the player.
        EXPECT_EQ(mPlayer->GetChest()->GetClip()->GetName(), c.tray);
        EXPECT_EQ(mPlayer->GetChest()->GetSlotCount(), c.slots);
    }
    // Operations follow the tray in use at every call.
    EXPECT_TRUE(mPlayer->TryPickUpKind(2));
    record->SetLevel(0);
    // The drink went into Chest1, so once Chest0 is back in use the player no longer reports it:
    // items belong to the tray they were put in.
    EXPECT_FALSE(mPlayer->HasKind(2));
}

TEST_F(HotelItemsTest, APlayerWithoutTraysCarriesNothingAndSaysSo)
{
    // The Inventory clip is removed before a second player is created, so that player finds no
    // trays.
    PlayerClip()->RemoveChild(PlayerClip()->FindChildByPath("Inventory"));
    const std::shared_ptr<THotelPlayer> player = THotelPlayer::Create(mGame, PlayerClip());
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->GetChest());
    EXPECT_FALSE(player->HasFreeSlot());
    EXPECT_FALSE(player->TryPickUpKind(2));
    EXPECT_FALSE(player->PickUp(Make(2)));
    EXPECT_FALSE(player->HasDeliverable());
    EXPECT_EQ(player->CountKind(2), 0);
    // Trash with no tray must do nothing harmful; it is called only to reach the log line checked
    // next.
    player->Trash();
    // Streaming the log makes a failure show what was actually written.
    EXPECT_NE(Log().find("has no chest"), std::string::npos) << Log();
}

TEST_F(HotelItemsTest, TheTrayLooksFollowThePlayersAnimation)
{
    const std::shared_ptr<Engine::Clip> idle = PlayerClip()->FindChildByPath("Inventory.Chest0.Idle");
    const std::shared_ptr<Engine::Clip> move = PlayerClip()->FindChildByPath("Inventory.Chest0.Move");
    ASSERT_TRUE(idle && move);
    const struct {
        int state;
        bool idleShown;
        bool moveShown;
    } cases[] = {{EAnimationState::Walk, false, true},
                 {EAnimationState::Idle, true, false},
                 {EAnimationState::None, false, false},
                 {EAnimationState::Clean, false, false},
                 {EAnimationState::Special, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        mPlayer->SetAnimationState(c.state, 0);
        EXPECT_EQ(idle->IsVisible(), c.idleShown);
        EXPECT_EQ(move->IsVisible(), c.moveShown);
    }
    // Only the tray in use is shown at all.
    EXPECT_FALSE(PlayerClip()->FindChildByPath("Inventory.Chest1")->IsVisible());
}

TEST_F(HotelItemsTest, PickingUpPlaysTheDefaultSoundAndACatAlsoMews)
{
    const struct {
        int kind;
        std::vector<std::string> sounds;
    } cases[] = {{2, {"SOUND_MV_PICKUP_DEFAULT"}}, {15, {"SOUND_MV_PICKUP_CAT", "SOUND_MV_PICKUP_DEFAULT"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        mRecording->mSounds.clear();
        mPlayer->RemoveAllOfKind(2);
        // Both kinds are removed each round so every case starts with empty hands.
        mPlayer->RemoveAllOfKind(15);
        EXPECT_TRUE(mPlayer->TryPickUp(Make(c.kind)));
        EXPECT_EQ(mRecording->mSounds, c.sounds);
    }
    // Full hands refuse without a sound.
    ASSERT_TRUE(mPlayer->TryPickUpKind(2));
    mRecording->mSounds.clear();
    EXPECT_FALSE(mPlayer->TryPickUpKind(3));
    EXPECT_TRUE(mRecording->mSounds.empty());
}

TEST_F(HotelItemsTest, TheSpecialPlaysOnceFacingTheNodeThenIdleThenTheCompletion)
{
    // The only graph in kScene: A at x 100, B at x 300.
    TGraph& graph = Scene()->GetGraphs().front();
    mPlayer->PlaceAt(graph.FindNode("B"));
    // From here on, each stepped frame updates the player with that frame's time.
    EachFrame([this](float dt) { mPlayer->Update(dt); });
    int done = 0;
    // A lies left of B (100 < 300), so the player has to turn left.
    mPlayer->PlaySpecial(graph.FindNode("A"), [&done]() { ++done; });
    EXPECT_EQ(mPlayer->GetDirection() & EDirection::Left, EDirection::Left);
    ASSERT_TRUE(StepUntil([&done]() { return done > 0; }, 120));
    // Ten more frames after the first completion show the callback fires only once.
    Step(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(mPlayer->GetAnimationState(), EAnimationState::Idle);
}

TEST_F(HotelItemsTest, CombingWalksThereAndCompletesOnlyWithAWay)
{
    TGraph& graph = Scene()->GetGraphs().front();
    mPlayer->PlaceAt(graph.FindNode("A"));
    EachFrame([this](float dt) { mPlayer->Update(dt); });

    int combed = 0;
    mPlayer->CombAt(graph.FindNode("B"), [&combed]() { ++combed; });
    EXPECT_TRUE(mPlayer->IsWalking());
    // A and B are neighbours 200 units apart, so the walk ends within the 600-frame bound.
    ASSERT_TRUE(StepUntil([&combed]() { return combed > 0; }, 600));
    EXPECT_EQ(combed, 1);
    EXPECT_EQ(mPlayer->GetCurrentNode(), graph.FindNode("B"));

    // A place the player cannot reach: nothing happens, and the log says so.
    mPlayer->CombAt(graph.FindNode("C"), [&combed]() { ++combed; });
    Step(120);
    EXPECT_EQ(combed, 1);
    EXPECT_NE(Log().find("no way to the combing place"), std::string::npos);
}

// ---- The hands of a stage's player --------------------------------------------------

class HotelItemsStageTest : public HotelTest::HotelFixture {};

TEST_F(HotelItemsStageTest, TheStagePlayerPicksUpThroughTheLevel)
{
    OpenHotel(HotelTest::Level(HotelTest::kStage0));
    const std::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel && hotel->GetHotelPlayer());
    // A player clip without a tray still has two hands.
    EXPECT_TRUE(hotel->PlayerPickUpKind(2));
    // The book is made against the hotel, which stands as the item's level.
    const std::shared_ptr<THotelItem> book = THotelItem::Create(hotel, nullptr, 4);
    EXPECT_TRUE(hotel->PlayerTryPickUp(book));
    EXPECT_FALSE(hotel->PlayerPickUpKind(3));
    EXPECT_TRUE(hotel->GetHotelPlayer()->HasItem(book));
    EXPECT_FALSE(hotel->PlayerTryPickUp(nullptr));
}

// ---- The packed sample data ---------------------------------------------------------

class HotelItemsDataTest : public HotelTest::HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Each test here runs on packed sample stage 1.
        OpenSampleStage(1);
    }

    std::shared_ptr<Engine::Scene> LevelScene() const { return mHotelScreen->GetScene(); }
};

TEST_F(HotelItemsDataTest, ThePlayerShowsWhatItCarriesOnItsTray)
{
    const std::shared_ptr<THotelPlayer> player = Hotel()->GetHotelPlayer();
    ASSERT_TRUE(player && player->GetChest());
    EXPECT_EQ(player->GetChest()->GetSlotCount(), 2);
    ASSERT_TRUE(Hotel()->PlayerPickUpKind(2));
    // Kinds 2 and 9 both have pictures in the packed data, so each slot shows an icon.
    ASSERT_TRUE(Hotel()->PlayerPickUpKind(9));
    for (const char* slot : {"Slot00", "Slot01"}) {
        const std::shared_ptr<Engine::Clip> shown =
            player->GetClip()->FindChildByPath(std::string("Inventory.Chest0.Idle.Slots.") + slot + ".Item.Icon");
        ASSERT_TRUE(shown) << slot;
        // The icon has to carry image content, not merely exist as a clip.
        EXPECT_TRUE(Engine::GetClipImage(shown)) << slot;
    }
}

TEST_F(HotelItemsDataTest, DeliveredLaundryStartsTheLaundryBubbles)
{
    const auto bubbles = LevelScene()->FindClipContentAs<Engine::TParticleControler>("_root.Laundry_Particle");
    ASSERT_TRUE(bubbles && bubbles->GetSystem());
    // The bubbles wait, paused, until laundry is delivered.
    EXPECT_TRUE(bubbles->GetSystem()->IsPaused());
    // Kind 10 is one of the laundry kinds whose delivery records the particle path.
    THotelItem::Create(Hotel(), nullptr, 10)->PlayDoneEffect();
    EXPECT_FALSE(bubbles->GetSystem()->IsPaused());
    // The level is also expected to hold a clip of this name, without the underscore.
    EXPECT_TRUE(LevelScene()->FindClip("_root.LaundryParticle"));
}

TEST_F(HotelItemsDataTest, EveryGuestBringsPicturedLuggage)
{
    for (const char* guest : {"Vampire", "Werewolf", "Zombie", "Wizard", "Headless", "Dracula", "Frankenstein",
                              "Scientist", "Invisible", "Devil"}) {
        SCOPED_TRACE(guest);
        const std::string name = guest;
        const std::shared_ptr<THotelCustomer> owner = THotelCustomer::Create(
            Hotel(), LevelScene()->FindClip("_library." + name)->Clone(), std::make_shared<THotelCustomerConfig>());
        ASSERT_TRUE(owner);
        const std::shared_ptr<TLuggage> luggage = owner->GetLuggage();
        ASSERT_TRUE(luggage && luggage->GetIconClip());
        // Headless and Frankenstein bring two pieces of luggage each; every other guest brings
        // one.
        EXPECT_EQ(luggage->GetSlotCount(), name == "Headless" || name == "Frankenstein" ? 2 : 1);
        for (int i = 0; i < luggage->GetSlotCount(); ++i) {
            const std::shared_ptr<TItem> item = luggage->GetSlotItem(i);
            ASSERT_TRUE(item->GetItemClip() && item->GetRequestClip());
            // The luggage's item clip must have an Icon child with an image.
            EXPECT_TRUE(Engine::GetClipImage(item->GetItemClip()->FindChildByPath("Icon")));
        }
    }
}

}  // namespace
