// The music back end on the sample songs (Ogg Vorbis and MP3 in the built archives),
// played on the manual audio output.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/core/Log.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/resources/PakFile.h"
#include "engine/sound/AudiereMusicInterface.h"
#include "engine/sound/AudiereMusicSource.h"
#include "engine/sound/TAudiereFile.h"
#include "tests/resources/ArchiveFixtures.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using Engine::AudiereMusicInterface;
using Engine::AudiereMusicSource;

class AudiereMusicTest : public SoundTest::ManualAudio {
protected:
    void SetUp() override
    {
        Engine::PakDeinit();
        ASSERT_TRUE(Engine::PakInit(nullptr));
        for (const char* pak : {"/game/Game_music.pak", "/game/Game_sound.pak"})
            ASSERT_TRUE(Engine::PakMount((std::string(MV_BINARY_DIR) + pak).c_str(), nullptr, true)) << pak;
        ManualAudio::SetUp();
        mMusic = std::make_unique<AudiereMusicInterface>();
        ASSERT_TRUE(mMusic->HasDevice());
    }
    void TearDown() override
    {
        mMusic.reset();
        ManualAudio::TearDown();
        Engine::PakDeinit();
    }

    Platform::MusicOutputStream* Stream(int id)
    {
        const auto* song = mMusic->FindSong(id);
        return song ? static_cast<AudiereMusicSource*>(song->mSource.get())->GetStream() : nullptr;
    }

    // Renders `seconds` of output; the loudest sample.
    int Play(float seconds)
    {
        int loudest = 0;
        for (int left = static_cast<int>(seconds * SoundTest::kRate); left > 0; left -= 4096) {
            std::vector<std::int16_t> out = Render(std::min(left, 4096));
            for (std::int16_t s : out)
                loudest = std::max(loudest, std::abs(static_cast<int>(s)));
        }
        return loudest;
    }

    std::unique_ptr<AudiereMusicInterface> mMusic;
};

TEST_F(AudiereMusicTest, SongsAreFoundWithOrWithoutTheirExtension)
{
    EXPECT_TRUE(mMusic->LoadMusic(1, "music/menu_a"));     // P.ogg
    EXPECT_TRUE(mMusic->LoadMusic(2, "music/level"));      // P.mp3
    EXPECT_TRUE(mMusic->LoadMusic(3, "music/menu_b.ogg"));  // P
    EXPECT_TRUE(mMusic->LoadMusic(4, "MUSIC\\Menu_B"));
    EXPECT_FALSE(mMusic->LoadMusic(5, "music/none"));
    EXPECT_EQ(mMusic->FindSong(5), nullptr);

    EXPECT_EQ(mMusic->FindSong(1)->mSampleRate, 44100);
    EXPECT_EQ(mMusic->FindSong(2)->mSampleRate, 32000);
    EXPECT_FLOAT_EQ(mMusic->GetMusicLength(1), 8.0f);
    // MP3 lengths are exact: the file is scanned when it is opened.
    EXPECT_EQ(Stream(2)->GetLength(), 8 * 32000);
    EXPECT_FLOAT_EQ(mMusic->GetMusicLength(2), 8.0f);

    // A second song under an id that has one leaves the first in place.
    EXPECT_TRUE(mMusic->LoadMusic(1, "music/level"));
    EXPECT_EQ(mMusic->FindSong(1)->mSampleRate, 44100);
}

TEST_F(AudiereMusicTest, OtherFilesAreRefusedAsMusic)
{
    EXPECT_FALSE(mMusic->LoadMusic(1, "sounds/chime.wav"));
    EXPECT_FALSE(mMusic->LoadMusic(2, "sounds/pop.au"));
    EXPECT_EQ(mMusic->FindSong(1), nullptr);
    EXPECT_EQ(mMusic->FindSong(2), nullptr);
}

// A song whose compressed data ends before the size its entry records is refused when
// it is opened: both decoders search back from the end that a seek finds.
TEST_F(AudiereMusicTest, SongsThatCantBeReadToTheirEndAreRefused)
{
    ArchiveFixtures::TempDir folder;
    ArchiveFixtures::ZipWriter zip;
    for (const char* song : {"music/menu_a.ogg", "music/level.mp3"}) {
        Engine::ipakstream whole;
        ASSERT_TRUE(whole.open(Engine::Utf8ToWide(song)));
        const std::string bytes(std::istreambuf_iterator<char>(&whole), {});
        zip.Add(std::string("damaged/") + (song + 6), bytes.substr(0, bytes.size() - 300), true,
                static_cast<int64_t>(bytes.size()));
    }
    const std::string archive = folder.Write("damaged.zip", zip.Build());
    ASSERT_TRUE(Engine::PakMount(archive.c_str(), nullptr, false));
    EXPECT_FALSE(mMusic->LoadMusic(1, "damaged/menu_a"));
    EXPECT_FALSE(mMusic->LoadMusic(2, "damaged/level"));
    EXPECT_EQ(mMusic->FindSong(1), nullptr);
    EXPECT_EQ(mMusic->FindSong(2), nullptr);
    EXPECT_TRUE(mMusic->LoadMusic(3, "music/menu_a"));
}

// A song whose compressed data has a hole in the middle plays on past it, and the log
// names it once however often it plays through; an intact song is not named.
TEST_F(AudiereMusicTest, ASongWithAHoleInItsDataIsLoggedOnceAndPlaysOn)
{
    ArchiveFixtures::TempDir folder;
    Engine::SetAppDataFolderUtf8(folder.Path().string() + "/");
    Engine::RestartLogFiles();
    struct Unset {
        ~Unset() { Engine::SetAppDataFolder(L""); }
    } unset;

    Engine::ipakstream whole;
    ASSERT_TRUE(whole.open(Engine::Utf8ToWide("music/menu_a.ogg")));
    std::string bytes(std::istreambuf_iterator<char>(&whole), {});
    // The body of a page halfway through damaged: its checksum fails and the decoder
    // goes on behind it.
    const std::size_t page = bytes.find("OggS", bytes.size() / 2);
    ASSERT_NE(page, std::string::npos);
    const std::size_t body = page + 27 + static_cast<unsigned char>(bytes[page + 26]);
    ASSERT_LT(body + 16, bytes.size());
    for (std::size_t i = body; i < body + 16; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    ArchiveFixtures::ZipWriter zip;
    zip.Add("damaged/hole.ogg", bytes);
    ASSERT_TRUE(Engine::PakMount(folder.Write("hole.zip", zip.Build()).c_str(), nullptr, false));

    ASSERT_TRUE(mMusic->LoadMusic(1, "damaged/hole"));
    ASSERT_TRUE(mMusic->LoadMusic(2, "music/menu_a"));
    mMusic->PlayMusic(1, 0, false);
    Play(5.0f);
    EXPECT_GT(Play(1.0f), 1000);  // past the hole
    // Once more through the hole, with the intact song beside it all the way round.
    mMusic->PlayMusic(2, 0, false);
    Play(9.0f);
    EXPECT_TRUE(mMusic->IsPlaying(1));

    std::ifstream in(folder.Path() / "log.txt");
    const std::string log(std::istreambuf_iterator<char>(in), {});
    std::size_t named = 0;
    for (std::size_t at = log.find("damaged/hole"); at != std::string::npos; at = log.find("damaged/hole", at + 1))
        ++named;
    EXPECT_EQ(named, 1u) << log;
    EXPECT_NE(log.find("Music damaged/hole is damaged"), std::string::npos) << log;
    EXPECT_EQ(log.find("music/menu_a"), std::string::npos) << log;
}

TEST_F(AudiereMusicTest, SongsPlayRepeatAndEnd)
{
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/menu_a"));
    ASSERT_TRUE(mMusic->LoadMusic(2, "music/level"));
    EXPECT_EQ(Play(0.2f), 0);

    mMusic->PlayMusic(1, 0, false);
    EXPECT_GT(Play(1.0f), 1000);
    EXPECT_EQ(Stream(1)->GetPosition(), 44100);
    // Looping: past the end it goes on from the start.
    Play(8.0f);
    EXPECT_TRUE(mMusic->IsPlaying(1));
    EXPECT_EQ(Stream(1)->GetPosition(), 44100);
    mMusic->SetSongVolume(1, 0.0f);
    EXPECT_EQ(Play(0.1f), 0);
    mMusic->StopMusic(1);
    EXPECT_EQ(Stream(1)->GetPosition(), 0);

    // Once only: the MP3 (resampled from 32 kHz) stops at its end.
    mMusic->PlayMusic(2, 0, true);
    EXPECT_GT(Play(1.0f), 1000);
    EXPECT_EQ(Stream(2)->GetPosition(), 32000);
    Play(7.1f);
    EXPECT_FALSE(mMusic->IsPlaying(2));
    EXPECT_EQ(Play(0.1f), 0);
}

TEST_F(AudiereMusicTest, PositionsMoveTheStream)
{
    ASSERT_TRUE(mMusic->LoadMusic(1, "music/menu_b"));
    ASSERT_TRUE(mMusic->LoadMusic(2, "music/level"));
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        const int rate = mMusic->FindSong(id)->mSampleRate;
        mMusic->PlayMusic(id, rate * 3, false);
        EXPECT_EQ(Stream(id)->GetPosition(), rate * 3);
        Play(0.5f);
        EXPECT_EQ(Stream(id)->GetPosition(), rate * 3 + rate / 2);
        // Paused, the position stays; playing again goes on from there.
        mMusic->PauseMusic(id);
        Play(0.5f);
        EXPECT_EQ(Stream(id)->GetPosition(), rate * 3 + rate / 2);
        mMusic->ResumeMusic(id);
        Play(0.5f);
        EXPECT_EQ(Stream(id)->GetPosition(), rate * 4);
        mMusic->StopMusic(id);
    }
}

TEST_F(AudiereMusicTest, FileAdapterReadsSeeksAndTells)
{
    Platform::MusicRefPtr<Engine::TAudiereFile> file(new Engine::TAudiereFile("music/menu_a"));
    ASSERT_TRUE(file->Found());
    ASSERT_TRUE(file->Seek(0, Platform::MusicFile::kEnd));
    const int size = file->Tell();
    EXPECT_GT(size, 1000);
    // Mode 2 with a negative position: back from the end.
    EXPECT_TRUE(file->Seek(-128, Platform::MusicFile::kEnd));
    EXPECT_EQ(file->Tell(), size - 128);
    char bytes[256];
    EXPECT_EQ(file->Read(bytes, 256), 128);
    EXPECT_EQ(file->Read(bytes, 256), 0);
    EXPECT_TRUE(file->Seek(4, Platform::MusicFile::kBegin));
    EXPECT_TRUE(file->Seek(-4, Platform::MusicFile::kCurrent));
    EXPECT_EQ(file->Read(bytes, 4), 4);
    EXPECT_EQ(std::string(bytes, 4), "OggS");
    // A seek the archive refuses is answered false, and the position stays.
    EXPECT_FALSE(file->Seek(-size - 1, Platform::MusicFile::kEnd));
    EXPECT_FALSE(file->Seek(-1, Platform::MusicFile::kBegin));
    EXPECT_FALSE(file->Seek(0, static_cast<Platform::MusicFile::SeekMode>(3)));
    EXPECT_EQ(file->Tell(), 4);

    Platform::MusicRefPtr<Engine::TAudiereFile> none(new Engine::TAudiereFile("music/none"));
    EXPECT_FALSE(none->Found());
    EXPECT_EQ(none->Read(bytes, 4), 0);
    EXPECT_EQ(none->Tell(), 0);
    EXPECT_FALSE(none->Seek(0, Platform::MusicFile::kBegin));
}

TEST_F(AudiereMusicTest, WithoutAnOutputDeviceNothingLoads)
{
    mMusic.reset();
    mDevice.reset();
    Platform::SetAudioOutputMode(Platform::AudioOutputMode::Unavailable);
    AudiereMusicInterface silent;
    EXPECT_FALSE(silent.HasDevice());
    EXPECT_FALSE(silent.LoadMusic(1, "music/menu_a"));
    EXPECT_FALSE(silent.LoadMusicResource(1, "MUSIC_MENU_A"));
    EXPECT_EQ(silent.AddMusicResource("MUSIC_MENU_A"), -1);
    silent.PlayMusic(1, 0, false);
    silent.PlayMusicSet("Menu");
    silent.Update(0.1f);
    silent.StopAllMusic();
    EXPECT_EQ(silent.FindSong(1), nullptr);
}

}  // namespace
