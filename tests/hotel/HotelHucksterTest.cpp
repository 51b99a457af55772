// The huckster and his trap. The trap: its looks in turn ("Start", then "Run", "Pick"
// while the pointer is over it and it is not armed, "Stop" once a removal was asked
// for), its callbacks, and a stop begun on request. The huckster: his entrance on the
// ground floor, his trap spot, laying the trap, hiding behind it and walking out once
// it is gone; the last ten seconds of a shift and a trap that cannot be laid keep him
// out for the stage.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Game/THotelHucksterIntruder.h"
#include "Game/THotelTrap.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::HotelFixture;
using HotelTest::Level;
using Node = std::shared_ptr<Engine::TGraphNode>;
using Looks = std::vector<std::string>;

// A long shift kept open by a guest at the desk; the huckster's record names the trap
// "TrapLook" of the library.
std::string Records(const std::string& huckster = R"(Trap="TrapLook" MinTime="1" MaxTime="2" TrapDeployTime="0.5")",
                    const std::string& time = "100")
{
    return "<struct name=\"Level00Cfg\" Time=\"" + time +
           "\" GoalPoints=\"5000\" ExpertPoints=\"9000\" Customers=\"0,ClientA\"/>"
           "<struct name=\"HucksterCfg\" " +
           huckster + "/>";
}

// The ground floor's entrance at the right end; two trap spots on floor 1 to its left
// (100 apart: a second's walk); floor 1's own "Entrance" is no way in.
const std::string kNodes = R"(
      <node name="Floor00Entrance" id="Entrance" transx="900" transy="600">
        <neighbour name="Floor01TrapA" weight="1"/><neighbour name="Floor01Entrance" weight="1"/></node>
      <node name="Floor01TrapA" id="Trap" transx="800" transy="600">
        <neighbour name="Floor00Entrance" weight="1"/><neighbour name="Floor01TrapB" weight="1"/></node>
      <node name="Floor01TrapB" id="Trap" transx="700" transy="600">
        <neighbour name="Floor01TrapA" weight="1"/></node>
      <node name="Floor01Entrance" id="Entrance" transx="1000" transy="600">
        <neighbour name="Floor00Entrance" weight="1"/></node>)";

const std::string kHuckster = R"(<clip name="Huckster"><clip name="AnimIdle"/></clip>)";

std::string Look(const std::string& name, const std::vector<std::string>& looks)
{
    std::string clip = "<clip name=\"" + name + "\">";
    for (const std::string& look : looks)
        clip += "<clip name=\"" + look + "\"/>";
    return clip + "</clip>";
}

// Library clips of trap looks: every look, no "Pick", no "Run".
const std::string kLibrary = Look("TrapLook", {"Start", "Run", "Stop", "Pick"}) +
                             Look("NoPick", {"Start", "Run", "Stop"}) + Look("NoRun", {"Start", "Stop", "Pick"}) +
                             Look("Bare", {"Start", "Run", "Stop"});

// A picture of six cels of 10 x 10, a tenth of a second each (0.6 s a turn), solid.
// Clips hold their images weakly: the strips live as long as the test program.
// Without `pixels` they cannot be read back, as under a renderer that keeps none.
void AttachStrip(const std::shared_ptr<Engine::Clip>& clip, bool pixels = true)
{
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(60, 10);
    if (pixels)
        image->pixels.assign(600, 0xFF000000u);
    image->Animate(6, 1, 10, Engine::ImageAnimInfo::kOnce);
    kept.push_back(image);
    auto content = std::make_shared<Engine::TImageExRenderable>(image);
    content->SetStartFrame(0);
    clip->AttachContent(content);
}

class HotelHucksterTest : public HotelFixture {
protected:
    void SetUp() override
    {
        HotelFixture::SetUp();
        Engine::CSrand(7);
        PointAt(0.0f, 0.0f);
    }

    // Opens the stage with those records, characters and nodes and plays from the
    // briefing.
    void Play(const std::string& records = Records(), const std::string& characters = "",
              const std::string& nodes = kNodes)
    {
        std::string level =
            Level(records, "<clip name=\"Floor01Trap\"/>", HotelTest::kPlayer + "<clip name=\"Igor\"/>" + characters,
                  true, nodes);
        level.insert(level.find("<library>") + 9, kLibrary);
        OpenHotel(level);
        ASSERT_TRUE(Hotel()) << Log();
        ASSERT_NO_FATAL_FAILURE(PlayFromBriefing());
    }

    std::shared_ptr<Engine::Clip> Library(const std::string& name) const
    {
        return mHotelScreen->GetScene()->FindClip("_library." + name);
    }

    std::shared_ptr<THotelHucksterIntruder> Huckster() const
    {
        for (const auto& intruder : Hotel()->GetIntruders())
            if (auto huckster = std::dynamic_pointer_cast<THotelHucksterIntruder>(intruder))
                return huckster;
        return nullptr;
    }

    Node NodeNamed(const std::string& name) const { return Hotel()->FindNodeByName(name); }

    // The pointer at a level position (the trap reads it from the zoom manager).
    static void PointAt(float x, float y)
    {
        std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
        zoom->Update();
        zoom->SetMousePos(x, y);
    }

    // The look of the trap that shows, "" for none.
    static std::string Showing(const std::shared_ptr<THotelTrap>& trap)
    {
        if (!trap->GetClip()->IsVisible())
            return "";
        for (const char* look : {"Start", "Run", "Pick", "Stop"}) {
            const auto clip = trap->GetClip()->FindChildByPath(look);
            if (clip && clip->IsVisible())
                return look;
        }
        return "";
    }
};

// ---- The trap -----------------------------------------------------------------------------

TEST_F(HotelHucksterTest, TheTrapsLooksFollowThePointerTheArmingAndARemoval)
{
    struct Case {
        const char* label;
        const char* library;
        bool hovered;      // the pointer stays on the trap
        bool armed;        // a player's action reserves it
        const char* when;  // the look during which removal is asked for; none
        bool stopCallback; // RequestRemove gets a stop callback (else an empty one)
        Looks looks;       // the looks shown in turn
    };
    const Case cases[] = {
        {"removal during Start", "TrapLook", false, false, "Start", true, {"Start", "Stop", ""}},
        {"removal during Start, pointer on it", "TrapLook", true, false, "Start", true, {"Start", "Stop", ""}},
        {"removal during Run", "TrapLook", false, false, "Run", true, {"Start", "Run", "Stop", ""}},
        {"removal during Run, no stop callback", "TrapLook", false, false, "Run", false,
         {"Start", "Run", "Stop", ""}},
        {"removal during Pick", "TrapLook", true, false, "Pick", true, {"Start", "Run", "Pick", "Stop", ""}},
        {"pointer on it", "TrapLook", true, false, nullptr, true, {"Start", "Run", "Pick"}},
        {"armed, pointer on it", "TrapLook", true, true, nullptr, true, {"Start", "Run"}},
        {"no Pick, pointer on it", "NoPick", true, false, nullptr, true, {"Start", "Run"}},
    };
    ASSERT_NO_FATAL_FAILURE(Play());
    for (const char* library : {"TrapLook", "NoPick"})
        for (const char* look : {"Start", "Run", "Stop", "Pick"})
            if (const auto clip = Library(library)->FindChildByPath(look))
                AttachStrip(clip);
    const Node spot = NodeNamed("Floor01TrapA");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto trap = THotelTrap::Create(Hotel(), spot, Library(c.library));
        ASSERT_TRUE(trap);
        trap->SetArmed(c.armed);
        // The run picture stands on the spot by its bottom centre.
        PointAt(c.hovered ? spot->mX : 0.0f, c.hovered ? spot->mY - 5.0f : 0.0f);
        Hotel()->AddTrap(trap);

        Looks looks{Showing(trap)};
        int stopped = 0;
        int removed = 0;
        std::string lookAtStop;
        std::string lookAtRemoved;
        int requestedAt = -1;
        int stopAt = -1;
        for (int frame = 0; frame < 150 && !trap->IsRemoved(); ++frame) {
            const std::string now = Showing(trap);
            if (now != looks.back())
                looks.push_back(now);
            if (now == "Stop" && stopAt < 0)
                stopAt = frame;
            // The pointer is not followed while the trap starts or stops.
            if (now == "Start" || now == "Stop") {
                EXPECT_FALSE(trap->IsHovered()) << now;
            }
            if (c.when && now == c.when && requestedAt < 0) {
                requestedAt = frame;
                std::weak_ptr<THotelTrap> weak = trap;
                THotelTrap::Callback onStop;
                if (c.stopCallback)
                    onStop = [&, weak] {
                        ++stopped;
                        lookAtStop = Showing(weak.lock());
                    };
                trap->RequestRemove(onStop, [&, weak] {
                    ++removed;
                    lookAtRemoved = Showing(weak.lock());
                });
                EXPECT_EQ(stopped + removed, 0);
            }
            Frame();
        }
        if (Showing(trap) != looks.back())
            looks.push_back(Showing(trap));
        EXPECT_EQ(looks, c.looks);
        if (!c.when) {
            EXPECT_EQ(Hotel()->GetTraps().back(), trap);
            // Ends this case's trap for the next one.
            trap->RequestRemove(nullptr, nullptr);
            ASSERT_TRUE(FramesUntil([&] { return Hotel()->GetTraps().empty(); }, 150));
            continue;
        }
        EXPECT_TRUE(trap->IsRemoved());
        EXPECT_EQ(stopped, c.stopCallback ? 1 : 0);
        EXPECT_EQ(removed, 1);
        if (c.stopCallback) {
            EXPECT_EQ(lookAtStop, "Stop");
        }
        EXPECT_EQ(lookAtRemoved, "");
        // "Run" ends its turn first; "Pick" gives way at once.
        if (std::string(c.when) == "Run") {
            EXPECT_GT(stopAt - requestedAt, 10);
        }
        if (std::string(c.when) == "Pick") {
            EXPECT_LE(stopAt - requestedAt, 1);
        }
        // The level lets go of a removed trap; nothing else holds it.
        Frame();
        EXPECT_TRUE(Hotel()->GetTraps().empty());
        EXPECT_EQ(trap.use_count(), 1);
    }
}

// The hit area is the run picture's frame, which is known without its pixels.
TEST_F(HotelHucksterTest, ATrapWhosePicturesKeepNoPixelsIsHitOverItsRunPicture)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    for (const char* look : {"Start", "Run", "Stop"})
        AttachStrip(Library("Bare")->FindChildByPath(look), false);
    const Node spot = NodeNamed("Floor01TrapA");
    const auto trap = THotelTrap::Create(Hotel(), spot, Library("Bare"));
    ASSERT_TRUE(trap);
    // A cel is 10 x 10, standing on the spot by its bottom centre.
    EXPECT_FLOAT_EQ(trap->GetHitWidth(), 10.0f);
    EXPECT_FLOAT_EQ(trap->GetHitHeight(), 10.0f);
    const int x = static_cast<int>(spot->mX);
    const int y = static_cast<int>(spot->mY);
    EXPECT_TRUE(trap->HitTest(x, y - 5));
    EXPECT_TRUE(trap->HitTest(x - 5, y - 10));
    EXPECT_FALSE(trap->HitTest(x, y - 11));
    EXPECT_FALSE(trap->HitTest(x + 5, y - 5));
    EXPECT_FALSE(trap->HitTest(x, y));
}

TEST_F(HotelHucksterTest, ATrapNoLongerAnimatingCallsBothCallbacksAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    const Node spot = NodeNamed("Floor01TrapA");
    for (const bool deployed : {false, true}) {
        SCOPED_TRACE(deployed ? "removed" : "never deployed");
        const auto trap = THotelTrap::Create(Hotel(), spot, Library("TrapLook"));
        ASSERT_TRUE(trap);
        if (deployed) {
            Hotel()->AddTrap(trap);
            trap->RequestRemove(nullptr, nullptr);
            ASSERT_TRUE(FramesUntil([&] { return trap->IsRemoved(); }, 10));
        }
        ASSERT_FALSE(trap->IsAnimating());
        std::vector<std::string> calls;
        trap->RequestRemove([&] { calls.push_back("stop"); }, [&] { calls.push_back("removed"); });
        EXPECT_EQ(calls, (std::vector<std::string>{"stop", "removed"}));
        // Empty callbacks are simply not called.
        trap->RequestRemove(nullptr, nullptr);
    }
}

TEST_F(HotelHucksterTest, StopIfRequestedBeginsTheStopOnceUnlessTheTrapIsArmed)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    AttachStrip(Library("TrapLook")->FindChildByPath("Run"));
    AttachStrip(Library("TrapLook")->FindChildByPath("Stop"));
    for (const bool armed : {true, false}) {
        SCOPED_TRACE(armed ? "armed" : "not armed");
        const auto trap = THotelTrap::Create(Hotel(), NodeNamed("Floor01TrapA"), Library("TrapLook"));
        Hotel()->AddTrap(trap);
        int stops = 0;
        trap->AddOnStop([&] { ++stops; });
        ASSERT_EQ(Showing(trap), "Run");
        trap->SetArmed(armed);
        trap->RequestRemove(nullptr, nullptr);

        trap->StopIfRequested();
        if (armed) {
            EXPECT_EQ(Showing(trap), "Run");
            EXPECT_FALSE(trap->IsGone());
            EXPECT_EQ(stops, 0);
            trap->SetArmed(false);
            ASSERT_TRUE(FramesUntil([&] { return trap->IsRemoved(); }, 150));
            EXPECT_EQ(stops, 1);
            continue;
        }
        // The stop callbacks run (the level's floor block with them): the trap is gone
        // at once.
        EXPECT_EQ(Showing(trap), "Stop");
        EXPECT_TRUE(trap->IsGone());
        EXPECT_EQ(stops, 1);
        // Neither a second call nor the end of the run's turn plays the stop again.
        Frame(20);
        trap->StopIfRequested();
        EXPECT_EQ(Showing(trap), "Stop");
        ASSERT_TRUE(FramesUntil([&] { return trap->IsRemoved(); }, 150));
        EXPECT_EQ(stops, 1);
    }
}

TEST_F(HotelHucksterTest, ATrapIsMadeOnlyOnAFloorWithATrapLayerFromCompleteLooks)
{
    ASSERT_NO_FATAL_FAILURE(Play());
    struct Case {
        const char* label;
        Node node;
        const char* library;
        bool made;
    };
    auto offFloor = std::make_shared<Engine::TGraphNode>();
    offFloor->mName = "Lobby01Spot";
    auto noLayer = std::make_shared<Engine::TGraphNode>();
    noLayer->mName = "Floor02TrapA";
    const Case cases[] = {
        {"complete", NodeNamed("Floor01TrapA"), "TrapLook", true},
        {"without Pick", NodeNamed("Floor01TrapA"), "NoPick", true},
        {"without Run", NodeNamed("Floor01TrapA"), "NoRun", false},
        {"no library clip", NodeNamed("Floor01TrapA"), "Missing", false},
        {"off a floor", offFloor, "TrapLook", false},
        {"no layer for the floor", noLayer, "TrapLook", false},
        {"no node", nullptr, "TrapLook", false},
    };
    const auto layer = mHotelScreen->GetScene()->GetRoot()->FindChildByPath("Floor01Trap");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int children = layer->GetChildCount();
        const auto trap = THotelTrap::Create(Hotel(), c.node, Library(c.library));
        EXPECT_EQ(static_cast<bool>(trap), c.made);
        if (!trap) {
            EXPECT_EQ(layer->GetChildCount(), children);
            continue;
        }
        // Its own child of the layer, at the node, every look hidden until deployed.
        EXPECT_EQ(trap->GetClip()->GetParent(), layer);
        EXPECT_EQ(trap->GetClip()->GetName().compare(0, 4, "Trap"), 0);
        EXPECT_FLOAT_EQ(trap->GetClip()->GetWorldPosition().x, c.node->mX);
        EXPECT_FALSE(trap->IsAnimating());
    }
    // Two traps on one spot have a child each; a trap let go takes its child along.
    auto first = THotelTrap::Create(Hotel(), NodeNamed("Floor01TrapA"), Library("TrapLook"));
    auto second = THotelTrap::Create(Hotel(), NodeNamed("Floor01TrapA"), Library("TrapLook"));
    EXPECT_NE(first->GetClip()->GetName(), second->GetClip()->GetName());
    const int children = layer->GetChildCount();
    first.reset();
    EXPECT_EQ(layer->GetChildCount(), children - 1);
}

// ---- The huckster -------------------------------------------------------------------------

TEST_F(HotelHucksterTest, HeComesInOnTheGroundFloorLaysHisTrapHidesAndWalksOutOnceItIsGone)
{
    ASSERT_NO_FATAL_FAILURE(Play(Records(), kHuckster));
    const auto huckster = Huckster();
    ASSERT_TRUE(huckster);
    // In at the ground floor's entrance, on his way to a spot.
    ASSERT_TRUE(FramesUntil([&] { return huckster->IsWalking(); }, 150)) << Log();
    const Node spot = huckster->GetTargetNode();
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->mId, "Trap");
    EXPECT_TRUE(Hotel()->GetTraps().empty());

    // Half a second after he got there: the trap lies on his spot, he hides.
    ASSERT_TRUE(FramesUntil([&] { return !huckster->IsWalking(); }, 150));
    Frame(20);
    EXPECT_TRUE(Hotel()->GetTraps().empty());
    ASSERT_TRUE(FramesUntil([&] { return !Hotel()->GetTraps().empty(); }, 30));
    auto trap = Hotel()->GetTraps().front();
    EXPECT_EQ(huckster->GetTrap(), trap);
    EXPECT_EQ(trap->GetNode(), spot);
    EXPECT_FALSE(huckster->GetClip()->IsVisible());
    EXPECT_TRUE(huckster->IsWaitHeld());
    // The wait drawn as he laid it, between "MinTime" and "MaxTime".
    const float wait = huckster->GetWaitTimer();
    EXPECT_GE(wait, 1.0f);
    EXPECT_LT(wait, 2.0f);

    // The player reserves him (and his trap); a hover does not show meanwhile.
    huckster->SetHovered(true);
    huckster->SetTrapArmed(true);
    EXPECT_TRUE(trap->IsArmed());
    EXPECT_FALSE(huckster->IsHovered());
    huckster->SetTrapArmed(false);
    EXPECT_FALSE(trap->IsArmed());

    // Hidden, he waits as long as the trap lies there.
    Frame(180);
    EXPECT_EQ(huckster->GetTargetNode(), spot);
    EXPECT_FLOAT_EQ(huckster->GetWaitTimer(), wait);

    // Removed: he shows and walks out through the entrance, the wait he drew still
    // ahead of him.
    Hotel()->StopTrap(trap);
    trap.reset();
    ASSERT_TRUE(FramesUntil([&] { return huckster->IsWalking(); }, 10));
    EXPECT_TRUE(huckster->GetClip()->IsVisible());
    EXPECT_FALSE(huckster->GetTargetNode());
    EXPECT_FALSE(huckster->IsWaitHeld());
    ASSERT_TRUE(FramesUntil([&] { return !huckster->IsWalking(); }, 300));
    EXPECT_EQ(huckster->GetCurrentNode(), NodeNamed("Floor00Entrance"));
    // The frame he arrived in counts already.
    EXPECT_NEAR(huckster->GetWaitTimer(), wait, 0.02f);
    EXPECT_TRUE(Hotel()->GetTraps().empty());
    EXPECT_FALSE(huckster->GetTrap());

    // After that wait he comes again.
    ASSERT_TRUE(FramesUntil([&] { return huckster->IsWalking(); }, 150));
    EXPECT_TRUE(huckster->GetTargetNode());
}

TEST_F(HotelHucksterTest, WithTenSecondsLeftWhenHisWaitEndsHeStaysOutForTheStage)
{
    struct Case {
        const char* wait;  // his wait ends with 12 s - wait left
        bool comes;
    };
    for (const Case c : {Case{"1.49", true}, Case{"2.51", false}}) {
        SCOPED_TRACE(c.wait);
        ASSERT_NO_FATAL_FAILURE(
            Play(Records(std::string("Trap=\"TrapLook\" MinTime=\"") + c.wait + "\" MaxTime=\"" + c.wait + "\"", "12"),
                 kHuckster));
        const auto huckster = Huckster();
        ASSERT_TRUE(huckster);
        // 10.5 s or 9.5 s left.
        const bool came = FramesUntil([&] { return huckster->IsWalking(); }, 170);
        EXPECT_EQ(came, c.comes);
        EXPECT_EQ(huckster->IsWaitHeld(), !c.comes);
    }
}

TEST_F(HotelHucksterTest, HisEntranceIsOnTheGroundFloorAndASingleSpotIsAlwaysHis)
{
    // Two ground-floor entrances, one on floor 1; one trap spot.
    const std::string nodes = R"(
      <node name="Floor00EntranceA" id="Entrance" transx="900" transy="600"/>
      <node name="Floor01Entrance" id="Entrance" transx="950" transy="400"/>
      <node name="Floor00EntranceB" id="Entrance" transx="1000" transy="600"/>
      <node name="Floor01Spot" id="Trap" transx="800" transy="600"/>)";
    ASSERT_NO_FATAL_FAILURE(Play(Records(), kHuckster, nodes));
    const auto huckster = Huckster();
    std::set<std::string> entrances;
    for (int i = 0; i < 40; ++i) {
        const Node entrance = huckster->ChooseEntrance();
        ASSERT_TRUE(entrance);
        entrances.insert(entrance->mName);
        // The spot to avoid is his only one: he takes it all the same.
        EXPECT_EQ(huckster->ChooseTrapNode(NodeNamed("Floor01Spot"))->mName, "Floor01Spot");
    }
    EXPECT_EQ(entrances, (std::set<std::string>{"Floor00EntranceA", "Floor00EntranceB"}));
}

TEST_F(HotelHucksterTest, AnotherSpotIsTakenOverTheOneToAvoid)
{
    ASSERT_NO_FATAL_FAILURE(Play(Records(), kHuckster));
    const auto huckster = Huckster();
    std::set<std::string> spots;
    for (int i = 0; i < 40; ++i)
        spots.insert(huckster->ChooseTrapNode(NodeNamed("Floor01TrapA"))->mName);
    EXPECT_EQ(spots, std::set<std::string>{"Floor01TrapB"});
}

TEST_F(HotelHucksterTest, WithoutAGroundFloorEntranceHeTriesAgainAfterHisNextWait)
{
    // Entrances only on floor 1.
    const std::string nodes = R"(
      <node name="Floor01Entrance" id="Entrance" transx="900" transy="600">
        <neighbour name="Floor01TrapA" weight="1"/></node>
      <node name="Floor01TrapA" id="Trap" transx="800" transy="600">
        <neighbour name="Floor01Entrance" weight="1"/></node>)";
    ASSERT_NO_FATAL_FAILURE(Play(Records(), kHuckster, nodes));
    const auto huckster = Huckster();
    EXPECT_FALSE(huckster->ChooseEntrance());

    // Three waits go by: he never comes in, nor gives up.
    for (int wait = 0; wait < 3; ++wait) {
        const float before = huckster->GetWaitTimer();
        ASSERT_TRUE(FramesUntil([&] { return huckster->GetWaitTimer() > before; }, 150));
        EXPECT_FALSE(huckster->IsWalking());
        EXPECT_FALSE(huckster->GetTargetNode());
        EXPECT_FALSE(huckster->IsWaitHeld());
    }

    // An entrance on the ground floor: the next wait brings him in through it.
    auto entrance = std::make_shared<Engine::TGraphNode>();
    entrance->mName = "Floor00Entrance";
    entrance->mId = "Entrance";
    entrance->mX = 900.0f;
    entrance->mY = 600.0f;
    auto step = std::make_shared<Engine::TGraphNeighbour>();
    step->mName = "Floor01TrapA";
    step->mWeight = 100.0f;
    entrance->mNeighbours.push_back(step);
    ASSERT_TRUE(mHotelScreen->GetScene()->GetGraphs().front().AddNode(entrance));
    ASSERT_TRUE(FramesUntil([&] { return huckster->IsWalking(); }, 150));
    EXPECT_EQ(huckster->GetTargetNode(), NodeNamed("Floor01TrapA"));
}

TEST_F(HotelHucksterTest, ATrapThatCannotBeLaidIsLoggedAndHeWalksOutForTheStage)
{
    const char* const traps[] = {"NoRun", "Missing"};
    for (const char* name : traps) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(Play(
            Records(std::string("Trap=\"") + name + "\" MinTime=\"1\" MaxTime=\"2\" TrapDeployTime=\"0.5\""),
            kHuckster));
        const auto huckster = Huckster();
        ASSERT_TRUE(FramesUntil([&] { return huckster->IsWalking(); }, 150));
        const Node spot = huckster->GetTargetNode();
        ASSERT_TRUE(FramesUntil([&] { return !huckster->IsWalking(); }, 150));
        // Where he would lay it, he turns round: nothing reaches the level.
        ASSERT_TRUE(FramesUntil([&] { return huckster->IsWalking(); }, 60));
        EXPECT_NE(Log().find("could not be laid at \"" + spot->mName + "\""), std::string::npos) << Log();
        EXPECT_TRUE(Hotel()->GetTraps().empty());
        EXPECT_FALSE(huckster->GetTrap());
        EXPECT_FALSE(huckster->GetTargetNode());
        EXPECT_TRUE(huckster->GetClip()->IsVisible());

        // Out, he stays out: many of his waits go by.
        ASSERT_TRUE(FramesUntil([&] { return !huckster->IsWalking(); }, 300));
        Frame(600);
        EXPECT_FALSE(huckster->IsWalking());
        EXPECT_FALSE(huckster->GetTargetNode());
        EXPECT_EQ(huckster->GetCurrentNode(), NodeNamed("Floor00Entrance"));
    }
}

}  // namespace
