// Mixing throughput: 64 looping voices (mono 16-bit at 22.05 and 44.1 kHz, each with
// its own pitch, volume, pan and start position) mixed to 44.1 kHz stereo 16-bit in
// blocks of 1024 frames: the engine's software mixer on the manual output (through
// the DirectSound-shaped facade the sound manager uses) against OpenAL Soft rendering
// the same buffers with the same gains, pitches and positions to a loopback device,
// with its linear resampler.
//
// Items are output frames; "x_realtime" is how many seconds of sound one second of
// mixing makes. The ratio is measured with the two in alternation, in thread CPU time
// (above 1: ours faster), and printed again at the end.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/DirectSound.h"
#include "tests/bench/BenchReport.h"

namespace {

constexpr int kVoices = 64;
constexpr int kOutputRate = 44100;
constexpr int kBlock = 1024;

struct VoiceSetup {
    int rate;
    float pitch;
    int volume;  // hundredths of a decibel
    int pan;
    int start;   // frames
};

std::vector<std::int16_t> gSamples[2];  // one second at 22050 and at 44100 Hz

VoiceSetup Voice(int i)
{
    return VoiceSetup{i % 2 ? 44100 : 22050, 0.5f + 0.1f * static_cast<float>(i % 16), -200 * (i % 10),
                      -8000 + 250 * i, 997 * i};
}

const std::vector<std::int16_t>& Samples(int rate)
{
    std::vector<std::int16_t>& s = gSamples[rate == 44100 ? 1 : 0];
    if (s.empty()) {
        s.resize(static_cast<std::size_t>(rate));
        std::uint32_t noise = 12345;
        for (std::size_t i = 0; i < s.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double tone = 8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate);
            s[i] = static_cast<std::int16_t>(tone + static_cast<double>(static_cast<std::int32_t>(noise >> 20) - 2048));
        }
    }
    return s;
}

// Items, times real time, and the level (RMS) of the last block: both sides should
// make about the same amount of sound.
void Report(benchmark::State& state, const std::vector<std::int16_t>& lastBlock)
{
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["x_realtime"] = benchmark::Counter(frames / kOutputRate, benchmark::Counter::kIsRate);
    double sum = 0;
    for (std::int16_t s : lastBlock)
        sum += static_cast<double>(s) * s;
    state.counters["rms"] = std::sqrt(sum / static_cast<double>(lastBlock.size()));
}

// The engine's side: the process-wide device on the manual output, one facade buffer
// per voice.
class EngineMix {
public:
    EngineMix()
    {
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, kOutputRate);
        mDevice = Platform::AudioDevice::Acquire();
        if (!mDevice || Platform::DirectSoundCreate(nullptr, &mDs, nullptr) != Platform::kDsOk)
            return;
        for (int i = 0; i < kVoices; ++i) {
            const VoiceSetup v = Voice(i);
            const std::vector<std::int16_t>& samples = Samples(v.rate);
            Platform::WaveFormat format;
            format.samplesPerSec = static_cast<std::uint32_t>(v.rate);
            format.avgBytesPerSec = format.samplesPerSec * 2;
            Platform::SoundBufferDesc desc;
            desc.bufferBytes = static_cast<std::uint32_t>(samples.size() * 2);
            desc.format = &format;
            Platform::IDirectSoundBuffer* b = nullptr;
            if (mDs->CreateSoundBuffer(&desc, &b, nullptr) != Platform::kDsOk)
                return;
            void* p = nullptr;
            std::uint32_t n = 0;
            b->Lock(0, 0, &p, &n, nullptr, nullptr, Platform::kDsLockEntireBuffer);
            std::memcpy(p, samples.data(), n);
            b->Unlock(p, n, nullptr, 0);
            b->SetFrequency(static_cast<std::uint32_t>(static_cast<float>(v.rate) * v.pitch));
            b->SetVolume(v.volume);
            b->SetPan(v.pan);
            b->SetCurrentPosition(static_cast<std::uint32_t>(v.start * 2));
            b->Play(0, 0, Platform::kDsPlayLooping);
            mBuffers.push_back(b);
        }
        mReady = true;
    }

    ~EngineMix()
    {
        for (Platform::IDirectSoundBuffer* b : mBuffers)
            b->Release();
        if (mDs)
            mDs->Release();
    }

    bool Ready() const { return mReady; }
    void Render(std::int16_t* out) { mDevice->Render(out, kBlock); }

private:
    std::shared_ptr<Platform::AudioDevice> mDevice;
    Platform::IDirectSound* mDs = nullptr;
    std::vector<Platform::IDirectSoundBuffer*> mBuffers;
    bool mReady = false;
};

// OpenAL Soft's side: a loopback device with one source per voice.
class OpenALMix {
public:
    OpenALMix()
    {
        auto openLoopback =
            reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        mRender = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        mDevice = openLoopback ? openLoopback(nullptr) : nullptr;
        if (!mDevice || !mRender)
            return;
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                     ALC_FREQUENCY, kOutputRate, ALC_MONO_SOURCES, kVoices, ALC_STEREO_SOURCES, 0,
                                     ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
        mContext = alcCreateContext(mDevice, attributes);
        alcMakeContextCurrent(mContext);
        // The linear resampler, by name.
        ALint linear = -1;
        auto resamplerName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
        const ALint count = resamplerName ? alGetInteger(AL_NUM_RESAMPLERS_SOFT) : 0;
        for (ALint i = 0; i < count; ++i) {
            if (std::strcmp(resamplerName(AL_RESAMPLER_NAME_SOFT, i), "Linear") == 0)
                linear = i;
        }
        if (linear < 0)
            return;
        std::map<int, ALuint> buffers;
        for (int rate : {22050, 44100}) {
            ALuint b = 0;
            alGenBuffers(1, &b);
            const std::vector<std::int16_t>& s = Samples(rate);
            alBufferData(b, AL_FORMAT_MONO16, s.data(), static_cast<ALsizei>(s.size() * 2), rate);
            buffers[rate] = b;
            mBuffers.push_back(b);
        }
        ALuint* sources = mSources;
        alGenSources(kVoices, sources);
        for (int i = 0; i < kVoices; ++i) {
            const VoiceSetup v = Voice(i);
            const ALuint s = sources[i];
            alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers[v.rate]));
            alSourcei(s, AL_LOOPING, AL_TRUE);
            alSourcei(s, AL_SOURCE_RESAMPLER_SOFT, linear);
            alSourcef(s, AL_PITCH, v.pitch);
            alSourcef(s, AL_GAIN, std::pow(10.0f, static_cast<float>(v.volume) / 2000.0f));
            // Pan as a direction around the listener; no distance attenuation.
            const float angle = static_cast<float>(v.pan) / 10000.0f * static_cast<float>(M_PI) / 2.0f;
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
            alSource3f(s, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
            alSourcei(s, AL_SAMPLE_OFFSET, v.start);
        }
        alSourcePlayv(kVoices, sources);
        mReady = alGetError() == AL_NO_ERROR;
    }

    ~OpenALMix()
    {
        if (mContext) {
            alSourceStopv(kVoices, mSources);
            alDeleteSources(kVoices, mSources);
            alDeleteBuffers(static_cast<ALsizei>(mBuffers.size()), mBuffers.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(mContext);
        }
        if (mDevice)
            alcCloseDevice(mDevice);
    }

    bool Ready() const { return mReady; }
    void Render(std::int16_t* out) { mRender(mDevice, out, kBlock); }

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
    ALuint mSources[kVoices] = {};
    std::vector<ALuint> mBuffers;
    LPALCRENDERSAMPLESSOFT mRender = nullptr;
    bool mReady = false;
};

// Both sides live for the whole run (the ratio alternates between them).
EngineMix& Engine()
{
    static EngineMix mix;
    return mix;
}

OpenALMix& OpenAL()
{
    static OpenALMix mix;
    return mix;
}

template <class Mix>
void BM_Mix(benchmark::State& state, Mix& mix)
{
    if (!mix.Ready()) {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<std::int16_t> out(2 * kBlock);
    for (auto _ : state) {
        mix.Render(out.data());
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out);
}

void BM_EngineMixer(benchmark::State& state)
{
    BM_Mix(state, Engine());
}
BENCHMARK(BM_EngineMixer);

void BM_OpenALSoft(benchmark::State& state)
{
    BM_Mix(state, OpenAL());
}
BENCHMARK(BM_OpenALSoft);

using BenchReport::ThreadSeconds;

// Both mixers in alternation (16 blocks a turn, taking turns at going first), timed in
// thread CPU time so that both see the same machine load: ratio = OpenAL Soft's time /
// ours, above 1 when ours is faster.
void BM_RatioEngineToOpenALSoft(benchmark::State& state)
{
    if (!Engine().Ready() || !OpenAL().Ready()) {
        state.SkipWithError("set-up failed");
        return;
    }
    std::vector<std::int16_t> out(2 * kBlock);
    double ours = 0;
    double peer = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool engineTurn = (turn == 0) == oursFirst;
            const double start = ThreadSeconds();
            for (int i = 0; i < 16; ++i) {
                if (engineTurn)
                    Engine().Render(out.data());
                else
                    OpenAL().Render(out.data());
                benchmark::DoNotOptimize(out.data());
            }
            (engineTurn ? ours : peer) += ThreadSeconds() - start;
        }
        oursFirst = !oursFirst;
    }
    const double seconds = static_cast<double>(state.iterations()) * 16.0 * kBlock / kOutputRate;
    state.counters["ours_x_realtime"] = ours > 0 ? seconds / ours : 0;
    state.counters["openal_x_realtime"] = peer > 0 ? seconds / peer : 0;
    state.counters["ratio"] = ours > 0 ? peer / ours : 0;
}
BENCHMARK(BM_RatioEngineToOpenALSoft);

// Keeps the alternating run's figures for the closing line. Colours only on a
// terminal, as --benchmark_color=auto gives the built-in reporter.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(BenchReport::ConsoleOptions()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            for (const auto& [name, counter] : run.counters)
                mValues[name] = counter.value;
        }
    }
    double Get(const std::string& name) const
    {
        const auto it = mValues.find(name);
        return it == mValues.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> mValues;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Get("ours_x_realtime");
    const double peer = reporter.Get("openal_x_realtime");
    if (ours > 0 && peer > 0) {
        std::printf("64 voices, in alternation: engine mixer %.0fx real time (%.2f%% of one core), OpenAL Soft %.0fx; "
                    "engine / OpenAL Soft = %.2fx (above 1: ours faster)\n",
                    ours, 100.0 / ours, peer, reporter.Get("ratio"));
    }
    benchmark::Shutdown();
    return 0;
}
