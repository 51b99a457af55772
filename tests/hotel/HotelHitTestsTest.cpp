// What the pointer hits in the hotel: a point on a picture drawn centred on its clip,
// a request's bubble shown in its room, the requests made for a kind, and the look of
// a guest held at the reception.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Common/TItem.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelItem.h"
#include "Game/THotelRequest.h"
#include "Game/THotelRoom.h"
#include "app/TConfig.h"
#include "app/THotelCustomerConfig.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

constexpr int kDrink = 2;

// Clips hold their images weakly: the images live as long as the test program.
std::shared_ptr<SceneTest::TestImage> KeptImage(int width, int height)
{
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(width, height);
    kept.push_back(image);
    return image;
}

Engine::Clip::Handle PictureClip(const std::string& name, const std::shared_ptr<SceneTest::TestImage>& image)
{
    Engine::Clip::Handle clip = Engine::Clip::Create(name);
    clip->AttachContent(std::make_shared<Engine::TImageExRenderable>(image));
    return clip;
}

// ---- A point on a centred picture ----------------------------------------------------

class PointOnImageTest : public SceneTest::SceneFixture {};

TEST_F(PointOnImageTest, APictureCentredOnItsClipHitsFromItsLeftAndTopEdgesUpToButNotOnItsRightAndBottom)
{
    // A 10 x 10 picture at world (100, 100), below a plain clip; and 11 x 11 at (300,
    // 100), whose half size is cut to 5.
    Engine::Clip::Handle root = Engine::Clip::Create("root");
    root->SetPosition(60.0f, 40.0f);
    Engine::Clip::Handle holder = root->CreateChild(nullptr, "Holder");
    Engine::Clip::Handle picture = PictureClip("Picture", KeptImage(10, 10));
    picture->SetPosition(40.0f, 60.0f);
    ASSERT_TRUE(holder->AddChild(picture));
    Engine::Clip::Handle odd = PictureClip("Odd", KeptImage(11, 11));
    odd->SetPosition(240.0f, 60.0f);
    ASSERT_TRUE(root->AddChild(odd));

    struct Case {
        Engine::Clip::Handle clip;
        int x, y;
        bool hit;
    } cases[] = {
        {picture, 95, 95, true},   {picture, 104, 104, true}, {picture, 105, 100, false},
        {picture, 94, 100, false}, {picture, 100, 105, false}, {picture, 100, 94, false},
        {odd, 295, 95, true}, {odd, 305, 105, true},   {odd, 306, 100, false},
        {odd, 294, 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip->GetName() + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        // The holder finds the first picture of its subtree.
        if (c.clip == picture)
            EXPECT_EQ(IsPointOnClipImage(holder, c.x, c.y), c.hit);
        EXPECT_EQ(IsPointOnClipImage(c.clip, c.x, c.y), c.hit);
        const Engine::Vector2 at = c.clip->GetWorldPosition();
        EXPECT_EQ(IsPointOnCenteredImage(c.clip, c.x - static_cast<int>(at.x), c.y - static_cast<int>(at.y)), c.hit);
    }

    // Nothing to hit without a picture.
    EXPECT_FALSE(IsPointOnClipImage(root->CreateChild(nullptr, "Empty"), 100, 100));
    EXPECT_FALSE(IsPointOnClipImage(nullptr, 100, 100));
    EXPECT_FALSE(IsPointOnCenteredImage(holder, 0, 0));
    EXPECT_FALSE(IsPointOnCenteredImage(nullptr, 0, 0));
}

// ---- Requests ------------------------------------------------------------------------

class HotelRequestTest : public HotelFixture {
protected:
    // Room 1 with its facade's corner at (180, 230) and its bubble place 90 right and 8
    // down of it: (270, 238).
    void Open()
    {
        OpenHotel(Level(kStage0 + std::string(R"(<struct name="Room01Def" clip="Room01"/>)"),
                        R"(<clip name="Room01" transx="180" transy="230">
                             <clip name="Request" transx="90" transy="8" visible="false">
                               <clip name="Background"/>
                             </clip>
                           </clip>)"));
        ASSERT_TRUE(Hotel()) << Log();
        mRoom = Hotel()->GetRooms().at(1);
        ASSERT_TRUE(mRoom && mRoom->GetRequestClip());
    }

    // A drink request whose bubble is a 20 x 10 picture with a plate beside it.
    std::shared_ptr<THotelRequest> DrinkRequest()
    {
        Engine::Clip::Handle bubble = Engine::Clip::Create("Request");
        bubble->CreateChild(nullptr, "Plate");
        bubble->AddChild(PictureClip("Icon", KeptImage(20, 10)));
        const auto item = THotelItem::Create(Hotel(), nullptr, kDrink, nullptr, bubble);
        return THotelRequest::Create(Hotel(), nullptr, item, 0.0f);
    }

    std::shared_ptr<THotelRoom> mRoom;
};

TEST_F(HotelRequestTest, APressOnTheBubbleShownInTheRoomHitsIt)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<THotelRequest> request = DrinkRequest();
    ASSERT_TRUE(request);
    const std::shared_ptr<Engine::Clip> place = mRoom->GetRequestClip();

    // The picture spans 260-279 x 233-242 around the bubble place, whether or not the
    // room shows a copy of it there.
    const struct {
        int x, y;
        bool hit;
    } cases[] = {{270, 238, true}, {260, 233, true}, {279, 242, true},
                 {280, 238, false}, {259, 238, false}, {270, 243, false}, {10, 8, false}};
    for (const bool shown : {false, true}) {
        if (shown) {
            mRoom->ShowRequest(request, true);
            ASSERT_TRUE(place->FindChildByPath(request->GetItem()->GetRequestClip()->GetName()));
        }
        for (const auto& c : cases) {
            EXPECT_EQ(request->HitTest(place, c.x, c.y), c.hit)
                << (shown ? "shown" : "not shown") << " at " << c.x << ", " << c.y;
        }
    }

    // A request without a bubble picture has nothing to hit.
    const auto bare = THotelRequest::Create(Hotel(), nullptr, THotelItem::Create(Hotel(), nullptr, kDrink), 0.0f);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->HitTest(place, 270, 238));
    EXPECT_FALSE(THotelRequest::Create(Hotel(), nullptr, nullptr, 0.0f)->HitTest(place, 270, 238));
}

TEST_F(HotelRequestTest, ARequestForAKindIsMadeWithItsOwnItemAndAnUnknownKindMakesNone)
{
    Open();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<THotelRequest> drink = THotelRequest::CreateForKind(Hotel(), nullptr, kDrink, 0.0f);
    ASSERT_TRUE(drink && drink->GetItem());
    EXPECT_EQ(drink->GetItem()->GetKind(), kDrink);
    EXPECT_EQ(drink->GetItem()->GetSource(), drink);
    EXPECT_EQ(THotelRequest::AsHotelRequest(drink), drink);

    // Nothing could ever serve a request for a thing the game does not know.
    for (const int kind : {25, -1, 1000}) {
        EXPECT_FALSE(THotelRequest::CreateForKind(Hotel(), nullptr, kind, 0.0f)) << kind;
        EXPECT_NE(Log().find("No request for item kind " + std::to_string(kind)), std::string::npos) << kind;
    }
}

// ---- The look of a guest held at the reception -----------------------------------------

class HotelPickLookTest : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        if (HasFatalFailure())
            return;
        OpenHotel(Level(kStage0));
        ASSERT_TRUE(Hotel()) << Log();
    }

    // A guest of record ClientA on a new clip below "Characters", with an idle strip and,
    // when `pick`, a lifted one.
    std::shared_ptr<THotelCustomer> Guest(const std::string& name, bool pick)
    {
        Engine::Clip::Handle clip = mHotelScreen->GetScene()->GetRoot()->FindChildByPath("Characters")->CreateChild(
            nullptr, name);
        clip->AddChild(Strip("AnimIdle"));
        if (pick)
            clip->AddChild(Strip("AnimPick"));
        auto config = std::dynamic_pointer_cast<THotelCustomerConfig>(Hotel()->GetConfig()->GetConfig("ClientA"));
        std::shared_ptr<THotelCustomer> guest = THotelCustomer::Create(Hotel(), clip, config);
        EXPECT_TRUE(guest);
        return guest;
    }

    // Four cels, a tenth of a second each, looping.
    static Engine::Clip::Handle Strip(const std::string& name)
    {
        auto image = KeptImage(40, 10);
        image->Animate(4, 1, 10);
        Engine::Clip::Handle clip = PictureClip(name, image);
        Engine::GetClipImage(clip)->ResetAnimation();
        return clip;
    }

    // How far the look's strip has run.
    static float RunOf(const std::shared_ptr<THotelCustomer>& guest, const std::string& look)
    {
        return Engine::GetClipImage(guest->GetClip()->FindChildByPath(look))->GetElapsedTime();
    }
    static bool Shown(const std::shared_ptr<THotelCustomer>& guest, const std::string& look)
    {
        return guest->GetClip()->FindChildByPath(look)->IsVisible();
    }
};

TEST_F(HotelPickLookTest, AMarkedGuestAtTheDeskShowsItsPickLookFromTheStart)
{
    const std::shared_ptr<THotelCustomer> guest = Guest("Held", true);
    ASSERT_TRUE(guest);
    guest->SetState(ECustomerState::Reception);
    EXPECT_EQ(guest->GetAnimationState(), EAnimationState::Idle);
    const auto pick = Engine::GetClipImage(guest->GetClip()->FindChildByPath("AnimPick"));
    // The lifted strip has run on before the guest is marked.
    pick->Update(0.25f);
    ASSERT_FLOAT_EQ(RunOf(guest, "AnimPick"), 0.25f);

    guest->SetPicked(true);
    EXPECT_TRUE(guest->IsPicked());
    EXPECT_EQ(guest->GetAnimationState(), EAnimationState::Pick);
    EXPECT_TRUE(Shown(guest, "AnimPick"));
    EXPECT_FALSE(Shown(guest, "AnimIdle"));
    EXPECT_FLOAT_EQ(RunOf(guest, "AnimPick"), 0.0f);

    // Marking it again changes nothing: the strip runs on.
    pick->Update(0.15f);
    ASSERT_FLOAT_EQ(RunOf(guest, "AnimPick"), 0.15f);
    guest->SetPicked(true);
    EXPECT_FLOAT_EQ(RunOf(guest, "AnimPick"), 0.15f);
    // Entering the desk state again while marked keeps the look and where its strip is.
    guest->SetState(ECustomerState::Reception);
    EXPECT_EQ(guest->GetAnimationState(), EAnimationState::Pick);
    EXPECT_FLOAT_EQ(RunOf(guest, "AnimPick"), 0.15f);

    guest->SetPicked(false);
    EXPECT_FALSE(guest->IsPicked());
    EXPECT_EQ(guest->GetAnimationState(), EAnimationState::Idle);
    EXPECT_TRUE(Shown(guest, "AnimIdle"));
    EXPECT_FALSE(Shown(guest, "AnimPick"));
}

TEST_F(HotelPickLookTest, OnlyTheDeskStateShowsTheMarkAndAFigureWithoutAPickLookKeepsStanding)
{
    const std::shared_ptr<THotelCustomer> plain = Guest("Plain", false);
    ASSERT_TRUE(plain);
    plain->SetState(ECustomerState::Reception);
    plain->SetPicked(true);
    EXPECT_TRUE(Shown(plain, "AnimIdle"));

    // Away from the desk the mark is kept but the state's own look stays.
    const std::shared_ptr<THotelCustomer> walker = Guest("Walker", true);
    ASSERT_TRUE(walker);
    walker->SetState(ECustomerState::Reception);
    walker->SetState(ECustomerState::OutsideRoom);
    const int look = walker->GetAnimationState();
    walker->SetPicked(true);
    EXPECT_TRUE(walker->IsPicked());
    EXPECT_EQ(walker->GetAnimationState(), look);
    EXPECT_FALSE(Shown(walker, "AnimPick"));
}

}  // namespace
