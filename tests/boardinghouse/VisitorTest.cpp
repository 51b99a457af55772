/*
 * Checks the boarding house's visitors: how a movement vector becomes one of six directions, which
 * points lie in a group's band, where a visitor's clip is placed in the draw order, and how
 * visitors share the open spots over long runs. Each test enters the house in the fixture's SetUp,
 * then drives `mHouse` directly or steps frames. The helpers look up clips by path under `_root`,
 * groups by their clip's name, and a child's position among its siblings. That position is how the
 * tests read draw order.
 */
#include <algorithm>
#include <set>

#include "Common/EDirection.h"
#include "boardinghouse/TBoardingHouseVisitor.h"
#include "engine/app/core/Vector.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/boardinghouse/BoardingHouseTestSupport.h"

namespace {

using BoardingHouseTest::HouseFixture;
using ClipPtr = std::shared_ptr<Engine::Clip>;

class VisitorTest : public HouseFixture {
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        Enter();
    }

    ClipPtr Clip(const std::string& path) const { return Scene()->FindClip("_root." + path); }
    // Scans the house's groups for the one whose clip has this name, and returns null when none
    // matches. This is why tests assert on the result before using it.
    std::shared_ptr<TBoardingHouseImpl::Group> Band(const std::string& name) const
    {
        for (const auto& group : mHouse->GetGroups())
            if (group->mClip->GetName() == name)
                return group;
        return nullptr;
    }
    // Returns -1 when the clip is not a direct child. Tests compare these indices to check which
    // clip is drawn before which.
    static int IndexIn(const ClipPtr& parent, const ClipPtr& child)
    {
        const auto& children = parent->GetChildren();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i] == child)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(VisitorTest, DirectionsAreTheSixSideOrDiagonalOnes)
{
    struct Case {
        float mX, mY;
        int mDirection;
    };
    // The expected directions show where the ties fall. (0,-1) is UpLeft but (0.01,-1) is UpRight,
    // so an exactly vertical vector takes the left diagonal. (-1,±0.1) splits into DownLeft and
    // Left. The zero vector gives Right.
    const Case cases[] = {
        {1, 0, EDirection::Right},     {0, -1, EDirection::UpLeft},  {0.01f, -1, EDirection::UpRight},
        {-1, 0.1f, EDirection::DownLeft}, {-1, -0.1f, EDirection::Left}, {0, 0, EDirection::Right},
        {0, 1, EDirection::DownLeft},  {0.01f, 1, EDirection::DownRight}, {1, -1, EDirection::UpRight},
        {-1, -1, EDirection::UpLeft},  {1, 1, EDirection::DownRight},
    };
    const auto& visitor = mHouse->GetVisitors().front();
    for (const Case& c : cases)
        EXPECT_EQ(visitor->DirectionFromVector(Engine::Vector2(c.mX, c.mY)), c.mDirection) << c.mX << "," << c.mY;
}

TEST_F(VisitorTest, BandsAreTheStripBelowTheirLineBetweenTheEnds)
{
    ASSERT_EQ(mHouse->GetGroups().size(), 3u);  // "NoBand" lacks an end
    const auto fence = Band("BandFence");
    ASSERT_TRUE(fence);
    ASSERT_EQ(fence->mChildren.size(), 1u);
    struct Case {
        float mX, mY;
        bool mInside;
    };
    // (300,320) is inside while (300,300) and (300,280) are not, so the band lies below its line
    // and excludes the line itself. x=100 is inside and x=99 is not, which marks the left end.
    // x=600 lies past the right end.
    const Case cases[] = {{300, 320, true}, {300, 300, false}, {300, 280, false}, {600, 320, false},
                          {100, 301, true}, {99, 320, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TBoardingHouseImpl::IsInGroupBand(Engine::Vector2(c.mX, c.mY), *fence), c.mInside)
            << c.mX << "," << c.mY;
    // The same points all fall outside `BandDot`.
    for (const Case& c : cases)
        EXPECT_FALSE(TBoardingHouseImpl::IsInGroupBand(Engine::Vector2(c.mX, c.mY), *Band("BandDot")));
}

TEST_F(VisitorTest, DepthPlacementOrdersByBandAndKeepsTheWorldPosition)
{
    const auto& visitors = mHouse->GetVisitors();
    const ClipPtr root = Scene()->GetRoot();
    // Inside the nested band only: before the nested band's clip, in its parent.
    const ClipPtr second = visitors[1]->GetClip();
    // This point lies in both `BandFence` and its nested `BandInner`. The clip goes into
    // `BandFence` just before `BandInner`, and its world position must survive the reparenting.
    second->SetWorldPosition(750, 520);
    mHouse->PlaceByDepth(second);
    EXPECT_EQ(second->GetParent(), Clip("BandFence"));
    EXPECT_EQ(IndexIn(Clip("BandFence"), second) + 1, IndexIn(Clip("BandFence"), Clip("BandFence.BandInner")));
    EXPECT_FLOAT_EQ(second->GetWorldPosition().x, 750);
    EXPECT_FLOAT_EQ(second->GetWorldPosition().y, 520);

    // Outside every band: after the last band.
    second->SetWorldPosition(50, 200);
    mHouse->PlaceByDepth(second);
    EXPECT_EQ(IndexIn(root, second), IndexIn(root, Clip("BandHouse")) + 1);
    EXPECT_FLOAT_EQ(second->GetWorldPosition().y, 200);

    // Two visitors in one band: the higher one first.
    const ClipPtr third = visitors[2]->GetClip();
    // Same x, and third is higher (y 500 against 550). One update with zero time re-sorts both,
    // putting third first and both before `BandHouse`.
    second->SetWorldPosition(950, 550);
    third->SetWorldPosition(950, 500);
    mHouse->UpdateVisitors(0.0f);
    EXPECT_EQ(IndexIn(root, third) + 1, IndexIn(root, second));
    EXPECT_EQ(IndexIn(root, second) + 1, IndexIn(root, Clip("BandHouse")));
}

TEST_F(VisitorTest, APlaceTakenByTheVisitorsNameLeavesTheClipWhereItIs)
{
    // "BandFence" holds scenery named like the first visitor.
    const ClipPtr first = mHouse->GetVisitors().front()->GetClip();
    ASSERT_EQ(first->GetName(), "Visitor1");
    const ClipPtr parent = first->GetParent();
    ASSERT_TRUE(parent);
    first->SetWorldPosition(750, 520);
    mHouse->PlaceByDepth(first);
    EXPECT_EQ(first->GetParent(), parent);
    EXPECT_GE(IndexIn(parent, first), 0);
    EXPECT_FLOAT_EQ(first->GetWorldPosition().x, 750);
    EXPECT_FLOAT_EQ(first->GetWorldPosition().y, 520);
}

TEST_F(VisitorTest, SevenVisitorsForTwoMinutesKeepTheCapAndTheOpenSpots)
{
    const auto& visitors = mHouse->GetVisitors();
    ASSERT_EQ(visitors.size(), 7u);
    int mostBusy = 0;
    int spotsTaken = 0;
    std::set<std::string> spots;
    // 120 × 60 = 7200 steps. Every step checks each visitor's clip still has a parent and each
    // target spot's rules.
    for (int frame = 0; frame < 120 * 60; ++frame) {
        Step();
        int busy = 0;
        for (const auto& visitor : visitors) {
            if (!visitor->IsFree())
                ++busy;
            ASSERT_TRUE(visitor->GetClip()->GetParent()) << frame;
            if (const auto& node = visitor->GetTargetNode()) {
                // A visitor may only target a spot with an empty id whose mask shares a bit with
                // the scene's draw mask.
                ASSERT_TRUE(node->mId.empty()) << node->mName;
                ASSERT_NE(node->mMask & Scene()->GetDrawMask(), 0) << node->mName;
                spots.insert(node->mName);
                ++spotsTaken;
            }
        }
        // No more than five of the seven may be busy at once, and the run must reach five.
        ASSERT_LE(busy, 5) << frame;
        mostBusy = std::max(mostBusy, busy);
    }
    EXPECT_EQ(mostBusy, 5);
    EXPECT_GT(spotsTaken, 0);
    EXPECT_EQ(spots, (std::set<std::string>{"S1", "S2"}));
}

TEST_F(VisitorTest, ABoughtKindOpensItsSpotAtTheNextMove)
{
    // Buying item 1's first kind and updating the mask should make spot S3 a target within 5400
    // steps.
    ItemAt(1)->SetLevel(0);
    mHouse->UpdateSceneMask();
    std::set<std::string> spots;
    for (int frame = 0; frame < 90 * 60; ++frame) {
        Step();
        for (const auto& visitor : mHouse->GetVisitors())
            if (const auto& node = visitor->GetTargetNode())
                spots.insert(node->mName);
    }
    EXPECT_EQ(spots, (std::set<std::string>{"S1", "S2", "S3"}));
}

}  // namespace
