#pragma once
// The one audio output of the process: a mixer (Mixer.h) and what plays it. Sound
// effects (the DirectSound-shaped facade) and music (platform/music) share it.
//
// Outputs:
// - SDL audio: SDL's callback mixes the next block; it does nothing else.
// - the null output, when no audio device opens: a thread consumes the mix in real
//   time, so sounds still end and music still moves on. No sound card is not an error.
// - the manual output, for tests: nothing plays until Render is called, which mixes
//   synchronously (and first decodes what streams need).
// With MIREVEIL_AUDIO_CAPTURE=<file> in the environment, the mix is also written to a
// 16-bit stereo WAV file.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Mixer.h"

namespace Platform {

class CaptureWriter;

// How the next device is opened. Automatic: SDL audio, else the null output. Manual:
// tests render by hand at the given rate. Unavailable: no device opens (tests of the
// engine's fallbacks). A device that is already open is not affected.
enum class AudioOutputMode { Automatic, Manual, Unavailable };
void SetAudioOutputMode(AudioOutputMode mode, int manualRate = 44100);

// Something that decodes ahead of the mix (a music stream). Feed tops its buffer up;
// it is called by the device's feeder thread, or by Render with the manual output.
class StreamFeeder {
public:
    virtual ~StreamFeeder() = default;
    virtual void Feed() = 0;
};

class AudioDevice {
public:
    enum class Output { Sdl, Null, Manual };

    // The process-wide device, opened on first use and closed when the last
    // reference goes; null when no device can be opened.
    static std::shared_ptr<AudioDevice> Acquire();
    // The kind of output of the open device, as text for the log: empty when none.
    static std::string DescribeOpenDevice();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Mixer& GetMixer() { return mMixer; }
    int Rate() const { return mMixer.Rate(); }
    Output GetOutput() const { return mOutput; }

    void AddFeeder(StreamFeeder* feeder);
    // Waits until a Feed of that feeder in progress has ended.
    void RemoveFeeder(StreamFeeder* feeder);

    // Manual output only: feeds the streams and mixes `frames` frames into `out`
    // (16-bit stereo; null to discard), in blocks. Does nothing with other outputs.
    void Render(std::int16_t* out, int frames);

private:
    AudioDevice(Output output, int rate);
    bool OpenSdl();
    void StartNullOutput();
    void NullOutputLoop();
    void FeederLoop();
    void FeedAll();
    void MixBlock(std::int16_t* out, int frames, bool realTime);
    static void SdlCallback(void* self, unsigned char* stream, int length);

    Output mOutput;
    Mixer mMixer;
    std::unique_ptr<CaptureWriter> mCapture;
    std::uint32_t mSdlDevice = 0;
    std::string mDriverName;

    std::mutex mThreadLock;
    std::condition_variable mWake;
    bool mStop = false;
    std::thread mNullThread;
    std::thread mFeederThread;

    std::mutex mFeedLock;
    std::vector<StreamFeeder*> mFeeders;
    std::vector<std::int16_t> mScratch;
};

}  // namespace Platform
