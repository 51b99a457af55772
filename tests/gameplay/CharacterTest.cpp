// Characters without their walk: which animation clip a state and a facing show, the
// bookkeeping of state and facing, one-shot animations and their end (also after the
// character is gone), facings from moves, and pointer tests against picture regions.
// Character clips are built in code; pictures are test images with readable pixels.

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/TCharacter.h"
#include "Common/TPlayerCharacter.h"
#include "app/TCharacterConfig.h"
#include "engine/scene/ClipUtils.h"
#include "tests/scene/SceneTestSupport.h"

using namespace SceneTest;

namespace {

// Counts its animation changes.
class CountingCharacter : public TCharacter {
public:
    void OnAnimationChanged() override { ++mChanges; }
    int mChanges = 0;
};

class CharacterTest : public SceneFixture {
protected:
    // A character clip with children of these names (empty clips unless given an
    // image), plus children that are no animation clips.
    Clip::Handle CharacterClip(const std::vector<std::string>& anims)
    {
        Clip::Handle clip = Clip::Create("Guest");
        for (const std::string& name : anims)
            clip->CreateChild(nullptr, name);
        clip->CreateChild(nullptr, "Health");
        clip->CreateChild(nullptr, "animIdle");  // the prefix is case-sensitive
        clip->CreateChild(nullptr, "");
        return clip;
    }
    template <class T = CountingCharacter>
    std::shared_ptr<T> Make(const Clip::Handle& clip, std::shared_ptr<TCharacterConfig> config = nullptr)
    {
        auto character = std::make_shared<T>();
        EXPECT_TRUE(character->Init(character, nullptr, clip, config));
        return character;
    }
    // The names of the visible children.
    static std::set<std::string> Shown(const Clip::Handle& clip)
    {
        std::set<std::string> shown;
        for (const Clip::Handle& child : clip->GetChildren())
            if (child->IsVisible())
                shown.insert(child->GetName());
        return shown;
    }
    // An image clip whose picture plays `cels` cels of a tenth of a second once.
    Clip::Handle OnceClip(const std::string& name, int cels)
    {
        auto image = MakeImage(10 * cels, 10);
        image->Animate(cels, 1, 10, ImageAnimInfo::kOnce);
        mImages.push_back(image);
        Clip::Handle clip = ImageClip(name, image);
        GetClipImage(clip)->ResetAnimation();
        return clip;
    }
    // One frame of the clip tree: its update, then its drawing (a picture's animation
    // ends while it is drawn).
    void Frames(const Clip::Handle& clip, int count)
    {
        for (int i = 0; i < count; ++i) {
            clip->Update(0.05f);
            clip->Draw(&mGraphics);
        }
    }

    Graphics mGraphics;
    std::vector<std::shared_ptr<TestImage>> mImages;
};

TEST_F(CharacterTest, AnimationLookupFallsBackFromBothPartsToEachPartToNone)
{
    struct Case {
        std::vector<std::string> anims;
        int state;
        int direction;
        const char* shown;  // nullptr: nothing found
    };
    const std::vector<Case> cases = {
        {{"AnimWalkUpLeft", "AnimWalkLeft", "AnimWalkUp", "AnimWalk"}, 2, 6, "AnimWalkUpLeft"},
        {{"AnimWalkLeft", "AnimWalkUp", "AnimWalk"}, 2, 6, "AnimWalkLeft"},
        {{"AnimWalkUp", "AnimWalk"}, 2, 6, "AnimWalkUp"},
        {{"AnimWalk", "AnimWalkRight"}, 2, 6, "AnimWalk"},
        {{"AnimIdle"}, 1, 10, "AnimIdle"},
        {{"AnimIdleDown", "AnimIdle"}, 1, 9, "AnimIdleDown"},
        {{"AnimJoy"}, 8, 1, "AnimJoy"},
        // Only what the facing names is looked for.
        {{"AnimWalkRight"}, 2, 2, nullptr},
        {{"AnimWalkRight"}, 2, 8, nullptr},
        // No animation for an unknown state, nor one made of the empty name.
        {{"Anim", "AnimRight"}, 19, 1, nullptr},
        {{"Anim", "AnimRight"}, -1, 1, nullptr},
        // No animation children at all.
        {{}, 1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(AnimationStateToString(c.state)) + DirectionToString(c.direction));
        Clip::Handle clip = CharacterClip(c.anims);
        auto character = Make(clip);
        EXPECT_EQ(character->PlayAnimation(c.state, c.direction), c.shown != nullptr);
        std::set<std::string> expected = {"Health", "animIdle", ""};
        if (c.shown)
            expected.insert(c.shown);
        EXPECT_EQ(Shown(clip), expected);
        const Clip::Handle found = character->FindAnimationClip(c.state, c.direction);
        EXPECT_EQ(found ? found->GetName() : "", c.shown ? c.shown : "");
        EXPECT_EQ(character->GetAnimationClip(), found);
        // State None hides every animation and always succeeds.
        EXPECT_TRUE(character->PlayAnimation(0, c.direction));
        EXPECT_EQ(Shown(clip), (std::set<std::string>{"Health", "animIdle", ""}));
        EXPECT_FALSE(character->GetAnimationClip());
    }
}

TEST_F(CharacterTest, StateAndFacingAreBookedOnlyWhenTheyChange)
{
    Clip::Handle clip = CharacterClip({"AnimIdle", "AnimIdleLeft", "AnimWalkLeft"});
    auto character = Make(clip);
    EXPECT_EQ(character->GetAnimationState(), 0);
    EXPECT_EQ(character->GetDirection(), 1);

    character->SetAnimationState(1, 0);
    EXPECT_EQ(character->mChanges, 1);
    EXPECT_EQ(character->GetPreviousAnimationState(), 0);
    EXPECT_TRUE(clip->FindChildByPath("AnimIdle")->IsVisible());

    // The same state again replays the clip, but changes and announces nothing.
    clip->FindChildByPath("AnimIdle")->SetActive(false);
    character->SetAnimationState(1, 0);
    EXPECT_TRUE(clip->FindChildByPath("AnimIdle")->IsVisible());
    EXPECT_EQ(character->mChanges, 1);
    EXPECT_EQ(character->GetPreviousAnimationState(), 0);

    // Deny has no clip: the fallback shows, the stored state is the caller's.
    EXPECT_TRUE(character->PlayAnimationOr(3, 1, 1));
    EXPECT_EQ(character->GetAnimationClip()->GetName(), "AnimIdle");
    EXPECT_EQ(character->GetAnimationState(), 1);
    EXPECT_FALSE(character->PlayAnimationOr(3, 1, 0));
    character->SetAnimation(3, 2, 1);
    EXPECT_EQ(character->GetAnimationState(), 3);
    EXPECT_EQ(character->GetDirection(), 2);
    EXPECT_EQ(character->GetAnimationClip()->GetName(), "AnimIdleLeft");
    EXPECT_EQ(character->mChanges, 2);

    character->SetAnimationState(2, 0);
    EXPECT_EQ(character->GetPreviousAnimationState(), 3);
    character->SetDirection(1);
    EXPECT_EQ(character->GetPreviousDirection(), 2);
    EXPECT_FALSE(character->GetAnimationClip());  // no AnimWalkRight, no fallback
    EXPECT_EQ(character->mChanges, 4);

    // Hiding keeps the state; busy shows Idle.
    character->SetDirection(2);
    character->HideAnimation();
    EXPECT_EQ(Shown(clip), (std::set<std::string>{"Health", "animIdle", ""}));
    EXPECT_EQ(character->GetAnimationState(), 2);
    character->SetBusy();
    EXPECT_TRUE(character->IsBusy());
    EXPECT_EQ(character->GetAnimationState(), 1);
    EXPECT_EQ(character->GetAnimationClip()->GetName(), "AnimIdleLeft");
    character->ClearBusy();
    EXPECT_FALSE(character->IsBusy());

    // Init again resets the model and keeps the clips it found.
    ASSERT_TRUE(character->Init(character, nullptr, clip, nullptr));
    EXPECT_EQ(character->GetAnimationState(), 0);
    EXPECT_EQ(character->GetDirection(), 1);
    EXPECT_FALSE(character->IsBusy());
    EXPECT_TRUE(character->PlayAnimation(2, 2));
}

TEST_F(CharacterTest, FacingFromAMoveAndTheNames)
{
    TCharacter character;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        int direction;
    };
    const std::vector<Case> cases = {
        {0, 0, 1},       {-1, 0.1f, 2},  {-1, -0.5f, 6}, {0, -1, 5},    {0, 1, 9},   {1, 0, 1},
        {-3, 0, 2},      {3, 1, 9},      {1, -0.19f, 1}, {1, -0.2f, 5}, {-2, 2, 10}, {1e-30f, 0, 1},
        {nan, 1, 1},     {inf, 1, 1},    {-inf, -inf, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(character.DirectionFromVector(Engine::Vector2(c.x, c.y)), c.direction) << c.x << ", " << c.y;

    EXPECT_EQ(AnimationStateToString(0), "None");
    EXPECT_EQ(AnimationStateToString(14), "SpecialEnd");
    EXPECT_EQ(AnimationStateToString(18), "Bad");
    EXPECT_EQ(AnimationStateToString(19), "");
    EXPECT_EQ(AnimationStateToString(-1), "");
    EXPECT_EQ(DirectionToString(10), "DownLeft");
    for (int missing : {0, 3, 7, 11, 12, -1})
        EXPECT_EQ(DirectionToString(missing), "") << missing;
}

TEST_F(CharacterTest, OneShotAnimationEndsIntoItsStateAndRunsItsCallbackOnce)
{
    Clip::Handle clip = CharacterClip({"AnimIdle"});
    clip->AddChild(OnceClip("AnimJoy", 4));
    clip->AddChild(OnceClip("AnimSorrow", 20));
    auto character = Make(clip);
    std::vector<std::string> done;

    // A clip that does not animate ends at once.
    character->SetAnimationState(1, 0);
    character->PlayAnimationOnce(0, [&]() { done.push_back("idle"); });
    EXPECT_EQ(done, (std::vector<std::string>{"idle"}));

    character->SetAnimationState(8, 0);
    character->PlayAnimationOnce(1, [&]() { done.push_back("joy"); });
    Frames(clip, 4);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(character->GetAnimationState(), 8);
    Frames(clip, 6);
    EXPECT_EQ(done, (std::vector<std::string>{"idle", "joy"}));
    EXPECT_EQ(character->GetAnimationState(), 1);
    Frames(clip, 20);
    EXPECT_EQ(done.size(), 2u);

    // A second one-shot runs the waiting callback at once; the first animation's end
    // (its clip shown again) then finishes nothing.
    character->SetAnimationState(8, 0);
    character->PlayAnimationOnce(1, [&]() { done.push_back("joy 2"); });
    Frames(clip, 2);
    character->SetAnimationState(9, 0);
    character->PlayAnimationOnce(1, [&]() { done.push_back("sorrow"); });
    EXPECT_EQ(done.back(), "joy 2");
    character->SetAnimationState(8, 0);
    Frames(clip, 10);
    EXPECT_EQ(done.back(), "joy 2");
    EXPECT_EQ(character->GetAnimationState(), 8);
    character->OnAnimationFinished(1);
    EXPECT_EQ(done.back(), "sorrow");
    EXPECT_EQ(character->GetAnimationState(), 1);
}

TEST_F(CharacterTest, OneShotEndAfterTheCharacterIsGoneReachesNothing)
{
    Clip::Handle clip = CharacterClip({});
    clip->AddChild(OnceClip("AnimJoy", 4));
    auto callbackData = std::make_shared<int>(0);
    int calls = 0;
    {
        auto character = Make(clip);
        character->SetAnimationState(8, 0);
        character->PlayAnimationOnce(1, [&calls, callbackData]() { ++calls; });
        EXPECT_EQ(callbackData.use_count(), 2);
    }
    // The picture still holds its end function; the character and its callback are gone.
    EXPECT_EQ(callbackData.use_count(), 1);
    Frames(clip, 10);
    EXPECT_EQ(calls, 0);
}

TEST_F(CharacterTest, CharacterWithoutClipFailsItsSetUpAndStaysHarmless)
{
    auto character = std::make_shared<TPlayerCharacter>();
    EXPECT_FALSE(character->Init(character, nullptr, nullptr, nullptr));
    EXPECT_FALSE(character->PlayAnimation(1, 1));
    character->SetAnimation(2, 2, 1);
    character->SetColorTag(TColorTag().Set(2));
    EXPECT_EQ(character->GetColorTag().Get(), 2);
    EXPECT_FALSE(character->SetHitClip(nullptr));
    EXPECT_FALSE(character->HitTest(0, 0));
    EXPECT_FLOAT_EQ(character->GetSpeed(), 1.0f);
    bool ran = false;
    character->PlayAnimationOnce(0, [&]() { ran = true; });
    EXPECT_TRUE(ran);
}

TEST_F(CharacterTest, PlayerPointsStartAtZeroOnEverySetUp)
{
    auto player = std::make_shared<TPlayerCharacter>();
    ASSERT_TRUE(player->Init(player, nullptr, CharacterClip({}), nullptr));
    EXPECT_EQ(player->GetPoints(), 0);
    player->AddPoints(20);
    player->AddPoints(-5);
    EXPECT_EQ(player->GetPoints(), 15);
    EXPECT_FALSE(player->Init(player, nullptr, nullptr, nullptr));
    EXPECT_EQ(player->GetPoints(), 15);
    ASSERT_TRUE(player->Init(player, nullptr, CharacterClip({}), nullptr));
    EXPECT_EQ(player->GetPoints(), 0);
}

TEST_F(CharacterTest, SpeedComesFromTheRecord)
{
    auto config = std::make_shared<TCharacterConfig>();
    config->mSpeed = 140.0f;
    EXPECT_FLOAT_EQ(Make(CharacterClip({}), config)->GetSpeed(), 140.0f);
    EXPECT_FLOAT_EQ(Make(CharacterClip({}))->GetSpeed(), 1.0f);
}

// Regions: "Body" a 20 x 10 picture at the character's origin whose left half is solid,
// "Head" a solid 10 x 10 picture standing on it. A region's clip is the bottom centre of
// its picture; the character stands at (100, 200).
class CharacterHitTest : public CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        mClip = CharacterClip({});
        mClip->SetPosition(100.0f, 200.0f);
        auto body = MakeImage(20, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                body->pixels.push_back(x < 10 ? 0xFF000000u : 0x10000000u);
        mBody = ImageClip("Body", body);
        auto head = MakeImage(10, 10);
        head->pixels.assign(100, 0xFF000000u);
        mHead = ImageClip("Head", head);
        mHead->SetPosition(0.0f, -10.0f);
        mClip->AddChild(mBody);
        mClip->AddChild(mHead);
        mImages = {body, head};
        mCharacter = Make(mClip);
    }
    std::string HitName(int x, int y) const
    {
        const std::shared_ptr<TCharacter::THitMap> region = mCharacter->FindHitRegion(x - 100, y - 200);
        EXPECT_EQ(mCharacter->HitTest(x, y), region != nullptr);
        return region ? region->mClip->GetName() : "-";
    }

    Clip::Handle mClip;
    Clip::Handle mBody;
    Clip::Handle mHead;
    std::shared_ptr<CountingCharacter> mCharacter;
};

TEST_F(CharacterHitTest, PixelAndRectangleTests)
{
    EXPECT_FALSE(mCharacter->HasHitMap());
    EXPECT_FALSE(mCharacter->HitTest(95, 195));
    EXPECT_EQ(mCharacter->GetWidth(), 0.0f);

    ASSERT_TRUE(mCharacter->SetHitMap({Clip::Create("NoPicture"), nullptr, mBody, mHead}));
    EXPECT_TRUE(mCharacter->HasHitMap());
    EXPECT_FLOAT_EQ(mCharacter->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(mCharacter->GetHeight(), 20.0f);

    struct Case {
        int x, y;
        const char* pixels;
        const char* rectangles;
    };
    const std::vector<Case> cases = {
        {95, 195, "Body", "Body"},  // solid half
        {90, 190, "Body", "Body"},  // top left corner
        {105, 195, "-", "Body"},    // clear half
        {109, 199, "-", "Body"},    // bottom right corner
        {110, 195, "-", "-"},       // right of the picture
        {89, 195, "-", "-"},        // left of it
        {100, 200, "-", "-"},       // below it
        {100, 185, "Head", "Head"},
        {104, 189, "Head", "Head"},
        {100, 179, "-", "-"},  // above the head
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitName(c.x, c.y), c.pixels) << c.x << ", " << c.y;

    mCharacter->SetRectHitTest(true);
    EXPECT_FALSE(mCharacter->FindHitRegion(-5, -5)->mImageHitMap);
    for (const Case& c : cases)
        EXPECT_EQ(HitName(c.x, c.y), c.rectangles) << c.x << ", " << c.y;

    // Off again: the regions are made anew; one whose clip lost its picture is gone.
    mHead->AttachContent(nullptr);
    mCharacter->SetRectHitTest(false);
    EXPECT_EQ(HitName(100, 185), "-");
    EXPECT_EQ(HitName(95, 195), "Body");
    EXPECT_EQ(HitName(105, 195), "-");
    EXPECT_FLOAT_EQ(mCharacter->GetHeight(), 10.0f);

    // Regions follow the character; a clip at no place hits nowhere.
    mClip->SetPosition(300.0f, 200.0f);
    EXPECT_TRUE(mCharacter->HitTest(295, 195));
    EXPECT_FALSE(mCharacter->HitTest(95, 195));
    mClip->SetPosition(std::numeric_limits<float>::quiet_NaN(), 1e30f);
    EXPECT_FALSE(mCharacter->HitTest(0, 0));

    mCharacter->ClearHitMap();
    EXPECT_FALSE(mCharacter->HasHitMap());
    EXPECT_EQ(mCharacter->GetWidth(), 0.0f);
    EXPECT_EQ(mCharacter->GetHeight(), 0.0f);
}

TEST_F(CharacterHitTest, ARegionListWithoutPicturesKeepsNoRegion)
{
    ASSERT_TRUE(mCharacter->SetHitClip(mBody));
    EXPECT_FLOAT_EQ(mCharacter->GetWidth(), 20.0f);
    EXPECT_FLOAT_EQ(mCharacter->GetHeight(), 10.0f);
    EXPECT_FALSE(mCharacter->SetHitMap({Clip::Create("NoPicture")}));
    EXPECT_FALSE(mCharacter->HasHitMap());
    EXPECT_FALSE(mCharacter->HitTest(95, 195));
    // Set while rectangle tests are on, a region keeps only its frame size.
    mCharacter->SetRectHitTest(true);
    ASSERT_TRUE(mCharacter->SetHitClip(mBody));
    EXPECT_FALSE(mCharacter->FindHitRegion(5, -5)->mImageHitMap);
}

}  // namespace
