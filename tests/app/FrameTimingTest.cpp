// Frame timing, update and the active/minimised state of the application, with a
// clock the test moves by hand.

#include "tests/app/AppTestSupport.h"

namespace {

using AppTest::TestApp;
using AppTest::TestSystem;

class FrameTimingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        system.MakeServices();
        app = AppTest::MakeApp();
        system.mApplication = app;
        Engine::AppBase::ResetFrameTimeBase();
    }

    // One frame after the clock moved by the given milliseconds.
    float Frame(std::uint32_t elapsedMs)
    {
        system.mFakeOS->mNow += elapsedMs;
        return app->UpdateFrame();
    }

    TestSystem system;
    std::shared_ptr<TestApp> app;
};

TEST_F(FrameTimingTest, FrameTimeIsMeasuredCappedAndScaled)
{
    EXPECT_FLOAT_EQ(Frame(0), 0.0f);  // the first frame starts the time base
    EXPECT_FLOAT_EQ(Frame(40), 0.04f);

    // A stall is cut to 0.1 s; the last frame time keeps the real value.
    EXPECT_FLOAT_EQ(Frame(2000), 0.1f);
    EXPECT_FLOAT_EQ(app->GetLastFrameTime(), 2.0f);

    app->SetSpeedFactor(2.0f);
    EXPECT_FLOAT_EQ(Frame(30), 0.06f);
    EXPECT_FLOAT_EQ(app->mUpdates.back(), 0.06f);
}

TEST_F(FrameTimingTest, MillisecondCounterWrapGivesSmallPositiveTime)
{
    system.mFakeOS->mNow = 0xFFFFFFF0u;
    Frame(0);
    EXPECT_FLOAT_EQ(Frame(0x20), 0.032f);
}

TEST_F(FrameTimingTest, FramesPerSecondCountsDrawnFramesOfOneSecond)
{
    Frame(0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(app->GetFPS(), 0);
        app->Draw();
        Frame(125);
    }
    EXPECT_EQ(app->GetFPS(), 8);

    // The time beyond a whole second is kept for the next one.
    for (int i = 0; i < 3; ++i)
        app->Draw();
    Frame(1500);
    EXPECT_EQ(app->GetFPS(), 3);
    Frame(500);
    EXPECT_EQ(app->GetFPS(), 0);
}

TEST_F(FrameTimingTest, MinimisingMutesAndStopsUpdatesButNotScreenOperations)
{
    auto& sound = static_cast<Engine::DSoundManager&>(*system.mSoundManager);
    auto& music = static_cast<AppTest::RecordingMusicInterface&>(*system.mMusicInterface);
    app->SetMasterVolume(0.8f);
    Frame(0);

    app->SetMinimized(true);
    EXPECT_FALSE(app->IsUpdateEnabled());
    EXPECT_TRUE(app->IsMuted());
    EXPECT_FLOAT_EQ(sound.GetMasterVolume(), 0.0f);
    EXPECT_TRUE(music.IsPaused());

    // Queued screen operations still run while updates are off.
    int widgetFrames = app->GetWidgetManager()->GetFrameCount();
    app->PushScreen(std::make_shared<Engine::Widget>(), false);
    Frame(16);
    EXPECT_EQ(app->GetScreenCount(), 1);
    EXPECT_EQ(app->GetWidgetManager()->GetFrameCount(), widgetFrames);

    app->SetMinimized(false);
    EXPECT_TRUE(app->IsUpdateEnabled());
    EXPECT_FALSE(app->IsMuted());
    EXPECT_FLOAT_EQ(sound.GetMasterVolume(), 0.8f);
    EXPECT_FALSE(music.IsPaused());
    Frame(16);
    EXPECT_EQ(app->GetWidgetManager()->GetFrameCount(), widgetFrames + 1);
}

TEST_F(FrameTimingTest, InactiveApplicationIsNotUpdated)
{
    Frame(0);
    app->SetActive(false);
    std::size_t before = app->mUpdates.size();
    Frame(16);
    EXPECT_EQ(app->mUpdates.size(), before);
}

TEST_F(FrameTimingTest, QuitFromAnotherThreadOnlyStopsGroupLoads)
{
    app->Init();
    std::thread loader([this] { app->Quit(); });
    loader.join();
    EXPECT_FALSE(app->IsQuitting());
    EXPECT_TRUE(app->IsLoadingAborted());
    EXPECT_FALSE(app->LoadResourceGroup("Init"));
    app->Quit();
    EXPECT_TRUE(app->IsQuitting());
}

}  // namespace

namespace {

// A song that only pretends to play.
class SilentSong : public Engine::MusicSource {
public:
    bool Play() override { return mPlaying = true; }
    bool Pause() override { return !(mPlaying = false); }
    bool Stop() override { return !(mPlaying = false); }
    bool Rewind() override { return true; }
    bool IsPlaying() override { return mPlaying; }
    bool SetVolume(float) override { return true; }
    bool SetLooping(bool) override { return true; }
    bool SetPosition(int) override { return true; }
    int GetLength() override { return 10000; }  // 10 s at 1000 Hz

private:
    bool mPlaying = false;
};

class OneSongMusic : public Engine::MusicInterface {
public:
    bool LoadMusic(int id, const std::string&) override { return AddSong(id, std::make_shared<SilentSong>(), 1000); }
    bool LoadMusicResource(int id, const std::string& path) override { return LoadMusic(id, path); }
};

TEST_F(FrameTimingTest, MusicSetTimerRunsOnTheApplicationsLastFrameTime)
{
    auto music = std::make_shared<OneSongMusic>();
    system.mMusicInterface = music;
    music->BuildMusicSets({Engine::TMusicSetListClip{"S", 0, 0, {{"nofade", 0, 0, {}}, {"Song", 0, 0, {}}}}});
    music->PlayMusicSet("S");
    ASSERT_FLOAT_EQ(music->GetSongTimeLeft(), 10.0f);
    Frame(0);
    // A stall of 2 s: the update gets 0.1 s, the set's timer the whole 2 s.
    Frame(2000);
    EXPECT_FLOAT_EQ(music->GetSongTimeLeft(), 8.0f);
    Frame(500);
    EXPECT_FLOAT_EQ(music->GetSongTimeLeft(), 7.5f);
}

}  // namespace
