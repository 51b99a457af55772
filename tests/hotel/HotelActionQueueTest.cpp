// The player's action queue: clicks on stations become queued walks with numbered
// markers (stacked, numbered, kept on the screen), a click on a marker toggles its
// action, the right button and a denial clear the queue, the player works through it
// from the front, and a target no walk reaches or marker data without its pictures
// hold nothing up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/EAnimationState.h"
#include "Game/THotelIgor.h"
#include "Game/THotelPlayer.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTutorial.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Graph.h"
#include "engine/scene/ImageContent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextContent.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using HotelTest::Level;

// Markers are 20 x 10.
constexpr float kMarkerW = 20.0f;
constexpr float kMarkerH = 10.0f;

// A long shift whose only guest comes late; a fast player; the stations' buttons
// (Food's is large), centred on their clips.
const std::string kRecords = R"(
    <struct name="Level00Cfg" Time="100" GoalPoints="5000" ExpertPoints="9000" Customers="90,ClientA"/>
    <struct name="CharacterPlayerCfg" Speed="600"/>
    <struct name="CharacterIgorCfg" Speed="600"/>
    <struct name="DrinkDef" clip="Stations.Drink" width="40" height="24"/>
    <struct name="FoodDef" clip="Stations.Food" width="200" height="200"/>)";

const std::string kRoot = R"(
    <clip name="Stations">
      <clip name="Drink" transx="600" transy="370"/>
      <clip name="Food" transx="300" transy="200"/>
    </clip>
    <clip name="RequestQueue"/>)";

// A floor of its own at y 400: "Here" (where the tests put the player), the drink and
// the food station one after the other, rooms' definitions, and an island no walk
// reaches.
const std::string kNodes = R"(
      <node name="Floor03Here" id="Here" transx="500" transy="400">
        <neighbour name="Floor03Drink" weight="1"/></node>
      <node name="Floor03Drink" id="DrinkDef" transx="600" transy="400">
        <neighbour name="Floor03Here" weight="1"/><neighbour name="Floor03Food" weight="1"/></node>
      <node name="Floor03Food" id="FoodDef" transx="700" transy="400">
        <neighbour name="Floor03Drink" weight="1"/></node>
      <node name="Floor03Room" id="Room01Def" transx="800" transy="400"/>
      <node name="Floor03Odd" id="RoomXYDef" transx="820" transy="400"/>
      <node name="Floor03Island" id="BookDef" transx="900" transy="400"/>)";

class HotelActionQueueTest : public HotelTest::HotelFixture {
protected:
    // Opens the stage, plays on from the briefing, puts the player on "Here" and gives
    // the level its marker template (without the parts named in `without`).
    void Play(const std::string& records = "", const std::string& extra = "", const std::string& without = "")
    {
        OpenHotel(Level(kRecords + records, kRoot + extra,
                        std::string("<clip name=\"Player\"><clip name=\"AnimDeny\"/>") + HotelTest::kChestOfTwo + "</clip><clip name=\"Igor\"/>", true,
                        kNodes));
        ASSERT_TRUE(Hotel()) << Log();
        ASSERT_NO_FATAL_FAILURE(PlayFromBriefing());
        Player()->PlaceAt(Node("Here"));
        Frame();

        std::shared_ptr<Engine::Clip> marker =
            mHotelScreen->GetScene()->GetLibrary()->CreateChild(nullptr, "RequestQueueTemplate");
        // A picture is drawn centred on its clip: these stand as the scene reader puts
        // pictures aligned left and top at the marker's origin.
        for (const char* part : {"Background", "Checked", "Canceled"}) {
            if (without != part)
                marker->CreateChild(std::make_shared<Engine::TImageExRenderable>(mMarkerImage), part)
                    ->SetPosition(kMarkerW / 2.0f, kMarkerH / 2.0f);
        }
        marker->CreateChild(std::make_shared<Engine::TRenderableString2>("", &mFont), "Number");

        // The player's "Deny" runs for 4 cels of 0.1 s.
        mDenySheet->Animate(4, 1, 10);
        auto deny = std::make_shared<Engine::TImageExRenderable>(mDenySheet);
        deny->ResetAnimation();
        Player()->GetClip()->FindChildByPath("AnimDeny")->SetContent(deny);
    }

    std::shared_ptr<THotelPlayer> Player() const { return Hotel()->GetHotelPlayer(); }
    THotelImpl::ActionQueue& Queue() const { return *Hotel()->GetActions(); }
    std::shared_ptr<Engine::TGraphNode> Node(const std::string& id) const { return Hotel()->FindDefinition(id); }
    std::shared_ptr<Engine::TButton> Button(const std::string& name) const
    {
        return Hotel()->GetDefinitionButtons().at(Engine::Utf8ToWide(name));
    }

    void Queue(const std::string& name, Engine::Vector2 point = Engine::Vector2(100.0f, 300.0f))
    {
        Hotel()->QueueAction(name, {}, &point);
    }
    // The pointer at a game position (the level reads it from the zoom manager).
    void PointAt(float x, float y)
    {
        std::shared_ptr<Engine::IZoomManager> zoom = Engine::System::GetZoomManager();
        zoom->Update();
        zoom->SetMousePos(x, y);
    }
    // A left press on a definition button, the pointer at its middle.
    void Press(const std::string& name)
    {
        const std::shared_ptr<TButtonEx>& widget = Button(name)->GetWidget();
        const Engine::TPoint<int> at = widget->GetAbsPos();
        PointAt(static_cast<float>(at.mX + widget->GetWidth() / 2), static_cast<float>(at.mY + widget->GetHeight() / 2));
        widget->MouseDown(widget->GetWidth() / 2, widget->GetHeight() / 2, 0, 1);
        widget->MouseUp(widget->GetWidth() / 2, widget->GetHeight() / 2, 0, 1);
    }
    // A click on the middle of the action's marker, through the queueing of `name`.
    void ClickMarker(const std::shared_ptr<THotelImpl::TAction>& action, const std::string& name = "DrinkDef")
    {
        const Engine::Vector2 at = action->mMarker->GetWorldPosition();
        PointAt(at.x + kMarkerW / 2.0f, at.y + kMarkerH / 2.0f);
        Queue(name);
    }

    std::vector<std::shared_ptr<Engine::Clip>> Markers() const
    {
        return mHotelScreen->GetScene()->GetRoot()->FindChildByPath("RequestQueue")->GetChildren();
    }
    static std::string Number(const std::shared_ptr<THotelImpl::TAction>& action)
    {
        return Engine::WideToUtf8(Engine::GetClipString(action->mMarker->FindChildByPath("Number"))->GetText());
    }
    static bool Shows(const std::shared_ptr<THotelImpl::TAction>& action, const char* part)
    {
        return Engine::GetClipImage(action->mMarker->FindChildByPath(part))->IsVisible();
    }

    std::shared_ptr<SceneTest::TestImage> mMarkerImage = std::make_shared<SceneTest::TestImage>(20, 10);
    std::shared_ptr<SceneTest::TestImage> mDenySheet = std::make_shared<SceneTest::TestImage>(40, 10);
    SceneTest::FakeFont mFont;
};

TEST_F(HotelActionQueueTest, ANameQueuesTheWalkOfItsKindWhenItsTargetExists)
{
    Play();
    struct Case {
        const char* name;
        bool queued;
    };
    const Case cases[] = {
        {"DrinkDef", true},
        {"FoodDef", true},
        // A room the stage lacks is walked to without a completion; so is one whose
        // number is no number.
        {"Room01Def", true},
        {"RoomXYDef", true},
        // Eight characters are no room, and no other kind.
        {"Room1Def", false},
        // The "At" kinds find their node by the name behind the prefix.
        {"TrapAtFloor03Drink", true},
        {"LuggageAtFloor03Food", true},
        {"IntruderAtFloor03Here", true},
        {"TrapAt", false},
        {"TrapAtNowhere", false},
        // A guest's kind finds its node on the picked guest: none is picked.
        {"CustomerAtFloor03Here", false},
        // A kind whose definition the level lacks, and no kind at all.
        {"PotionDef", false},
        {"Here", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue().clear();
        Queue(c.name);
        ASSERT_EQ(Queue().size(), c.queued ? 1u : 0u);
        if (c.queued) {
            EXPECT_EQ(Queue().front()->mName, c.name);
            EXPECT_FALSE(Queue().front()->mStarted);
            EXPECT_FALSE(Queue().front()->mCancelled);
            EXPECT_TRUE(Queue().front()->mMarker);
        }
    }
}

TEST_F(HotelActionQueueTest, TheQueueHoldsTwentyActions)
{
    Play();
    for (int i = 0; i < 21; ++i)
        Queue(i % 2 ? "DrinkDef" : "FoodDef");
    EXPECT_EQ(Queue().size(), 20u);
    EXPECT_EQ(Markers().size(), 20u);
    // Every marker has a name of its own.
    for (std::size_t i = 1; i < Markers().size(); ++i)
        EXPECT_NE(Markers()[i]->GetName(), Markers()[0]->GetName());
}

TEST_F(HotelActionQueueTest, ARunningTutorialTakesOnlyItsStepsActionAndOneAtATime)
{
    const std::string records = R"(
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>)";
    const std::string tutorial = R"(
    <clip name="Tutorial"><clip name="Serve"><clip name="Action"><clip name="DrinkDef"/></clip></clip></clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>)";
    UseProfile();
    std::dynamic_pointer_cast<TGameProfile>(mApp->GetProfileManager()->GetCurrentProfile())
        ->SetAllTutorialFlags(false, true);
    Play(records, tutorial);
    ASSERT_TRUE(Hotel()->GetTutorial() && Hotel()->GetTutorial()->IsRunning());
    ASSERT_EQ(Hotel()->GetTutorial()->GetCurrentAction(), "DrinkDef");

    Queue("FoodDef");
    EXPECT_TRUE(Queue().empty());
    Queue("DrinkDef");
    Queue("DrinkDef");
    EXPECT_EQ(Queue().size(), 1u);
}

TEST_F(HotelActionQueueTest, MarkersOfOneTargetStackNumberedByQueuePosition)
{
    Play();
    Press("FoodDef");
    for (int i = 0; i < 5; ++i)
        Press("DrinkDef");
    ASSERT_EQ(Queue().size(), 6u);

    // The drink button is 40 x 24 around (600, 370): its top right corner is (620, 358).
    const char* numbers[] = {"2", "3", "4", "6"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::shared_ptr<THotelImpl::TAction> action = Queue()[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(action->mName, "DrinkDef");
        EXPECT_EQ(action->mTarget.lock(), Button("DrinkDef"));
        EXPECT_EQ(action->mMarker->IsVisible(), i < 4);
        const Engine::Vector2 at = action->mMarker->GetWorldPosition();
        EXPECT_FLOAT_EQ(at.x, 620.0f);
        EXPECT_FLOAT_EQ(at.y, 358.0f - kMarkerH * static_cast<float>(i));
        if (i < 4) {
            EXPECT_EQ(Number(action), numbers[i]);
            EXPECT_TRUE(Shows(action, "Checked"));
            EXPECT_FALSE(Shows(action, "Canceled"));
        }
    }
    // The food button is more than three markers wide and high: its marker straddles
    // its top right corner (400, 100).
    const Engine::Vector2 food = Queue()[0]->mMarker->GetWorldPosition();
    EXPECT_FLOAT_EQ(food.x, 400.0f - kMarkerW / 2.0f);
    EXPECT_FLOAT_EQ(food.y, 100.0f - kMarkerH / 2.0f);
    EXPECT_EQ(Number(Queue()[0]), "1");

    // The front action leaves: every number moves up.
    Hotel()->OnActionDone(Hotel()->GetActions(), nullptr);
    EXPECT_EQ(Number(Queue()[0]), "1");
    EXPECT_EQ(Number(Queue()[3]), "5");
    EXPECT_EQ(Markers().size(), 5u);
}

TEST_F(HotelActionQueueTest, MarkersStayOnTheScreen)
{
    Play();
    struct Case {
        Engine::Vector2 point;
        Engine::Vector2 first;
        float step;  // from one marker of the stack to the next
    };
    const Case cases[] = {
        // Three marker heights from the top or more: the stack grows upwards.
        {{100.0f, 30.0f}, {100.0f, 30.0f}, -kMarkerH},
        // Nearer: downwards.
        {{100.0f, 29.0f}, {100.0f, 29.0f}, kMarkerH},
        // Past the right edge: 5 pixels inside it.
        {{1010.0f, 300.0f}, {1024.0f - kMarkerW - 5.0f, 300.0f}, -kMarkerH},
        {{1004.0f, 300.0f}, {1004.0f, 300.0f}, -kMarkerH},
        {{1005.0f, 300.0f}, {999.0f, 300.0f}, -kMarkerH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        while (!Queue().empty())
            Hotel()->OnActionDone(Hotel()->GetActions(), nullptr);
        Queue("DrinkDef", c.point);
        Queue("DrinkDef", c.point);
        ASSERT_EQ(Queue().size(), 2u);
        const Engine::Vector2 first = Queue()[0]->mMarker->GetWorldPosition();
        const Engine::Vector2 second = Queue()[1]->mMarker->GetWorldPosition();
        EXPECT_FLOAT_EQ(first.x, c.first.x);
        EXPECT_FLOAT_EQ(first.y, c.first.y);
        EXPECT_FLOAT_EQ(second.x, c.first.x);
        EXPECT_FLOAT_EQ(second.y, c.first.y + c.step);
    }
}

TEST_F(HotelActionQueueTest, AClickOnAMarkerTogglesItsActionAndACancelledActionIsDroppedWithoutAWalk)
{
    Play();
    Queue("DrinkDef", Engine::Vector2(100.0f, 300.0f));
    Queue("FoodDef", Engine::Vector2(300.0f, 300.0f));
    const std::shared_ptr<THotelImpl::TAction> drink = Queue()[0];
    const std::shared_ptr<THotelImpl::TAction> food = Queue()[1];

    // The marker's bottom right corner counts; a pixel beyond does not.
    PointAt(100.0f + kMarkerW, 300.0f + kMarkerH);
    EXPECT_TRUE(Hotel()->ToggleCancelAt(Hotel()->GetActions()));
    EXPECT_TRUE(drink->mCancelled);
    PointAt(100.0f + kMarkerW + 1.0f, 300.0f);
    EXPECT_FALSE(Hotel()->ToggleCancelAt(Hotel()->GetActions()));

    // A background drawn elsewhere in the marker takes the clicks where it is drawn.
    drink->mMarker->FindChildByPath("Background")->SetPosition(kMarkerW / 2.0f - 30.0f, kMarkerH / 2.0f);
    PointAt(100.0f - 30.0f, 300.0f);
    EXPECT_TRUE(Hotel()->ToggleCancelAt(Hotel()->GetActions()));
    EXPECT_FALSE(drink->mCancelled);
    PointAt(100.0f - 30.0f + kMarkerW, 300.0f + kMarkerH);
    EXPECT_TRUE(Hotel()->ToggleCancelAt(Hotel()->GetActions()));
    EXPECT_TRUE(drink->mCancelled);
    PointAt(100.0f + kMarkerW / 2.0f + 1.0f, 300.0f);
    EXPECT_FALSE(Hotel()->ToggleCancelAt(Hotel()->GetActions()));
    drink->mMarker->FindChildByPath("Background")->SetPosition(kMarkerW / 2.0f, kMarkerH / 2.0f);

    // A click through the queueing toggles, and queues nothing.
    ClickMarker(drink);
    EXPECT_FALSE(drink->mCancelled);
    ClickMarker(food);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_TRUE(food->mCancelled);
    EXPECT_FALSE(Shows(food, "Checked"));
    EXPECT_TRUE(Shows(food, "Canceled"));
    EXPECT_EQ(Number(food), "2");
    ClickMarker(food);
    EXPECT_FALSE(food->mCancelled);
    EXPECT_TRUE(Shows(food, "Checked"));
    EXPECT_FALSE(Shows(food, "Canceled"));

    // Cancelled at the front: dropped with its marker, without a step towards it; the
    // next action starts in the next frame.
    ClickMarker(drink);
    Frame();
    EXPECT_FALSE(Player()->IsWalking());
    EXPECT_EQ(Player()->GetCurrentNode(), Node("Here"));
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().front(), food);
    EXPECT_EQ(Markers().size(), 1u);
    EXPECT_EQ(Number(food), "1");
    Frame();
    EXPECT_TRUE(food->mStarted);
    EXPECT_TRUE(Player()->IsWalking());
}

TEST_F(HotelActionQueueTest, HiddenMarkersTakeNoClicks)
{
    Play();
    for (int i = 0; i < 5; ++i)
        Queue("DrinkDef", Engine::Vector2(100.0f, 300.0f));
    const std::shared_ptr<THotelImpl::TAction> fifth = Queue()[4];
    ASSERT_FALSE(fifth->mMarker->IsVisible());
    ClickMarker(fifth);
    EXPECT_FALSE(fifth->mCancelled);
    EXPECT_EQ(Queue().size(), 6u);
}

TEST_F(HotelActionQueueTest, ThePlayerWalksToTheFrontActionAndItLeavesOnArrival)
{
    Play();
    Queue("DrinkDef");
    Queue("FoodDef");
    const std::shared_ptr<THotelImpl::TAction> food = Queue()[1];
    Frame();
    EXPECT_TRUE(Queue().front()->mStarted);
    ASSERT_TRUE(FramesUntil([&] { return Queue().front() == food; }, 120));
    // Off to the food at once from the drink station's node.
    EXPECT_FLOAT_EQ(Player()->GetClip()->GetWorldPosition().x, Node("DrinkDef")->mX);
    EXPECT_TRUE(food->mStarted);
    EXPECT_EQ(Markers().size(), 1u);
    EXPECT_EQ(Number(food), "1");
    ASSERT_TRUE(FramesUntil([&] { return Queue().empty(); }, 120));
    EXPECT_EQ(Player()->GetCurrentNode(), Node("FoodDef"));
    EXPECT_TRUE(Markers().empty());
}

TEST_F(HotelActionQueueTest, AnArrivalRunsTheCompletionOfAnActionThatIsNotCancelled)
{
    Play();
    const std::shared_ptr<THotelImpl::ActionQueue> queue = Hotel()->GetActions();
    int completions = 0;
    Hotel()->OnActionDone(queue, [&] { ++completions; });
    EXPECT_EQ(completions, 0);

    Queue("DrinkDef");
    Queue("DrinkDef");
    Queue("DrinkDef");
    queue->at(1)->mCancelled = true;
    for (int i = 0; i < 3; ++i)
        Hotel()->OnActionDone(queue, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(queue->empty());
    EXPECT_TRUE(Markers().empty());
}

TEST_F(HotelActionQueueTest, TheRightButtonClearsTheQueueAndThePlayerStopsAtHisNextNodeWithoutArriving)
{
    Play();
    // Nothing queued: the press changes nothing.
    mWidgets->MouseDown(500, 500, -1);
    Frame();
    EXPECT_FALSE(Hotel()->AreActionsCleared());
    mWidgets->MouseUp(500, 500, -1);
    Frame();

    // On the way to the food, before the drink station.
    Queue("FoodDef");
    Queue("DrinkDef");
    Frame(3);
    ASSERT_TRUE(Player()->IsWalking());
    mWidgets->MouseDown(500, 500, -1);
    Frame();
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(Markers().empty());
    EXPECT_TRUE(Hotel()->AreActionsCleared());

    // Queued while the player still walks: the cleared walk's arrival must not take it.
    // The player stops on the drink station's node and sets off for it from there.
    Queue("FoodDef");
    const std::shared_ptr<THotelImpl::TAction> food = Queue().front();
    ASSERT_TRUE(FramesUntil([&] { return Queue().empty() || food->mStarted; }, 120));
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().front(), food);
    EXPECT_FLOAT_EQ(Player()->GetClip()->GetWorldPosition().x, Node("DrinkDef")->mX);
    EXPECT_TRUE(Player()->IsWalking());

    // Releasing the button clears what was queued meanwhile, the walk under way too.
    mWidgets->MouseUp(500, 500, -1);
    Frame();
    EXPECT_TRUE(Queue().empty());
    EXPECT_TRUE(Markers().empty());

    // Once the player stands, the queue runs again.
    ASSERT_TRUE(FramesUntil([&] { return !Player()->IsWalking(); }, 120));
    Frame();
    EXPECT_FALSE(Hotel()->AreActionsCleared());
    Queue("DrinkDef");
    Frame();
    EXPECT_TRUE(Player()->IsWalking());
}

TEST_F(HotelActionQueueTest, ADenialCancelsEverythingQueuedBehindTheCompletedAction)
{
    Play();
    Queue("DrinkDef");
    Queue("FoodDef");
    Queue("DrinkDef");
    const std::shared_ptr<THotelImpl::ActionQueue> queue = Hotel()->GetActions();
    // The front action arrives and its completion cannot be done.
    Hotel()->OnActionDone(queue, [&] { Hotel()->DenyAndCancel(queue); });
    EXPECT_TRUE(queue->empty());
    EXPECT_TRUE(Markers().empty());
    EXPECT_EQ(Player()->GetAnimationState(), EAnimationState::Deny);
    EXPECT_TRUE(Hotel()->AreActionsCleared());
    // Nothing is left to start once the player stands again.
    ASSERT_TRUE(FramesUntil([&] { return Player()->GetAnimationState() == EAnimationState::Idle; }, 60));
    Frame();
    EXPECT_FALSE(Player()->IsWalking());
}

TEST_F(HotelActionQueueTest, AnActionNoWalkReachesIsDroppedAndTheQueueGoesOn)
{
    Play();
    Queue("BookDef");
    Queue("DrinkDef");
    const std::shared_ptr<THotelImpl::TAction> drink = Queue()[1];
    Frame();
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().front(), drink);
    EXPECT_EQ(Markers().size(), 1u);
    EXPECT_NE(Log().find("the action \"BookDef\" can't be walked to"), std::string::npos) << Log();
    Frame();
    EXPECT_TRUE(drink->mStarted);
    EXPECT_TRUE(Player()->IsWalking());

    // Igor's jobs the same: one he cannot reach does not keep him from the next.
    const std::shared_ptr<THotelIgor> igor = Hotel()->GetIgor();
    ASSERT_TRUE(igor);
    int arrived = 0;
    for (const char* target : {"BookDef", "StartDef"}) {
        auto job = std::make_shared<THotelImpl::TAction>();
        job->mName = target;
        const std::shared_ptr<Engine::TGraphNode> node = Node(target);
        const std::weak_ptr<THotelImpl::ActionQueue> jobs = Hotel()->GetIgorActions();
        THotelImpl* level = Hotel().get();
        job->mDeed = [igor, node, jobs, level, &arrived] {
            igor->WalkTo(node, [jobs, level, &arrived] { level->OnActionDone(jobs.lock(), [&arrived] { ++arrived; }); });
        };
        Hotel()->GetIgorActions()->push_back(job);
    }
    ASSERT_TRUE(FramesUntil([&] { return arrived > 0; }, 300));
    EXPECT_TRUE(Hotel()->GetIgorActions()->empty());
    EXPECT_EQ(arrived, 1);
}

TEST_F(HotelActionQueueTest, AMarkerWithoutItsPicturesIsNeitherShownNorHitAndWarnedOfOnce)
{
    for (const char* missing : {"Background", "Checked", "Canceled"}) {
        SCOPED_TRACE(missing);
        const int warnings = GameplayTest::Count(Log(), "the marker template lacks");
        Play("", "", missing);
        const Engine::Vector2 point(100.0f, 300.0f);
        Queue("DrinkDef", point);
        Queue("DrinkDef", point);
        ASSERT_EQ(Queue().size(), 2u);
        EXPECT_FALSE(Queue()[0]->mMarker->IsVisible());
        EXPECT_FALSE(Queue()[1]->mMarker->IsVisible());
        // A click where the marker would be queues rather than toggles.
        PointAt(point.x + 1.0f, point.y + 1.0f);
        Queue("DrinkDef", point);
        EXPECT_EQ(Queue().size(), 3u);
        EXPECT_FALSE(Queue()[0]->mCancelled);
        // The queue runs as ever; one warning for the stage.
        Frame(3);
        EXPECT_TRUE(Queue()[0]->mStarted);
        EXPECT_EQ(GameplayTest::Count(Log(), "the marker template lacks"), warnings + 1) << Log();
    }
}

TEST_F(HotelActionQueueTest, AnActionAtACharacterWearsItsMarkerOnTopOfTheHead)
{
    Play();
    // A 30 x 50 figure standing on the drink station's node.
    auto figure = std::make_shared<SceneTest::TestImage>(30, 50);
    figure->pixels.assign(30 * 50, 0xFF000000u);
    std::shared_ptr<Engine::Clip> body =
        Player()->GetClip()->CreateChild(std::make_shared<Engine::TImageExRenderable>(figure), "Body");
    ASSERT_TRUE(Player()->SetHitClip(body));
    Hotel()->QueueActionAtCharacter("Intruder", "", Player(), Node("DrinkDef"));
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().front()->mName, "IntruderAtFloor03Drink");
    EXPECT_FALSE(Queue().front()->mTarget.lock());
    // Right of the middle, standing on the head (the 20 x 10 marker's bottom at the
    // head's top): a marker over the figure would take the clicks meant for it.
    const Engine::Vector2 at = Queue().front()->mMarker->GetWorldPosition();
    EXPECT_FLOAT_EQ(at.x, 615.0f);
    EXPECT_FLOAT_EQ(at.y, 350.0f - 10.0f);
}

}  // namespace
