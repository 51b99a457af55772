// Reception desks on a walking graph built in code: which nodes are places of which
// desk at which stage, their order and waiting nodes, giving places out and back, and
// moving the line forward.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/TCustomer.h"
#include "Common/TReception.h"
#include "Common/TReceptionSlot.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

using namespace GameplayTest;

namespace {

// Records the places the desk tells it.
class QueueGuest : public TCustomer {
public:
    void SetReceptionSlot(const std::shared_ptr<TReceptionSlot>& slot) override
    {
        mTold.push_back(slot ? slot->mIndex : -1);
        TCustomer::SetReceptionSlot(slot);
    }
    std::vector<int> mTold;
};

class ReceptionTest : public GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        WriteFile("Desk.xml", "<scene><root/></scene>");
        ASSERT_TRUE(Open("Desk.xml"));
        Scene()->GetGraphs().emplace_back();
    }

    void AddNode(const std::string& id, int mask = 1)
    {
        auto node = std::make_shared<Engine::TGraphNode>();
        node->mName = "Floor00" + id;
        node->mId = id;
        node->mMask = mask;
        ASSERT_TRUE(Scene()->GetGraphs().front().AddNode(node));
    }
    // A desk 0 with places 00 .. count - 1 at stage 0.
    std::shared_ptr<TReception> Desk(int count)
    {
        for (int i = 0; i < count; ++i)
            AddNode("Reception00Slot0" + std::to_string(i));
        Scene()->SetDrawMask(1);
        return TReception::Create(0, mGame);
    }
    static std::vector<int> Indices(const TReception& desk)
    {
        std::vector<int> indices;
        for (const auto& slot : desk.GetSlots())
            indices.push_back(slot->mIndex);
        return indices;
    }
    // Per place: 'x' held, '-' free.
    static std::string Holders(const TReception& desk)
    {
        std::string holders;
        for (const auto& slot : desk.GetSlots())
            holders += slot->mCustomer.expired() ? '-' : 'x';
        return holders;
    }
    // A guest holding that place, as the arrival code seats one.
    static std::shared_ptr<QueueGuest> Seat(TReception& desk, int index)
    {
        auto guest = std::make_shared<QueueGuest>();
        desk.AssignSlot(desk.GetSlots()[static_cast<std::size_t>(index)], guest);
        guest->TCustomer::SetReceptionSlot(desk.GetSlots()[static_cast<std::size_t>(index)]);
        return guest;
    }
};

TEST_F(ReceptionTest, PlacesAreTheStagesNodesOfTheDeskInNumberOrder)
{
    for (const char* id : {"Reception00Slot03", "Reception00Slot01", "Reception00Slot01Wait", "Reception00Slot02",
                           "Reception00Slot1", "Reception00Slot011", "Reception00SlotX4", "Reception01Desk07", "StartDef"})
        AddNode(id);
    AddNode("Reception00Slot02Wait", 2);
    AddNode("Reception00Slot05", 2 | 4);

    struct Case {
        int stageMask;
        std::vector<int> desk0;
        std::vector<int> desk1;
    };
    const Case cases[] = {
        {1, {1, 2, 3}, {7}},
        {2, {5}, {}},
        {4, {5}, {}},
        {8, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stageMask);
        Scene()->SetDrawMask(c.stageMask);
        auto desk0 = TReception::Create(0, mGame);
        auto desk1 = TReception::Create(1, mGame);
        ASSERT_EQ(desk0 != nullptr, !c.desk0.empty());
        ASSERT_EQ(desk1 != nullptr, !c.desk1.empty());
        if (desk0) {
            EXPECT_EQ(Indices(*desk0), c.desk0);
            EXPECT_EQ(desk0->GetNumber(), 0);
            EXPECT_TRUE(desk0->HasFreePlace());
        }
        if (desk1) {
            EXPECT_EQ(Indices(*desk1), c.desk1);
        }
        // Desks stop at the first number without places.
        EXPECT_FALSE(TReception::Create(2, mGame));
    }

    Scene()->SetDrawMask(1);
    auto desk = TReception::Create(0, mGame);
    ASSERT_TRUE(desk);
    std::vector<std::string> waits;
    for (const auto& slot : desk->GetSlots()) {
        waits.push_back(slot->mWaitNode->mName);
        EXPECT_EQ(slot->mNode->mId, "Reception00Slot0" + std::to_string(slot->mIndex));
        EXPECT_EQ(slot->mReception.lock(), desk);
        EXPECT_TRUE(slot->mCustomer.expired());
        EXPECT_FALSE(slot->mOnFree);
    }
    // Place 02's waiting node walks at another stage only: the place node serves.
    EXPECT_EQ(waits, (std::vector<std::string>{"Floor00Reception00Slot01Wait", "Floor00Reception00Slot02",
                                               "Floor00Reception00Slot03"}));
    // A place number that is no number makes no place, and says so.
    EXPECT_NE(Log().find("\"Reception00SlotX4\") ends in no place number"), std::string::npos) << Log();

    CloseScreen();
    EXPECT_FALSE(TReception::Create(0, mGame)) << "a game without its screen";
}

TEST_F(ReceptionTest, PlacesGoOutInOrderAndComeBackFree)
{
    auto desk = Desk(3);
    ASSERT_TRUE(desk);
    EXPECT_FALSE(desk->TakePlace(nullptr));
    EXPECT_EQ(Holders(*desk), "---");

    std::vector<std::shared_ptr<QueueGuest>> guests;
    for (int i = 0; i < 4; ++i)
        guests.push_back(std::make_shared<QueueGuest>());
    for (int i = 0; i < 3; ++i) {
        auto slot = desk->TakePlace(guests[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(slot);
        EXPECT_EQ(slot->mIndex, i);
        EXPECT_EQ(slot->mCustomer.lock(), guests[static_cast<std::size_t>(i)]);
        guests[static_cast<std::size_t>(i)]->SetReceptionSlot(slot);
    }
    EXPECT_EQ(Holders(*desk), "xxx");
    EXPECT_FALSE(desk->HasFreePlace());
    EXPECT_FALSE(desk->TakePlace(guests[3]));

    // A destroyed guest's place counts as free.
    guests[1].reset();
    EXPECT_TRUE(desk->HasFreePlace());
    auto slot = desk->TakePlace(guests[3]);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->mIndex, 1);

    // The guest gives its place back through the desk.
    guests[0]->ClearReceptionSlot();
    EXPECT_TRUE(desk->GetSlots()[0]->mCustomer.expired());
    EXPECT_FALSE(desk->GetSlots()[0]->mOnFree);
    EXPECT_EQ(desk->TakePlace(guests[0]), desk->GetSlots()[0]);

    // Handing a held place to another guest frees it from the first one, untold.
    auto newcomer = std::make_shared<QueueGuest>();
    desk->AssignSlot(desk->GetSlots()[2], newcomer);
    EXPECT_EQ(desk->GetSlots()[2]->mCustomer.lock(), newcomer);
    EXPECT_EQ(guests[2]->mTold, std::vector<int>{2});
    std::function<void()> onFree = desk->GetSlots()[2]->mOnFree;
    onFree();
    EXPECT_TRUE(desk->GetSlots()[2]->mCustomer.expired());
}

TEST_F(ReceptionTest, AdvancingMovesEveryGuestToTheLowestFreePlaceAhead)
{
    auto desk = Desk(4);
    ASSERT_TRUE(desk);
    auto one = Seat(*desk, 1);
    auto three = Seat(*desk, 3);
    desk->AdvanceQueue();
    EXPECT_EQ(one->mTold, std::vector<int>{0});
    EXPECT_EQ(three->mTold, std::vector<int>{1});
    EXPECT_EQ(desk->GetSlots()[0]->mCustomer.lock(), one);
    EXPECT_EQ(desk->GetSlots()[1]->mCustomer.lock(), three);
    EXPECT_EQ(Holders(*desk), "xx--");
    EXPECT_FALSE(desk->GetSlots()[3]->mOnFree);
    EXPECT_EQ(one->GetReceptionSlot(), desk->GetSlots()[0]);
    EXPECT_EQ(three->GetReceptionSlot(), desk->GetSlots()[1]);

    // A packed line and a full desk stay as they are.
    desk->AdvanceQueue();
    auto two = Seat(*desk, 2);
    auto last = Seat(*desk, 3);
    desk->AdvanceQueue();
    for (const auto& guest : {one, three, two, last})
        EXPECT_LE(guest->mTold.size(), 1u);

    // The moved guest gives back the place it moved to, not the one it left.
    three->ClearReceptionSlot();
    EXPECT_TRUE(desk->GetSlots()[1]->mCustomer.expired());
    EXPECT_EQ(desk->GetSlots()[2]->mCustomer.lock(), two);
    desk->AdvanceQueue();
    EXPECT_EQ(two->mTold, std::vector<int>{1});
    EXPECT_EQ(last->mTold, std::vector<int>{2});
}

TEST_F(ReceptionTest, APlaceHoldsItsDeskOnlyWeakly)
{
    auto desk = Desk(1);
    ASSERT_TRUE(desk);
    auto guest = std::make_shared<QueueGuest>();
    auto slot = desk->TakePlace(guest);
    ASSERT_TRUE(slot && slot->mOnFree);
    guest->SetReceptionSlot(slot);

    std::weak_ptr<TReception> watch = desk;
    desk.reset();
    EXPECT_TRUE(watch.expired());
    // The place's release reaches no desk any more and changes nothing.
    guest->ClearReceptionSlot();
    EXPECT_EQ(slot->mCustomer.lock(), guest);
    EXPECT_FALSE(guest->GetReceptionSlot());
}

}  // namespace
