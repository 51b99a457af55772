// The intro slide show: which scene variables make slides and in what order, the fader
// over the fade-in, hold and fade-out, the skip button and the space bar, the
// background colour, the end in the main menu, a show that waits under another menu,
// and the sample layout.

#include <gtest/gtest.h>

#include "Renderer/Renderer/Renderer.h"
#include "engine/resources/PakFile.h"
#include "engine/scene/RectContent.h"
#include "menus/TMenuIntro.h"
#include "tests/game/TitleTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using TitleTest::TitleFixture;

// A layout as the sample's, with the given variables.
std::string IntroLayout(const std::string& variables)
{
    return R"(<scene>
  <root>
    <FilledRect name="Background" width="1024" height="768" align="left" valign="top" color="0xFFFFFFFF"/>
    <clip name="Slides"/>
    <FilledRect name="Fader" width="1024" height="768" align="left" valign="top" color="0xFF000000"/>
    <clip name="Skip" transx="936" transy="728"/>
  </root>
  <variables>
    <struct name="SkipButton" clip="Skip" width="80" height="40"/>
)" + variables + R"(
  </variables>
</scene>)";
}

class IntroTest : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        ASSERT_TRUE(Engine::PakMount(layouts.Path().c_str(), nullptr, true));
    }
    // Opens the intro on a layout of these variables, as the application does.
    std::shared_ptr<TMenuIntro> Open(const std::string& variables)
    {
        layouts.Write("test/Intro.xml", IntroLayout(variables));
        menus->ShowDialog(EMenuId::ID_INTRO, "test/Intro.xml");
        return Top<TMenuIntro>();
    }
    static std::shared_ptr<Engine::TRectRenderable> Rect(const TMenuIntro& intro, const std::string& name)
    {
        std::shared_ptr<Engine::Clip> clip = intro.GetScene()->GetRoot()->FindChildByPath(name);
        return clip ? std::dynamic_pointer_cast<Engine::TRectRenderable>(clip->GetContent()) : nullptr;
    }
    static int FaderAlpha(const TMenuIntro& intro) { return Rect(intro, "Fader")->GetColor().mAlpha; }
    static std::uint32_t BackgroundColor(const TMenuIntro& intro)
    {
        return Rect(intro, "Background")->GetColor().ToARGB();
    }
    static void Click(TMenuIntro& intro, const std::string& name)
    {
        TMenuBase::ButtonPtr button = intro.FindButton(name);
        ASSERT_TRUE(button) << name;
        intro.OnButtonClick(button);
    }

    ArchiveFixtures::TempDir layouts;
};

TEST(IntroSlideNames, SevenCharactersEndingInTwoThatReadAsANumber)
{
    const struct {
        const char* name;
        bool slide;
    } cases[] = {{"Slide00", true},  {"Slide42", true},   {"Slide7", false},  {"Slide007", false},
                 {"SlideAB", false}, {"Slide1A", false},  {"Slide 1", false}, {"slide01", false},
                 {"Image01", false}, {"SkipButton", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TMenuIntro::IsSlideName(c.name), c.slide) << c.name;
}

TEST(IntroBackground, WhiteInAnyCaseAroundSpacesElseBlack)
{
    const struct {
        const char* value;
        std::uint32_t argb;
    } cases[] = {{"white", 0xFFFFFFFFu},   {" White \t\r\n", 0xFFFFFFFFu}, {"WHITE", 0xFFFFFFFFu},
                 {"black", 0xFF000000u},   {"grey", 0xFF000000u},           {"", 0xFF000000u},
                 {"white-ish", 0xFF000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(TMenuIntro::BackgroundColorOf(c.value).ToARGB(), c.argb) << '"' << c.value << '"';
}

TEST_F(IntroTest, SlidesPlayInNameOrderAndTheRestAreDropped)
{
    // A picture that can't be had: without a renderer no new image can be made (the
    // device renderers stand a placeholder in for a missing file). The declared ones
    // are loaded before.
    ASSERT_TRUE(resources->GetImage("IMAGE_CHECK_ON"));
    ASSERT_TRUE(resources->GetImage("IMAGE_CHECK_OFF"));
    const std::shared_ptr<Engine::Renderer> renderer = system.mRenderer;
    system.mRenderer.reset();
    std::shared_ptr<TMenuIntro> intro = Open(R"(
    <struct name="Slide03" image="IMAGE_CHECK_OFF" hold="3"/>
    <struct name="Slide01" image="IMAGE_CHECK_ON" hold="1"/>
    <struct name="Slide7" image="IMAGE_CHECK_ON"/>
    <struct name="Slide007" image="IMAGE_CHECK_ON"/>
    <struct name="SlideAB" image="IMAGE_CHECK_ON"/>
    <struct name="Slide04" hold="4" silent="true"/>
    <struct name="Slide05" image="images/missing/picture" hold="5"/>
    <struct name="Slide06" image="images/missing/picture" hold="6" silent="true"/>)");
    system.mRenderer = renderer;
    ASSERT_TRUE(intro);
    const std::vector<TMenuIntro::SlidePtr>& slides = intro->GetSlides();
    // Slide01, Slide03 and the silent Slide06; Slide04 has no picture named at all,
    // Slide05's can't be had.
    ASSERT_EQ(slides.size(), 3u);
    const float holds[] = {1, 3, 6};
    const std::shared_ptr<Engine::Clip> container = intro->GetScene()->GetRoot()->FindChildByPath("Slides");
    ASSERT_EQ(container->GetChildCount(), 3);
    for (std::size_t i = 0; i < slides.size(); ++i) {
        EXPECT_EQ(slides[i]->mHold, holds[i]) << i;
        EXPECT_EQ(slides[i]->mClip->GetName(), "Slide0" + std::to_string(i));
        EXPECT_EQ(container->GetChild(static_cast<int>(i)), slides[i]->mClip);
        EXPECT_EQ(slides[i]->mClip->IsVisible(), i == 0) << i;
    }
    // The pictures are centred on the screen; the silent slide shows none.
    for (std::size_t i : {0u, 1u}) {
        ASSERT_TRUE(slides[i]->mImage) << i;
        std::shared_ptr<Engine::Clip> image = slides[i]->mClip->FindChildByPath("Image");
        ASSERT_TRUE(image) << i;
        EXPECT_EQ(image->GetPosition(), Engine::Vector2(512, 384));
    }
    EXPECT_FALSE(slides[2]->mImage);
    EXPECT_EQ(slides[2]->mClip->GetChildCount(), 0);
}

TEST_F(IntroTest, TheFaderFollowsFadeInHoldAndFadeOut)
{
    std::shared_ptr<TMenuIntro> intro = Open(R"(
    <struct name="Slide00" image="images/ui/panel" in="1" hold="2" out="1"/>
    <struct name="Slide01" image="IMAGE_CHECK_ON" in="0" hold="1" out="0"/>)");
    ASSERT_TRUE(intro);
    // A picture named by a path that no record declares loads too.
    ASSERT_EQ(intro->GetSlides().size(), 2u);
    EXPECT_TRUE(intro->GetSlides()[0]->mImage);
    // (time step, fader alpha after it): black at the start, half at 0.5 s, clear from
    // 1 s to 3 s, half again at 3.5 s.
    const struct {
        float dt;
        int alpha;
    } steps[] = {{0.0f, 255}, {0.5f, 128}, {0.5f, 0}, {1.0f, 0}, {1.0f, 0}, {0.5f, 128}};
    float t = 0;
    for (const auto& step : steps) {
        intro->UpdateF(step.dt);
        t += step.dt;
        EXPECT_EQ(FaderAlpha(*intro), step.alpha) << "at " << t << " s";
        EXPECT_EQ(intro->GetCurrentIndex(), 0);
    }
    // 4 s have passed: the next slide starts, shown fully at once.
    intro->UpdateF(0.5f);
    EXPECT_EQ(intro->GetCurrentIndex(), 1);
    EXPECT_EQ(intro->GetSlideTime(), 0.0f);
    EXPECT_FALSE(intro->GetSlides()[0]->mClip->IsVisible());
    EXPECT_TRUE(intro->GetSlides()[1]->mClip->IsVisible());
    intro->UpdateF(0.0f);
    EXPECT_EQ(FaderAlpha(*intro), 0);
    intro->UpdateF(0.5f);
    EXPECT_EQ(intro->GetCurrentIndex(), 1);
    intro->UpdateF(0.5f);
    EXPECT_EQ(intro->GetCurrentIndex(), 2);
    EXPECT_FALSE(intro->GetCurrentSlide());
}

TEST_F(IntroTest, SkipButtonAndSpaceMoveOnUnlessTheSlideMayNotBeSkipped)
{
    std::shared_ptr<TMenuIntro> intro = Open(R"(
    <struct name="Slide00" image="IMAGE_CHECK_ON" hold="5"/>
    <struct name="Slide01" image="IMAGE_CHECK_ON" in="0.5" hold="0.5" skippable="false"/>
    <struct name="Slide02" image="IMAGE_CHECK_ON" hold="5"/>)");
    ASSERT_TRUE(intro);
    intro->UpdateF(0.25f);
    Click(*intro, "SkipButton");
    EXPECT_EQ(intro->GetCurrentIndex(), 1);
    EXPECT_EQ(intro->GetSlideTime(), 0.0f);

    // Not skippable: neither the button nor space act before its full second has run.
    intro->UpdateF(0.5f);
    Click(*intro, "SkipButton");
    intro->OnKey(32);
    EXPECT_EQ(intro->GetCurrentIndex(), 1);
    intro->UpdateF(0.5f);
    EXPECT_EQ(intro->GetCurrentIndex(), 1);  // at exactly its length it still stands
    intro->UpdateF(0.125f);
    EXPECT_EQ(intro->GetCurrentIndex(), 2);

    // Other keys do nothing; space skips.
    intro->OnKey(13);
    intro->OnKey(27);
    EXPECT_EQ(intro->GetCurrentIndex(), 2);
    intro->OnKey(32);
    EXPECT_FALSE(intro->GetCurrentSlide());
    // A skip after the end changes nothing.
    intro->OnKey(32);
    EXPECT_EQ(intro->GetCurrentIndex(), 3);
}

TEST_F(IntroTest, TheBackgroundTakesEachSlidesColourAndBlackAtTheEnd)
{
    std::shared_ptr<TMenuIntro> intro = Open(R"(
    <struct name="Slide00" image="IMAGE_CHECK_ON" background=" White "/>
    <struct name="Slide01" image="IMAGE_CHECK_ON" background="grey"/>
    <struct name="Slide02" image="IMAGE_CHECK_ON" background="WHITE"/>
    <struct name="Slide03" image="IMAGE_CHECK_ON"/>)");
    ASSERT_TRUE(intro);
    for (std::uint32_t expected : {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu, 0xFF000000u}) {
        intro->UpdateF(0.0f);
        EXPECT_EQ(BackgroundColor(*intro), expected) << intro->GetCurrentIndex();
        intro->NextSlide();
    }
    // The show has ended: the background turns black.
    intro->UpdateF(0.0f);
    EXPECT_EQ(BackgroundColor(*intro), 0xFF000000u);
}

TEST_F(IntroTest, AShowWithoutSlidesEndsInTheMainMenuOnItsFirstUpdate)
{
    std::shared_ptr<TMenuIntro> intro = Open(R"(
    <struct name="Slide7" image="IMAGE_CHECK_ON"/>
    <struct name="Slide08"/>)");
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->GetSlides().empty());
    EXPECT_EQ(Stack(), "ID_INTRO*");
    intro->UpdateF(1.0f / 60);
    Settle();
    ASSERT_FALSE(menus->GetStack().empty());
    EXPECT_EQ(menus->GetStack().front().mIndex, EMenuId::ID_MAIN) << Stack();
    // Further updates of the closed intro switch nothing again.
    const std::string stack = Stack();
    intro->UpdateF(1.0f / 60);
    EXPECT_EQ(Stack(), stack);
}

TEST_F(IntroTest, UnderAnotherMenuTheShowWaitsAndSwitchesNothing)
{
    std::shared_ptr<TMenuIntro> intro = Open(R"(
    <struct name="Slide00" image="IMAGE_CHECK_ON" hold="1"/>)");
    ASSERT_TRUE(intro);
    intro->UpdateF(0.5f);
    menus->ShowDialog(EMenuId::ID_EXIT_DIALOG);
    Settle();
    for (int i = 0; i < 5; ++i)
        intro->UpdateF(1.0f);
    EXPECT_EQ(intro->GetSlideTime(), 0.5f);
    EXPECT_EQ(Stack(), "ID_INTRO* ID_EXIT_DIALOG*");

    menus->ShowDialog(EMenuId::ID_BACK);
    Settle();
    intro->UpdateF(0.5f);
    EXPECT_FALSE(intro->GetCurrentSlide());
    intro->UpdateF(0.0f);
    Settle();
    EXPECT_EQ(menus->GetStack().front().mIndex, EMenuId::ID_MAIN) << Stack();
}

// The sample layout with its pictures: three slides as the data describes them.
TEST_F(IntroTest, TheSampleLayoutGivesThreeSlides)
{
    ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
    ASSERT_TRUE(resources->LoadResources("TitleScreen")) << resources->GetErrorText();
    menus->ShowDialog(EMenuId::ID_INTRO);
    std::shared_ptr<TMenuIntro> intro = Top<TMenuIntro>();
    ASSERT_TRUE(intro);
    const std::vector<TMenuIntro::SlidePtr>& slides = intro->GetSlides();
    ASSERT_EQ(slides.size(), 3u);
    const struct {
        float in, hold, out;
        bool skippable;
        std::uint32_t background;
    } expected[] = {{0.5f, 1.5f, 0.5f, true, 0xFFFFFFFFu},
                    {0.5f, 1.5f, 0.5f, true, 0xFF000000u},
                    {0.5f, 1.0f, 0.5f, false, 0xFF000000u}};
    for (std::size_t i = 0; i < slides.size(); ++i) {
        EXPECT_EQ(slides[i]->mIn, expected[i].in) << i;
        EXPECT_EQ(slides[i]->mHold, expected[i].hold) << i;
        EXPECT_EQ(slides[i]->mOut, expected[i].out) << i;
        EXPECT_EQ(slides[i]->mSkippable, expected[i].skippable) << i;
        EXPECT_EQ(slides[i]->mBackgroundColor.ToARGB(), expected[i].background) << i;
        EXPECT_TRUE(slides[i]->mImage) << i;
    }
    EXPECT_TRUE(intro->FindButton("SkipButton"));
    EXPECT_TRUE(Rect(*intro, "Background"));
    EXPECT_TRUE(Rect(*intro, "Fader"));
}

}  // namespace
