// The loading screen: the bar's scale and the spinner animation's frame follow the
// application's loading progress, read anew on every update; a missing named frame
// counts as frame -1, missing clips are passed over.

#include <gtest/gtest.h>

#include "engine/resources/PakFile.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/TimeAnimation.h"
#include "menus/TMenuLoading.h"
#include "tests/game/TitleTestSupport.h"
#include "tests/resources/ArchiveFixtures.h"

namespace {

using TitleTest::TitleFixture;

// A bar and an animation whose named frames are given.
std::string LoadingLayout(const std::string& namedFrames)
{
    // The layout holds a "ProgressBar" clip and an animation "Bar" whose timeline runs from time 0
    // to 100. The caller's NamedFrame elements are spliced in between the NamedFrames tags, so an
    // empty argument leaves that list empty.
    return R"(<scene>
  <root>
    <clip name="ProgressBar" transx="212" transy="640"/>
    <Animation name="Bar">
      <clip name="PIVOT_Bar"><clip name="Bar"/></clip>
      <Timelines>
        <Timeline Id="Bar">
          <KeyFrame><Time value="0"/><Position x="0" y="0"/></KeyFrame>
          <KeyFrame><Time value="100"/><Position x="100" y="0"/></KeyFrame>
        </Timeline>
        <NamedFrames>)" +
           namedFrames + R"(</NamedFrames>
      </Timelines>
    </Animation>
  </root>
</scene>)";
}

class LoadingTest : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        // Registers TMenuLoading::Create as the factory for ID_LOADING, so that
        // ShowDialog(ID_LOADING) builds the loading screen under test.
        SetMenuFactory(EMenuId::ID_LOADING, &TMenuLoading::Create);
        // Mounts the temporary directory as an archive so that layouts Open writes into it can be
        // read by their path. The assertion stops SetUp if mounting fails.
        ASSERT_TRUE(Engine::PakMount(layouts.Path().c_str(), nullptr, true));
    }
    // Opens the loading screen on a layout (the sample's when empty).
    std::shared_ptr<TMenuLoading> Open(const std::string& layout = std::string())
    {
        std::string path;
        if (!layout.empty()) {
            path = "test/Loading" + std::to_string(++layoutCount) + ".xml";
            layouts.Write(path, layout);
        }
        menus->ShowDialog(EMenuId::ID_LOADING, path);
        return Top<TMenuLoading>();
    }
    void SetProgress(int loaded, int announced)
    {
        // The screen reads these two counters on its update, so they are set directly before
        // UpdateF is called.
        app->mLoadedResources = loaded;
        app->mLoadingTotal = announced;
    }
    static int SpinnerFrame(const TMenuLoading& screen)
    {
        // The path follows the layout's nesting: animation "Bar", then "PIVOT_Bar", then "Bar".
        // The animation that owns the pivot holds the spinner's frame.
        auto bar = screen.GetScene()->GetRoot()->FindChildByPath("Bar.PIVOT_Bar.Bar");
        return Engine::GetPivotOwnerAnimation(bar)->GetFrame();
    }

    ArchiveFixtures::TempDir layouts;
    int layoutCount = 0;
};

TEST_F(LoadingTest, BarAndSpinnerFollowTheProgress)
{
    const std::string kBeginAndEnd =
        R"(<NamedFrame Name="Begin" Time="10" Command="stop"/><NamedFrame Name="End" Time="70" Command="stop"/>)";
    const std::string kNoEnd = R"(<NamedFrame Name="Begin" Time="10" Command="stop"/>)";
    // The frame is scale × (End − Begin) + Begin, with the fraction dropped. For "half", 0.5 × (70
    // − 10) + 10 = 40. For 0.999, 0.999 × 60 + 10 = 69.94, which gives 69. With nothing announced
    // the scale is 0 and the frame is Begin, 10. The frames member is a reference bound to
    // kBeginAndEnd or kNoEnd, which outlive the array.
    const struct {
        const char* what;
        const std::string& frames;
        int loaded;
        int announced;
        float scale;
        int frame;
    } cases[] = {
        {"nothing announced", kBeginAndEnd, 0, 0, 0.0f, 10},
        {"none loaded", kBeginAndEnd, 0, 40, 0.0f, 10},
        {"half", kBeginAndEnd, 20, 40, 0.5f, 40},
        {"0.999: the fraction is dropped", kBeginAndEnd, 999, 1000, 0.999f, 69},
        {"all", kBeginAndEnd, 40, 40, 1.0f, 70},
        {"no End frame: -1", kNoEnd, 20, 40, 0.5f, 4},  // 0.5 x (-1 - 10) + 10 = 4.5
    };
    for (const auto& c : cases) {
        std::shared_ptr<TMenuLoading> screen = Open(LoadingLayout(c.frames));
        ASSERT_TRUE(screen && screen->GetProgressBar()) << c.what;
        SetProgress(c.loaded, c.announced);
        // A zero time step is enough, since the progress is read during the update itself.
        screen->UpdateF(0.0f);
        EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetScale().x, c.scale) << c.what;
        // Only the x scale follows the progress; y stays at 1.
        EXPECT_EQ(screen->GetProgressBar()->GetScale().y, 1.0f) << c.what;
        EXPECT_EQ(SpinnerFrame(*screen), c.frame) << c.what;
        // Closes the loading dialog and settles before the next case opens a screen on its own
        // layout.
        menus->ShowDialog(EMenuId::ID_BACK);
        Settle();
    }
}

TEST_F(LoadingTest, TheSampleLayoutMovesTheSpinnerAlongTheBar)
{
    std::shared_ptr<TMenuLoading> screen = Open();
    ASSERT_TRUE(screen && screen->GetProgressBar());
    SetProgress(1, 2);
    screen->UpdateF(0.0f);
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetScale().x, 0.5f);
    // The sample layout's frames are Begin 0 and End 60, so 1 of 2 loaded gives 0.5 × 60 = 30.
    EXPECT_EQ(SpinnerFrame(*screen), 30);  // "Begin" 0, "End" 60
    // Read again on the next update.
    SetProgress(2, 2);
    screen->UpdateF(0.0f);
    EXPECT_FLOAT_EQ(screen->GetProgressBar()->GetScale().x, 1.0f);
    EXPECT_EQ(SpinnerFrame(*screen), 60);
}

TEST_F(LoadingTest, WithoutItsClipsTheScreenOnlyWaits)
{
    // This layout lacks both the bar and the animation. The update must then leave the screen in
    // place, with no bar to scale.
    std::shared_ptr<TMenuLoading> screen = Open("<scene><root><clip name=\"Other\"/></root></scene>");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->GetProgressBar());
    SetProgress(1, 2);
    screen->UpdateF(0.0f);
    EXPECT_EQ(Stack(), "ID_LOADING*");
}

}  // namespace
