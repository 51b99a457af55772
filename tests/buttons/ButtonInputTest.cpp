// Mouse input through the widget tree to the controller: the order of the
// callbacks, the press cooldown, the right button, slider drags, check toggling, and
// the label colours and named state animations of hover and press.

#include <algorithm>

#include "engine/scene/ClipUtils.h"
#include "engine/scene/TextContent.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/buttons/ButtonTestSupport.h"

namespace {

using ButtonTest::ButtonFixture;
using Engine::TButtonController;
using ButtonTest::ButtonPtr;

// A trio whose animation has the button states as named frames, each stopping at
// its end frame; a plain host; a slider knob in a track; a check.
const char* kRoot =
    "<Animation name=\"PlayGroup\" transx=\"200\" transy=\"100\">"
    "  <clip name=\"PIVOT_Play\"><clip name=\"Play\"/></clip>"
    "  <Timelines>"
    "    <Timeline Id=\"Play\"><KeyFrame><Time value=\"0\"/><Position x=\"0\" y=\"0\"/></KeyFrame>"
    "      <KeyFrame><Time value=\"60\"/><Position x=\"0\" y=\"0\"/></KeyFrame></Timeline>"
    "    <NamedFrames>"
    "      <NamedFrame Name=\"Normal\" Time=\"0\" Command=\"play\"/>"
    "      <NamedFrame Name=\"EndNormal\" Time=\"5\" Command=\"stop\"/>"
    "      <NamedFrame Name=\"Focus\" Time=\"10\" Command=\"play\"/>"
    "      <NamedFrame Name=\"EndFocus\" Time=\"15\" Command=\"stop\"/>"
    "      <NamedFrame Name=\"Press\" Time=\"20\" Command=\"play\"/>"
    "      <NamedFrame Name=\"EndPress\" Time=\"25\" Command=\"stop\"/>"
    "    </NamedFrames>"
    "  </Timelines>"
    "</Animation>"
    "<clip name=\"Track\" transx=\"500\" transy=\"400\"><clip name=\"Knob\"/></clip>"
    "<clip name=\"Box\" transx=\"700\" transy=\"100\"/>";

const char* kVariables =
    "<struct name=\"PlayButton\" clip=\"PlayGroup.PIVOT_Play.Play\" normal=\"IMAGE_BTN\" over=\"IMAGE_BTN_OVER\""
    " text=\"#Play\" color=\"0xFF000001\" over_color=\"0xFF000002\" push_color=\"0xFF000003\""
    " click=\"SOUND_CLICK\" enter=\"SOUND_ENTER\" leave=\"SOUND_LEAVE\" dialog=\"ID_DIALOG\" next=\"ID_NEXT\"/>"
    "<struct name=\"VolumeButton\" clip=\"Track.Knob\" width=\"20\" height=\"20\" slide=\"horizontal\""
    " min=\"0\" max=\"200\"/>"
    "<struct name=\"MuteButton\" clip=\"Box\" normal=\"IMAGE_OFF\" check=\"IMAGE_ON\" text=\"#M\""
    " color=\"0xFF000001\" over_color=\"0xFF000002\" check_color=\"0xFF000004\"/>";

class ButtonInputTest : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        LoadScene(kRoot, kVariables);
        RecordCallbacks();
        play = Find("PlayButton");
        volume = Find("VolumeButton");
        mute = Find("MuteButton");
        ASSERT_TRUE(play && volume && mute);
        animation = Engine::GetClipAnimation(scene->FindClip("_root.PlayGroup"));
        ASSERT_TRUE(animation);
    }
    uint32_t LabelColour(const ButtonPtr& b)
    {
        return Engine::GetClipString(b->GetClip()->FindChildByPath("Text"))->GetColor().ToARGB();
    }
    // Frames of animation time.
    void Tick(int frames) { animation->Update(frames * Engine::TTimeAnimation::kTickLength + 1e-4f); }

    ButtonPtr play, volume, mute;
    std::shared_ptr<Engine::TTimeAnimation> animation;
};

TEST_F(ButtonInputTest, ReleaseFiresClickThenDialogThenNext)
{
    ClickOn(play);
    EXPECT_EQ(events, (std::vector<std::string>{"enter PlayButton", "click PlayButton", "dialog PlayButton",
                                                "next PlayButton"}));
    EXPECT_EQ(app->played, (std::vector<std::string>{"SOUND_ENTER", "SOUND_CLICK"}));
    // Released over it: the over colour.
    EXPECT_EQ(LabelColour(play), 0xFF000002u);
}

TEST_F(ButtonInputTest, PressesWithinTheCooldownChangeNothing)
{
    ClickOn(play);
    app->played.clear();
    const Engine::Vector2 c = Centre(play);
    // Within 0.25 s of the click: no sound, no colour, no state change; the release
    // still reports.
    controller->Update(0.2f);
    play->ChangeState("Normal", nullptr);
    Tick(10);
    Press(c.x, c.y);
    EXPECT_TRUE(app->played.empty());
    EXPECT_EQ(LabelColour(play), 0xFF000002u);
    EXPECT_EQ(play->GetState(), "Normal");
    Release(c.x, c.y);
    EXPECT_EQ(events.back(), "next PlayButton");

    controller->Update(0.3f);
    Press(c.x, c.y);
    EXPECT_EQ(app->played, (std::vector<std::string>{"SOUND_CLICK"}));
    EXPECT_EQ(LabelColour(play), 0xFF000003u);
    EXPECT_EQ(play->GetState(), "Press");
}

TEST_F(ButtonInputTest, RightButtonIsIgnored)
{
    const Engine::Vector2 c = Centre(play);
    MoveTo(c.x, c.y);
    events.clear();
    app->played.clear();
    Send(Platform::Msg::RightButtonDown, At(c.x, c.y));
    Send(Platform::Msg::RightButtonUp, At(c.x, c.y));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(app->played.empty());
    EXPECT_EQ(LabelColour(play), 0xFF000002u);  // still the hover colour
}

TEST_F(ButtonInputTest, DraggingTheKnobSlidesItWithinItsRange)
{
    // The knob sits at the track's left end (500, 400).
    const Engine::Vector2 c = Centre(volume);
    EXPECT_EQ(c.x, 500.0f);
    MoveTo(c.x, c.y);
    Press(c.x, c.y);
    EXPECT_TRUE(widgets->GetTouchMoveTracking());
    MoveTo(c.x + 50, c.y + 30);
    EXPECT_EQ(volume->GetClip()->GetPosition().x, 50.0f);
    EXPECT_EQ(volume->GetClip()->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(volume->GetSliderValue(), 0.25f);
    // The widget follows its clip (the pointer moving in small steps stays on the
    // knob); beyond the right end the knob stays at it.
    int moves = 1;
    for (float x = 55.0f; x <= 205.0f; x += 5.0f, ++moves)
        MoveTo(c.x + x, c.y);
    EXPECT_EQ(volume->GetClip()->GetPosition().x, 200.0f);
    EXPECT_EQ(volume->GetSliderValue(), 1.0f);
    Release(c.x + 205, c.y);
    EXPECT_FALSE(widgets->GetTouchMoveTracking());
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "enter VolumeButton");
    EXPECT_EQ(std::count(events.begin(), events.end(), "slidebegin VolumeButton"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click VolumeButton"), 0);
    EXPECT_EQ(events[1], "slidebegin VolumeButton");
    // Every move with the pointer on the knob slides it.
    EXPECT_GE(std::count(events.begin(), events.end(), "slide VolumeButton"), moves - 2);
    EXPECT_EQ(events.back(), "slideend VolumeButton");  // no click
    EXPECT_FALSE(controller->GetCurrentSlider());
}

TEST_F(ButtonInputTest, ChecksToggleWithTheirImagesAndColours)
{
    ClickOn(mute);
    EXPECT_TRUE(mute->IsChecked());
    EXPECT_EQ(mute->GetWidget()->GetNormalImageId(), "IMAGE_ON");
    EXPECT_EQ(events, (std::vector<std::string>{"enter MuteButton", "check MuteButton"}));
    EXPECT_EQ(LabelColour(mute), 0xFF000002u);  // over it
    MoveTo(10, 10);
    EXPECT_EQ(LabelColour(mute), 0xFF000004u);  // checked
    controller->Update(1.0f);
    ClickOn(mute);
    EXPECT_FALSE(mute->IsChecked());
    EXPECT_EQ(mute->GetWidget()->GetNormalImageId(), "IMAGE_OFF");
    MoveTo(10, 10);
    EXPECT_EQ(LabelColour(mute), 0xFF000001u);
}

TEST_F(ButtonInputTest, HoverAndPressPlayTheirColoursAndNamedStates)
{
    // Created in "Normal".
    EXPECT_EQ(play->GetState(), "Normal");
    const Engine::Vector2 c = Centre(play);
    MoveTo(c.x, c.y);
    EXPECT_EQ(LabelColour(play), 0xFF000002u);
    // "Kill" + "Normal" and "Init" + "Focus" have no frames: straight to "Focus".
    EXPECT_EQ(play->GetState(), "Focus");
    EXPECT_EQ(animation->GetFrame(), 10);
    Tick(10);
    const int stoppedAt = animation->GetFrame();  // stopped at its end frame
    EXPECT_GE(stoppedAt, 15);
    Tick(10);
    EXPECT_EQ(animation->GetFrame(), stoppedAt);
    Press(c.x, c.y);
    EXPECT_EQ(LabelColour(play), 0xFF000003u);
    EXPECT_EQ(play->GetState(), "Press");
    EXPECT_EQ(animation->GetFrame(), 20);
    MoveTo(10, 10);
    EXPECT_EQ(LabelColour(play), 0xFF000001u);
    EXPECT_EQ(play->GetState(), "Normal");
    EXPECT_EQ(app->played, (std::vector<std::string>{"SOUND_ENTER", "SOUND_CLICK", "SOUND_LEAVE"}));
}

TEST_F(ButtonInputTest, VisibilityFollowsTheClipAndTheManager)
{
    EXPECT_TRUE(play->GetWidget()->IsVisible());
    scene->FindClip("_root.PlayGroup")->SetVisible(false);
    controller->Update(0.0f);
    EXPECT_FALSE(play->IsVisible());
    EXPECT_FALSE(play->GetWidget()->IsVisible());
    scene->FindClip("_root.PlayGroup")->SetVisible(true);

    controller->RemovedFromManager(widgets.get());
    EXPECT_FALSE(widgets->HasWidget(play->GetWidget().get()));
    // Not attached: every update hides the widgets whatever the clips say.
    auto detached = TButtonController::Create(owner.get());
    detached->SetUp(scene, true);
    detached->Update(0.0f);
    for (const ButtonPtr& b : *detached->GetButtons())
        EXPECT_FALSE(b->GetWidget()->IsVisible());
}

}  // namespace
