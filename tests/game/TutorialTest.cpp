// The tutorial authored in a scene: its steps ("Next", "AutoNext", "Action"; group
// masks), the question asked once through the skip-tutorial dialog and its answers,
// the profile's flags, the Next and Skip buttons under the pointer, and an auto-next
// that ends only the step that scheduled it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/IGame.h"
#include "app/TGameProfile.h"
#include "app/TTutorial.h"
#include "engine/app/core/EventLog.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Commands.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"
#include "menus/TMenuSkipTutorialDialog.h"
#include "tests/game/MenuTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

// Steps of group 1 (and a step of group 2 the draw mask leaves out); the buttons'
// hosts lie away from the steps' "Next" points.
const char kScene[] = R"(<scene>
  <root>
    <clip name="Tutorial" group="1">
      <clip name="Welcome" group="1"><clip name="Next" transx="300" transy="200"/></clip>
      <clip name="Wait" group="1"><clip name="AutoNext"><clip name="3"/></clip></clip>
      <clip name="Spawn" group="1"><clip name="Action"><clip name="SpawnCustomer"/></clip></clip>
      <clip name="Hidden" group="10"><clip name="Next"/></clip>
      <clip name="Nothing" group="1"/>
      <clip name="Odd" group="1"><clip name="AutoNext"><clip name="soon"/></clip></clip>
      <clip name="OddNext" group="1"><clip name="AutoNext"><clip name="2s"/></clip><clip name="Next"/></clip>
      <clip name="Last" group="1"><clip name="AutoNext"><clip name="1.5"/></clip></clip>
    </clip>
    <clip name="NextHost" transx="700" transy="600"/>
    <clip name="SkipHost" transx="900" transy="700"/>
  </root>
  <variables>
    <struct name="TutorialNextButton" clip="NextHost" width="80" height="40"/>
    <struct name="TutorialSkipButton" clip="SkipHost" width="80" height="40"/>
  </variables>
</scene>)";

class QueueGame : public IGame {
public:
    std::shared_ptr<Engine::TCommandManager> mCommands = std::make_shared<Engine::TCommandManager>();
    std::shared_ptr<TGameBase> GetGameScreen() override { return nullptr; }
    std::shared_ptr<TConfig> GetConfig() override { return nullptr; }
    std::shared_ptr<TPlayerCharacter> GetPlayer() override { return nullptr; }
    std::shared_ptr<TTutorial> GetTutorial() override { return nullptr; }
    std::shared_ptr<Engine::TCommandManager> GetCommandManager() override { return mCommands; }
    std::shared_ptr<TElevator> GetElevator(int) override { return nullptr; }
    void RegisterRequest(const std::string&, std::shared_ptr<TRequest>) override {}
    void ExtensionHook1(std::shared_ptr<void>) override {}
    void OpenInGameMenu() override {}
    void Retry() override {}
    void AddPlayerPoints(int) override {}
    void AddPoints(int) override {}
    void ExtensionHook2() override {}
    void ExtensionHook3() override {}
};

class TutorialTest : public MenuTest::MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        SetMenuFactory(EMenuId::ID_SKIP_TUTORIAL_DIALOG, &TMenuSkipTutorialDialog::Create);
        dir.Write("properties/level/Tutorial.xml", kScene);
        Engine::PakDeinit();
        ASSERT_TRUE(Engine::PakInit(nullptr));
        ASSERT_TRUE(Engine::PakMount(dir.Path().c_str(), nullptr, false));
        UseProfiles();
        profile = std::dynamic_pointer_cast<TGameProfile>(app->GetProfileManager()->GetCurrentProfile());
        ASSERT_TRUE(profile);
        menus->SwitchTo(EMenuId::ID_MAIN);
        // The game screen, attached to the widget manager (which sets it up).
        screen = TMenuBase::Create<TMenuBase>(app, "properties/level/Tutorial.xml");
        widgets = app->GetWidgetManager();
        widgets->AddWidget(screen.get());
        ASSERT_TRUE(screen->IsSetUp());
        screen->GetScene()->SetDrawMask(1);
        next = screen->FindButton("TutorialNextButton");
        skip = screen->FindButton("TutorialSkipButton");
        ASSERT_TRUE(next && skip);
    }
    void TearDown() override
    {
        tutorial.reset();
        if (widgets)
            widgets->RemoveWidget(screen.get());
        screen.reset();
        Engine::PakDeinit();
        MenuFixture::TearDown();
    }

    std::shared_ptr<TTutorial> Make(const std::string& id = "")
    {
        return TTutorial::Create(game, id, screen, nullptr);
    }
    std::shared_ptr<Engine::Clip> StepClip(const std::string& name) const
    {
        return screen->GetScene()->GetRoot()->FindChildByPath("Tutorial." + name);
    }
    std::string GameplayLogText() const
    {
        std::ifstream in(folder.Path() / "GameplayLog.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Pointer input in game units: a press on the button's widget, released at (x, y).
    void PressAndReleaseAt(const std::shared_ptr<Engine::TButton>& button, int x, int y)
    {
        const auto& w = button->GetWidget();
        const int cx = static_cast<int>(w->GetX()) + w->GetWidth() / 2;
        const int cy = static_cast<int>(w->GetY()) + w->GetHeight() / 2;
        widgets->MouseMove(cx, cy);
        widgets->MouseDown(cx, cy, 1);
        widgets->MouseDrag(x, y);
        widgets->MouseUp(x, y, 1);
    }
    void Click(const std::shared_ptr<Engine::TButton>& button)
    {
        const auto& w = button->GetWidget();
        PressAndReleaseAt(button, static_cast<int>(w->GetX()) + w->GetWidth() / 2,
                          static_cast<int>(w->GetY()) + w->GetHeight() / 2);
    }

    ArchiveFixtures::TempDir dir;
    std::shared_ptr<TGameProfile> profile;
    std::shared_ptr<Engine::WidgetManager> widgets;
    std::shared_ptr<TMenuBase> screen;
    std::shared_ptr<Engine::TButton> next;
    std::shared_ptr<Engine::TButton> skip;
    std::shared_ptr<QueueGame> game = std::make_shared<QueueGame>();
    std::shared_ptr<TTutorial> tutorial;
};

TEST_F(TutorialTest, StepsComeFromTheSceneInOrder)
{
    tutorial = Make();
    ASSERT_TRUE(tutorial);
    // Left out: a step of another group, a step with nothing to end it, and one whose
    // only way on is a delay that is no number.
    std::vector<std::string> steps;
    for (const auto& step : tutorial->GetSteps()) {
        std::ostringstream line;
        line << step->mName << ":" << step->mAction << ":" << step->mAutoNextDelay << (step->mNextTarget ? ":next" : "");
        steps.push_back(line.str());
        EXPECT_FALSE(step->mClip->IsVisible()) << step->mName;
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"Welcome::-1:next", "Wait::3", "Spawn:SpawnCustomer:-1",
                                               "OddNext::-1:next", "Last::1.5"}));
    EXPECT_EQ(tutorial->GetIndex(), -1);
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_FALSE(tutorial->IsFinished());
    EXPECT_FALSE(next->IsVisible());
    EXPECT_FALSE(skip->IsVisible());
}

TEST_F(TutorialTest, NoTutorialWithoutItsClipStepsOrButtons)
{
    // A tutorial clip outside the draw mask, a clip without usable steps.
    screen->GetScene()->SetDrawMask(4);
    EXPECT_FALSE(Make());
    screen->GetScene()->SetDrawMask(1);
    EXPECT_FALSE(TTutorial::Create(game, "", screen, StepClip("Welcome")));
    EXPECT_FALSE(TTutorial::Create(game, "", nullptr, nullptr));
    screen->RemoveButton("TutorialSkipButton");
    EXPECT_FALSE(Make());
}

TEST_F(TutorialTest, AFreshProfileIsAskedOnceAndYesPlays)
{
    tutorial = Make();
    ASSERT_TRUE(tutorial);
    int welcomeDone = 0;
    tutorial->Advance([&] { ++welcomeDone; });
    EXPECT_EQ(Stack(), "ID_MAIN ID_SKIP_TUTORIAL_DIALOG*");
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_FALSE(StepClip("Welcome")->IsVisible());

    auto dialog = menus->GetTopMenuAs<TMenuSkipTutorialDialog>();
    ASSERT_TRUE(dialog);
    dialog->OnButtonNamed("YesButton");
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_TRUE(profile->IsAllTutorialsAsked());
    EXPECT_FALSE(profile->IsAllTutorialsSkipped());
    ASSERT_TRUE(tutorial->IsRunning());
    EXPECT_EQ(tutorial->GetIndex(), 0);
    EXPECT_TRUE(StepClip("Welcome")->IsVisible());
    // The Next button stands at the step's "Next" point, its widget with it.
    EXPECT_TRUE(next->IsVisible());
    EXPECT_TRUE(skip->IsVisible());
    const Engine::Vector2 at = next->GetClip()->GetWorldPosition();
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_FLOAT_EQ(at.y, 200.0f);
    EXPECT_NEAR(next->GetWidget()->GetX() + next->GetWidget()->GetWidth() / 2.0f, 300.0f, 1.0f);

    // The function handed to the first Advance runs when the first step ends.
    tutorial->OnAction(nullptr);
    EXPECT_EQ(welcomeDone, 1);
    EXPECT_EQ(tutorial->GetIndex(), 1);
    EXPECT_FALSE(next->IsVisible());  // "Wait" has no Next point

    // Asked once: the next tutorial of this profile starts at once.
    auto second = Make();
    ASSERT_TRUE(second);
    second->Advance(nullptr);
    EXPECT_EQ(Stack(), "ID_MAIN");
    EXPECT_TRUE(second->IsRunning());
}

// "NoButton" and Escape end a tutorial that is still asking, so that nothing waits for
// it; only the answer is stored.
TEST_F(TutorialTest, NoOrEscapeEndsTheAskingTutorial)
{
    struct Case {
        const char* answer;
        bool stored;
        const char* event;
    };
    std::vector<std::string> events;
    Engine::AnalyticsSink previous = Engine::SetAnalyticsSink([&](const std::string& category, const std::string& text) {
        if (category == "SKIP_TUTORIAL_DIALOG")
            events.push_back(text);
    });
    for (const Case& c : {Case{"NoButton", true, "skip=1"}, Case{"Escape", false, nullptr}}) {
        SCOPED_TRACE(c.answer);
        events.clear();
        profile->SetAllTutorialFlags(false, false);
        tutorial = Make();
        ASSERT_TRUE(tutorial);
        int accepted = 0;
        tutorial->Advance([&] { ++accepted; });
        auto dialog = menus->GetTopMenuAs<TMenuSkipTutorialDialog>();
        ASSERT_TRUE(dialog);
        if (std::string(c.answer) == "Escape")
            dialog->KeyDown(27);
        else
            dialog->OnButtonNamed(c.answer);
        EXPECT_EQ(Stack(), "ID_MAIN");
        EXPECT_TRUE(tutorial->IsFinished());
        EXPECT_FALSE(StepClip("Welcome")->IsVisible());
        EXPECT_FALSE(skip->IsVisible());
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(profile->IsAllTutorialsSkipped(), c.stored);
        EXPECT_EQ(profile->IsAllTutorialsAsked(), c.stored);
        EXPECT_EQ(events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    }
    Engine::SetAnalyticsSink(previous);
    EXPECT_NE(GameplayLogText().find("\tTUTORIAL SKIPPED!"), std::string::npos);
}

TEST_F(TutorialTest, ProfileFlagsSkipAndPlayAnIdOnce)
{
    // All skipped: finished at once, with the gameplay log's line.
    profile->SetAllTutorialFlags(true, true);
    tutorial = Make();
    ASSERT_TRUE(tutorial);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_FALSE(tutorial->IsRunning());
    EXPECT_NE(GameplayLogText().find("\tTUTORIAL SKIPPED!"), std::string::npos);
    tutorial->Advance(nullptr);
    EXPECT_FALSE(StepClip("Welcome")->IsVisible());

    // An id plays once per profile; another id is not touched.
    profile->SetAllTutorialFlags(false, true);
    tutorial = Make("ShopTutorial");
    ASSERT_TRUE(tutorial);
    EXPECT_FALSE(tutorial->IsFinished());
    EXPECT_TRUE(profile->IsTutorialSkipped("ShopTutorial"));
    EXPECT_TRUE(profile->IsTutorialAsked("ShopTutorial"));
    EXPECT_TRUE(Make("ShopTutorial")->IsFinished());
    EXPECT_FALSE(Make("OtherTutorial")->IsFinished());
}

TEST_F(TutorialTest, AutoNextEndsOnlyTheStepThatScheduledIt)
{
    profile->SetAllTutorialFlags(false, true);
    tutorial = Make();
    ASSERT_TRUE(tutorial);
    tutorial->Advance(nullptr);   // Welcome
    tutorial->OnAction(nullptr);  // Wait: ends by itself after 3 s
    game->mCommands->Update(2.0f);
    EXPECT_EQ(tutorial->GetIndex(), 1);
    game->mCommands->Update(1.5f);
    EXPECT_EQ(tutorial->GetIndex(), 2);
    EXPECT_EQ(tutorial->GetCurrentAction(), "SpawnCustomer");

    // Back to a fresh run: the player ends Wait before its delay is over.
    tutorial = Make();
    tutorial->Advance(nullptr);
    tutorial->OnAction(nullptr);
    game->mCommands->Update(1.0f);
    int spawnDone = 0;
    tutorial->OnAction([&] { ++spawnDone; });  // Spawn
    game->mCommands->Update(2.5f);             // Wait's delay is over, but Wait is too
    EXPECT_EQ(tutorial->GetIndex(), 2);
    EXPECT_EQ(spawnDone, 0);
    EXPECT_TRUE(game->mCommands->GetCommands().empty());

    tutorial->EndStep();
    EXPECT_TRUE(tutorial->IsStepPending());
    EXPECT_EQ(tutorial->GetCurrentAction(), "");
    EXPECT_EQ(spawnDone, 1);

    // A tutorial gone leaves its auto-next without effect.
    tutorial->Advance(nullptr);  // OddNext
    tutorial->OnAction(nullptr);  // Last: 1.5 s
    std::weak_ptr<TTutorial> weak = tutorial;
    tutorial.reset();
    EXPECT_TRUE(weak.expired());
    game->mCommands->Update(2.0f);
}

TEST_F(TutorialTest, ButtonsActOnlyReleasedUnderThePointer)
{
    profile->SetAllTutorialFlags(false, true);
    tutorial = Make();
    ASSERT_TRUE(tutorial);
    int welcomeDone = 0;
    tutorial->Advance([&] { ++welcomeDone; });
    ASSERT_TRUE(next->GetWidget()->IsVisible());

    PressAndReleaseAt(next, 5, 5);
    EXPECT_EQ(tutorial->GetIndex(), 0);
    // Where the step placed it.
    widgets->MouseMove(300, 200);
    widgets->MouseDown(300, 200, 1);
    widgets->MouseUp(300, 200, 1);
    EXPECT_EQ(tutorial->GetIndex(), 1);
    EXPECT_EQ(welcomeDone, 1);

    PressAndReleaseAt(skip, 5, 5);
    EXPECT_TRUE(tutorial->IsRunning());
    int oddDone = 0;
    tutorial->OnAction(nullptr);  // Spawn
    tutorial->EndStep();
    tutorial->Advance([&] { ++oddDone; });  // OddNext
    Click(skip);
    EXPECT_TRUE(tutorial->IsFinished());
    EXPECT_EQ(oddDone, 1);
    EXPECT_FALSE(next->IsVisible());
    EXPECT_FALSE(skip->IsVisible());
    // Skip again: no step function runs twice.
    tutorial->Skip();
    EXPECT_EQ(oddDone, 1);
}

}  // namespace
