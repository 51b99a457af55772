// Mixing throughput: 64 looping voices (mono 16-bit at 22.05 and 44.1 kHz, each with
// its own pitch, volume, pan and start position) mixed to 44.1 kHz stereo 16-bit in
// blocks of 1024 frames: the engine's software mixer on the manual output (through
// the DirectSound-shaped facade the sound manager uses) against OpenAL Soft rendering
// the same buffers with the same gains, pitches and positions to a loopback device,
// with its linear resampler.
//
// Items are output frames; "x_realtime" is how many seconds of sound one second of
// mixing makes. At the end the ratio of the two is printed (above 1: ours faster).

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/DirectSound.h"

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

void BM_EngineMixer(benchmark::State& state)
{
    Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, kOutputRate);
    std::shared_ptr<Platform::AudioDevice> device = Platform::AudioDevice::Acquire();
    Platform::IDirectSound* ds = nullptr;
    if (!device || Platform::DirectSoundCreate(nullptr, &ds, nullptr) != Platform::kDsOk) {
        state.SkipWithError("no mixer");
        return;
    }
    std::vector<Platform::IDirectSoundBuffer*> buffers;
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
        ds->CreateSoundBuffer(&desc, &b, nullptr);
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
        buffers.push_back(b);
    }
    std::vector<std::int16_t> out(2 * kBlock);
    for (auto _ : state) {
        device->Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out);
    for (Platform::IDirectSoundBuffer* b : buffers)
        b->Release();
    ds->Release();
}
BENCHMARK(BM_EngineMixer);

void BM_OpenALSoft(benchmark::State& state)
{
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device || !render) {
        state.SkipWithError("no OpenAL Soft loopback device");
        return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, kOutputRate, ALC_MONO_SOURCES, kVoices, ALC_STEREO_SOURCES, 0,
                                 ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    // The linear resampler, by name.
    ALint linear = -1;
    auto resamplerName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    const ALint count = resamplerName ? alGetInteger(AL_NUM_RESAMPLERS_SOFT) : 0;
    for (ALint i = 0; i < count; ++i) {
        if (std::strcmp(resamplerName(AL_RESAMPLER_NAME_SOFT, i), "Linear") == 0)
            linear = i;
    }
    if (linear < 0) {
        state.SkipWithError("no linear resampler");
        return;
    }
    std::map<int, ALuint> buffers;
    for (int rate : {22050, 44100}) {
        ALuint b = 0;
        alGenBuffers(1, &b);
        const std::vector<std::int16_t>& s = Samples(rate);
        alBufferData(b, AL_FORMAT_MONO16, s.data(), static_cast<ALsizei>(s.size() * 2), rate);
        buffers[rate] = b;
    }
    ALuint sources[kVoices];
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
    if (alGetError() != AL_NO_ERROR) {
        state.SkipWithError("OpenAL set-up failed");
        return;
    }
    std::vector<std::int16_t> out(2 * kBlock);
    for (auto _ : state) {
        render(device, out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, out);
    alSourceStopv(kVoices, sources);
    alDeleteSources(kVoices, sources);
    for (auto& [rate, b] : buffers)
        alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_OpenALSoft);

// Keeps each benchmark's rate for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("x_realtime");
            if (it != run.counters.end() && !run.error_occurred && run.run_type == Run::RT_Iteration)
                mRealTime[run.run_name.function_name] = it->second.value;
        }
    }
    double Get(const std::string& name) const
    {
        const auto it = mRealTime.find(name);
        return it == mRealTime.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> mRealTime;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Get("BM_EngineMixer");
    const double peer = reporter.Get("BM_OpenALSoft");
    if (ours > 0 && peer > 0) {
        std::printf("64 voices: engine mixer %.0fx real time (%.2f%% of one core), OpenAL Soft %.0fx; "
                    "engine / OpenAL Soft = %.2fx (above 1: ours faster)\n",
                    ours, 100.0 / ours, peer, ours / peer);
    }
    benchmark::Shutdown();
    return 0;
}
