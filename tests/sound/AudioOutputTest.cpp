// The outputs of the audio device: the capture file, SDL audio (its dummy driver in
// tests) and the null output that stands in when no device opens.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/DirectSound.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using Platform::AudioDevice;
using Platform::IDirectSound;
using Platform::IDirectSoundBuffer;

std::uint32_t Le32(const std::string& s, std::size_t at)
{
    // The top byte is widened to 32 bits before the shift by 24, since a byte of 0x80 or more
    // shifted as an int would overflow the sign bit.
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8) |
           (static_cast<unsigned char>(s[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24);
}

// A looping buffer of a constant 16-bit mono value on the open device.
IDirectSoundBuffer* Tone(IDirectSound* ds, std::int16_t value, int frames)
{
    // Only the rate is set, so the 16-bit mono layout that the loop writes relies on WaveFormat's
    // defaults.
    Platform::WaveFormat f;
    f.samplesPerSec = SoundTest::kRate;
    Platform::SoundBufferDesc desc;
    // Two bytes per 16-bit mono frame.
    desc.bufferBytes = static_cast<std::uint32_t>(frames * 2);
    desc.format = &f;
    IDirectSoundBuffer* b = nullptr;
    // Returns null when the device refuses the buffer. Otherwise the caller owns the buffer and
    // must release it.
    if (ds->CreateSoundBuffer(&desc, &b, nullptr) != Platform::kDsOk)
        return nullptr;
    void* p = nullptr;
    std::uint32_t n = 0;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, Platform::kDsLockEntireBuffer);
    // n / 2 samples fill every frame of the locked region.
    for (std::uint32_t i = 0; i < n / 2; ++i)
        static_cast<std::int16_t*>(p)[i] = value;
    b->Unlock(p, n, nullptr, 0);
    return b;
}

TEST(AudioCapture, TheMixIsWrittenToA16BitStereoWave)
{
    // The process id in the name keeps concurrent test runs from writing to the same file.
    const std::string path = (std::filesystem::temp_directory_path() / ("mv-capture-" + std::to_string(getpid()) + ".wav")).string();
    // The variable is set before the device is acquired, so the device sees it when it opens.
    setenv("MIREVEIL_AUDIO_CAPTURE", path.c_str(), 1);
    Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, SoundTest::kRate);
    {
        std::shared_ptr<AudioDevice> device = AudioDevice::Acquire();
        IDirectSound* ds = nullptr;
        ASSERT_EQ(Platform::DirectSoundCreate(nullptr, &ds, nullptr), Platform::kDsOk);
        IDirectSoundBuffer* tone = Tone(ds, 1234, 100);
        // A pan of 10000 silences the left channel, as the mixer tests show.
        tone->SetPan(10000);
        tone->Play(0, 0, Platform::kDsPlayLooping);
        // Ten renders of kRate / 10 frames make kRate frames. At 4 bytes per stereo 16-bit frame,
        // the file should be 44 header bytes plus 4 * kRate.
        for (int i = 0; i < 10; ++i)
            device->Render(nullptr, SoundTest::kRate / 10);
        tone->Release();
        ds->Release();
    }  // the last reference closes the device and the file
    // Cleared only after the block has closed the device, and the mode is set back to Automatic
    // for later tests.
    unsetenv("MIREVEIL_AUDIO_CAPTURE");
    Platform::SetAudioOutputMode(Platform::AudioOutputMode::Automatic);

    std::ifstream in(path, std::ios::binary);
    const std::string wav((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    ASSERT_EQ(wav.size(), 44u + 4u * SoundTest::kRate);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size counts everything after its own 8-byte chunk header.
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    // The header word at byte 20 holds the format tag in its low half and the channel count in its
    // high half. Byte 32 holds the block alignment and the bits per sample in the same way.
    EXPECT_EQ(Le32(wav, 20) & 0xFFFF, 1u);   // PCM
    EXPECT_EQ(Le32(wav, 20) >> 16, 2u);      // stereo
    EXPECT_EQ(Le32(wav, 24), 44100u);
    EXPECT_EQ(Le32(wav, 32) >> 16, 16u);     // bits
    EXPECT_EQ(Le32(wav, 40), 4u * SoundTest::kRate);
    for (std::size_t frame : {0u, 1000u, 44099u}) {
        const std::size_t at = 44 + 4 * frame;
        // Each frame is read as one little-endian word, left sample in the low 16 bits and right
        // in the high 16: a silent left and a right of 1234 give 1234 << 16.
        EXPECT_EQ(Le32(wav, at), 1234u << 16) << frame;  // left silent, right 1234
    }
}

// Opens the automatic output, plays a short sound and waits (with a generous limit)
// until the output has consumed it.
void PlaysToTheEnd(const std::string& expectedOutput)
{
    Platform::SetAudioOutputMode(Platform::AudioOutputMode::Automatic);
    std::shared_ptr<AudioDevice> device = AudioDevice::Acquire();
    // The test expects a device even when no driver opens, since the null output takes its place.
    ASSERT_TRUE(device);
    EXPECT_EQ(AudioDevice::DescribeOpenDevice(), expectedOutput);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(Platform::DirectSoundCreate(nullptr, &ds, nullptr), Platform::kDsOk);
    // kRate / 20 frames is a twentieth of a second of sound, played once.
    IDirectSoundBuffer* tone = Tone(ds, 1000, SoundTest::kRate / 20);
    tone->Play(0, 0, 0);
    // Seeded with Playing so the wait loop runs at least once.
    std::uint32_t status = Platform::DsStatus::Playing;
    // The ten-second limit makes a stalled output fail the check below instead of hanging the
    // test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((status & Platform::DsStatus::Playing) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        tone->GetStatus(&status);
    }
    // Exactly 0 requires the sound to have ended and not to be looping; a timeout leaves Playing
    // set.
    EXPECT_EQ(status, 0u);
    tone->Release();
    ds->Release();
}

TEST(AudioOutput, SdlAudioPlaysSounds)
{
    PlaysToTheEnd("SDL audio (dummy)");
}

TEST(AudioOutput, WithoutAnAudioDeviceTheNullOutputConsumesInRealTime)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because the pointer getenv returned can be invalidated by the setenv
    // that follows.
    const std::string saved = previous ? previous : "";
    // A driver name SDL cannot open leaves the null output, which must still consume the sound in
    // real time for PlaysToTheEnd to finish.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    PlaysToTheEnd("no audio device: silent output");
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// SDL's ALSA back end on a machine without a sound card (as this one, or with one):
// whichever output opens, ALSA's own error lines do not reach stderr.
TEST(AudioOutput, AlsaWithoutASoundCardWritesNothingToStderr)
{
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("mv-stderr-" + std::to_string(getpid()) + ".txt")).string();
    // Pending buffered output is flushed first, so it goes to the real stderr and not into the
    // capture file.
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    FILE* capture = std::fopen(path.c_str(), "w");
    ASSERT_TRUE(capture);
    // Redirecting descriptor 2 itself also catches lines that libraries write directly to the
    // descriptor, not only through the FILE stream.
    dup2(fileno(capture), STDERR_FILENO);
    std::string output;
    {
        // The device lives only in this block, so messages printed while it opens or closes are
        // captured before stderr is restored.
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Automatic);
        std::shared_ptr<AudioDevice> device = AudioDevice::Acquire();
        output = AudioDevice::DescribeOpenDevice();
    }
    // Flushed again so everything written during the block lands in the file before the original
    // descriptor is put back.
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    std::fclose(capture);
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(path);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    EXPECT_EQ(written.find("ALSA lib"), std::string::npos) << written;
    // Either outcome passes, depending on whether ALSA finds a sound card.
    EXPECT_TRUE(output == "SDL audio (alsa)" || output == "no audio device: silent output") << output;
}

}  // namespace
