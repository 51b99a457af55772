// The DirectSound sound manager and its instances, on sounds in a mounted folder and
// the manual audio output.

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/sound/DSoundInstance.h"
#include "engine/sound/DSoundManager.h"
#include "platform/Libraries.h"
#include "platform/audio/DirectSound.h"
#include "tests/resources/ArchiveFixtures.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using namespace SoundTest;
using Engine::DSoundInstance;
using Engine::DSoundManager;

// One second of a 16-bit mono tone at the rate.
std::string ToneWave(int rate, int value = 8000)
{
    // Alternating +value and -value, `rate` samples long: one second at that rate, 2 * rate bytes
    // of data.
    std::string samples;
    for (int i = 0; i < rate; ++i)
        Put16(samples, static_cast<unsigned>(i % 2 ? value : -value) & 0xFFFF);
    return Riff(Fmt(1, 1, static_cast<std::uint32_t>(rate), 16) + Chunk("data", samples));
}

// Each test runs in a mounted folder holding a one-second tone at 22050 Hz and one at 44100 Hz.
// The manual output mode is set before the device is acquired and the manager created. TearDown
// undoes these in reverse order.
class SoundManagerTest : public ArchiveFixtures::PakTest {
protected:
    void SetUp() override
    {
        PakTest::SetUp();
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, kRate);
        mDevice = Platform::AudioDevice::Acquire();
        WriteFile("sounds/tone.wav", ToneWave(22050));
        WriteFile("sounds/fast.wav", ToneWave(44100));
        mManager = std::make_unique<DSoundManager>();
        ASSERT_TRUE(mManager->Init());
        ASSERT_TRUE(mManager->Initialized());
    }
    void TearDown() override
    {
        mManager.reset();
        mDevice.reset();
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Automatic);
        PakTest::TearDown();
    }

    std::shared_ptr<DSoundInstance> Instance(unsigned id)
    {
        // Null when the manager gives no instance, or an instance of another type.
        return std::dynamic_pointer_cast<DSoundInstance>(mManager->GetSoundInstance(id));
    }

    static std::int32_t BufferVolume(const std::shared_ptr<DSoundInstance>& instance)
    {
        // Starts at 1, a value no test expects, so a GetVolume that writes nothing fails the
        // check.
        std::int32_t volume = 1;
        instance->GetBuffer()->GetVolume(&volume);
        return volume;
    }

    static std::uint32_t BufferFrequency(const std::shared_ptr<DSoundInstance>& instance)
    {
        std::uint32_t hz = 0;
        instance->GetBuffer()->GetFrequency(&hz);
        return hz;
    }

    std::shared_ptr<Platform::AudioDevice> mDevice;
    std::unique_ptr<DSoundManager> mManager;
};

TEST(SoundVolumeScale, FactorsBecomeHundredthsOfADecibel)
{
    const struct {
        float factor;
        int expected;
    } cases[] = {
        {1.0f, 0},
        {0.5f, -605},
        {0.0f, -10000},
        {0.04f, -10000},  // below about 0.043: silent
        {0.05f, -1956},
        {-1.0f, -10000},  // master and base volumes are not clamped
        {-0.2f, -10000},  // 1 + 9v below 0: no logarithm of it
        {std::numeric_limits<float>::quiet_NaN(), -10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Engine::VolumeToHundredthsDb(c.factor), c.expected) << c.factor;
    // Above 1 the value goes above 0 dB (which DirectSound refuses), and stays finite.
    EXPECT_GT(Engine::VolumeToHundredthsDb(std::numeric_limits<float>::infinity()), 0);
}

// Ids 256, 0xFFFFFFFF (from -1) and 300 are all refused. The count and the first free id staying
// at 0 show that no slot was taken.
TEST_F(SoundManagerTest, IdsAbove255AreRefusedWithoutTouchingTheTables)
{
    EXPECT_FALSE(mManager->LoadSound(256u, "sounds/tone"));
    EXPECT_FALSE(mManager->LoadSound(static_cast<unsigned>(-1), "sounds/tone"));
    EXPECT_FALSE(mManager->SetBaseVolume(300, 1.0f));
    EXPECT_FALSE(mManager->SetBasePan(256, 100));
    EXPECT_EQ(mManager->GetSoundInstance(256), nullptr);
    EXPECT_EQ(mManager->GetNumSounds(), 0);
    EXPECT_EQ(mManager->GetFreeSoundId(), 0);
}

TEST_F(SoundManagerTest, NamesFindTheirIdsEvenWhenTheLoadFailed)
{
    // Loading by name takes the highest free id. The same name again returns its existing id, 255.
    EXPECT_EQ(mManager->LoadSound("sounds/tone"), 255);
    EXPECT_EQ(mManager->LoadSound("sounds/tone"), 255);
    EXPECT_EQ(mManager->LoadSound("sounds/missing"), -1);
    // The failed name keeps id 254 (without a buffer) until another load goes there.
    EXPECT_EQ(mManager->GetSourceName(254), "sounds/missing");
    EXPECT_EQ(mManager->LoadSound("sounds/missing"), 254);
    // Only the sound with a buffer is counted; the free id 0 shows that ids are handed out from
    // the top.
    EXPECT_EQ(mManager->GetNumSounds(), 1);
    EXPECT_EQ(mManager->GetFreeSoundId(), 0);
    // 22050 samples at 22050 Hz last one second.
    EXPECT_NEAR(mManager->GetSoundLength(255), 1.0f, 1e-6f);

    mManager->ReleaseSound(255);
    EXPECT_EQ(mManager->GetSourceName(255), "");
    EXPECT_EQ(mManager->GetNumSounds(), 0);
}

TEST_F(SoundManagerTest, ExtensionsAreTriedInOrderAndAFailedReaderFallsThrough)
{
    // The .ogg is tried first; its reader fails on these bytes, and the .wav is read instead,
    // giving 2 * 11025 bytes.
    WriteFile("sounds/both.ogg", "not an ogg file");
    WriteFile("sounds/both.wav", ToneWave(11025));
    // Encoding 2 is 8-bit linear, so 800 bytes at 8000 Hz mono last 800 / 8000 = 0.1 s.
    WriteFile("sounds/blip.au", Au(2, 8000, 1, std::string(800, '\x10')));
    ASSERT_TRUE(mManager->LoadSound(3u, "sounds/both"));
    EXPECT_EQ(mManager->GetDataSize(3), 2 * 11025);
    ASSERT_TRUE(mManager->LoadSound(4u, "sounds/blip"));
    EXPECT_NEAR(mManager->GetSoundLength(4), 0.1f, 1e-6f);
    EXPECT_FALSE(mManager->LoadSound(5u, "sounds/nothing"));
}

// A compressed sound whose data ends before the size its entry records (as damage near
// the end of the compressed data leaves it) can't be read to its end: it is refused at
// once, not handed to a decoder that would seek for an end that isn't there; the sound
// stays silent and the others load.
TEST_F(SoundManagerTest, ASoundThatCantBeReadToItsEndIsRefusedAndTheOthersLoad)
{
    // The game's sound archive supplies a real Ogg sound to damage.
    ASSERT_TRUE(Engine::PakMount((std::string(MV_BINARY_DIR) + "/game/Game_sound.pak").c_str(), nullptr, true));
    const std::string ogg = ReadWhole("sounds/bell.ogg");
    const std::string wave = ToneWave(22050);
    ASSERT_GT(ogg.size(), 1000u);
    ArchiveFixtures::ZipWriter zip;
    // Each entry holds its file less the last 300 bytes, while the size it records is the full
    // length.
    zip.Add("damaged/bell.ogg", ogg.substr(0, ogg.size() - 300), true, static_cast<int64_t>(ogg.size()));
    zip.Add("damaged/tone.wav", wave.substr(0, wave.size() - 300), true, static_cast<int64_t>(wave.size()));
    ASSERT_TRUE(MountZip(zip));

    EXPECT_FALSE(mManager->LoadSound(1u, "damaged/bell"));
    EXPECT_FALSE(mManager->LoadSound(2u, "damaged/tone"));
    EXPECT_FALSE(mManager->GetSourceBuffer(1));
    EXPECT_TRUE(mManager->LoadSound(3u, "sounds/bell"));
    EXPECT_TRUE(mManager->LoadSound(4u, "sounds/tone"));
    // Only the two undamaged sounds count.
    EXPECT_EQ(mManager->GetNumSounds(), 2);
}

TEST_F(SoundManagerTest, ThirtyTwoInstancesAtMostAndReleasedSlotsAreReused)
{
    ASSERT_TRUE(mManager->LoadSound(0u, "sounds/tone"));
    std::vector<std::shared_ptr<Engine::SoundInstance>> playing;
    // Keeping every instance in `playing` keeps all 32 alive, so the 33rd request finds every slot
    // taken.
    for (int i = 0; i < 32; ++i) {
        auto instance = mManager->GetSoundInstance(0);
        ASSERT_NE(instance, nullptr) << i;
        EXPECT_TRUE(instance->Play(true, false));
        playing.push_back(instance);
    }
    EXPECT_EQ(mManager->GetSoundInstance(0), nullptr);
    playing[7]->Release();
    EXPECT_NE(mManager->GetSoundInstance(0), nullptr);
    EXPECT_EQ(mManager->GetSoundInstance(1), nullptr);  // no sound under id 1
}

TEST_F(SoundManagerTest, InstancesPlayWithTheirOwnPitchAndLimits)
{
    ASSERT_TRUE(mManager->LoadSound(0u, "sounds/tone"));
    ASSERT_TRUE(mManager->LoadSound(1u, "sounds/fast"));
    auto tone = Instance(0);
    auto fast = Instance(1);
    ASSERT_TRUE(tone && fast);
    EXPECT_EQ(tone->GetBaseFrequency(), 22050u);
    // Twelve steps double the rate, 22050 to about 44100. The large steps that follow show the
    // limits: 100 Hz below and 100000 Hz above.
    tone->AdjustPitch(12);
    EXPECT_NEAR(static_cast<double>(BufferFrequency(tone)), 44100.0, 2.0);
    tone->AdjustPitch(-100);
    EXPECT_EQ(BufferFrequency(tone), 100u);
    fast->AdjustPitch(100);
    EXPECT_EQ(BufferFrequency(fast), 100000u);
    EXPECT_NEAR(tone->GetLength(), 1.0f, 1e-6f);

    // The instance volume is clamped to [0, 1].
    tone->SetVolume(2.0f);
    EXPECT_EQ(tone->GetVolume(), 1.0f);
    tone->SetVolume(-1.0f);
    EXPECT_EQ(tone->GetVolume(), 0.0f);
}

TEST_F(SoundManagerTest, AppliedVolumeIsTheProductOfEveryFactor)
{
    ASSERT_TRUE(mManager->LoadSound(0u, "sounds/tone"));
    // Base volume 0.5 gives -605, as in the scale test.
    mManager->SetBaseVolume(0, 0.5f);
    auto instance = Instance(0);
    EXPECT_EQ(BufferVolume(instance), -605);
    // The new base volume is not pushed to existing instances; the instance's own SetBaseVolume
    // is.
    mManager->SetBaseVolume(0, 1.0f);  // later instances only
    EXPECT_EQ(BufferVolume(instance), -605);
    instance->SetBaseVolume(1.0f);
    EXPECT_EQ(BufferVolume(instance), 0);

    mManager->SetVolume(0.5f);
    EXPECT_EQ(BufferVolume(instance), -605);
    mManager->SetVolume(1.0f);
    // Mute gives -10000 whatever the other factors are.
    mManager->Mute(true);
    EXPECT_EQ(BufferVolume(instance), -10000);
    mManager->Mute(false);
    // The master volume comes from the settings and is not clamped.
    mManager->SetMasterVolume(-0.5f);
    EXPECT_EQ(BufferVolume(instance), -10000);
    mManager->SetMasterVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(BufferVolume(instance), -10000);
    mManager->SetMasterVolume(1.0f);
    EXPECT_EQ(BufferVolume(instance), 0);
}

TEST_F(SoundManagerTest, InstanceLifecycle)
{
    ASSERT_TRUE(mManager->LoadSound(0u, "sounds/fast"));

    // Never played: not playing even though the buffer could be.
    auto fresh = Instance(0);
    // The buffer is started directly, not through the instance, and IsPlaying still reports false.
    fresh->GetBuffer()->Play(0, 0, Platform::kDsPlayLooping);
    EXPECT_FALSE(fresh->IsPlaying());

    // A fade of 0.25 per update releases a full-volume instance at the fourth.
    auto fading = Instance(0);
    fading->Play(true, false);
    fading->SetFadeOut(0.25f);
    for (int i = 0; i < 3; ++i) {
        fading->UpdateFade(100.0f);
        EXPECT_FALSE(fading->IsReleased()) << i;
    }
    // The fourth call passes 0 and still releases the instance, so each call takes a 0.25 step
    // whatever its argument.
    fading->UpdateFade(0.0f);
    EXPECT_TRUE(fading->IsReleased());
    EXPECT_FALSE(fading->IsPlaying());

    // Paused or stopped auto-release instances are not released.
    auto paused = Instance(0);
    paused->Play(false, true);
    paused->Pause();
    EXPECT_FALSE(paused->IsReleased());
    auto stopped = Instance(0);
    stopped->Play(false, true);
    stopped->Stop();
    EXPECT_FALSE(stopped->IsReleased());

    // Played to its end, an auto-release instance is released.
    auto once = Instance(0);
    once->Play(false, true);
    EXPECT_FALSE(once->IsReleased());
    // Advances the mix 10 frames past the one second that fast.wav lasts at kRate, so the sound
    // reaches its end.
    mDevice->Render(nullptr, kRate + 10);
    EXPECT_FALSE(once->IsPlaying());
    EXPECT_TRUE(once->IsReleased());
    // The paused one plays on from where it was.
    paused->Play(false, false);
    EXPECT_TRUE(paused->IsPlaying());
}

TEST_F(SoundManagerTest, StopAllKeepsAutoReleaseSoStoppedSoundsAreSwept)
{
    ASSERT_TRUE(mManager->LoadSound(0u, "sounds/tone"));
    auto automatic = Instance(0);
    auto held = Instance(0);
    automatic->Play(true, true);
    held->Play(true, false);
    // Only the auto-release instance is released; the held one survives the stop.
    mManager->StopAllSounds();
    EXPECT_FALSE(automatic->IsPlaying());
    EXPECT_TRUE(automatic->IsReleased());
    EXPECT_FALSE(held->IsReleased());
}

TEST_F(SoundManagerTest, PlayedSoundsReachTheMixWithTheirPan)
{
    // Four mono samples at the device rate, so four rendered frames cover the whole sound.
    WriteFile("sounds/flat.wav", Riff(Fmt(1, 1, kRate, 16) + Chunk("data", Samples16({5000, 5000, 5000, 5000}))));
    ASSERT_TRUE(mManager->LoadSound(9u, "sounds/flat"));
    // Base pan 10000 puts the sound fully right: left output 0, right output the full 5000.
    mManager->SetBasePan(9, 10000);
    auto instance = mManager->GetSoundInstance(9);
    ASSERT_TRUE(instance->Play(true, false));
    // Interleaved stereo: 4 frames need 8 samples, left at even and right at odd indices.
    std::vector<std::int16_t> out(8);
    mDevice->Render(out.data(), 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 5000);
    instance->SetPan(5000);  // base + own pan beyond the range: refused, the pan stays
    mDevice->Render(out.data(), 4);
    EXPECT_EQ(out[1], 5000);
}

TEST_F(SoundManagerTest, LoadingOnAnotherThreadWhilePlayingAndSweeping)
{
    std::atomic<bool> done{false};
    // The loader cycles through ids 0 to 7, and on every third pass releases the id four ahead.
    // The main thread meanwhile plays, updates, changes the volume and renders.
    std::thread loader([&] {
        for (int i = 0; i < 100; ++i) {
            const unsigned id = static_cast<unsigned>(i % 8);
            mManager->LoadSound(id, "sounds/tone");
            if (i % 3 == 0)
                mManager->ReleaseSound((id + 4) % 8);
        }
        done = true;
    });
    while (!done) {
        for (unsigned id = 0; id < 8; ++id) {
            if (auto instance = mManager->GetSoundInstance(id))
                instance->Play(false, true);
        }
        mManager->Update(0.016f);
        mManager->SetVolume(0.8f);
        mDevice->Render(nullptr, 64);
    }
    loader.join();
    // The last pass, i = 99, loads id 3 and releases id 7, so at least one sound remains.
    EXPECT_GT(mManager->GetNumSounds(), 0);
}

TEST_F(SoundManagerTest, HiddenDirectSoundRunsSilent)
{
    // The fixture's manager is dropped first, so only the silent manager exists while the library
    // is hidden.
    mManager.reset();
    Platform::SetLibraryHidden("dsound.dll", true);
    DSoundManager silent;
    // Init succeeds without the library, but the manager reports itself uninitialized.
    EXPECT_TRUE(silent.Init());
    EXPECT_FALSE(silent.Initialized());
    // The load reports success, yet no sound is counted. The id limit still holds.
    EXPECT_TRUE(silent.LoadSound(3u, "sounds/tone"));
    EXPECT_FALSE(silent.LoadSound(300u, "sounds/tone"));
    EXPECT_EQ(silent.GetNumSounds(), 0);
    auto instance = silent.GetSoundInstance(3);
    ASSERT_NE(instance, nullptr);
    // The instance exists but cannot play; its volume is still stored and read back.
    EXPECT_FALSE(instance->Play(false, true));
    EXPECT_FALSE(instance->IsPlaying());
    instance->SetVolume(0.5f);
    EXPECT_EQ(instance->GetVolume(), 0.5f);
    silent.SetVolume(0.3f);
    silent.Update(0.1f);
    Platform::SetLibraryHidden("dsound.dll", false);
}

}  // namespace
