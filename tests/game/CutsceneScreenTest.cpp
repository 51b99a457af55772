// The cut-scene screen on small scene files of the test's own (the sample cut-scenes
// leave out nested animations, sounds, several "next" frames and the jump button) and
// the credits screen: stepping through slides by buttons and keys, the fast-forward of
// a slide left forward, the jumps, one way out however many ask in one frame, the
// restart, the credits after the game's ending only, files that cannot be played,
// and the credits keeping the screens beneath them loaded.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/TGameBase.h"
#include "engine/app/core/EventLog.h"
#include "engine/scene/SoundClip.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/sound/DSoundManager.h"
#include "menus/TMenuCredits.h"
#include "menus/TMenuCutscene.h"
#include "tests/game/TitleTestSupport.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using Engine::TTimeAnimation;

constexpr int kHotelGame = 0x10001;
constexpr float kFrame = TTimeAnimation::kTickLength;

// One second of a loud 16-bit mono tone.
std::string ToneWave()
{
    std::string samples;
    for (int i = 0; i < 22050; ++i)
        SoundTest::Put16(samples, static_cast<unsigned>(i % 2 ? 12000 : -12000) & 0xFFFF);
    return SoundTest::Riff(SoundTest::Fmt(1, 1, 22050, 16) + SoundTest::Chunk("data", samples));
}

std::string Button(const std::string& name, const std::string& clip)
{
    return "<struct name=\"" + name + "\" clip=\"" + clip +
           "\" normal=\"IMAGE_SMALL_BUTTON\" over=\"IMAGE_SMALL_BUTTON_OVER\" text=\"#" + name +
           "\" font=\"FONT_DEFAULT\"/>";
}

// A slide whose animation ends at frame 120 with "finish" (stop), with "next" frames
// at the given times.
std::string Slide(const std::string& name, std::initializer_list<int> nexts, const std::string& inside = "")
{
    std::string frames;
    for (int next : nexts)
        frames += "<NamedFrame Name=\"next\" Time=\"" + std::to_string(next) + "\"/>";
    return "<Animation name=\"" + name + "\">" + inside +
           "<clip name=\"PIVOT_Picture\"><clip name=\"Picture\"/></clip>"
           "<Timelines><Timeline Id=\"Picture\">"
           "<KeyFrame><Time value=\"0\"/><Position x=\"0\" y=\"0\"/></KeyFrame>"
           "<KeyFrame><Time value=\"120\"/><Position x=\"120\" y=\"0\"/></KeyFrame></Timeline>"
           "<NamedFrames>" +
           frames + "<NamedFrame Name=\"finish\" Time=\"120\" Command=\"stop\"/></NamedFrames></Timelines></Animation>";
}

// Three slides: the first plain with one "next" frame; the second with two "next"
// frames, a nested animation and a sound that its timeline starts at frame 0; the
// third without "next" frames. Every button of the screen.
std::string ThreeSlides()
{
    const std::string nestedAndSound =
        "<clip name=\"PIVOT_Inner\"><Animation name=\"Inner\"><clip name=\"PIVOT_Dot\"><clip name=\"Dot\"/></clip>"
        "<Timelines><Timeline Id=\"Dot\"><KeyFrame><Time value=\"0\"/><Position x=\"0\" y=\"0\"/></KeyFrame>"
        "<KeyFrame><Time value=\"600\"/><Position x=\"600\" y=\"0\"/></KeyFrame></Timeline></Timelines>"
        "</Animation></clip>"
        "<clip name=\"PIVOT_Voice\"><SoundXAudio name=\"Voice\" path=\"SOUND_TEST_TONE\"></SoundXAudio></clip>";
    std::string scene = "<scene><root><clip name=\"Slides\">" + Slide("Slide00", {30}) +
                        Slide("Slide01", {30, 60}, nestedAndSound) + Slide("Slide02", {}) + "</clip>";
    // The sound starts with the second slide's timeline.
    const std::string voice = "<Timeline Id=\"Voice\"><KeyFrame><Time value=\"0\"/><State value=\"2\"/></KeyFrame></Timeline>";
    const std::string marker = "<Timelines><Timeline Id=\"Picture\">";
    const std::size_t second = scene.find(marker, scene.find("Slide01"));
    scene.insert(second + std::string("<Timelines>").size(), voice);
    for (const char* clip : {"Next", "Previous", "Skip", "Play", "Continue", "Restart", "Jump"})
        scene += std::string("<clip name=\"") + clip + "\"/>";
    scene += "</root><variables>" + Button("NextButton", "Next") + Button("PreviousButton", "Previous") +
             Button("SkipButton", "Skip") + Button("PlayButton", "Play") + Button("ContinueButton", "Continue") +
             Button("RestartButton", "Restart") + Button("Slide1JumpButton", "Jump") + "</variables></scene>";
    return scene;
}

class CutsceneScreenTest : public TitleTest::TitleFixture {
protected:
    void SetUp() override
    {
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, SoundTest::kRate);
        device = Platform::AudioDevice::Acquire();
        ASSERT_TRUE(device);
        TitleFixture::SetUp();
        auto sounds = std::make_shared<Engine::DSoundManager>();
        ASSERT_TRUE(sounds->Init());
        system.mSoundManager = sounds;
        music = std::make_shared<SetRecorder>();
        system.mMusicInterface = music;

        files.Write("test/Three.xml", ThreeSlides());
        files.Write("test/NoSlides.xml", "<scene><root><clip name=\"Background\"/></root></scene>");
        files.Write("test/OnlyPlay.xml", "<scene><root><clip name=\"Play\"/></root><variables>" +
                                             Button("PlayButton", "Play") + "</variables></scene>");
        files.Write("test/Broken.xml", "<scene><root><clip name=\"Slides\">");
        files.Write("properties/cutscene/PostCutscene_04_08.xml", ThreeSlides());
        files.Write("sounds/tone.wav", ToneWave());
        files.Write("test/Sounds.xml", R"(<ResourceManifest><Resources id="CutsceneTest">
            <SetDefaults path="" idprefix=""/>
            <Sound path="sounds/tone" id="SOUND_TEST_TONE"/>
            <Image path="images/ui/small_button" id="IMAGE_SMALL_BUTTON"/>
            </Resources></ResourceManifest>)");
        ASSERT_TRUE(Engine::PakMount(files.Path().c_str(), nullptr, true));
        ASSERT_TRUE(resources->LoadManifest("test/Sounds.xml")) << resources->GetErrorText();
        ASSERT_TRUE(resources->LoadResources("CutsceneTest")) << resources->GetErrorText();

        // What the cut-scene leads to: a game screen base, for want of the hotel's.
        SetMenuFactory(kHotelGame, &TGameBase::Create);
        previousSink = Engine::SetAnalyticsSink([this](const std::string& category, const std::string& text) {
            events.push_back(category + " " + text);
        });
    }
    void TearDown() override
    {
        Engine::SetAnalyticsSink(previousSink);
        TitleFixture::TearDown();
        system.mSoundManager.reset();
        device.reset();
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Automatic);
    }

    class SetRecorder : public AppTest::RecordingMusicInterface {
    public:
        void PlayMusicSet(const std::string& name) override { mSets.push_back(name); }
        std::vector<std::string> mSets;
    };

    // The cut-scene screen opened directly (no hotel screen leads to it yet), set up
    // on the file.
    std::shared_ptr<TMenuCutscene> Play(const std::string& file, int mode = 1)
    {
        while (!menus->GetStack().empty())
            menus->SwitchTo(EMenuId::ID_BACK);
        app->SetNextMenu(kHotelGame);
        menus->SwitchTo(EMenuId::ID_CUTSCENE);
        auto screen = menus->GetTopMenuAs<TMenuCutscene>();
        if (screen)
            screen->SetCutscene(file, mode);
        Settle();
        return screen;
    }
    std::shared_ptr<TTimeAnimation> Animation(TMenuCutscene& screen, int slide)
    {
        return TMenuCutscene::FindSlideAnimation(
            screen.GetScene()->FindClip("_root.Slides.Slide0" + std::to_string(slide)));
    }
    static void Frames(TMenuCutscene& screen, int n)
    {
        for (int i = 0; i < n; ++i)
            screen.UpdateF(kFrame * 1.001f);
    }
    bool Shown(TMenuCutscene& screen, const std::string& name)
    {
        TMenuBase::ButtonPtr button = screen.FindButton(name);
        return button && button->IsVisible();
    }
    // The shown buttons among the stepping ones, in a fixed order.
    std::string ShownButtons(TMenuCutscene& screen)
    {
        std::string text;
        for (const char* name : {"NextButton", "PreviousButton", "SkipButton", "PlayButton", "ContinueButton"})
            if (Shown(screen, name))
                text += std::string(text.empty() ? "" : " ") + name;
        return text;
    }
    int Count(const std::string& event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
    // The loudest sample of the next stretch of the mix.
    int Loudness(int frames = 512)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
        device->Render(out.data(), frames);
        int peak = 0;
        for (std::int16_t v : out)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        return peak;
    }
    std::string Log() const
    {
        std::ifstream in(folder.Path() / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::shared_ptr<Platform::AudioDevice> device;
    std::shared_ptr<SetRecorder> music;
    ArchiveFixtures::TempDir files;
    std::vector<std::string> events;
    Engine::AnalyticsSink previousSink;
};

TEST_F(CutsceneScreenTest, StepsThroughTheSlidesByButtonsAndKeys)
{
    auto screen = Play("test/Three.xml");
    ASSERT_TRUE(screen && screen->IsSetUp());
    EXPECT_EQ(screen->GetSlideCount(), 3);
    EXPECT_EQ(screen->GetSlideIndex(), 0);
    EXPECT_TRUE(app->IsCutsceneDone());
    // (The end of the fixture's first loading may play the menu music after it.)
    ASSERT_FALSE(music->mSets.empty());
    EXPECT_EQ(music->mSets.front(), "Cutscene");
    EXPECT_TRUE(ClipVisible(*screen, "Slides.Slide00"));
    EXPECT_FALSE(ClipVisible(*screen, "Slides.Slide01"));
    EXPECT_EQ(ShownButtons(*screen), "NextButton SkipButton");

    // Next while the slide's "finish" lies ahead: the animation jumps there; the slide
    // it ended moves on at the next update.
    Frames(*screen, 10);
    screen->OnButtonNamed("NextButton");
    EXPECT_EQ(Animation(*screen, 0)->GetFrame(), 120);
    EXPECT_EQ(screen->GetSlideIndex(), 0);
    EXPECT_EQ(Count("CUTSCENE action=forward"), 0);
    Frames(*screen, 1);
    EXPECT_EQ(screen->GetSlideIndex(), 1);
    EXPECT_TRUE(ClipVisible(*screen, "Slides.Slide01"));
    EXPECT_FALSE(ClipVisible(*screen, "Slides.Slide00"));
    EXPECT_EQ(ShownButtons(*screen), "NextButton PreviousButton SkipButton");

    screen->OnButtonNamed("PreviousButton");
    EXPECT_EQ(screen->GetSlideIndex(), 0);
    EXPECT_EQ(Count("CUTSCENE action=rewind"), 1);
    // Space steps on; on the last slide only Previous and Play are left.
    screen->KeyDown(32);
    screen->KeyDown(32);
    EXPECT_EQ(screen->GetSlideIndex(), 2);
    EXPECT_EQ(ShownButtons(*screen), "PreviousButton PlayButton");
    // Other keys do nothing, and no key sends an event.
    screen->KeyDown(13);
    screen->KeyDown('a');
    EXPECT_EQ(screen->GetSlideIndex(), 2);
    EXPECT_EQ(Count("CUTSCENE action=forward"), 0);
    // The last slide's "finish" ends the show.
    Frames(*screen, 130);
    EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
}

TEST_F(CutsceneScreenTest, NextOnAFinishedSlideAndSpaceOnTheLastEndTheShow)
{
    auto screen = Play("test/Three.xml");
    ASSERT_TRUE(screen);
    // Stopped at its "finish" without moving on (its callback removed by a test's
    // hand): Next shows the next slide and says so.
    Animation(*screen, 0)->SetNamedFrameCallback("finish", nullptr);
    Frames(*screen, 125);
    EXPECT_EQ(screen->GetSlideIndex(), 0);
    screen->OnButtonNamed("NextButton");
    EXPECT_EQ(screen->GetSlideIndex(), 1);
    EXPECT_EQ(Count("CUTSCENE action=forward"), 1);

    screen->KeyDown(32);
    EXPECT_EQ(Stack(), "ID_CUTSCENE");
    screen->KeyDown(32);  // past the last slide
    EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
    EXPECT_TRUE(screen->HasLeft());
}

TEST_F(CutsceneScreenTest, LeavingASlideForwardFastForwardsItFromTheSecondSlideOn)
{
    auto screen = Play("test/Three.xml");
    ASSERT_TRUE(screen);
    // The first slide is left where it was.
    Frames(*screen, 10);
    screen->KeyDown(32);
    EXPECT_EQ(Animation(*screen, 0)->GetFrame(), 10);
    EXPECT_FALSE(Animation(*screen, 0)->IsPlaying());

    // The second slide starts its sound; leaving it brings the slide and its nested
    // animation to the "finish" frame and silences the sound.
    Frames(*screen, 5);
    EXPECT_GT(Loudness(), 1000);
    auto inner = screen->GetScene()->FindClipContentAs<TTimeAnimation>("_root.Slides.Slide01.PIVOT_Inner.Inner");
    ASSERT_TRUE(inner);
    const int innerBefore = inner->GetFrame();
    const int outerBefore = Animation(*screen, 1)->GetFrame();
    screen->KeyDown(32);
    EXPECT_EQ(screen->GetSlideIndex(), 2);
    EXPECT_EQ(Animation(*screen, 1)->GetFrame(), 120);
    EXPECT_EQ(inner->GetFrame(), innerBefore + (120 - outerBefore));
    EXPECT_FALSE(Animation(*screen, 1)->IsPlaying());
    auto voice = screen->GetScene()->FindClipContentAs<Engine::TSoundXAudio>("_root.Slides.Slide01.PIVOT_Voice.Voice");
    ASSERT_TRUE(voice);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(Loudness(), 0);
    // The fast-forward passed "finish" without its callback: the show stays on the
    // third slide.
    Frames(*screen, 2);
    EXPECT_EQ(screen->GetSlideIndex(), 2);
}

TEST_F(CutsceneScreenTest, JumpButtonsStopAtTheNextNextFrameThenMoveOn)
{
    auto screen = Play("test/Three.xml");
    ASSERT_TRUE(screen);
    screen->KeyDown(32);
    ASSERT_EQ(screen->GetSlideIndex(), 1);
    auto inner = screen->GetScene()->FindClipContentAs<TTimeAnimation>("_root.Slides.Slide01.PIVOT_Inner.Inner");
    Frames(*screen, 2);
    const int innerStart = inner->GetFrame();
    const int outerStart = Animation(*screen, 1)->GetFrame();
    // Two "next" frames ahead: each press stops at one, the nested animation keeping
    // step; then the next slide.
    screen->OnButtonNamed("Slide1JumpButton");
    EXPECT_EQ(Animation(*screen, 1)->GetFrame(), 30);
    EXPECT_EQ(inner->GetFrame(), innerStart + 30 - outerStart);
    screen->OnButtonNamed("Slide1JumpButton");
    EXPECT_EQ(Animation(*screen, 1)->GetFrame(), 60);
    EXPECT_EQ(inner->GetFrame(), innerStart + 60 - outerStart);
    EXPECT_EQ(screen->GetSlideIndex(), 1);
    EXPECT_EQ(Count("CUTSCENE action=forward"), 0);
    screen->OnButtonNamed("Slide1JumpButton");
    EXPECT_EQ(screen->GetSlideIndex(), 2);
    EXPECT_EQ(Count("CUTSCENE action=forward"), 1);
    // The last slide has no "next" frame: a jump ends the show.
    screen->OnButtonNamed("Slide1JumpButton");
    EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
    EXPECT_EQ(Count("CUTSCENE action=forward"), 2);
}

TEST_F(CutsceneScreenTest, SkipPlayAndEscapeEndTheShow)
{
    for (const char* way : {"SkipButton", "PlayButton", "Escape"}) {
        SCOPED_TRACE(way);
        events.clear();
        auto screen = Play("test/Three.xml");
        ASSERT_TRUE(screen);
        if (std::string(way) == "Escape") {
            menus->SetEscapeKeyEnabled(false);
            screen->KeyDown(27);
            EXPECT_EQ(Stack(), "ID_CUTSCENE");
            menus->SetEscapeKeyEnabled(true);
            screen->KeyDown(27);
            EXPECT_EQ(Count("CUTSCENE action=skip"), 0);
        } else {
            screen->OnButtonNamed(way);
            EXPECT_EQ(Count("CUTSCENE action=skip"), 1);
        }
        EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
        Settle();
    }
}

TEST_F(CutsceneScreenTest, AFinishFrameAndAClickInOneFrameActOnce)
{
    auto screen = Play("test/Three.xml");
    ASSERT_TRUE(screen);
    // Runs frames until the slide's animation has passed its "finish" (it stops there).
    const auto untilFinish = [&](int slide) {
        for (int i = 0; i < 200 && Animation(*screen, slide)->IsPlaying(); ++i)
            Frames(*screen, 1);
    };
    // Space in the frame in which the first slide's "finish" passes: one slide on.
    untilFinish(0);
    screen->KeyDown(32);
    Frames(*screen, 2);
    EXPECT_EQ(screen->GetSlideIndex(), 1);
    // Next pressed just before "finish" (the jump reaches it as the frame passes it):
    // one slide on.
    Frames(*screen, 119);
    screen->OnButtonNamed("NextButton");
    Frames(*screen, 2);
    EXPECT_EQ(screen->GetSlideIndex(), 2);

    // Skip, Escape and Restart in the frame in which the last slide's "finish" passes:
    // one switch.
    untilFinish(2);
    events.clear();
    screen->OnButtonNamed("SkipButton");
    screen->KeyDown(27);
    screen->OnButtonNamed("RestartButton");
    Frames(*screen, 2);
    EXPECT_EQ(Count("MENU id=ID_HOTEL_GAME;action=enter"), 1);
    EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
}

TEST_F(CutsceneScreenTest, RestartPlaysTheSameFileAgainInAFreshScreen)
{
    auto screen = Play("test/Three.xml", 2);
    ASSERT_TRUE(screen);
    screen->KeyDown(32);
    screen->OnButtonNamed("RestartButton");
    EXPECT_TRUE(screen->HasLeft());
    auto fresh = menus->GetTopMenuAs<TMenuCutscene>();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, screen);
    EXPECT_EQ(Stack(), "ID_CUTSCENE");
    EXPECT_EQ(fresh->GetCutsceneName(), "test/Three.xml");
    EXPECT_EQ(fresh->GetCutsceneMode(), 2);
    Settle();
    EXPECT_EQ(fresh->GetSlideIndex(), 0);
    // The old screen takes no more input.
    screen->KeyDown(27);
    EXPECT_EQ(Stack(), "ID_CUTSCENE");
}

TEST_F(CutsceneScreenTest, TheCreditsFollowOnlyTheEndingPlayedWithAProfile)
{
    const struct {
        const char* file;
        int mode;
        bool profile;
        bool credits;
    } cases[] = {
        {"properties\\cutscene\\PostCutscene_04_09.xml", 2, true, true},
        {"properties/cutscene/postcutscene_04_09.xml", 2, true, true},
        // The hotel has moved the application on to 4/9 before stage 8's cut-scene.
        {"properties\\cutscene\\PostCutscene_04_08.xml", 2, true, false},
        {"properties\\cutscene\\PostCutscene_04_09.xml", 1, true, false},
        {"properties\\cutscene\\PostCutscene_04_09.xml", 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(c.mode) + (c.profile ? "" : " no profile"));
        if (c.profile && !Profiles()->GetCurrentProfile()) {
            ASSERT_TRUE(Profiles()->CreateNewProfile());
        }
        if (!c.profile && Profiles()->GetCurrentProfile())
            Profiles()->DeleteCurrentProfile();
        ASSERT_EQ(static_cast<bool>(Profiles()->GetCurrentProfile()), c.profile);
        app->SetCurrentLevel(4);
        app->SetCurrentStage(9);
        auto screen = Play(c.file, c.mode);
        ASSERT_TRUE(screen);
        EXPECT_GE(screen->GetSlideCount(), 1);
        screen->OnButtonNamed("SkipButton");
        EXPECT_EQ(Stack(), c.credits ? "ID_HOTEL_GAME ID_CREDITS*" : "ID_HOTEL_GAME");
        Settle();
    }
}

TEST_F(CutsceneScreenTest, FilesThatCannotBePlayedEndAtTheFirstUpdate)
{
    for (const char* file : {"test/Broken.xml", "test/NoSlides.xml", "test/Missing.xml"}) {
        SCOPED_TRACE(file);
        auto screen = Play(file);
        ASSERT_TRUE(screen && screen->IsSetUp());
        EXPECT_EQ(screen->GetSlideIndex(), -1);
        EXPECT_TRUE(app->IsCutsceneDone());
        EXPECT_EQ(Stack(), "ID_CUTSCENE");
        screen->UpdateF(kFrame);
        EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
        Settle();
    }
    EXPECT_NE(Log().find("Cut-scene \"test/Broken.xml\" could not be loaded; it ends at once"), std::string::npos)
        << Log();
    EXPECT_NE(Log().find("Cut-scene \"test/NoSlides.xml\" has neither \"Slides\" nor \"PlayButton\""),
              std::string::npos);

    // No slides but a way out: Play is shown and the show waits; space ends it.
    auto screen = Play("test/OnlyPlay.xml");
    ASSERT_TRUE(screen);
    Frames(*screen, 3);
    EXPECT_EQ(Stack(), "ID_CUTSCENE");
    EXPECT_EQ(ShownButtons(*screen), "PlayButton");
    screen->KeyDown(32);
    EXPECT_EQ(Stack(), "ID_HOTEL_GAME");
}

TEST_F(CutsceneScreenTest, ResourceGroupsFollowTheMode)
{
    const struct {
        int mode;
        std::vector<std::string> groups;
    } cases[] = {
        {0, {"Cutscene"}},
        {1, {"Cutscene", "CutsceneIntro", "CutsceneIntroHQ", "MainMenuBackgroundForCutscene"}},
        {2, {"Cutscene", "CutsceneOutro"}},
    };
    for (const auto& c : cases) {
        auto screen = TMenuBase::Create<TMenuCutscene>(app, "");
        std::static_pointer_cast<TMenuCutscene>(screen)->SetCutscene("x.xml", c.mode);
        TMenuBase::NameList groups;
        TMenuBase::NameList atlases;
        screen->GetResourceGroups(groups, atlases);
        EXPECT_EQ(std::vector<std::string>(groups.begin(), groups.end()), c.groups) << c.mode;
        EXPECT_EQ(std::vector<std::string>(atlases.begin(), atlases.end()), c.groups) << c.mode;
    }
}

// A screen beneath that holds a loaded group of its own.
class GroupScreen : public TMenuBase {
public:
    void GetResourceGroups(NameList& groups, NameList& atlases) override { groups.push_back("CutsceneTest"); }
};

TEST_F(CutsceneScreenTest, TheCreditsKeepTheScreensBeneathThemLoaded)
{
    SetMenuFactory(EMenuId::ID_MAIN, &TMenuBase::Create<GroupScreen>);
    SetMenuFactory(EMenuId::ID_CHOOSE_PROFILE, &TMenuBase::Create<TMenuBase>);
    for (int cover : {EMenuId::ID_CREDITS, EMenuId::ID_CHOOSE_PROFILE}) {
        SCOPED_TRACE(FindMenuEntry(cover)->mId);
        menus->SwitchTo(EMenuId::ID_MAIN);
        Settle();
        auto beneath = menus->GetTopMenu();
        ASSERT_EQ(beneath->GetHeldResourceGroups().count("CutsceneTest"), 1u);
        menus->ShowDialog(cover);
        NextUpdate();
        ASSERT_FALSE(beneath->IsVisible());
        app->ReleaseHiddenScreenResources();
        // Only the credits keep them; another covering screen lets them go.
        EXPECT_EQ(beneath->GetHeldResourceGroups().count("CutsceneTest"), cover == EMenuId::ID_CREDITS ? 1u : 0u);
        if (cover == EMenuId::ID_CREDITS) {
            // The credits react to no key; their Back button leaves.
            menus->GetTopMenu()->KeyDown(27);
            menus->GetTopMenu()->KeyDown(13);
            EXPECT_EQ(Stack(), "ID_MAIN ID_CREDITS*");
        }
        menus->SwitchTo(EMenuId::ID_BACK);
        Settle();
    }
}

}  // namespace
