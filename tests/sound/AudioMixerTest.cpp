// The software mixer under the DirectSound-shaped facade, rendered on the manual output.

#include <cmath>

#include "platform/audio/DirectSound.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using Platform::IDirectSound;
using Platform::IDirectSoundBuffer;
using SoundTest::Samples16;

class AudioMixerTest : public SoundTest::ManualAudio {
protected:
    // The base SetUp runs first: the last test shows DirectSoundCreate fails once the fixture's
    // device is gone, so the facade can only be created after the base class has opened it.
    void SetUp() override
    {
        ManualAudio::SetUp();
        ASSERT_EQ(Platform::DirectSoundCreate(nullptr, &mDs, nullptr), Platform::kDsOk);
    }
    void TearDown() override
    {
        // Buffers from Make and Duplicate are released before the facade that created them, and
        // the base TearDown runs last.
        for (IDirectSoundBuffer* b : mBuffers)
            b->Release();
        // mDs can be null here, because CreationFailsOnlyWhenNoDeviceOpens releases it itself and
        // clears the pointer.
        if (mDs)
            mDs->Release();
        ManualAudio::TearDown();
    }

    // A buffer holding `bytes` in the format.
    IDirectSoundBuffer* Make(int channels, int bits, int rate, const std::string& bytes)
    {
        Platform::WaveFormat f;
        f.channels = static_cast<std::uint16_t>(channels);
        f.bitsPerSample = static_cast<std::uint16_t>(bits);
        f.samplesPerSec = static_cast<std::uint32_t>(rate);
        // blockAlign is bytes per frame: stereo 16-bit gives 2 * 16 / 8 = 4, so at 22050 Hz
        // avgBytesPerSec is 88200.
        f.blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
        f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
        Platform::SoundBufferDesc desc;
        // The buffer is exactly as large as the bytes, so the whole buffer holds the input and
        // nothing more.
        desc.bufferBytes = static_cast<std::uint32_t>(bytes.size());
        desc.format = &f;
        IDirectSoundBuffer* b = nullptr;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void; a refused format yields null below instead.
        EXPECT_EQ(mDs->CreateSoundBuffer(&desc, &b, nullptr), Platform::kDsOk);
        if (!b)
            return nullptr;
        void* p = nullptr;
        std::uint32_t n = 0;
        // The entire-buffer flag locks everything in one region, so the second pointer and size
        // are not needed and n receives the whole length.
        EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, Platform::kDsLockEntireBuffer), Platform::kDsOk);
        // Copies n bytes, which equals bytes.size() because of the size chosen above.
        std::memcpy(p, bytes.data(), n);
        EXPECT_EQ(b->Unlock(p, n, nullptr, 0), Platform::kDsOk);
        // Recorded so TearDown releases it even when a test never does.
        mBuffers.push_back(b);
        return b;
    }

    // The duplicate is tracked for release like a made buffer. The test below shows that it reads
    // the original's samples and starts with the original's settings.
    IDirectSoundBuffer* Duplicate(IDirectSoundBuffer* original)
    {
        IDirectSoundBuffer* copy = nullptr;
        EXPECT_EQ(mDs->DuplicateSoundBuffer(original, &copy), Platform::kDsOk);
        if (copy)
            mBuffers.push_back(copy);
        return copy;
    }

    // Each frame holds value masked to 16 bits, so a negative value keeps its two's-complement
    // pattern: -30000 is stored as 35536.
    static std::string Constant(int value, int frames)
    {
        std::string s;
        for (int i = 0; i < frames; ++i)
            SoundTest::Put16(s, static_cast<unsigned>(value) & 0xFFFF);
        return s;
    }

    // Frame i holds i * step: Ramp(10, 100) gives 0, 100, ..., 900, which makes each output sample
    // show which frame was read.
    static std::string Ramp(int frames, int step)
    {
        std::string s;
        for (int i = 0; i < frames; ++i)
            SoundTest::Put16(s, static_cast<unsigned>(i * step) & 0xFFFF);
        return s;
    }

    IDirectSound* mDs = nullptr;
    std::vector<IDirectSoundBuffer*> mBuffers;
};

TEST_F(AudioMixerTest, VolumeAndPanGiveTheGainsOfHundredthsOfADecibel)
{
    struct Case {
        int volume;
        int pan;
        int left;
        int right;
    };
    // 10^(-600/2000) = 0.501: -6 dB halves; the far channel loses |pan|/100 dB.
    const Case cases[] = {
        {0, 0, 10000, 10000},       {-600, 0, 5012, 5012},   {-10000, 0, 0, 0},
        {0, 10000, 0, 10000},       {0, -10000, 10000, 0},   {0, 600, 5012, 10000},
        {-600, -600, 5012, 2512},
    };
    // Each case makes a fresh buffer with no earlier settings. Stopping it at the end keeps it out
    // of the next case's mix, although it stays alive until TearDown.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        IDirectSoundBuffer* b = Make(1, 16, SoundTest::kRate, Constant(10000, 256));
        ASSERT_EQ(b->SetVolume(c.volume), Platform::kDsOk);
        ASSERT_EQ(b->SetPan(c.pan), Platform::kDsOk);
        b->Play(0, 0, Platform::kDsPlayLooping);
        // Output is interleaved stereo, out[2i] left and out[2i+1] right. The mono source feeds
        // both channels before the pan gains. Worked case {-600, -600}: both channels get 0.501
        // (5012), and the right channel loses a further 6 dB, 10^(-1200/2000) = 0.251, giving
        // 2512.
        std::vector<std::int16_t> out = Render(64);
        for (int i = 0; i < 64; ++i) {
            // A tolerance of one absorbs rounding of the gain product.
            EXPECT_NEAR(out[2 * i], c.left, 1);
            EXPECT_NEAR(out[2 * i + 1], c.right, 1);
        }
        b->Stop();
    }
}

TEST_F(AudioMixerTest, ValuesOutsideTheRangesAreRefused)
{
    IDirectSoundBuffer* b = Make(1, 16, SoundTest::kRate, Constant(1, 16));
    EXPECT_NE(b->SetVolume(1), Platform::kDsOk);
    EXPECT_NE(b->SetVolume(-10001), Platform::kDsOk);
    EXPECT_NE(b->SetPan(10001), Platform::kDsOk);
    EXPECT_NE(b->SetFrequency(99), Platform::kDsOk);
    EXPECT_NE(b->SetFrequency(200001), Platform::kDsOk);
    // Seeded with 1 so the check proves GetVolume wrote a value: the refused SetVolume calls left
    // the buffer at 0.
    std::int32_t volume = 1;
    b->GetVolume(&volume);
    EXPECT_EQ(volume, 0);
}

TEST_F(AudioMixerTest, FrequencyIsResampledLinearlyToTheOutput)
{
    // Twice the output rate: every other frame; then the sound ends at half the time.
    IDirectSoundBuffer* fast = Make(1, 16, SoundTest::kRate, Ramp(100, 100));
    ASSERT_EQ(fast->SetFrequency(2 * SoundTest::kRate), Platform::kDsOk);
    fast->Play(0, 0, 0);
    // 100 source frames read two per output frame end after 50 output frames. Output frame i reads
    // source frame 2i, which holds 100 * 2i = 200i.
    std::vector<std::int16_t> out = Render(60);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(out[2 * i], 200 * i) << i;
    // Frame 55 is past the end, so it is silent.
    EXPECT_EQ(out[2 * 55], 0);
    std::uint32_t status = 1;
    fast->GetStatus(&status);
    // A buffer played without the looping flag reports no status bits once it has run out.
    EXPECT_EQ(status, 0u);

    // Half the rate: a frame between every two, on the straight line between them.
    IDirectSoundBuffer* slow = Make(1, 16, SoundTest::kRate / 2, Samples16({0, 1000, 3000, 3000}));
    // At half the output rate, odd output frames land midway between two source frames: between
    // 1000 and 3000 gives 2000. The fast buffer has already ended, so it adds nothing.
    slow->Play(0, 0, 0);
    out = Render(6);
    const int expected[] = {0, 500, 1000, 2000, 3000, 3000};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[2 * i], expected[i]) << i;
}

TEST_F(AudioMixerTest, LoopingWrapsToTheStartAndAnEndedSoundRewinds)
{
    IDirectSoundBuffer* loop = Make(1, 16, SoundTest::kRate, Ramp(10, 100));
    loop->Play(0, 0, Platform::kDsPlayLooping);
    // 35 frames are three and a half passes over 10 frames, so frame i reads 100 * (i % 10).
    std::vector<std::int16_t> out = Render(35);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(out[2 * i], 100 * (i % 10)) << i;
    std::uint32_t position = 0;
    loop->GetCurrentPosition(&position, nullptr);
    // The position is in bytes: 35 mod 10 = 5 frames of 2 bytes each is 10.
    EXPECT_EQ(position, 5u * 2u);
    std::uint32_t status = 0;
    loop->GetStatus(&status);
    EXPECT_EQ(status, Platform::DsStatus::Playing | Platform::DsStatus::Looping);

    // Stop keeps the position at frame 5, so the single play that follows starts at 500 and
    // reaches 900 at frame 4. Once it runs out, the buffer is silent, its status is cleared and it
    // is rewound to 0.
    loop->Stop();
    loop->Play(0, 0, 0);  // once, from where it stopped
    out = Render(8);
    EXPECT_EQ(out[0], 500);
    EXPECT_EQ(out[2 * 4], 900);
    EXPECT_EQ(out[2 * 5], 0);
    loop->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    loop->GetCurrentPosition(&position, nullptr);
    EXPECT_EQ(position, 0u);
}

TEST_F(AudioMixerTest, DuplicatesShareTheDataWithTheirOwnPositions)
{
    IDirectSoundBuffer* original = Make(1, 16, SoundTest::kRate, Ramp(10, 100));
    original->SetVolume(-600);
    IDirectSoundBuffer* copy = Duplicate(original);
    ASSERT_NE(copy, nullptr);
    std::int32_t volume = 0;
    copy->GetVolume(&volume);
    EXPECT_EQ(volume, -600);  // the settings come along
    copy->SetVolume(0);
    original->SetVolume(0);
    // The position is in bytes: frame 5 of a 16-bit mono buffer is byte 10.
    ASSERT_EQ(copy->SetCurrentPosition(5 * 2), Platform::kDsOk);
    original->Play(0, 0, Platform::kDsPlayLooping);
    copy->Play(0, 0, Platform::kDsPlayLooping);
    // Both volumes are back at 0 dB, so the samples add exactly. For example, at i = 7 the
    // original gives 700 and the copy gives (7 + 5) % 10 * 100 = 200, for 900 in all.
    std::vector<std::int16_t> out = Render(20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out[2 * i], 100 * (i % 10) + 100 * ((i + 5) % 10)) << i;

    // Shared samples can't be written while a duplicate reads them.
    original->Stop();
    // Both buffers are stopped before the lock, so the refusal below depends on the duplicate
    // existing, not on it playing.
    copy->Stop();
    void* p = nullptr;
    std::uint32_t n = 0;
    EXPECT_NE(original->Lock(0, 0, &p, &n, nullptr, nullptr, Platform::kDsLockEntireBuffer), Platform::kDsOk);
}

TEST_F(AudioMixerTest, EightBitSamplesAreUnsignedAndStereoKeepsItsChannels)
{
    std::string bytes = {static_cast<char>(200), static_cast<char>(128), 0, static_cast<char>(255)};
    IDirectSoundBuffer* eight = Make(1, 8, SoundTest::kRate, bytes);
    eight->Play(0, 0, 0);
    // 8-bit samples are centred on 128 and scaled by 256: 200 gives 72 * 256 = 18432, 0 gives
    // -32768 and 255 gives 32512. The 4-frame sound has ended after this render, so only the
    // stereo buffer sounds in the next one.
    std::vector<std::int16_t> out = Render(4);
    EXPECT_EQ(out[0], 72 * 256);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[4], -32768);
    EXPECT_EQ(out[6], 127 * 256);

    IDirectSoundBuffer* stereo = Make(2, 16, SoundTest::kRate, Samples16({1000, -2000, 1000, -2000}));
    stereo->Play(0, 0, Platform::kDsPlayLooping);
    out = Render(4);
    // The stereo frame (1000, -2000) reaches left and right unchanged, not summed into both.
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[1], -2000);
}

TEST_F(AudioMixerTest, TheSumIsClippedTo16Bits)
{
    // Two 30000 frames sum to 60000, which is clipped to 32767. Had the unplayed -30000 buffer
    // been mixed in, the sum would be 30000, inside the range.
    Make(1, 16, SoundTest::kRate, Constant(30000, 8))->Play(0, 0, Platform::kDsPlayLooping);
    Make(1, 16, SoundTest::kRate, Constant(30000, 8))->Play(0, 0, Platform::kDsPlayLooping);
    Make(1, 16, SoundTest::kRate, Constant(-30000, 8));  // never played: no part of the mix
    std::vector<std::int16_t> out = Render(4);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], 32767);
}

TEST_F(AudioMixerTest, BuffersOutsideTheSupportedFormatsAreNotCreated)
{
    struct Case {
        int channels;
        int bits;
        int rate;
        std::uint32_t bytes;
    };
    // The refused cases are 3 and 0 channels, 24 bits, rates just outside 100 to 200000, 3 bytes
    // (not a whole number of 2-byte frames) and 0x10000000 bytes.
    const Case refused[] = {{3, 16, 22050, 64}, {0, 16, 22050, 64}, {1, 24, 22050, 64}, {1, 16, 99, 64},
                            {1, 16, 200001, 64}, {1, 16, 22050, 3}, {1, 16, 22050, 0x10000000}};
    for (const Case& c : refused) {
        Platform::WaveFormat f;
        f.channels = static_cast<std::uint16_t>(c.channels);
        f.bitsPerSample = static_cast<std::uint16_t>(c.bits);
        f.samplesPerSec = static_cast<std::uint32_t>(c.rate);
        Platform::SoundBufferDesc desc;
        desc.bufferBytes = c.bytes;
        desc.format = &f;
        // Seeded non-null so the check below proves a refused call writes null into the output
        // pointer.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_NE(mDs->CreateSoundBuffer(&desc, &b, nullptr), Platform::kDsOk);
        EXPECT_EQ(b, nullptr);
    }
    // The limits themselves are fine.
    EXPECT_NE(Make(2, 8, 100, std::string(4, '\x80')), nullptr);
    EXPECT_NE(Make(1, 16, 200000, std::string(4, '\0')), nullptr);
}

TEST_F(AudioMixerTest, CreationFailsOnlyWhenNoDeviceOpens)
{
    // With a device already open, the facade uses it whatever the mode says.
    Platform::SetAudioOutputMode(Platform::AudioOutputMode::Unavailable);
    IDirectSound* second = nullptr;
    // The fixture's device is still open, so creation succeeds even with the mode set to
    // Unavailable.
    EXPECT_EQ(Platform::DirectSoundCreate(nullptr, &second, nullptr), Platform::kDsOk);
    second->Release();
    mDs->Release();
    // Cleared so TearDown does not release it a second time.
    mDs = nullptr;
    // Drops the fixture's device, so no device is open and the mode now decides the result.
    mDevice.reset();
    EXPECT_EQ(Platform::DirectSoundCreate(nullptr, &second, nullptr), Platform::kDsErrNoDriver);
    EXPECT_EQ(second, nullptr);
}

}  // namespace
