// The play frame's own steps between the objects it moves on: the named request
// queues (an active request holds back those behind it; finished ones are dropped)
// and the depth order of the characters, in which the player counts as standing a
// little lower than it does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/TRequest.h"
#include "Game/THotelIgor.h"
#include "Game/THotelPlayer.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

class HotelPlayFrameTest : public HotelFixture {
protected:
    std::shared_ptr<TRequest> Request(float delay)
    {
        auto request = std::make_shared<TRequest>();
        request->Init(request, Hotel(), nullptr, nullptr, delay);
        return request;
    }

    std::vector<std::string> CharacterOrder() const
    {
        std::vector<std::string> names;
        const std::shared_ptr<Engine::Clip> layer = mHotelScreen->GetScene()->GetRoot()->FindChildByPath("Characters");
        for (int i = 0; layer && i < layer->GetChildCount(); ++i)
            names.push_back(layer->GetChild(i)->GetName());
        return names;
    }
};

TEST_F(HotelPlayFrameTest, AnActiveRequestHoldsBackTheRequestsBehindItInItsQueue)
{
    OpenHotel(Level(kStage0));
    ASSERT_TRUE(Hotel()) << Log();
    PlayFromBriefing();
    // Registered last, in front: a delayed request, then an active one, then one that
    // waits behind it.
    const std::shared_ptr<TRequest> behind = Request(5.0f);
    const std::shared_ptr<TRequest> active = Request(0.0f);
    const std::shared_ptr<TRequest> front = Request(5.0f);
    const std::shared_ptr<TRequest> other = Request(5.0f);
    Hotel()->RegisterRequest("Guest", behind);
    Hotel()->RegisterRequest("Guest", active);
    Hotel()->RegisterRequest("Guest", front);
    Hotel()->RegisterRequest("Other", other);
    Frame(10);
    EXPECT_LT(front->GetDelayRemaining(), 5.0f);
    EXPECT_LT(other->GetDelayRemaining(), 5.0f);
    EXPECT_FLOAT_EQ(behind->GetDelayRemaining(), 5.0f);

    // Once the active request is handled it leaves its queue and the next one runs.
    active->Handle();
    Frame();
    EXPECT_EQ(Hotel()->FindRunningRequest("Guest"), nullptr);
    Frame(5);
    EXPECT_LT(behind->GetDelayRemaining(), 5.0f);
}

TEST_F(HotelPlayFrameTest, CharactersLowerOnTheScreenAreDrawnLaterThePlayerCountingTwentyLower)
{
    // The player and Igor stand on the floor at y 600; the plants beside them do not move.
    OpenHotel(Level(kStage0, "",
                    R"(<clip name="PlantBehind" transy="625"/><clip name="Player"/><clip name="PlantNear" transy="615"/>)"
                    R"(<clip name="PlantHigh" transy="590"/><clip name="Igor"/><clip name="PlantLow" transy="610"/>)"));
    ASSERT_TRUE(Hotel()) << Log();
    PlayFromBriefing();
    ASSERT_FLOAT_EQ(Hotel()->GetHotelPlayer()->GetClip()->GetWorldPosition().y, 600.0f);
    ASSERT_FLOAT_EQ(Hotel()->GetIgor()->GetClip()->GetWorldPosition().y, 600.0f);
    Frame();
    const std::vector<std::string> expected = {"PlantHigh", "Igor", "PlantLow", "PlantNear", "Player", "PlantBehind"};
    EXPECT_EQ(CharacterOrder(), expected);
}

}  // namespace
