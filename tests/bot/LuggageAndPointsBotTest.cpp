// The scripted player on the packed sample level's shelf and point captions, in the
// running game's test screen: four luggages go to "Slot00"-"Slot03" in number order
// with their icons shown, a fifth is refused until place 0 is released; a rising "+20"
// made in "PointEffects" leaves the container on its sixteenth 0.1 s step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/ILuggage.h"
#include "Common/TLuggageSlot.h"
#include "Common/TLuggageStore.h"
#include "Common/TPointEffect.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "tests/bot/GameTestScreen.h"
#include "tests/gameplay/SampleShelf.h"

namespace {

// The packed sample level that the running game's test screen opens.
const char* const kSampleLevel = "properties/level/Level_00.xml";

// A bare luggage with its own "Icon" clip; the test reads that clip's parent to see where the
// store put it.
class IconLuggage : public ILuggage {
public:
    std::shared_ptr<Engine::Clip> GetIconClip() const override { return mIcon; }

    std::shared_ptr<Engine::Clip> mIcon = Engine::Clip::Create("Icon");
};

// A point effect with a fixed reason key, whose Clip() lets the test check the caption's parent
// and position.
class RisingCaption : public TPointEffect {
public:
    std::string GetReasonTextKey(int) override { return "TEST_REASON"; }
    const std::shared_ptr<Engine::Clip>& Clip() const { return mClip; }
};

// Yields null when the test screen is not on top.
std::shared_ptr<Bot::GameTestScreen> OpenSampleLevel(Bot::Player& bot)
{
    return Bot::OpenGameTestScreen<Bot::GameTestScreen>(bot, kSampleLevel);
}

TEST(LuggageAndPointsBot, TheShelfKeepsFourLuggagesAndFreesPlaceZero)
{
    const Bot::Result run = Bot::Run([](Bot::Player& bot) {
        std::shared_ptr<Bot::GameTestScreen> screen = OpenSampleLevel(bot);
        if (!screen)
            bot.Fail("the test screen is not on top");
        ASSERT_TRUE(screen->mLoaded);
        // An ASSERT failing inside the helper only returns from the helper, so HasFatalFailure is
        // checked to end this body too.
        AddSampleShelfNodes(*screen->GetScene());
        if (::testing::Test::HasFatalFailure())
            return;
        const auto shelf = screen->GetScene()->GetRoot()->FindChildByPath("LuggageStore");
        ASSERT_TRUE(shelf);
        const auto store = TLuggageStore::Create(screen->mGame);
        ASSERT_TRUE(store);

        std::vector<std::shared_ptr<IconLuggage>> luggages;
        std::vector<std::shared_ptr<TLuggageSlot>> places;
        // Each placement i must get place number i, the shelf's "Slot0i" clip, and the luggage's
        // icon as a child of that clip.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            luggages.push_back(std::make_shared<IconLuggage>());
            places.push_back(store->PlaceLuggage(luggages.back()));
            ASSERT_TRUE(places.back());
            store->ShowLuggage(places.back());
            EXPECT_EQ(places.back()->mNumber, i);
            EXPECT_EQ(places.back()->mClip, shelf->FindChildByPath("Slot0" + std::to_string(i)));
            EXPECT_EQ(luggages.back()->mIcon->GetParent(), places.back()->mClip);
        }
        // Two frames later every icon is still under its slot on the shelf.
        bot.Step(2);
        for (const auto& luggage : luggages)
            EXPECT_EQ(luggage->mIcon->GetParent()->GetParent(), shelf) << "icons stay on the shelf";

        // With all four places taken, a fifth placement yields null and leaves its icon
        // unparented.
        const auto fifth = std::make_shared<IconLuggage>();
        EXPECT_FALSE(store->PlaceLuggage(fifth));
        EXPECT_FALSE(fifth->mIcon->GetParent());

        // Releasing place 0 detaches its icon, and the next placement gets that same place object
        // back.
        places[0]->Release();
        EXPECT_FALSE(luggages[0]->mIcon->GetParent());
        EXPECT_EQ(store->PlaceLuggage(fifth), places[0]);
        bot.Step(2);
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
}

TEST(LuggageAndPointsBot, ARisingPlus20LeavesPointEffectsOnItsSixteenthStep)
{
    const Bot::Result run = Bot::Run([](Bot::Player& bot) {
        std::shared_ptr<Bot::GameTestScreen> screen = OpenSampleLevel(bot);
        if (!screen)
            bot.Fail("the test screen is not on top");
        ASSERT_TRUE(screen->mLoaded);
        const auto container = screen->GetScene()->GetRoot()->FindChildByPath("PointEffects");
        ASSERT_TRUE(container);
        // The child count before, to check that the container is back to it once the effect dies.
        const int before = container->GetChildCount();

        auto effect = std::make_shared<RisingCaption>();
        // Init puts the caption's clip straight into "PointEffects".
        ASSERT_TRUE(effect->Init(effect, screen->mGame, 500, 400, "PointEffect", 0));
        ASSERT_EQ(effect->Clip()->GetParent(), container);
        effect->AddPointsLine(20, Engine::Color(255, 200, 40, 255));
        const auto line = Engine::GetClipString(effect->Clip()->FindChildByPath("Line00.Text"));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->GetText(), L"+20");
        EXPECT_TRUE(line->GetFont()) << "the game's fonts are loaded";

        const float startY = effect->Clip()->GetPosition().y;
        // Fifteen updates of 0.1 s make 1.5 s, and six frames after each (0.1 s at 60 frames a
        // second) let the scene run alongside.
        for (int step = 1; step <= 15; ++step) {
            effect->Update(0.1f);
            bot.Step(6);
        }
        EXPECT_TRUE(effect->IsAlive());
        ASSERT_EQ(effect->Clip()->GetParent(), container);
        EXPECT_LT(effect->Clip()->GetPosition().y, startY) << "it rises";
        // The sixteenth 0.1 s update, reaching 1.6 s, ends the effect and takes its clip out of
        // the container.
        effect->Update(0.1f);
        EXPECT_FALSE(effect->IsAlive());
        EXPECT_EQ(container->GetChildCount(), before);
        bot.Step(2);
    });
    EXPECT_TRUE(run.Finished()) << run.failure << "\nscreens: " << run.screens;
}

}  // namespace
