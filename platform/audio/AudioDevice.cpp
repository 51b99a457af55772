/*
 * Shares one audio output among its users and produces its sound in one of three ways. Acquire
 * returns the device that is still open, or else builds one by the mode set through
 * SetAudioOutputMode. SDL's callback pulls the mixed blocks; if SDL cannot open, a null-output
 * thread mixes them against the clock; in manual mode the caller pulls them through Render.
 * Registered feeders refill their streams before mixing, on a background thread or before each
 * manual block. Every mixed block passes through MixBlock, which also hands it to the capture
 * writer when one was opened.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/audio/CaptureWriter.h"

namespace Platform {

namespace {

constexpr int kDefaultRate = 44100;
constexpr int kSdlBlockFrames = 1024;
// How often the null output and the feeder thread wake.
constexpr auto kNullPeriod = std::chrono::milliseconds(10);
constexpr auto kFeedPeriod = std::chrono::milliseconds(20);

// The device is held weakly, so it closes when its last user releases it and the next Acquire
// builds a fresh one; the lock guards every field.
struct DeviceState {
    std::mutex lock;
    std::weak_ptr<AudioDevice> device;
    AudioOutputMode mode = AudioOutputMode::Automatic;
    int manualRate = kDefaultRate;
};

DeviceState& State()
{
    // Made on the first call, so any caller finds it constructed.
    static DeviceState state;
    return state;
}

// ALSA writes every failed probe to stderr ("ALSA lib ... cannot find card '0'"):
// on a machine without a sound card the start would print a screen of them, though
// the null output then plays on as it should and the log names it. Its error handler
// is set to drop them, on the library SDL loads (the same one, by its name), before
// SDL probes it. Without ALSA there is nothing to quieten.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa()
{
    static std::once_flag once;
    // The library is probed at most once per process, however many devices get opened.
    std::call_once(once, [] {
        // Kept loaded for the life of the process: the handler is set in it.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
    });
}

}  // namespace

void SetAudioOutputMode(AudioOutputMode mode, int manualRate)
{
    DeviceState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.mode = mode;
    // The rate is held within 8000 to 192000 Hz; for example, 4000 becomes 8000.
    state.manualRate = std::clamp(manualRate, 8000, 192000);
}

std::shared_ptr<AudioDevice> AudioDevice::Acquire()
{
    DeviceState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // A device still held by any user is returned whatever the mode is now, so a new mode takes
    // effect only after every user has released the device.
    if (std::shared_ptr<AudioDevice> open = state.device.lock())
        return open;
    std::shared_ptr<AudioDevice> device;
    switch (state.mode) {
    case AudioOutputMode::Unavailable:
        return nullptr;
    case AudioOutputMode::Manual:
        device.reset(new AudioDevice(Output::Manual, state.manualRate));
        break;
    case AudioOutputMode::Automatic:
        device.reset(new AudioDevice(Output::Sdl, kDefaultRate));
        // When SDL cannot open, the device stays at 44100 Hz but is paced by a thread, so the
        // mixer's time still advances.
        if (!device->OpenSdl()) {
            device->mOutput = Output::Null;
            device->StartNullOutput();
        }
        break;
    }
    state.device = device;
    return device;
}

std::string AudioDevice::DescribeOpenDevice()
{
    DeviceState& state = State();
    std::shared_ptr<AudioDevice> device;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // The pointer is copied under the lock and used outside it, which keeps the device alive
        // while it is described.
        device = state.device.lock();
    }
    if (!device)
        return std::string();
    switch (device->mOutput) {
    case Output::Sdl:
        return "SDL audio (" + device->mDriverName + ")";
    case Output::Null:
        return "no audio device: silent output";
    case Output::Manual:
        return "manual output";
    }
    return std::string();
}

AudioDevice::AudioDevice(Output output, int rate) : mOutput(output), mMixer(rate)
{
    // One block of stereo 16-bit samples; Render mixes into it when it is given no output buffer.
    mScratch.resize(2 * Mixer::kBlockFrames);
    // The capture file, when asked for; without it (or when it can't be made) the
    // device plays as usual.
    if (const char* path = std::getenv("MIREVEIL_AUDIO_CAPTURE"); path && *path) {
        auto capture = std::make_unique<CaptureWriter>();
        if (capture->Open(path, rate))
            mCapture = std::move(capture);
    }
}

AudioDevice::~AudioDevice()
{
    // SDL is closed first, so its callback stops reaching this object before the rest is torn
    // down.
    if (mSdlDevice != 0) {
        SDL_CloseAudioDevice(mSdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    {
        std::lock_guard<std::mutex> guard(mThreadLock);
        // mStop is set under mThreadLock, so a thread checking its wait predicate cannot miss the
        // wakeup.
        mStop = true;
    }
    mWake.notify_all();
    if (mNullThread.joinable())
        mNullThread.join();
    if (mFeederThread.joinable())
        mFeederThread.join();
    if (mCapture)
        mCapture->Close();
}

bool AudioDevice::OpenSdl()
{
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = kDefaultRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kSdlBlockFrames;
    want.callback = &AudioDevice::SdlCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware plays.
    mSdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mSdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver())
        mDriverName = driver;
    SDL_PauseAudioDevice(mSdlDevice, 0);
    return true;
}

void AudioDevice::SdlCallback(void* self, unsigned char* stream, int length)
{
    auto* device = static_cast<AudioDevice*>(self);
    // Each frame is two channels of two bytes, so 4096 bytes become 1024 frames.
    device->MixBlock(reinterpret_cast<std::int16_t*>(stream), length / 4, true);
}

void AudioDevice::MixBlock(std::int16_t* out, int frames, bool realTime)
{
    mMixer.Render(out, frames);
    if (mCapture)
        mCapture->Push(out, frames, !realTime);
}

void AudioDevice::StartNullOutput()
{
    mNullThread = std::thread([this] { NullOutputLoop(); });
}

void AudioDevice::NullOutputLoop()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::uint64_t rendered = 0;
    std::vector<std::int16_t> block(2 * Mixer::kBlockFrames);
    std::unique_lock<std::mutex> lock(mThreadLock);
    while (!mStop) {
        mWake.wait_for(lock, kNullPeriod, [this] { return mStop; });
        if (mStop)
            break;
        // The lock is released while mixing, so the destructor can set mStop without waiting for a
        // whole catch-up.
        lock.unlock();
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        // The frames due are the elapsed microseconds times the rate over a million; for example,
        // 250000 µs at 44100 Hz gives 11025 frames. Mixing up to that total makes up for late
        // wakes, in pieces of at most one mixer block.
        const std::uint64_t due = static_cast<std::uint64_t>(elapsed) * static_cast<std::uint64_t>(Rate()) / 1000000u;
        while (rendered < due) {
            const int n = static_cast<int>(std::min<std::uint64_t>(due - rendered, Mixer::kBlockFrames));
            MixBlock(block.data(), n, false);
            rendered += static_cast<std::uint64_t>(n);
        }
        lock.lock();
    }
}

void AudioDevice::AddFeeder(StreamFeeder* feeder)
{
    {
        std::lock_guard<std::mutex> guard(mFeedLock);
        // A feeder that is added twice is kept only once.
        if (std::find(mFeeders.begin(), mFeeders.end(), feeder) == mFeeders.end())
            mFeeders.push_back(feeder);
    }
    // Manual output feeds from Render itself, so it gets no thread; the thread starts only once,
    // and never after a stop.
    if (mOutput == Output::Manual)
        return;
    std::lock_guard<std::mutex> guard(mThreadLock);
    if (!mFeederThread.joinable() && !mStop)
        mFeederThread = std::thread([this] { FeederLoop(); });
}

void AudioDevice::RemoveFeeder(StreamFeeder* feeder)
{
    std::lock_guard<std::mutex> guard(mFeedLock);
    mFeeders.erase(std::remove(mFeeders.begin(), mFeeders.end(), feeder), mFeeders.end());
}

void AudioDevice::FeedAll()
{
    std::lock_guard<std::mutex> guard(mFeedLock);
    // mFeedLock is held through every Feed, so RemoveFeeder waits for a running Feed to end, and a
    // Feed that adds or removes a feeder would lock the same mutex again.
    for (StreamFeeder* feeder : mFeeders)
        feeder->Feed();
}

void AudioDevice::FeederLoop()
{
    std::unique_lock<std::mutex> lock(mThreadLock);
    while (!mStop) {
        lock.unlock();
        // Feeding happens at once, and after that every 20 ms until a stop.
        FeedAll();
        lock.lock();
        mWake.wait_for(lock, kFeedPeriod, [this] { return mStop; });
    }
}

void AudioDevice::Render(std::int16_t* out, int frames)
{
    // Outside manual mode, out is left untouched.
    if (mOutput != Output::Manual)
        return;
    while (frames > 0) {
        const int n = std::min(frames, Mixer::kBlockFrames);
        // Feeding comes before each block, so the streams hold data for the frames about to be
        // mixed; with a null out, the mixer still advances and the block goes to scratch and the
        // capture writer.
        FeedAll();
        std::int16_t* target = out ? out : mScratch.data();
        MixBlock(target, n, false);
        if (out)
            out += 2 * n;
        frames -= n;
    }
}

}  // namespace Platform
