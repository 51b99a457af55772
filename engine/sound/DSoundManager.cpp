/*
 * Keeps the sound effects on DirectSound. Each id slot holds a static source buffer, filled from
 * an archive file by a format reader. GetSoundInstance hands out DSoundInstance copies into a
 * fixed table of instance slots. A recursive mutex guards the tables, because instances call
 * GetVolumeFactor back while ReapplyVolumes holds the lock. Init comes first; without DirectSound,
 * loads succeed without reading anything and instances are silent.
 */
#include "engine/sound/DSoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/core/Log.h"
#include "engine/app/core/System.h"
#include "engine/app/core/WinServices.h"
#include "engine/resources/PakFile.h"
#include "engine/sound/DSoundInstance.h"
#include "engine/sound/SoundFileReaders.h"
#include "platform/Libraries.h"
#include "platform/Time.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/DirectSound.h"

namespace Engine {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The library handle is process-wide: the one manager loads it and frees it.
Platform::LibraryHandle gDirectSoundLibrary = nullptr;

// An archive file as a byte source. Its size is where a seek to the end lands: a
// compressed entry whose data is damaged can't be read that far, and a source that
// then claimed some other size would let a reader seek to a false end while reads
// still return data, which can keep it looping. Such a source does not open.
class TPakSoundSource : public ISoundFileSource {
public:
    explicit TPakSoundSource(PakFile file) : mFile(file)
    {
        // Seeking to the end and then telling gives the size. If that seek fails, mSize stays -1;
        // a failed seek back to the start also marks the source as not open, so readers always
        // start at offset 0.
        if (PakSeek(mFile, 0, 2) == 1)
            mSize = PakTell(mFile);
        if (PakSeek(mFile, 0, 0) != 1)
            mSize = -1;
    }
    ~TPakSoundSource() override { PakClose(mFile); }

    bool IsOpen() const { return mSize >= 0; }

    std::int64_t Read(void* buffer, std::int64_t bytes) override
    {
        if (bytes <= 0)
            return 0;
        // A result of 0 or less from PakRead comes back as 0 bytes read.
        const std::int64_t got = PakRead(buffer, 1, static_cast<std::uint64_t>(bytes), mFile);
        return got > 0 ? got : 0;
    }
    bool Seek(std::int64_t position) override { return PakSeek(mFile, position, 0) == 1; }
    std::int64_t Tell() override { return PakTell(mFile); }
    std::int64_t Size() override { return mSize; }

private:
    PakFile mFile;
    std::int64_t mSize = -1;
};

// Makes the static buffer of a sound and hands out its memory until it is filled.
class TBufferSink : public ISoundBufferSink {
public:
    explicit TBufferSink(Platform::IDirectSound* directSound) : mDirectSound(directSound) {}
    ~TBufferSink() override
    {
        if (mBuffer)
            mBuffer->Release();
    }

    unsigned char* CreateBuffer(const TSoundFormat& format, std::uint32_t bytes) override
    {
        if (mBuffer) {
            mBuffer->Release();
            mBuffer = nullptr;
        }
        Platform::WaveFormat wave;
        wave.formatTag = Platform::kWaveFormatPcm;
        // The format fields are clamped to the widths of the wave format, so negative or oversized
        // header values can't wrap. For example, 2 channels of 16 bits give blockAlign 4 and, at
        // 44100 Hz, 176400 bytes per second.
        wave.channels = static_cast<std::uint16_t>(std::clamp(format.mChannels, 0, 0xFFFF));
        wave.samplesPerSec = static_cast<std::uint32_t>(std::max(format.mSampleRate, 0));
        wave.bitsPerSample = static_cast<std::uint16_t>(std::clamp(format.mBitsPerSample, 0, 0xFFFF));
        wave.blockAlign = static_cast<std::uint16_t>(wave.bitsPerSample * wave.channels / 8);
        wave.avgBytesPerSec = wave.samplesPerSec * wave.blockAlign;
        Platform::SoundBufferDesc desc;
        // A static, software-mixed buffer with the frequency, pan and volume control that
        // DSoundInstance uses on its duplicates, and with global focus so that it keeps playing
        // when the window loses focus.
        desc.flags = Platform::DsBufferFlags::Static | Platform::DsBufferFlags::LocSoftware |
                     Platform::DsBufferFlags::CtrlFrequency | Platform::DsBufferFlags::CtrlPan |
                     Platform::DsBufferFlags::CtrlVolume | Platform::DsBufferFlags::GlobalFocus;
        desc.bufferBytes = bytes;
        desc.format = &wave;
        if (!Platform::DsSucceeded(mDirectSound->CreateSoundBuffer(&desc, &mBuffer, nullptr)) || !mBuffer) {
            mBuffer = nullptr;
            return nullptr;
        }
        void* memory = nullptr;
        std::uint32_t size = 0;
        // The whole buffer must lock in one piece; a short lock fails the read, and the buffer is
        // then released by the destructor or by the next CreateBuffer.
        if (!Platform::DsSucceeded(mBuffer->Lock(0, bytes, &memory, &size, nullptr, nullptr, Platform::kDsLockEntireBuffer)) ||
            size != bytes) {
            return nullptr;
        }
        mLocked = memory;
        mLockedBytes = size;
        return static_cast<unsigned char*>(memory);
    }

    bool FinishBuffer() override
    {
        if (!mBuffer || !mLocked)
            return false;
        // mLocked is cleared whatever Unlock answers, so a second call reports false.
        const bool ok = Platform::DsSucceeded(mBuffer->Unlock(mLocked, mLockedBytes, nullptr, 0));
        mLocked = nullptr;
        return ok;
    }

    // The filled buffer, handed over to the caller.
    Platform::IDirectSoundBuffer* Take()
    {
        // After Take, the sink's destructor no longer releases the buffer.
        Platform::IDirectSoundBuffer* buffer = mBuffer;
        mBuffer = nullptr;
        return buffer;
    }

private:
    Platform::IDirectSound* mDirectSound;
    Platform::IDirectSoundBuffer* mBuffer = nullptr;
    void* mLocked = nullptr;
    std::uint32_t mLockedBytes = 0;
};

using SoundReader = bool (*)(ISoundFileSource&, ISoundBufferSink&, std::int32_t&);

std::string DescribePakError()
{
    const std::string reason = PakLastError();
    return reason.empty() ? "no reason given" : reason;
}

}  // namespace

// Maps a linear factor to the hundredths of a decibel that SetVolume takes. A factor of 1 gives
// (log10(10) - 1) * 2333 = 0; 0.5 gives log10(5.5) ≈ 0.740, so -605. Anything below -2000, which
// is factors under about 0.043, becomes -10000.
int VolumeToHundredthsDb(float factor)
{
    // A factor that is not above 0 (or not a number) would take the logarithm of a
    // value that is not positive.
    if (!(factor > 0.0f))
        return -10000;
    // The cap at 1e30 keeps an infinite factor finite; factors above 1 give positive values.
    const float f = 1.0f + 9.0f * std::min(factor, 1e30f);
    const int d = static_cast<int>((std::log10(f) - 1.0f) * 2333.0f);
    return d < -2000 ? -10000 : d;
}

DSoundManager::DSoundManager()
{
    std::fill(std::begin(mBaseVolumes), std::end(mBaseVolumes), 1.0f);
}

DSoundManager::~DSoundManager()
{
    // Instances go before the source buffers they were duplicated from, and both go before the
    // DirectSound object.
    if (mDirectSound) {
        ReleaseInstances();
        ReleaseSounds();
        mDirectSound->Release();
        mDirectSound = nullptr;
    }
    if (gDirectSoundLibrary) {
        Platform::FreeLibrary(gDirectSoundLibrary);
        gDirectSoundLibrary = nullptr;
    }
}

bool DSoundManager::Init()
{
    Guard guard(mLock);
    mMasterVolume = mVolume = 1.0f;
    mMuteFactor = 1.0f;
    if (mDirectSound) {
        ReleaseInstances();
        ReleaseSounds();
        mDirectSound->Release();
        mDirectSound = nullptr;
    }
    mLastCleanupTick = 0;

    // The library stays loaded across repeated Init calls and is freed only by the destructor.
    if (!gDirectSoundLibrary)
        gDirectSoundLibrary = Platform::LoadLibrary("dsound.dll");
    std::fill(std::begin(mBaseVolumes), std::end(mBaseVolumes), 1.0f);
    std::fill(std::begin(mSourceBuffers), std::end(mSourceBuffers), nullptr);
    std::fill(std::begin(mBasePans), std::end(mBasePans), 0);
    ReleaseInstances();

    auto create = reinterpret_cast<Platform::DirectSoundCreateProc>(
        Platform::GetProcAddress(gDirectSoundLibrary, "DirectSoundCreate"));
    if (!create) {
        MV_LOG(ELogLevel::Warning, "No DirectSound: sound effects are silent");
        // Missing DirectSound still counts as success: the manager runs silent, with mDirectSound
        // null.
        return true;
    }
    Platform::IDirectSound* directSound = nullptr;
    if (!Platform::DsSucceeded(create(nullptr, &directSound, nullptr))) {
        MV_LOG(ELogLevel::Error, "DirectSound could not be created");
        return false;
    }
    // A null object after a successful create is treated like no DirectSound: silent, but
    // initialised.
    if (!directSound)
        return true;
    mDirectSound = directSound;
    if (auto services = std::dynamic_pointer_cast<WinServices>(System::GetOSServices())) {
        // A cooperative level is set on the window only when the OS services are the Windows ones.
        if (!Platform::DsSucceeded(mDirectSound->SetCooperativeLevel(services->GetWindow(), Platform::kDsCooperativeNormal)))
            return false;
    }
    MV_LOG(ELogLevel::Info, "Sound output: %s", Platform::AudioDevice::DescribeOpenDevice().c_str());
    return true;
}

bool DSoundManager::Initialized()
{
    Guard guard(mLock);
    return mDirectSound != nullptr;
}

int DSoundManager::LoadSound(const std::string& name)
{
    Guard guard(mLock);
    for (unsigned id = 0; id < kSoundIdCount; ++id) {
        // Names are compared first, so loading a name again returns its slot without reading the
        // file.
        if (mSourceNames[id] == name)
            return static_cast<int>(id);
    }
    // Free slots are searched from kMaxSoundId down, unlike GetFreeSoundId, which searches up. -1
    // means there is no free slot or the load failed.
    for (int id = kMaxSoundId; id >= 0; --id) {
        if (!mSourceBuffers[id])
            return LoadSound(static_cast<unsigned>(id), name) ? id : -1;
    }
    return -1;
}

bool DSoundManager::LoadSound(unsigned id, const std::string& name)
{
    Platform::IDirectSound* directSound;
    {
        Guard guard(mLock);
        if (id > kMaxSoundId)
            return false;
        // Any earlier sound in the slot is released first, so a failed reload leaves the slot
        // empty.
        ReleaseSound(id);
        if (!mDirectSound)
            return true;
        mSourceNames[id] = name;
        directSound = mDirectSound;
    }
    // The file is read without the lock: the main thread goes on playing meanwhile.
    static const struct {
        const char* extension;
        SoundReader reader;
    } kReaders[] = {{".ogg", &ReadOggSound}, {".wav", &ReadWaveSound}, {".au", &ReadSunAudioSound}};
    for (const auto& kind : kReaders) {
        const std::string path = name + kind.extension;
        PakFile file = PakOpen(path.c_str());
        if (!file)
            continue;
        TPakSoundSource source(file);
        // A damaged entry moves on to the next extension instead of failing the whole load.
        if (!source.IsOpen()) {
            MV_LOG(ELogLevel::Warning, "Sound file %s could not be read: the archive entry is damaged (%s)",
                   path.c_str(), DescribePakError().c_str());
            continue;
        }
        TBufferSink sink(directSound);
        std::int32_t size = 0;
        const bool ok = kind.reader(source, sink, size);
        if (!ok)
            MV_LOG(ELogLevel::Warning, "Sound file %s could not be read: it is damaged or in a format this game "
                   "does not play", path.c_str());
        // The lock is taken again only to publish the result; the size is stored even for a failed
        // read.
        Guard guard(mLock);
        mDataSizes[id] = size;
        if (ok) {
            // Another load of the same id may have filled the slot while the lock was dropped;
            // that buffer is released and replaced.
            if (mSourceBuffers[id])
                mSourceBuffers[id]->Release();
            mSourceBuffers[id] = sink.Take();
            return true;
        }
    }
    return false;
}

void DSoundManager::ReleaseSound(unsigned id)
{
    Guard guard(mLock);
    if (id > kMaxSoundId || !mSourceBuffers[id])
        return;
    mSourceBuffers[id]->Release();
    mSourceBuffers[id] = nullptr;
    mSourceNames[id].clear();
}

void DSoundManager::ReapplyVolumes()
{
    // Callers hold mLock; instances of other SoundInstance kinds are left as they are.
    for (const std::shared_ptr<SoundInstance>& instance : mInstances) {
        if (auto* ds = dynamic_cast<DSoundInstance*>(instance.get()))
            ds->ApplyVolume();
    }
}

void DSoundManager::SetVolume(float volume)
{
    Guard guard(mLock);
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    ReapplyVolumes();
}

bool DSoundManager::SetBaseVolume(unsigned id, float volume)
{
    Guard guard(mLock);
    if (id > kMaxSoundId)
        return false;
    // The base volume and pan reach only instances made after the change.
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(unsigned id, int pan)
{
    Guard guard(mLock);
    if (id > kMaxSoundId)
        return false;
    mBasePans[id] = pan;
    return true;
}

std::shared_ptr<SoundInstance> DSoundManager::GetSoundInstance(unsigned id)
{
    Guard guard(mLock);
    if (id > kMaxSoundId)
        return nullptr;
    const std::uint32_t now = Platform::GetTimeMs();
    // At most once a second, released instances are cleared from the table. Unsigned subtraction
    // keeps this working when the millisecond counter wraps.
    if (now - mLastCleanupTick > 1000u) {
        for (std::shared_ptr<SoundInstance>& instance : mInstances) {
            if (instance && instance->IsReleased())
                instance.reset();
        }
        mLastCleanupTick = now;
    }
    std::shared_ptr<SoundInstance>* slot = nullptr;
    for (std::shared_ptr<SoundInstance>& instance : mInstances) {
        // The first empty or released slot is reused; when every slot is busy, the request gets
        // null.
        if (!instance || instance->IsReleased()) {
            instance.reset();
            slot = &instance;
            break;
        }
    }
    if (!slot)
        return nullptr;
    std::shared_ptr<DSoundInstance> made;
    if (mDirectSound) {
        // With DirectSound running, an id with no loaded sound gives null; without DirectSound,
        // any id gets a silent instance.
        if (!mSourceBuffers[id])
            return nullptr;
        made = std::make_shared<DSoundInstance>(this, mSourceBuffers[id]);
    } else {
        made = std::make_shared<DSoundInstance>(this, nullptr);
    }
    *slot = made;
    // The id's base pan and volume are copied in, and SetBaseVolume applies the volume again with
    // them.
    made->SetBasePan(mBasePans[id]);
    made->SetBaseVolume(mBaseVolumes[id]);
    return made;
}

float DSoundManager::GetSoundLength(unsigned id)
{
    Guard guard(mLock);
    if (id > kMaxSoundId || !mSourceBuffers[id])
        return 0.0f;
    // A temporary instance duplicates the buffer only to read its size and format, then releases
    // the duplicate at once.
    return DSoundInstance(this, mSourceBuffers[id]).GetLength();
}

void DSoundManager::ReleaseSounds()
{
    Guard guard(mLock);
    for (Platform::IDirectSoundBuffer*& buffer : mSourceBuffers) {
        if (buffer)
            buffer->Release();
        buffer = nullptr;
    }
}

void DSoundManager::ReleaseInstances()
{
    Guard guard(mLock);
    for (std::shared_ptr<SoundInstance>& instance : mInstances)
        instance.reset();
}

float DSoundManager::GetMasterVolume()
{
    Guard guard(mLock);
    return mMasterVolume;
}

void DSoundManager::SetMasterVolume(float volume)
{
    Guard guard(mLock);
    mMasterVolume = volume;
    ReapplyVolumes();
}

void DSoundManager::Flush() {}

void DSoundManager::StopAllSounds()
{
    Guard guard(mLock);
    for (const std::shared_ptr<SoundInstance>& instance : mInstances) {
        if (!instance)
            continue;
        // Stop clears auto-release; the instance keeps the flag it had.
        auto* ds = dynamic_cast<DSoundInstance*>(instance.get());
        if (ds)
            ds->StopKeepingAutoRelease();
        else
            instance->Stop();
    }
}

int DSoundManager::GetFreeSoundId()
{
    Guard guard(mLock);
    // The lowest free id, or -1 when every slot is loaded.
    for (unsigned id = 0; id < kSoundIdCount; ++id) {
        if (!mSourceBuffers[id])
            return static_cast<int>(id);
    }
    return -1;
}

int DSoundManager::GetNumSounds()
{
    Guard guard(mLock);
    return static_cast<int>(std::count_if(std::begin(mSourceBuffers), std::end(mSourceBuffers),
                                          [](const Platform::IDirectSoundBuffer* b) { return b != nullptr; }));
}

void DSoundManager::Mute(bool mute)
{
    Guard guard(mLock);
    // Muting is a factor of 0 in GetVolumeFactor, so the volume and the master volume survive a
    // mute.
    mMuteFactor = mute ? 0.0f : 1.0f;
    ReapplyVolumes();
}

void DSoundManager::Update(float dt)
{
    Guard guard(mLock);
    for (const std::shared_ptr<SoundInstance>& instance : mInstances) {
        // Drives the fades: each instance steps its volume once per call.
        if (instance)
            instance->UpdateFade(dt);
    }
}

float DSoundManager::GetVolumeFactor()
{
    Guard guard(mLock);
    // For example, a volume of 0.5 with a master volume of 0.8 gives 0.4 unmuted and 0 when muted.
    return mVolume * mMasterVolume * mMuteFactor;
}

float DSoundManager::GetVolume()
{
    Guard guard(mLock);
    return mVolume;
}

const std::string& DSoundManager::GetSourceName(unsigned id)
{
    static const std::string kNone;
    Guard guard(mLock);
    // Out-of-range ids get a static string, so the reference returned is not to a temporary.
    return id > kMaxSoundId ? kNone : mSourceNames[id];
}

std::int32_t DSoundManager::GetDataSize(unsigned id)
{
    Guard guard(mLock);
    return id > kMaxSoundId ? 0 : mDataSizes[id];
}

Platform::IDirectSoundBuffer* DSoundManager::GetSourceBuffer(unsigned id)
{
    Guard guard(mLock);
    return id > kMaxSoundId ? nullptr : mSourceBuffers[id];
}

}  // namespace Engine
