// The hotel door's decorations and tint, the room's progress bar driven as a room
// drives it, and the elevator's hotel door on each floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/TElevator.h"
#include "Game/THotelDoor.h"
#include "Game/THotelElevator.h"
#include "Game/THotelProgressBar.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/ImageContent.h"
#include "tests/hotel/HotelTestSupport.h"
#include "tests/scene/SceneTestSupport.h"

namespace {

using EDoorState = TDoorBase::EDoorState;
using HotelTest::HotelFixture;
using HotelTest::kStage0;
using HotelTest::Level;

// A strip of six cels, a tenth of a second each. Clips hold their images weakly: the
// strips live as long as the test program.
std::shared_ptr<SceneTest::TestImage> Strip(int type = Engine::ImageAnimInfo::kOnce)
{
    // The vector only grows, one strip per call, and is never cleared.
    static std::vector<std::shared_ptr<SceneTest::TestImage>> kept;
    auto image = std::make_shared<SceneTest::TestImage>(60, 10);
    image->Animate(6, 1, 10, type);
    kept.push_back(image);
    return image;
}

// Builds a named clip around a fresh strip; the name is the path ImageOf and FindChildByPath use
// later to reach it.
Engine::Clip::Handle StripClip(const std::string& name, int type = Engine::ImageAnimInfo::kOnce)
{
    Engine::Clip::Handle clip = Engine::Clip::Create(name);
    clip->AttachContent(std::make_shared<Engine::TImageExRenderable>(Strip(type)));
    return clip;
}

// Assumes the child exists; GetClipImage then gives the image the clip renders.
std::shared_ptr<Engine::TImageExRenderable> ImageOf(const Engine::Clip::Handle& clip, const char* name)
{
    return Engine::GetClipImage(clip->FindChildByPath(name));
}

// The four components, for comparing colours.
std::vector<int> Rgba(const Engine::Color& color)
{
    // A vector of red, green, blue and alpha lets EXPECT_EQ compare and print all four at once.
    return {color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
}

class HotelDoorTest : public SceneTest::SceneFixture {
protected:
    // One frame: the door's update, then the clip's update and drawing (an image's
    // animation ends while it is drawn).
    void Step(TDoorBase& door, const Engine::Clip::Handle& clip, float dt)
    {
        // The door goes first so that a command given before this frame starts the images before
        // the clip advances them.
        door.Update(dt);
        clip->Update(dt);
        clip->Draw(&mGraphics);
    }

    Engine::Graphics mGraphics;
};

// The door's colour comes from a default TColorTag at creation, so the frame is white before any
// tag is set.
TEST_F(HotelDoorTest, TheFrameTakesTheTagsColourOrTheWholeDoorWithoutAFrame)
{
    Engine::Clip::Handle framed = Engine::Clip::Create("Door");
    framed->CreateChild(nullptr, "Frame");
    Engine::Clip::Handle plain = Engine::Clip::Create("Door");
    auto withFrame = THotelDoor::Create(framed, {}, EDoorState::Closed);
    auto without = THotelDoor::Create(plain, {}, EDoorState::Closed);
    const Engine::Color white = TColorTag().GetColor();
    EXPECT_EQ(Rgba(framed->FindChildByPath("Frame")->GetInheritedColor()), Rgba(white));

    // Each change re-tints at once; "none" (0) is white again.
    for (int tag : {2, 4, 0}) {
        SCOPED_TRACE(tag);
        withFrame->SetColorTag(TColorTag().Set(tag));
        without->SetColorTag(TColorTag().Set(tag));
        EXPECT_EQ(Rgba(framed->FindChildByPath("Frame")->GetInheritedColor()), Rgba(TColorTag().Set(tag).GetColor()));
        // The tint goes only to "Frame": the door's own clip stays white while its frame is
        // coloured.
        EXPECT_EQ(Rgba(framed->GetInheritedColor()), Rgba(white));
        EXPECT_EQ(Rgba(plain->GetInheritedColor()), Rgba(TColorTag().Set(tag).GetColor()));
    }
}

TEST_F(HotelDoorTest, PlateAndSignPlayWithTheDoorAndTheSignStartsHidden)
{
    Engine::Clip::Handle clip = Engine::Clip::Create("Room01");
    clip->AddChild(StripClip("Image"));
    clip->AddChild(StripClip("Plate"));
    clip->AddChild(StripClip("DND"));
    // Made visible before creation so the check below shows that Create hides the sign.
    clip->FindChildByPath("DND")->SetVisible(true);
    auto door = THotelDoor::Create(clip, {}, EDoorState::Closed);
    EXPECT_FALSE(clip->FindChildByPath("DND")->IsVisible());
    door->ShowDnd(true);
    EXPECT_TRUE(clip->FindChildByPath("DND")->IsVisible());

    // Forwards to open, backwards to close, cel for cel with the door's image.
    door->Open(nullptr);
    // A zero step starts the animation without moving it; 0.15 s at 0.1 s a cel then lands on cel
    // 1 going forwards, while closing from the last cel 5 lands on cel 4.
    Step(*door, clip, 0.0f);
    Step(*door, clip, 0.15f);
    EXPECT_TRUE(door->IsOpening());
    for (const char* name : {"Image", "Plate", "DND"})
        EXPECT_EQ(ImageOf(clip, name)->GetCurrentFrame(), 1) << name;
    // Ten steps of 0.1 s are more than the six cels need, so the loop stops as soon as the door
    // reports open.
    for (int i = 0; i < 10 && !door->IsOpen(); ++i)
        Step(*door, clip, 0.1f);
    ASSERT_TRUE(door->IsOpen());
    door->Close(nullptr);
    Step(*door, clip, 0.0f);
    Step(*door, clip, 0.15f);
    EXPECT_TRUE(door->IsClosing());
    for (const char* name : {"Image", "Plate", "DND"})
        EXPECT_EQ(ImageOf(clip, name)->GetCurrentFrame(), 4) << name;
    door->ShowDnd(false);
    EXPECT_FALSE(clip->FindChildByPath("DND")->IsVisible());

    // Without decorations only the door's image moves, and there is no sign to show.
    Engine::Clip::Handle bare = Engine::Clip::Create("Room02");
    bare->AddChild(StripClip("Image"));
    auto plain = THotelDoor::Create(bare, {}, EDoorState::Closed);
    plain->ShowDnd(true);
    plain->Open(nullptr);
    Step(*plain, bare, 0.0f);
    EXPECT_TRUE(plain->IsOpening());
    // No "DND" child was given and none is made: the clip keeps its single child.
    EXPECT_FALSE(plain->GetDndClip());
    EXPECT_EQ(bare->GetChildCount(), 1);
}

TEST_F(HotelDoorTest, TheDoorAndItsDecorationsRestOnTheCelOfTheStartState)
{
    // The scene may hand over images in the middle of their animation.
    const struct {
        EDoorState::TYPE state;
        int cel;
    } cases[] = {{EDoorState::Closed, 0}, {EDoorState::Open, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        Engine::Clip::Handle clip = Engine::Clip::Create("Room03");
        for (const char* name : {"Image", "Plate", "DND"}) {
            clip->AddChild(StripClip(name));
            ImageOf(clip, name)->SetStartFrame(3);
        }
        auto door = THotelDoor::Create(clip, {}, c.state);
        // A quarter second would carry a running image past two cels, so an unmoved cel shows that
        // Create stopped each image.
        Step(*door, clip, 0.25f);
        for (const char* name : {"Image", "Plate", "DND"}) {
            EXPECT_FALSE(ImageOf(clip, name)->IsAnimating()) << name;
            EXPECT_EQ(ImageOf(clip, name)->GetCurrentFrame(), c.cel) << name;
        }
        EXPECT_EQ(door->GetState(), c.state);
    }
}

TEST_F(HotelDoorTest, ADoorWithoutAClipHasNoDecorationsAndStillTakesItsCommands)
{
    // With no clip there is nothing to animate, yet creation still succeeds.
    auto door = THotelDoor::Create(nullptr, {}, EDoorState::Closed);
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->GetFrameClip() || door->GetPlateClip() || door->GetDndClip());
    door->SetColorTag(TColorTag().Set(1));
    door->ShowDnd(true);
    bool opened = false;
    // The callback runs within a single 0.1 s update, since there is no image to wait for.
    door->Open([&opened]() { opened = true; });
    door->Update(0.1f);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(door->IsOpen());
}

// A "ProgressBar" clip as a room holds it: the bar at "Progress.Bar", the animated
// icon beside it.
Engine::Clip::Handle BarClip(bool bar = true, bool icon = true)
{
    Engine::Clip::Handle clip = Engine::Clip::Create("ProgressBar");
    Engine::Clip::Handle progress = clip->CreateChild(nullptr, "Progress");
    // Either child can be left out to build the clips that Create must refuse.
    if (bar)
        progress->CreateChild(nullptr, "Bar");
    if (icon)
        clip->AddChild(StripClip("Icon", Engine::ImageAnimInfo::kLoop));
    return clip;
}

TEST_F(HotelDoorTest, TheProgressIsTheBarsHorizontalScaleClampedToOne)
{
    Engine::Clip::Handle clip = BarClip();
    auto bar = THotelProgressBar::Create({}, clip);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetClip(), clip);
    EXPECT_EQ(bar->GetProgress(), 0.0f);
    const struct {
        float value, progress;
    } cases[] = {{-0.5f, 0.0f}, {0.3f, 0.3f}, {1.7f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        bar->SetProgress(c.value);
        EXPECT_FLOAT_EQ(bar->GetProgress(), c.progress) << c.value;
        // Progress is stored as the x scale of "Progress.Bar"; y stays at 1 in every case.
        EXPECT_FLOAT_EQ(clip->FindChildByPath("Progress.Bar")->GetScale().x, c.progress) << c.value;
        EXPECT_EQ(clip->FindChildByPath("Progress.Bar")->GetScale().y, 1.0f) << c.value;
    }
    bar->SetVisible(false);
    // Hiding the bar hides the whole clip as well.
    EXPECT_FALSE(bar->IsVisible() || clip->IsVisible());
    bar->SetVisible(true);
    EXPECT_TRUE(bar->IsVisible() && clip->IsVisible());
}

TEST_F(HotelDoorTest, TheBarRestartsItsIconAndEmptiesAtSetUp)
{
    Engine::Clip::Handle clip = BarClip();
    // The preset scale of 0.7 shows that Create empties the bar back to 0.
    clip->FindChildByPath("Progress.Bar")->SetScale(0.7f, 1.0f);
    // The scene starts the icon; it has run for a while and been paused.
    const auto icon = ImageOf(clip, "Icon");
    // Before Create the icon has 0.25 s elapsed and is paused; Create must clear both.
    icon->ResetAnimation();
    icon->Update(0.25f);
    icon->Pause();
    auto bar = THotelProgressBar::Create({}, clip);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->GetProgress(), 0.0f);
    EXPECT_FALSE(icon->IsPaused());
    EXPECT_EQ(icon->GetElapsedTime(), 0.0f);

    bar->PauseIcon();
    EXPECT_TRUE(icon->IsPaused());
    // A paused icon ignores Update, so its elapsed time stays at 0.
    icon->Update(0.25f);
    EXPECT_EQ(icon->GetElapsedTime(), 0.0f);
    bar->RestartIcon();
    EXPECT_FALSE(icon->IsPaused());
}

class HotelElevatorTest : public HotelFixture {};

TEST_F(HotelElevatorTest, AClipWithoutBarOrIconGivesNoProgressBar)
{
    const struct {
        bool bar, icon;
        const char* lack;
    } cases[] = {{false, true, "\"Progress.Bar\""}, {true, false, "\"Icon\""}};
    for (const auto& c : cases) {
        // Each missing child makes Create return nothing and log a line naming the clip and the
        // missing path.
        EXPECT_FALSE(THotelProgressBar::Create({}, BarClip(c.bar, c.icon))) << c.lack;
        EXPECT_NE(Log().find(std::string("Progress bar ProgressBar has no ") + c.lack), std::string::npos) << Log();
    }
    // A null clip is refused as well.
    EXPECT_FALSE(THotelProgressBar::Create({}, nullptr));
}

TEST_F(HotelElevatorTest, EachFloorHasOneHotelDoorWhenItHasADoorClip)
{
    // Floor 1 has the sliding doors' clips but no "Door": it gets no door at all.
    const std::string shaft = R"(<clip name="ElevatorShaft00">
        <clip name="Floor00" transy="600"><clip name="Door"/><clip name="LeftDoor"/><clip name="RightDoor"/></clip>
        <clip name="Floor01" transy="400"><clip name="LeftDoor"/><clip name="RightDoor"/></clip>
        <clip name="Elevator"><clip name="Slot0"/></clip></clip>)";
    // One shaft record sized 80 by 600 is added to stage 0's records, with the shaft clip above.
    OpenHotel(Level(std::string(kStage0) + R"(<struct name="ElevatorShaft00" Width="80" Height="600"/>)", shaft));
    ASSERT_TRUE(Hotel()) << Log();
    ASSERT_EQ(Hotel()->GetElevators().size(), 1u);
    const auto& floors = Hotel()->GetElevators()[0]->GetFloors();
    // One floor per "FloorNN" clip, whether or not it has a door.
    ASSERT_EQ(floors.size(), 2u);
    // The hotel door takes the left slot and leaves the right one empty.
    const auto door = std::dynamic_pointer_cast<THotelDoor>(floors[0].mLeftDoor);
    ASSERT_TRUE(door);
    // The door's name is empty.
    EXPECT_EQ(door->GetName(), "");
    EXPECT_FALSE(floors[0].mRightDoor);
    // Floor 1 has "LeftDoor" and "RightDoor" but no "Door", so both slots stay empty.
    EXPECT_FALSE(floors[1].mLeftDoor);
    EXPECT_FALSE(floors[1].mRightDoor);
}

}  // namespace
