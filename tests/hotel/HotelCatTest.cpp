// The guest's cat: held until let go, then wandering between the rooms' definition
// nodes with a 5 s stop at each, never to its home room; "Pick" while the pointer is
// over it standing free; into the chest and out again at the player's node; coloured
// like its owner; taken out of the scene. Through the level: a press and release on a
// wandering cat sends the player, who puts it in the chest, and a cat that nothing was
// sent for is let go again.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Game/THotelCatIntruder.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelItem.h"
#include "Game/THotelPlayer.h"
#include "app/TColorTag.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Picture;
using HotelTest::Level;
using Node = std::shared_ptr<Engine::TGraphNode>;

constexpr float kDt = 1.0f / 60.0f;

// A long shift with one guest; a fast player.
const std::string kRecords = R"(
    <struct name="CharacterPlayerCfg" Speed="400"/>
    <struct name="Level00Cfg" Time="300" GoalPoints="5000" ExpertPoints="9000" Customers="0,ClientA"/>)";

// One walkable row on floor 1, joined to the desk row. Rooms 1 to 3 are the stage's;
// the rest only look like room nodes (wrong length or ending, another prefix) or lie
// outside stage 0's mask.
const std::string kNodes = R"(
      <node name="Floor01Room01" id="Room01Def" group="1" transx="100" transy="400">
        <neighbour name="Floor01Room02" weight="1"/><neighbour name="Floor00Igor" weight="1"/></node>
      <node name="Floor01Room02" id="Room02Def" group="1" transx="200" transy="400">
        <neighbour name="Floor01Room01" weight="1"/><neighbour name="Floor01Room03" weight="1"/></node>
      <node name="Floor01Room03" id="Room03Def" group="1" transx="300" transy="400">
        <neighbour name="Floor01Room02" weight="1"/><neighbour name="Floor01Short" weight="1"/></node>
      <node name="Floor01Short" id="Room04De" transx="400" transy="400">
        <neighbour name="Floor01Room03" weight="1"/><neighbour name="Floor01Long" weight="1"/></node>
      <node name="Floor01Long" id="Room05Defs" transx="500" transy="400">
        <neighbour name="Floor01Short" weight="1"/><neighbour name="Floor01Other" weight="1"/></node>
      <node name="Floor01Other" id="Room06Abc" transx="600" transy="400">
        <neighbour name="Floor01Long" weight="1"/><neighbour name="Floor01Hall" weight="1"/></node>
      <node name="Floor01Hall" id="Hall07Def" transx="700" transy="400">
        <neighbour name="Floor01Other" weight="1"/><neighbour name="Floor01Room08" weight="1"/></node>
      <node name="Floor01Room08" id="Room08Def" group="10" transx="800" transy="400">
        <neighbour name="Floor01Hall" weight="1"/></node>)";

const std::string kCat = R"(<clip name="Cat"><clip name="AnimIdle"/><clip name="AnimPick"/>
      <clip name="AnimWalkRight"/><clip name="AnimWalkLeft"/></clip>)";

// The cat's pictures in the item library, each with one image below.
const std::string kLibrary = R"(<clip name="Vampire"/><clip name="Items"><clip name="Cat">
      <clip name="Item"><clip name="Pic"/></clip><clip name="Request"><clip name="Pic"/></clip></clip></clip>)";

class HotelCatTest : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure())
            return;
        Engine::CSrand(31);
        std::string level =
            Level(kRecords, "", HotelTest::kPlayer + "<clip name=\"Igor\"/>" + kCat, true, kNodes);
        const std::string plain = "<clip name=\"Vampire\"/>";
        level.replace(level.find(plain), plain.size(), kLibrary);
        // Igor's post leads up to floor 1 as well.
        const std::string post = R"(id="IgorDef" transx="100" transy="600">)";
        level.insert(level.find(post) + post.size(), R"(<neighbour name="Floor01Room01" weight="1"/>)");
        OpenHotel(level);
        ASSERT_TRUE(Hotel()) << Log();
        ASSERT_NO_FATAL_FAILURE(PlayFromBriefing());
        for (const char* path : {"Cat.AnimIdle", "Cat.AnimPick", "Cat.AnimWalkRight", "Cat.AnimWalkLeft"})
            Clip("Characters." + std::string(path))->SetContent(Picture(40, 30));
        for (const char* path : {"_library.Items.Cat.Item.Pic", "_library.Items.Cat.Request.Pic"})
            mHotelScreen->GetScene()->FindClip(path)->SetContent(Picture(20, 20));
        mCat = THotelCatIntruder::Create(Hotel(), Clip("Characters.Cat"), nullptr);
        ASSERT_TRUE(mCat);
        mCat->SetHomeNode(Room(1));
        mCat->PlaceAt(Room(1));
        // The pointer far from everything.
        PointAt(1000.0f, 50.0f);
    }

    void TearDown() override
    {
        mCat.reset();
        HotelFixture::TearDown();
    }

    std::shared_ptr<Engine::Clip> Clip(const std::string& path) const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath(path);
    }
    Node NodeNamed(const std::string& name) const { return Hotel()->FindNodeByName(name); }
    Node Room(int number) const { return NodeNamed("Floor01Room0" + std::to_string(number)); }

    // The pointer at a game position (the cat reads it from the zoom manager).
    static void PointAt(float x, float y)
    {
        const std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
        zoom->Update();
        zoom->SetMousePos(x, y);
        ASSERT_EQ(zoom->GetGameMousePos().x, x);
        ASSERT_EQ(zoom->GetGameMousePos().y, y);
    }

    // The cat alone, frame by frame, for `seconds`.
    void Run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i)
            mCat->UpdateIntruder(kDt, 100.0f);
    }
    // Frames until `done` holds, at most `limit`; the number run, or -1.
    template <class Done>
    int RunUntil(Done done, int limit = 3000)
    {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return i;
            mCat->UpdateIntruder(kDt, 100.0f);
        }
        return done() ? limit : -1;
    }
    bool Standing() const { return !mCat->IsWalking(); }
    Engine::Vector2 Position() const { return mCat->GetClip()->GetWorldPosition(); }

    std::shared_ptr<THotelCatIntruder> mCat;
};

// ---- Choosing rooms -------------------------------------------------------------------------

TEST_F(HotelCatTest, OnlyOtherRoomDefinitionNodesOfTheStageAreChosen)
{
    const struct {
        const char* label;
        int home;
        int from;
        std::set<std::string> expected;
    } cases[] = {
        {"from home", 1, 1, {"Room02Def", "Room03Def"}},
        {"from another room", 1, 2, {"Room03Def"}},
        {"one left", 3, 2, {"Room01Def"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        mCat->SetHomeNode(Room(c.home));
        std::set<std::string> chosen;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            Engine::CSrand(seed);
            const Node node = mCat->ChooseRoomNode(Room(c.from));
            ASSERT_TRUE(node);
            chosen.insert(node->mId);
        }
        EXPECT_EQ(chosen, c.expected);
    }
    // Outside the stage's mask no room qualifies.
    mHotelScreen->GetScene()->SetDrawMask(4);
    EXPECT_FALSE(mCat->ChooseRoomNode(Room(1)));
}

// ---- Wandering ------------------------------------------------------------------------------

TEST_F(HotelCatTest, ACatThatIsNeverLetGoNeverMoves)
{
    const Engine::Vector2 at = Position();
    Run(60.0f);
    EXPECT_FALSE(mCat->IsWalking());
    EXPECT_FALSE(mCat->GetTargetNode());
    EXPECT_EQ(Position().x, at.x);
    EXPECT_EQ(Position().y, at.y);
    EXPECT_FALSE(mCat->IsReleased());
    EXPECT_FALSE(mCat->IsFree());
}

TEST_F(HotelCatTest, ALetGoCatWalksFromItsHomeAtOnceAndStandsFiveSecondsAtEachRoom)
{
    // Away from home when let go: the first walk still starts there.
    mCat->PlaceAt(Room(3));
    mCat->Release();
    EXPECT_TRUE(mCat->IsFree());
    mCat->UpdateIntruder(kDt, 100.0f);
    ASSERT_TRUE(mCat->IsWalking());
    const Node first = mCat->GetTargetNode();
    ASSERT_TRUE(first);
    EXPECT_NE(first, Room(1));
    ASSERT_GE(RunUntil([&] { return Standing(); }), 0);
    EXPECT_EQ(mCat->GetCurrentNode(), first);
    EXPECT_EQ(Position().x, first->mX);

    for (int stop = 0; stop < 4; ++stop) {
        SCOPED_TRACE(stop);
        // Planned from a home where it stands, the next room is always another one.
        mCat->SetHomeNode(mCat->GetCurrentNode());
        const int frames = RunUntil([&] { return !Standing(); }, 600);
        // The wait counts only while the cat stands: 5 s, to the frame.
        EXPECT_NEAR(frames * kDt, 5.0f, 2.5f * kDt);
        EXPECT_NE(mCat->GetTargetNode(), mCat->GetHomeNode());
        ASSERT_GE(RunUntil([&] { return Standing(); }), 0);
    }

    // Held, the wait stands still; let go, the next walk starts at once.
    mCat->SetHomeNode(mCat->GetCurrentNode());
    mCat->Grab();
    Run(20.0f);
    EXPECT_FALSE(mCat->IsWalking());
    mCat->Release();
    mCat->UpdateIntruder(kDt, 100.0f);
    EXPECT_TRUE(mCat->IsWalking());
}

TEST_F(HotelCatTest, WithNoRoomToGoTheCatStaysHomeAsItsTargetAndTriesAgainAfterFiveSeconds)
{
    mHotelScreen->GetScene()->SetDrawMask(4);
    mCat->PlaceAt(Room(3));
    mCat->Release();
    mCat->UpdateIntruder(kDt, 100.0f);
    EXPECT_FALSE(mCat->IsWalking());
    EXPECT_EQ(mCat->GetTargetNode(), Room(1));
    EXPECT_EQ(mCat->GetCurrentNode(), Room(1));

    // Standing there, it can be fetched there; the fetch called off lets it go again.
    Hotel()->AddIntruder(mCat);
    const Engine::Vector2 on = Position() + Engine::Vector2(0.0f, -10.0f);
    ASSERT_TRUE(Hotel()->PickAt(static_cast<int>(on.x), static_cast<int>(on.y)));
    Hotel()->MouseUp(static_cast<int>(on.x), static_cast<int>(on.y), 0);
    ASSERT_EQ(Hotel()->GetActions()->size(), 1u);
    EXPECT_EQ(Hotel()->GetActions()->front()->mName, "IntruderAtFloor01Room01");
    Hotel()->ReleaseAction(Hotel()->GetActions()->front());
    Hotel()->GetActions()->clear();
    ASSERT_TRUE(mCat->IsReleased());

    Run(1.0f);
    EXPECT_FALSE(mCat->IsWalking());
    EXPECT_EQ(Position().x, Room(1)->mX);
    // Rooms again: the next try comes once the 5 s are over.
    mHotelScreen->GetScene()->SetDrawMask(1);
    Run(3.5f);
    EXPECT_FALSE(mCat->IsWalking());
    Run(1.0f);
    EXPECT_TRUE(mCat->IsWalking());
}

// ---- The pointer ----------------------------------------------------------------------------

TEST_F(HotelCatTest, OnlyAFreeStandingCatShowsPickUnderThePointer)
{
    mCat->Release();
    mHotelScreen->GetScene()->SetDrawMask(4);  // it stays where it is
    mCat->UpdateIntruder(kDt, 100.0f);
    const Engine::Vector2 at = Position();
    const auto over = [&] { PointAt(at.x, at.y - 10.0f); };
    const auto away = [] { PointAt(1000.0f, 50.0f); };

    over();
    mCat->UpdateIntruder(kDt, 100.0f);
    EXPECT_TRUE(mCat->IsHovered());
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::Pick);
    away();
    mCat->UpdateIntruder(kDt, 100.0f);
    EXPECT_FALSE(mCat->IsHovered());
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::Idle);

    // Held: it keeps its look.
    mCat->Grab();
    over();
    mCat->UpdateIntruder(kDt, 100.0f);
    EXPECT_TRUE(mCat->IsHovered());
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::Idle);

    // In the chest: nothing changes it.
    mCat->Store();
    mCat->UpdateIntruder(kDt, 100.0f);
    away();
    mCat->UpdateIntruder(kDt, 100.0f);
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::None);
}

// Its idle picture's frame is its hit area, which is known without the pixels.
TEST_F(HotelCatTest, ACatWhosePicturesKeepNoPixelsIsStillHitOverItsIdlePicture)
{
    for (const char* path : {"Cat.AnimIdle", "Cat.AnimPick", "Cat.AnimWalkRight", "Cat.AnimWalkLeft"})
        Clip("Characters." + std::string(path))->SetContent(Picture(40, 30, false));
    const auto cat = THotelCatIntruder::Create(Hotel(), Clip("Characters.Cat"), nullptr);
    ASSERT_TRUE(cat);
    cat->PlaceAt(Room(1));
    const Engine::Vector2 at = cat->GetClip()->GetWorldPosition();
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    EXPECT_TRUE(cat->HitTest(x, y - 10));
    EXPECT_TRUE(cat->HitTest(x - 19, y - 29));
    EXPECT_FALSE(cat->HitTest(x, y - 31));
    EXPECT_FALSE(cat->HitTest(x + 21, y - 10));
}

TEST_F(HotelCatTest, AWalkingCatKeepsWalkingUnderThePointer)
{
    mCat->Release();
    mCat->UpdateIntruder(kDt, 100.0f);
    ASSERT_TRUE(mCat->IsWalking());
    mCat->UpdateIntruder(kDt, 100.0f);
    const Engine::Vector2 at = Position();
    PointAt(at.x, at.y - 10.0f);
    mCat->UpdateIntruder(kDt, 100.0f);
    ASSERT_TRUE(mCat->IsWalking());
    EXPECT_TRUE(mCat->IsHovered());
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::Walk);
}

// ---- The chest ------------------------------------------------------------------------------

TEST_F(HotelCatTest, StoredTheCatSkipsItsUpdatesAndRestoredItWandersFromTheNodeGiven)
{
    mCat->Release();
    mCat->UpdateIntruder(kDt, 100.0f);
    ASSERT_TRUE(mCat->IsWalking());
    // Not while it walks.
    mCat->Store();
    EXPECT_FALSE(mCat->IsStored());
    // Nor is a cat that is not in the chest restored.
    mCat->Restore(Room(3));
    EXPECT_EQ(mCat->GetHomeNode(), Room(1));

    ASSERT_GE(RunUntil([&] { return Standing(); }), 0);
    mCat->Hold();
    mCat->Store();
    ASSERT_TRUE(mCat->IsStored());
    EXPECT_TRUE(mCat->IsFree());
    EXPECT_FALSE(mCat->GetTargetNode());
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::None);
    mCat->Release();
    Run(30.0f);
    EXPECT_FALSE(mCat->IsWalking());
    EXPECT_FALSE(mCat->GetTargetNode());

    mCat->Restore(Room(3));
    EXPECT_FALSE(mCat->IsStored());
    EXPECT_TRUE(mCat->IsReleased());
    EXPECT_EQ(mCat->GetHomeNode(), Room(3));
    EXPECT_EQ(mCat->GetAnimationState(), EAnimationState::Idle);
    mCat->UpdateIntruder(kDt, 100.0f);
    ASSERT_TRUE(mCat->IsWalking());
    EXPECT_NE(mCat->GetTargetNode(), Room(3));
    // It set off from the node given.
    EXPECT_NEAR(Position().x, Room(3)->mX, 5.0f);
}

// ---- Colour and removal ---------------------------------------------------------------------

TEST_F(HotelCatTest, TheOwnersColourTintsTheCatAndItsItemPictures)
{
    const std::shared_ptr<THotelItem> item = mCat->GetItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetKind(), 15);
    EXPECT_EQ(item->GetSource(), std::static_pointer_cast<TItemSource>(mCat));
    ASSERT_TRUE(item->GetItemClip());
    ASSERT_TRUE(item->GetRequestClip());
    const TColorTag red = TColorTag().Set(1);
    mCat->SetColorTag(red);
    EXPECT_EQ(mCat->GetColorTag(), red);
    const auto rgb = [](const Engine::Color& c) { return std::vector<int>{c.mRed, c.mGreen, c.mBlue}; };
    const auto tint = [](const std::shared_ptr<Engine::Clip>& clip) {
        const auto image = Engine::GetClipImage(clip);
        return image ? std::vector<int>{image->GetInheritedColor().mRed, image->GetInheritedColor().mGreen,
                                        image->GetInheritedColor().mBlue}
                     : std::vector<int>{};
    };
    EXPECT_EQ(tint(item->GetItemClip()->FindChildByPath("Pic")), rgb(red.GetColor()));
    EXPECT_EQ(tint(item->GetRequestClip()->FindChildByPath("Pic")), rgb(red.GetColor()));
    EXPECT_EQ(tint(Clip("Characters.Cat.AnimIdle")), rgb(red.GetColor()));
}

TEST_F(HotelCatTest, ARemovedCatLeavesTheSceneAndStaysPut)
{
    mCat->Release();
    mCat->UpdateIntruder(kDt, 100.0f);
    ASSERT_TRUE(mCat->IsWalking());
    mCat->RemoveFromScene();
    EXPECT_TRUE(mCat->IsRemoved());
    EXPECT_FALSE(Clip("Characters.Cat"));
    EXPECT_FALSE(mCat->IsWalking());
    Run(20.0f);
    EXPECT_FALSE(mCat->IsWalking());
    EXPECT_EQ(Position().x, THotelCatIntruder::kOffScene);
    EXPECT_EQ(Position().y, THotelCatIntruder::kOffScene);
}

// ---- Through the level ----------------------------------------------------------------------

TEST_F(HotelCatTest, APickedCatIsFetchedIntoTheChestAndTheTrashLetsItOutAtThePlayer)
{
    ASSERT_TRUE(FramesUntil([&] { return !Hotel()->GetCustomers().empty(); }, 600)) << Log();
    Hotel()->GetCustomers().front()->SetCat(mCat);
    Hotel()->AddIntruder(mCat);
    mCat->Release();
    ASSERT_TRUE(FramesUntil([&] { return mCat->GetTargetNode() && Standing(); }, 600)) << Log();
    const Node spot = mCat->GetTargetNode();
    const Engine::Vector2 at = Position() + Engine::Vector2(0.0f, -10.0f);
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);

    ASSERT_TRUE(Hotel()->PickAt(x, y));
    EXPECT_FALSE(mCat->IsReleased());
    Hotel()->MouseUp(x, y, 0);
    ASSERT_EQ(Hotel()->GetActions()->size(), 1u);
    EXPECT_EQ(Hotel()->GetActions()->front()->mName, "IntruderAt" + spot->mName);
    // Held, the cat waits for the player however long the walk takes.
    ASSERT_TRUE(FramesUntil([&] { return mCat->IsStored(); }, 1200)) << Log();
    const auto player = Hotel()->GetHotelPlayer();
    EXPECT_TRUE(player->HasItem(mCat->GetItem()));
    EXPECT_FALSE(Hotel()->PickAt(x, y));

    Hotel()->OnTrashReached(true);
    EXPECT_FALSE(player->HasItem(mCat->GetItem()));
    EXPECT_FALSE(mCat->IsStored());
    EXPECT_EQ(mCat->GetHomeNode(), player->GetCurrentNode());
    Frame();
    EXPECT_TRUE(mCat->IsWalking());
}

TEST_F(HotelCatTest, ACatPressedButNotFetchedIsLetGo)
{
    Hotel()->AddIntruder(mCat);
    mCat->Release();
    ASSERT_TRUE(FramesUntil([&] { return mCat->GetTargetNode() && Standing(); }, 600)) << Log();
    const Engine::Vector2 at = Position() + Engine::Vector2(0.0f, -10.0f);

    // Released beside it: no walk, and the cat is free again.
    ASSERT_TRUE(Hotel()->PickAt(static_cast<int>(at.x), static_cast<int>(at.y)));
    Hotel()->MouseUp(900, 100, 0);
    EXPECT_TRUE(Hotel()->GetActions()->empty());
    EXPECT_TRUE(mCat->IsReleased());

    // Fetched with a full chest: the walk is called off at the cat and lets it go.
    const auto player = Hotel()->GetHotelPlayer();
    for (int i = 0; player->HasFreeSlot() && i < 4; ++i)
        ASSERT_TRUE(player->PickUp(THotelItem::Create(Hotel(), nullptr, 2)));
    ASSERT_TRUE(FramesUntil([&] { return Standing(); }, 600));
    const Engine::Vector2 again = Position() + Engine::Vector2(0.0f, -10.0f);
    ASSERT_TRUE(Hotel()->PickAt(static_cast<int>(again.x), static_cast<int>(again.y)));
    Hotel()->MouseUp(static_cast<int>(again.x), static_cast<int>(again.y), 0);
    ASSERT_EQ(Hotel()->GetActions()->size(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetActions()->empty(); }, 1200)) << Log();
    EXPECT_FALSE(mCat->IsStored());
    EXPECT_TRUE(mCat->IsReleased());
}

}  // namespace
