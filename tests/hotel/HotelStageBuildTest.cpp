// What the stage build takes from the level scene besides the player, Igor and the
// desks: the intruders and the definition buttons of the stage's draw mask; and the
// level's small services around them: the quick-service bonus, the Frankenstein guest
// at a node, the player's clearing of the actions-cleared flag.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Common/TPointEffect.h"
#include "Common/TRequest.h"
#include "Game/ECustomerState.h"
#include "Game/THotelCustomer.h"
#include "Game/THotelGrannyIntruder.h"
#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelIntruder.h"
#include "Game/THotelPlayer.h"
#include "app/TConfig.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "tests/hotel/HotelTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

// Records the lines a level adds to a point effect.
class RecordingEffect : public TPointEffect {
public:
    // Only the lines a level adds are checked in these tests, so an empty reason text key is
    // enough here.
    std::string GetReasonTextKey(int) override { return ""; }
    // Keeps each line in call order, so a test can check how many lines one award produced and
    // what each one holds.
    void AddPointsReasonLines(int points, int reason, const Engine::Color& color) override
    {
        mLines.push_back({points, reason, color});
    }

    // One recorded call: the points, the reason number and the colour exactly as they were passed
    // in.
    struct Line {
        int points;
        int reason;
        Engine::Color color;
    };
    std::vector<Line> mLines;
};

// Runs on the shared hotel fixture: OpenHotel builds a level from record and clip text, and
// Hotel() gives the built level, or null when the build refused.
class HotelStageBuildTest : public HotelFixture {
protected:
    // Names of the level's intruders, in the order GetIntruders keeps them, taken from each
    // intruder's clip so a whole case compares as one vector.
    std::vector<std::string> IntruderNames() const
    {
        std::vector<std::string> names;
        for (const std::shared_ptr<THotelIntruder>& intruder : Hotel()->GetIntruders())
            names.push_back(intruder->GetClip()->GetName());
        return names;
    }

    // Looks up the graph node that the level keeps under a definition name such as "IgorDef" or
    // "StartDef".
    std::shared_ptr<Engine::TGraphNode> Node(const std::string& id) const { return Hotel()->FindDefinition(id); }
};

TEST_F(HotelStageBuildTest, IntrudersAreTheNamedCharactersOfTheStagesDrawMask)
{
    // Groups: none (every stage), stage 2 only, endless only; a cat is no intruder of
    // the build and the player and Igor are never intruders.
    const std::string characters = R"(<clip name="Player"/><clip name="Igor"/>
        <clip name="Huckster"><clip name="AnimIdle"/></clip>
        <clip name="Granny01" group="0100"/>
        <clip name="HucksterNight" group="10000000000"/>
        <clip name="GrannyNight" group="10000000100"/>
        <clip name="Cat"/>)";
    // Read as binary masks, "0100" is 4, stage 2's mask, "10000000000" is 1024, the endless mask,
    // and "10000000100" is both. So stage 2 adds Granny01 and GrannyNight, and endless stage 0
    // adds HucksterNight and GrannyNight, in clip order.
    struct Case {
        int stage;
        bool endless;
        std::vector<std::string> intruders;
    };
    const Case cases[] = {
        {0, false, {"Huckster"}},
        {2, false, {"Huckster", "Granny01", "GrannyNight"}},
        {0, true, {"Huckster", "HucksterNight", "GrannyNight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.endless ? " endless" : ""));
        // Each pass builds a fresh level from kStage0. It adds a stage 2 record, without which
        // stage 2 is refused, and records for both grannies.
        std::string records = kStage0;
        records += R"(<struct name="Level02Cfg" Time="10" GoalPoints="50" ExpertPoints="90" Customers="1,ClientA"/>)";
        records += R"(<struct name="Granny01Cfg"/><struct name="GrannyNightCfg"/>)";
        // The stage and the endless flag choose the draw mask, and with it the grouped clips that
        // become intruders.
        OpenHotel(Level(records, "", characters), c.stage, c.endless);
        ASSERT_TRUE(Hotel()) << Log();
        EXPECT_EQ(IntruderNames(), c.intruders);
        for (const std::shared_ptr<THotelIntruder>& intruder : Hotel()->GetIntruders()) {
            // A prefix check, so "HucksterNight" counts as a huckster too: its intruder must be
            // the huckster kind, and every other intruder must be the granny kind.
            const bool huckster = intruder->GetClip()->GetName().compare(0, 8, "Huckster") == 0;
            EXPECT_EQ(huckster, std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder) != nullptr);
            EXPECT_EQ(!huckster, std::dynamic_pointer_cast<THotelGrannyIntruder>(intruder) != nullptr);
            // Whatever its group, each intruder is built the same way: speed 100, idle, and with
            // no target node.
            EXPECT_FLOAT_EQ(intruder->GetSpeed(), 100.0f);
            EXPECT_EQ(intruder->GetAnimationState(), EAnimationState::Idle);
            EXPECT_FALSE(intruder->GetTargetNode());
        }
    }
}

TEST_F(HotelStageBuildTest, IntrudersStandStillThroughPlay)
{
    // The granny stands at (40, 600) in the clip text, and 30 frames of play leave it exactly
    // there.
    OpenHotel(Level(std::string(kStage0) + R"(<struct name="GrannyCfg"/>)", "",
                    R"(<clip name="Player"/><clip name="Granny" transx="40" transy="600"/>)"));
    ASSERT_TRUE(Hotel()) << Log();
    ASSERT_EQ(Hotel()->GetIntruders().size(), 1u);
    const std::shared_ptr<THotelIntruder> granny = Hotel()->GetIntruders().front();
    PlayFromBriefing();
    Frame(30);
    EXPECT_FALSE(granny->IsWalking());
    EXPECT_FLOAT_EQ(granny->GetClip()->GetPosition().x, 40.0f);
    EXPECT_FLOAT_EQ(granny->GetClip()->GetPosition().y, 600.0f);
    // Hold marks the intruder as targeted even though it never walks.
    granny->Hold();
    EXPECT_TRUE(granny->IsTargeted());
}

TEST_F(HotelStageBuildTest, DefinitionButtonsComeFromTheDescribedDefinitionsOfTheStage)
{
    // The cases expect buttons only for the structs with a "Def" ending that fit the stage. The
    // "StartDef" variable and the "DrinkDefinition" struct never get one. The bare "Def" struct,
    // with no clip and no group, does get one.
    const std::string records = std::string(kStage0) + R"(
    <struct name="Level02Cfg" Time="10" GoalPoints="50" ExpertPoints="90" Customers="1,ClientA"/>
    <struct name="DrinkDef" clip="Stations.Drink" width="40" height="40"/>
    <struct name="Room03Def" clip="Room03" width="180" height="170" group="0100"/>
    <struct name="Room06Def" clip="Room06" width="180" height="170" group="10000000000"/>
    <struct name="LaundryDef" clip="Stations.Laundry" group="-"/>
    <struct name="Def" width="10" height="10"/>
    <var name="StartDef" value="1"/>
    <struct name="DrinkDefinition" clip="Stations.Drink"/>)";
    const std::string clips =
        R"(<clip name="Stations"><clip name="Drink"/><clip name="Laundry"/></clip>
           <clip name="Room03"/><clip name="Room06"/>)";
    struct Case {
        int stage;
        bool endless;
        std::set<std::string> buttons;
    };
    // Room03Def's group "0100" matches stage 2's mask, and Room06Def's "10000000000" matches the
    // endless mask, so each joins only that build.
    const Case cases[] = {
        // "group" "-" has no digit: it belongs to every stage.
        {0, false, {"Def", "DrinkDef", "LaundryDef"}},
        {2, false, {"Def", "DrinkDef", "LaundryDef", "Room03Def"}},
        {0, true, {"Def", "DrinkDef", "LaundryDef", "Room06Def"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.endless ? " endless" : ""));
        OpenHotel(Level(records, clips), c.stage, c.endless);
        ASSERT_TRUE(Hotel()) << Log();
        std::set<std::string> names;
        // The buttons are keyed by wide names. Each one must also be found on the screen under its
        // UTF-8 name as the same object, and it must carry a widget.
        for (const auto& [name, button] : Hotel()->GetDefinitionButtons()) {
            names.insert(Engine::WideToUtf8(name));
            ASSERT_TRUE(button);
            EXPECT_EQ(mHotelScreen->FindButton(Engine::WideToUtf8(name)), button);
            EXPECT_TRUE(button->GetWidget());
        }
        EXPECT_EQ(names, c.buttons);
        // DrinkDefinition gets no screen button even though its clip exists.
        EXPECT_FALSE(mHotelScreen->FindButton("DrinkDefinition"));
    }

    // The level's teardown takes its buttons off the screen.
    const std::shared_ptr<THotelGame> screen = mHotelScreen;
    mMenus->SwitchTo(EMenuId::ID_MAIN);
    // Two frames let the switch take effect and the level be torn down before the screen is asked
    // again.
    Frame(2);
    EXPECT_FALSE(screen->GetHotel());
    EXPECT_FALSE(screen->FindButton("DrinkDef"));
}

TEST_F(HotelStageBuildTest, QuickServiceBonusNeedsLessThanThreeSecondsAndAFirstCompletion)
{
    OpenHotel(Level(kStage0));
    ASSERT_TRUE(Hotel()) << Log();
    struct Case {
        float elapsed;
        bool completedBefore;
        bool awarded;
    };
    // The limit is strict: 2.99 s earns the bonus and 3.0 s does not. A request that was already
    // completed earns nothing at any elapsed time.
    const Case cases[] = {
        {0.0f, false, true},
        {2.99f, false, true},
        {3.0f, false, false},
        {7.0f, false, false},
        {1.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        // Each case gets a fresh request, so a completion from one case never carries over to the
        // next.
        auto request = std::make_shared<TRequest>();
        ASSERT_TRUE(request->Init(request, Hotel(), nullptr, nullptr, 0.0f));
        if (c.completedBefore)
            request->Complete();
        auto effect = std::make_shared<RecordingEffect>();
        // Points are compared with a value taken just before the call, since the awarded cases
        // keep adding to the same player.
        const int before = Hotel()->GetHotelPlayer()->GetPoints();
        Hotel()->AwardQuickServiceBonus(c.elapsed, request, effect);
        EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints() - before, c.awarded ? 20 : 0);
        // An award writes exactly one line: 20 points, reason 9, colour 255, 128, 0. No award
        // writes no line.
        ASSERT_EQ(effect->mLines.size(), c.awarded ? 1u : 0u);
        if (c.awarded) {
            EXPECT_EQ(effect->mLines[0].points, 20);
            EXPECT_EQ(effect->mLines[0].reason, 9);
            EXPECT_EQ(effect->mLines[0].color.GetRed(), 255);
            EXPECT_EQ(effect->mLines[0].color.GetGreen(), 128);
            EXPECT_EQ(effect->mLines[0].color.GetBlue(), 0);
        }
    }
    // Without an effect the points still come.
    auto request = std::make_shared<TRequest>();
    ASSERT_TRUE(request->Init(request, Hotel(), nullptr, nullptr, 0.0f));
    const int before = Hotel()->GetHotelPlayer()->GetPoints();
    // A null effect is accepted: the player still gains the 20 points.
    Hotel()->AwardQuickServiceBonus(1.0f, request, nullptr);
    EXPECT_EQ(Hotel()->GetHotelPlayer()->GetPoints() - before, 20);
}

TEST_F(HotelStageBuildTest, TheCustomerAtANodeIsARequestingFrankensteinStandingThere)
{
    // ClientF carries both the Frankenstein template and the Frankenstein tag; ClientV is a plain
    // vampire guest with the same request.
    const std::string records = R"(
    <struct name="ClientFCfg" Template="Frankenstein" Tag="Frankenstein" Requests="1,Drink" Patience="1000"/>
    <struct name="ClientVCfg" Template="Vampire" Requests="1,Drink" Patience="1000"/>
    <struct name="Level00Cfg" Time="100" GoalPoints="5000" ExpertPoints="9000" Customers="0,ClientV,0,ClientF"/>)";
    // The Frankenstein template joins the vampire in the library.
    std::string level = Level(records);
    const std::string vampire = R"(<clip name="Vampire"/>)";
    // Inserts the Frankenstein clip right after the Vampire clip in the level text. The find
    // assumes that the built level text holds that Vampire clip.
    level.replace(level.find(vampire), vampire.size(), vampire + R"(<clip name="Frankenstein"/>)");
    OpenHotel(level);
    ASSERT_TRUE(Hotel()) << Log();
    PlayFromBriefing();
    // The guests come in schedule order: the vampire first, then Frankenstein.
    ASSERT_EQ(Hotel()->GetCustomers().size(), 2u) << Log();
    std::shared_ptr<THotelCustomer> other = Hotel()->GetCustomers()[0];
    std::shared_ptr<THotelCustomer> frankenstein = Hotel()->GetCustomers()[1];
    ASSERT_FALSE(other->IsFrankenstein());
    ASSERT_TRUE(frankenstein->IsFrankenstein());

    const std::shared_ptr<Engine::TGraphNode> igor = Node("IgorDef");
    const std::shared_ptr<Engine::TGraphNode> start = Node("StartDef");
    // Both guests stand on Igor's node and only their kind and state differ, so each check
    // isolates one condition.
    other->PlaceAt(igor);
    other->SetState(ECustomerState::Requesting);
    frankenstein->PlaceAt(igor);
    // Waiting at the desk, not asking.
    EXPECT_FALSE(Hotel()->FindCustomerAtNode(igor));
    frankenstein->SetState(ECustomerState::Requesting);
    // For Frankenstein, requesting at the node is enough. The vampire, though requesting at the
    // same node, is never returned.
    EXPECT_EQ(Hotel()->FindCustomerAtNode(igor), frankenstein);
    EXPECT_FALSE(Hotel()->FindCustomerAtNode(start));
    // Another node and a null node both give no customer.
    EXPECT_FALSE(Hotel()->FindCustomerAtNode(nullptr));
}

TEST_F(HotelStageBuildTest, ThePlayerClearsTheActionsClearedFlagOnceItStands)
{
    OpenHotel(Level(std::string(kStage0) + R"(<struct name="CharacterPlayerCfg" Speed="400"/>)", "",
                    "<clip name=\"Player\"/>"));
    ASSERT_TRUE(Hotel()) << Log();
    PlayFromBriefing();
    const std::shared_ptr<THotelPlayer> player = Hotel()->GetHotelPlayer();

    // While the player stands, a single frame clears the flag again.
    Hotel()->ClearActions(true);
    EXPECT_TRUE(Hotel()->AreActionsCleared());
    Frame();
    EXPECT_FALSE(Hotel()->AreActionsCleared());

    // From the entrance past the desk to Igor's post: 400 units, about a second.
    player->WalkTo(Node("IgorDef"), nullptr);
    ASSERT_TRUE(player->IsWalking());
    // When the flag is set during a walk, it survives the frame because the player is still
    // walking.
    Hotel()->ClearActions(true);
    Frame();
    EXPECT_TRUE(player->IsWalking());
    EXPECT_TRUE(Hotel()->AreActionsCleared());
    // The bound of 600 frames only guards against a walk that never ends; at speed 400 the walk is
    // over long before that.
    for (int i = 0; i < 600 && player->IsWalking(); ++i)
        Frame();
    ASSERT_FALSE(player->IsWalking());
    // The first frame with the player standing clears the flag.
    Frame();
    EXPECT_FALSE(Hotel()->AreActionsCleared());
}

TEST_F(HotelStageBuildTest, ThePlayerWalksAtItsRecordsUpgradedSpeed)
{
    const std::string shoes =
        R"x(<struct name="CharacterPlayerCfg" Speed="160" GlobalUpgrades="-1,(value=1),300,(value=1.5)"/>)x";
    OpenHotel(Level(kStage0 + shoes));
    ASSERT_TRUE(Hotel()) << Log();
    const std::shared_ptr<THotelPlayer> player = Hotel()->GetHotelPlayer();
    EXPECT_FLOAT_EQ(player->GetSpeed(), 160.0f);
    // A shoe bought during the stage counts at once.
    Hotel()->GetConfig()->GetCharacterConfig("Player")->SetLevel(1);
    EXPECT_FLOAT_EQ(player->GetSpeed(), 240.0f);
    EXPECT_FALSE(Hotel()->GetConfig()->AreDefaultsApplied());

    // Without a record the character's own speed.
    OpenHotel(Level(kStage0));
    ASSERT_TRUE(Hotel()) << Log();
    // With no CharacterPlayerCfg record the speed is 1.
    EXPECT_FLOAT_EQ(Hotel()->GetHotelPlayer()->GetSpeed(), 1.0f);
}

}  // namespace
