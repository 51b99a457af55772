// The music interface and music sets on songs that only pretend to play: lengths are
// set by the test, time passes by the frame time the test hands to Update.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/app/core/Random.h"
#include "engine/resources/IResourceManager.h"
#include "engine/sound/MusicInterface.h"

namespace {

using Engine::TMusicSetListClip;

// A song that records what it is asked to do.
class FakeMusicSource : public Engine::MusicSource {
public:
    explicit FakeMusicSource(int length) : mLength(length) {}
    bool Play() override
    {
        mPlaying = true;
        ++mPlays;
        return true;
    }
    bool Pause() override
    {
        mPlaying = false;
        return true;
    }
    bool Stop() override
    {
        mPlaying = false;
        return true;
    }
    bool Rewind() override
    {
        mPosition = 0;
        ++mRewinds;
        return true;
    }
    bool IsPlaying() override { return mPlaying; }
    bool SetVolume(float volume) override
    {
        mVolume = volume;
        return true;
    }
    bool SetLooping(bool looping) override
    {
        mLooping = looping;
        return true;
    }
    bool SetPosition(int samples) override
    {
        mPosition = samples;
        return true;
    }
    int GetLength() override { return mLength; }

    int mLength;
    bool mPlaying = false;
    bool mLooping = false;
    float mVolume = -1.0f;
    int mPosition = -1;
    int mPlays = 0;
    int mRewinds = 0;
};

constexpr int kSampleRate = 1000;

// Songs by name ("A", "B" ...), each with its length in seconds; a name that is not
// listed does not load.
class FakeMusic : public Engine::MusicInterface {
public:
    bool LoadMusic(int id, const std::string& path) override
    {
        auto it = mLengths.find(path);
        if (it == mLengths.end())
            return false;
        auto source = std::make_shared<FakeMusicSource>(static_cast<int>(it->second * kSampleRate));
        if (AddSong(id, source, kSampleRate)) {
            mSources[id] = source;
            mNames[id] = path;
        }
        return true;
    }
    // Music resource ids are the song names here.
    bool LoadMusicResource(int id, const std::string& resourceId) override { return LoadMusic(id, resourceId); }
    float GetLastFrameTime() override { return mFrameTime; }

    // `seconds` of frames of `dt` seconds each.
    void Run(float seconds, float dt = 0.05f)
    {
        mFrameTime = dt;
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i)
            Update(dt);
    }

    std::string Current() const
    {
        auto it = mNames.find(GetCurrentSetSong());
        return it == mNames.end() ? "" : it->second;
    }
    int Id(const std::string& name) const
    {
        for (const auto& [id, n] : mNames) {
            if (n == name)
                return id;
        }
        return -1;
    }
    FakeMusicSource& Source(const std::string& name) { return *mSources.at(Id(name)); }
    float Volume(const std::string& name) const { return FindSong(Id(name))->mVolume; }

    std::map<std::string, float> mLengths{{"A", 10}, {"B", 10}, {"C", 10}};
    std::map<int, std::shared_ptr<FakeMusicSource>> mSources;
    std::map<int, std::string> mNames;
    float mFrameTime = 0.0f;
};

TMusicSetListClip Clip(const std::string& name, float x = 0, float y = 0, std::vector<TMusicSetListClip> children = {})
{
    return TMusicSetListClip{name, x, y, std::move(children)};
}

TMusicSetListClip Set(const std::string& name, std::vector<TMusicSetListClip> children)
{
    return Clip(name, 0, 0, std::move(children));
}

class MusicSetTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::SeedRandom(1); }
    FakeMusic music;
};

TEST_F(MusicSetTest, InOrderSetCrossfadesFromSongToSongAndWraps)
{
    music.BuildMusicSets({Set("Menu", {Clip("InOrder"), Clip("A"), Clip("B"), Clip("C")})});
    music.PlayMusicSet("Menu");
    EXPECT_EQ(music.Current(), "A");
    EXPECT_TRUE(music.Source("A").mPlaying);
    EXPECT_TRUE(music.Source("A").mLooping);
    // A fades in over 2 seconds.
    music.Run(1.0f);
    EXPECT_NEAR(music.Volume("A"), 0.5f, 0.03f);
    music.Run(1.5f);
    EXPECT_FLOAT_EQ(music.Volume("A"), 1.0f);
    // Its last 2 seconds fade it out; then B fades in.
    music.Run(6.5f);  // t = 9
    EXPECT_EQ(music.Current(), "A");
    EXPECT_NEAR(music.Volume("A"), 0.5f, 0.06f);
    music.Run(1.5f);  // t = 10.5
    EXPECT_FALSE(music.Source("A").mPlaying);
    EXPECT_EQ(music.Source("A").mPosition, 0);
    EXPECT_EQ(music.Current(), "B");
    EXPECT_NEAR(music.Volume("B"), 0.25f, 0.06f);
    music.Run(10.0f);  // t = 20.5
    EXPECT_EQ(music.Current(), "C");
    music.Run(10.0f);  // t = 30.5: after C comes A again
    EXPECT_EQ(music.Current(), "A");
    EXPECT_EQ(music.Source("A").mPlays, 2);
}

TEST_F(MusicSetTest, PauseWithoutFadeLeavesFourSecondsOfSilence)
{
    music.BuildMusicSets({Set("InGameMenu", {Clip("MakePause"), Clip("nofade"), Clip("InOrder"), Clip("A"), Clip("B")})});
    music.PlayMusicSet("InGameMenu");
    EXPECT_EQ(music.Current(), "A");
    EXPECT_FLOAT_EQ(music.Volume("A"), 1.0f);  // at once, no fade
    music.Run(10.1f);
    EXPECT_FALSE(music.Source("A").mPlaying);
    EXPECT_TRUE(music.IsPausing());
    music.Run(3.8f);
    EXPECT_TRUE(music.IsPausing());
    EXPECT_FALSE(music.Source("B").mPlaying);
    music.Run(0.3f);
    EXPECT_FALSE(music.IsPausing());
    EXPECT_EQ(music.Current(), "B");
    EXPECT_TRUE(music.Source("B").mPlaying);
    EXPECT_FLOAT_EQ(music.Volume("B"), 1.0f);
}

TEST_F(MusicSetTest, ShuffledSetsOfOneSongReplayIt)
{
    music.BuildMusicSets({Set("Level", {Clip("A")})});
    music.PlayMusicSet("Level");
    EXPECT_EQ(music.Current(), "A");
    music.Run(25.0f);
    EXPECT_EQ(music.Current(), "A");
    EXPECT_EQ(music.Source("A").mPlays, 3);

    // One song listed twice in the active set: it is not drawn again for ever.
    FakeMusic twice;
    const int a = twice.AddMusicResource("A");
    twice.AddSongToActiveSet(a);
    twice.AddSongToActiveSet(12345);  // no such song: not added
    ASSERT_EQ(twice.GetActiveSet().mEntries.size(), 2u);
    twice.PlaySetSong(a);
    twice.Run(25.0f);
    EXPECT_EQ(twice.Current(), "A");
    EXPECT_EQ(twice.Source("A").mPlays, 3);
}

TEST_F(MusicSetTest, PlayingTheSetThatPlaysChangesNothing)
{
    music.BuildMusicSets({Set("Menu", {Clip("InOrder"), Clip("A"), Clip("B")})});
    music.PlayMusicSet("Menu");
    music.Run(1.0f);
    const float volume = music.Volume("A");
    const float left = music.GetSongTimeLeft();
    music.PlayMusicSet("Menu");
    music.PlayMusicSet("Unknown");
    EXPECT_EQ(music.Current(), "A");
    EXPECT_EQ(music.FindSong(music.Id("A"))->mVolumeAdd, 2.0f);  // still fading in
    EXPECT_EQ(music.Volume("A"), volume);
    EXPECT_EQ(music.GetSongTimeLeft(), left);
}

TEST_F(MusicSetTest, AnotherSetTakesOverAfterTheFadeOut)
{
    music.BuildMusicSets({Set("Menu", {Clip("InOrder"), Clip("A")}), Set("Level", {Clip("InOrder"), Clip("C")})});
    music.PlayMusicSet("Menu");
    music.Run(3.0f);
    music.PlayMusicSet("Level");
    EXPECT_EQ(music.GetActiveSet().mName, "Level");
    EXPECT_EQ(music.Current(), "A");
    music.Run(2.2f);
    EXPECT_FALSE(music.Source("A").mPlaying);
    EXPECT_EQ(music.Current(), "C");
}

TEST_F(MusicSetTest, PlayCountsComeFromTheSongClipsPosition)
{
    music.BuildMusicSets({Set("Menu", {Clip("InOrder"), Clip("A", 2, 1), Clip("B", 0, 0), Clip("C", 1, 3)}),
                          Set("Odd", {Clip("A", 0.5f, -4), Clip("B", 1e12f, 1e12f)})});
    const auto* set = music.FindSet("Menu");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->mEntries.size(), 3u);
    EXPECT_EQ(set->mEntries[0].mMinPlays, 2);
    EXPECT_EQ(set->mEntries[0].mMaxPlays, 2);
    EXPECT_EQ(set->mEntries[1].mMinPlays, 1);
    EXPECT_EQ(set->mEntries[1].mMaxPlays, 1);
    EXPECT_EQ(set->mEntries[2].mMinPlays, 1);
    EXPECT_EQ(set->mEntries[2].mMaxPlays, 3);
    EXPECT_FALSE(set->mShuffle);
    EXPECT_TRUE(set->mFade);
    const auto* odd = music.FindSet("Odd");
    EXPECT_EQ(odd->mEntries[0].mMinPlays, 1);
    EXPECT_EQ(odd->mEntries[0].mMaxPlays, 1);
    EXPECT_EQ(odd->mEntries[1].mMinPlays, 2147483647);

    // (2, 1): A plays twice in a row before the set moves on.
    music.PlayMusicSet("Menu");
    EXPECT_FLOAT_EQ(music.GetSongTimeLeft(), 20.0f);
    music.Run(15.0f);
    EXPECT_EQ(music.Current(), "A");
    // (1, 3): C plays one to three times.
    music.Run(15.0f);  // B, once
    for (int i = 0; i < 10; ++i) {
        FakeMusic each;
        each.BuildMusicSets({Set("S", {Clip("C", 1, 3)})});
        each.PlayMusicSet("S");
        const float left = each.GetSongTimeLeft();
        EXPECT_TRUE(left == 10.0f || left == 20.0f || left == 30.0f) << left;
    }
}

TEST_F(MusicSetTest, FlagsAndSongsThatFailToLoad)
{
    // A song whose resource fails adds no entry, and its counts land on no other one.
    music.BuildMusicSets({Set("S", {Clip("Nofade"), Clip("A"), Clip("MISSING", 3, 3), Clip("makepause")}),
                          Set("T", {Clip("NoFade"), Clip("inorder"), Clip("B")})});
    const auto* s = music.FindSet("S");
    ASSERT_EQ(s->mEntries.size(), 1u);
    EXPECT_EQ(s->mEntries[0].mMinPlays, 1);
    EXPECT_EQ(s->mEntries[0].mMaxPlays, 1);
    EXPECT_FALSE(s->mFade);
    EXPECT_TRUE(s->mMakePause);
    EXPECT_TRUE(s->mShuffle);
    const auto* t = music.FindSet("T");
    EXPECT_FALSE(t->mShuffle);
    EXPECT_FALSE(t->mMakePause);

    // A set of the same name read again replaces the earlier one.
    music.BuildMusicSets({Set("T", {Clip("C")})});
    EXPECT_TRUE(music.FindSet("T")->mShuffle);
    EXPECT_EQ(music.FindSet("T")->mEntries.size(), 1u);
    // Loading sets leaves the active set alone.
    EXPECT_EQ(music.GetActiveSet().mName, "DEFAULT");
    EXPECT_TRUE(music.GetActiveSet().mEntries.empty());
}

TEST_F(MusicSetTest, StoppingTheSet)
{
    music.BuildMusicSets({Set("Menu", {Clip("InOrder"), Clip("A"), Clip("B")}),
                          Set("Pause", {Clip("MakePause"), Clip("nofade"), Clip("C")})});
    music.PlayMusicSet("Menu");
    music.Run(3.0f);
    // With a fade: A fades out and the set goes on with B.
    music.StopMusicSet(true);
    music.Run(2.2f);
    EXPECT_EQ(music.Current(), "B");
    // Without: B stops at once and nothing plays again.
    music.StopMusicSet(false);
    EXPECT_FALSE(music.Source("B").mPlaying);
    EXPECT_EQ(music.GetCurrentSetSong(), -1);
    music.Run(30.0f);
    EXPECT_FALSE(music.Source("A").mPlaying || music.Source("B").mPlaying);

    // Stopped during the pause between two songs, the set stays stopped.
    music.PlayMusicSet("Pause");
    music.Run(10.2f);
    EXPECT_TRUE(music.IsPausing());
    music.StopMusicSet(false);
    music.Run(10.0f);
    EXPECT_FALSE(music.Source("C").mPlaying);
    EXPECT_FALSE(music.IsPausing());
}

TEST_F(MusicSetTest, SongVolumesFadesAndTimers)
{
    music.BuildMusicSets({Set("Menu", {Clip("InOrder"), Clip("A"), Clip("B")})});
    const int a = music.AddMusicResource("A");
    EXPECT_GE(a, 2147383647);
    EXPECT_EQ(music.AddMusicResource("MISSING"), -1);
    EXPECT_EQ(music.GetActiveSet().mEntries.size(), 1u);

    // Effective volume: master x music x song.
    music.PlayMusic(a, 0, false);
    EXPECT_FLOAT_EQ(music.Source("A").mVolume, 1.0f);
    music.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(music.GetVolume(), 1.0f);
    music.SetVolume(0.5f);
    music.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(music.Source("A").mVolume, 0.25f);
    music.SetMasterVolume(1.0f);
    music.SetVolume(1.0f);

    // FadeOut(stop) from 1 stops and rewinds the song after 3 seconds of updates.
    music.FadeOut(a, true, 3.0);
    music.Run(2.9f);
    EXPECT_TRUE(music.Source("A").mPlaying);
    music.Run(0.2f);
    EXPECT_FALSE(music.Source("A").mPlaying);
    EXPECT_EQ(music.Source("A").mPosition, 0);

    // Update(0.5) moves fades by 0.1 s only; the set's timer goes by the frame time.
    music.PlayMusicSet("Menu");
    const int first = music.GetCurrentSetSong();
    music.mFrameTime = 0.5f;
    music.Update(0.5f);
    EXPECT_NEAR(music.FindSong(first)->mVolume, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(music.GetSongTimeLeft(), 9.5f);

    // A fade to a target moves by target / duration per second.
    music.FadeSongTo(first, 0.0f, 1.0f);
    music.Run(1.0f);
    EXPECT_NEAR(music.FindSong(first)->mVolume, 0.05f, 1e-6f);  // to 0 it never moves

    // Paused songs keep their time; all resume after the timer.
    music.PauseAllMusic();
    const float left = music.GetSongTimeLeft();
    music.ResumeAllMusicAfter(1.0f);
    music.Run(0.9f);
    EXPECT_FALSE(music.IsPlaying(first));
    EXPECT_EQ(music.GetSongTimeLeft(), left);
    music.Run(0.2f);
    EXPECT_TRUE(music.IsPlaying(first));

    // Operations on ids without a song do nothing.
    music.PlayMusic(12345, 0, false);
    EXPECT_FALSE(music.IsPlaying(12345));
    EXPECT_EQ(music.GetMusicLength(12345), 0.0f);
    EXPECT_FLOAT_EQ(music.GetMusicLength(first), 10.0f);

    music.StopAllMusic();
    for (auto& [id, source] : music.mSources)
        EXPECT_FALSE(source->mPlaying);
    music.UnloadAllMusic();
    EXPECT_EQ(music.FindSong(first), nullptr);
}

TEST_F(MusicSetTest, SetListIsReadThroughTheInstalledReader)
{
    music.LoadMusicSets("properties\\MusicSetList.xml");  // no reader: nothing
    EXPECT_EQ(music.FindSet("Menu"), nullptr);

    std::string asked;
    Engine::SetMusicSetListReader([&](const std::string& path, std::vector<TMusicSetListClip>& sets) {
        asked = path;
        sets = {Set("Menu", {Clip("InOrder"), Clip("A", 1, 2), Clip("B")})};
        return true;
    });
    music.LoadMusicSets("properties\\MusicSetList.xml");
    Engine::SetMusicSetListReader(nullptr);
    EXPECT_EQ(asked, "properties\\MusicSetList.xml");
    ASSERT_NE(music.FindSet("Menu"), nullptr);
    EXPECT_EQ(music.FindSet("Menu")->mEntries[0].mMaxPlays, 2);
}

// The music interface's own loading of resources, without the test's shortcut.
class ResourceMusic : public Engine::MusicInterface {
public:
    bool LoadMusic(int, const std::string& path) override
    {
        mLoaded = path;
        return true;
    }
    std::string mLoaded;
};

// The resource manager as the music back end sees it, with one music id declared.
class OneMusicResource : public Engine::IResourceManager {
public:
    std::string GetMusic(const std::string& id) override
    {
        if (id != "MUSIC_MENU_B")
            throw Engine::ResourceManagerException("Music resource not found: " + id);
        return "music/menu_b";
    }
};

TEST(MusicResources, UndeclaredResourcesOrNoResourceManagerLoadNothing)
{
    ResourceMusic music;
    Engine::SetTheResourceManager(nullptr);
    EXPECT_FALSE(music.LoadMusicResource(1, "MUSIC_MENU_A"));
    Engine::SetTheResourceManager(std::make_shared<OneMusicResource>());
    EXPECT_FALSE(music.LoadMusicResource(1, "MUSIC_MENU_A"));
    EXPECT_EQ(music.AddMusicResource("MUSIC_MENU_A"), -1);
    EXPECT_EQ(music.mLoaded, "");
    EXPECT_TRUE(music.LoadMusicResource(1, "MUSIC_MENU_B"));
    EXPECT_EQ(music.mLoaded, "music/menu_b");
    Engine::SetTheResourceManager(nullptr);
}

}  // namespace
