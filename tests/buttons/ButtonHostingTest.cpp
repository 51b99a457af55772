// Widgets hosted in clips: placed by their clip's transform, drawn once by the clip
// tree, nothing for a widget that is gone; and the re-entrant cases: a click callback
// that removes its own button or sets the controller up again, and state chains that
// reach their end names.

#include "Renderer/Renderer/Graphics.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/widgets/TButtonWidgetControler.h"
#include "tests/buttons/ButtonTestSupport.h"

namespace {

using ButtonTest::ButtonFixture;
using ButtonTest::ButtonPtr;

TEST(WidgetControler, CentresItsWidgetOnTheClipAndLetsGoOfIt)
{
    auto widget = std::make_shared<Engine::Widget>();
    widget->Resize(0.0f, 0.0f, 100, 40);
    auto clip = Engine::Clip::Create("Host");
    clip->SetPosition(300, 200);
    clip->AttachContent(std::make_shared<Engine::TWidgetControler>(widget));
    EXPECT_EQ(widget->GetX(), 250.0f);
    EXPECT_EQ(widget->GetY(), 180.0f);
    clip->SetScale(2.0f, 2.0f);
    EXPECT_EQ(widget->GetTransform().GetScale().x, 2.0f);
    EXPECT_FALSE(clip->GetContent()->CloneContent());

    // Gone: nothing drawn, transforms ignored.
    widget.reset();
    clip->SetPosition(10, 10);
    Engine::Graphics g;
    clip->Draw(&g);
}

class ButtonHostingTest : public ButtonFixture {};

TEST_F(ButtonHostingTest, AnImageButtonIsDrawnOncePerFrame)
{
    owner->SetVisible(false);  // only the buttons draw
    widgets->AddWidget(owner.get());
    LoadScene("<clip name=\"Host\" transx=\"300\" transy=\"200\"/>",
              "<struct name=\"PlayButton\" clip=\"Host\" normal=\"IMAGE_BTN\"/>"
              "<struct name=\"TextButton\" text=\"#Go\" x=\"100\" y=\"100\"/>");
    ButtonPtr play = Find("PlayButton");
    EXPECT_EQ(play->GetWidget()->GetX(), 250.0f);
    EXPECT_EQ(play->GetWidget()->GetY(), 180.0f);
    // The text button's label is drawn by the fake font: the renderer sees the image only.
    auto count = [&] { return static_cast<int>(renderer->draws.size()); };
    renderer->draws.clear();
    widgets->MarkAllDirty();
    widgets->DrawScreen();
    EXPECT_EQ(count(), 0);  // the manager's pass skips it
    Engine::Graphics g;
    controller->Draw(&g);
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(play->GetWidget()->GetNoDraw());  // flag restored after drawing
}

TEST_F(ButtonHostingTest, ClickCallbacksMayRemoveTheirButtonOrSetUpAgain)
{
    LoadScene("<clip name=\"Host\" transx=\"300\" transy=\"200\"/>",
              "<struct name=\"GoButton\" clip=\"Host\" normal=\"IMAGE_BTN\" next=\"ID_NEXT\"/>");
    int nexts = 0;
    controller->SetOnNext([&](ButtonPtr) { ++nexts; });
    controller->SetOnClick([&](ButtonPtr b) { controller->RemoveButton(b); });
    ClickOn(Find("GoButton"));
    EXPECT_FALSE(Find("GoButton"));
    EXPECT_EQ(nexts, 1);
    EXPECT_FALSE(scene->FindClip("_root.Host.Button"));

    // Set up again from inside the click: a fresh button in its place.
    LoadScene("<clip name=\"Host\" transx=\"300\" transy=\"200\"/>",
              "<struct name=\"GoButton\" clip=\"Host\" normal=\"IMAGE_BTN\"/>");
    int clicks = 0;
    controller->SetOnClick([&](ButtonPtr) {
        ++clicks;
        controller->SetUp(scene, true);
    });
    ButtonPtr before = Find("GoButton");
    ClickOn(before);
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(Find("GoButton"));
    EXPECT_NE(Find("GoButton"), before);
    // The controller may even go with the screen during its callback.
    controller->SetOnClick([&](ButtonPtr) { controller.reset(); });
    controller->AddedToManager(widgets.get());
    controller->Update(1.0f);
    ClickOn(Find("GoButton"));
    EXPECT_FALSE(controller);
}

TEST_F(ButtonHostingTest, StateChainsReachTheirEndNames)
{
    LoadScene("<Animation name=\"G\"><clip name=\"PIVOT_H\"><clip name=\"H\"/></clip><Timelines>"
              "<Timeline Id=\"H\"><KeyFrame><Time value=\"0\"/></KeyFrame><KeyFrame><Time value=\"90\"/></KeyFrame>"
              "</Timeline><NamedFrames>"
              "<NamedFrame Name=\"Normal\" Time=\"0\"/><NamedFrame Name=\"EndNormal\" Time=\"2\"/>"
              "<NamedFrame Name=\"KillNormal\" Time=\"10\"/><NamedFrame Name=\"EndKillNormal\" Time=\"12\"/>"
              "<NamedFrame Name=\"InitPress\" Time=\"20\"/><NamedFrame Name=\"EndInitPress\" Time=\"22\"/>"
              "<NamedFrame Name=\"Press\" Time=\"30\"/><NamedFrame Name=\"EndPress\" Time=\"32\"/>"
              "</NamedFrames></Timelines></Animation><clip name=\"Loose\"/>",
              "<struct name=\"HButton\" clip=\"G.PIVOT_H.H\" text=\"#H\"/>"
              "<struct name=\"LooseButton\" clip=\"Loose\" text=\"#L\"/>");
    ButtonPtr b = Find("HButton");
    auto animation = Engine::GetClipAnimation(scene->FindClip("_root.G"));
    animation->Update(1.0f);  // past "EndNormal": the creation's state ends
    std::vector<int> doneAt;
    b->ChangeState("Press", [&] { doneAt.push_back(animation->GetFrame()); });
    EXPECT_EQ(b->GetState(), "Normal");  // "Kill" + "Normal" playing
    for (int i = 0; i < 40; ++i)
        animation->Update(Engine::TTimeAnimation::kTickLength);
    EXPECT_EQ(b->GetState(), "Press");
    EXPECT_EQ(doneAt, (std::vector<int>{32}));

    // A state whose end is reached after the button went: nothing left to call.
    b->SetState("InitPress", [&] { doneAt.push_back(-1); });
    EXPECT_EQ(b->GetState(), "Press");
    controller->RemoveButton(b);
    b.reset();
    for (int i = 0; i < 5; ++i)
        animation->Update(Engine::TTimeAnimation::kTickLength);
    EXPECT_EQ(doneAt.size(), 2u);

    // Not under a "PIVOT_" clip: no animation, the completion never called.
    bool called = false;
    Find("LooseButton")->ChangeState("Press", [&] { called = true; });
    Find("LooseButton")->SetState("Press", [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(Find("LooseButton")->GetState(), "");
}

}  // namespace
