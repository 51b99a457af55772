/*
 * Plays one copy of a loaded sound: the constructor duplicates the manager's source buffer, and
 * volume, pan, pitch and playback act on that duplicate. The volume sent to the buffer is the
 * instance's volume times its base volume times the manager's factor. Without a buffer every call
 * does nothing and the instance reports that nothing plays.
 */
#include "engine/sound/DSoundInstance.h"

#include <algorithm>
#include <cmath>

#include "engine/sound/DSoundManager.h"
#include "platform/audio/DirectSound.h"

namespace Engine {

DSoundInstance::DSoundInstance(DSoundManager* manager, Platform::IDirectSoundBuffer* sourceBuffer)
    : mManager(manager), mSourceBuffer(sourceBuffer)
{
    if (mSourceBuffer) {
        std::uint32_t status = 0;
        // A source whose status can't be read, or whose memory was lost, is not duplicated.
        if (!Platform::DsSucceeded(mSourceBuffer->GetStatus(&status)) || (status & Platform::DsStatus::BufferLost))
            mSourceBuffer = nullptr;
    }
    Platform::IDirectSound* directSound = mManager ? mManager->GetDirectSound() : nullptr;
    if (mSourceBuffer && directSound) {
        if (!Platform::DsSucceeded(directSound->DuplicateSoundBuffer(mSourceBuffer, &mBuffer)) || !mBuffer) {
            mBuffer = nullptr;
            mSourceBuffer = nullptr;
        }
    } else {
        // With no manager or no DirectSound object, the instance stays silent and drops the source
        // pointer, so nothing refers to it.
        mSourceBuffer = nullptr;
    }
    if (mBuffer) {
        std::uint32_t frequency = 0;
        // Keeps 44100 Hz when the duplicate's frequency can't be read; pitch changes start from
        // this value.
        if (Platform::DsSucceeded(mBuffer->GetFrequency(&frequency)))
            mBaseFrequency = frequency;
    }
    mFadeOutStep = 0.0f;
    ApplyVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mBuffer)
        mBuffer->Release();
}

void DSoundInstance::ApplyVolume()
{
    if (!mBuffer)
        return;
    const float factor = mVolume * mBaseVolume * (mManager ? mManager->GetVolumeFactor() : 1.0f);
    mBuffer->SetVolume(VolumeToHundredthsDb(factor));
}

void DSoundInstance::Release()
{
    if (mReleased)
        return;
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(float volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    if (mBuffer)
        mBuffer->SetPan(mBasePan + mPan);
}

void DSoundInstance::AdjustPitch(float semitones)
{
    if (!mBuffer)
        return;
    // Each semitone multiplies the frequency by about 2^(1/12). For example, 44100 Hz at +12
    // semitones gives about 88200 Hz, and at -12 about 22050 Hz.
    const float frequency = static_cast<float>(mBaseFrequency) * std::pow(1.0594631f, semitones);
    // Limited in floating point, so that no pitch converts out of range.
    const float limited = std::isnan(frequency) ? 100.0f : std::clamp(frequency, 100.0f, 100000.0f);
    mBuffer->SetFrequency(static_cast<std::uint32_t>(limited));
}

void DSoundInstance::SetVolume(float volume)
{
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    if (mBuffer)
        mBuffer->SetPan(mBasePan + mPan);
}

float DSoundInstance::GetLength()
{
    if (!mBuffer)
        return 0.0f;
    Platform::SoundBufferCaps caps;
    Platform::WaveFormat format;
    if (!Platform::DsSucceeded(mBuffer->GetCaps(&caps)) || !Platform::DsSucceeded(mBuffer->GetFormat(&format)) ||
        format.avgBytesPerSec == 0)
        return 0.0f;
    return static_cast<float>(caps.bufferBytes) / static_cast<float>(format.avgBytesPerSec);
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // The flags are set even without a buffer, so a silent auto-release instance counts as played
    // and is released on the next IsReleased check.
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    mPaused = false;
    if (!mBuffer)
        return false;
    return Platform::DsSucceeded(mBuffer->Play(0, 0, looping ? Platform::kDsPlayLooping : 0));
}

void DSoundInstance::Stop()
{
    if (mBuffer) {
        mBuffer->Stop();
        mBuffer->SetCurrentPosition(0);
    }
    mAutoRelease = false;
}

void DSoundInstance::StopKeepingAutoRelease()
{
    const bool autoRelease = mAutoRelease;
    Stop();
    mAutoRelease = autoRelease;
}

void DSoundInstance::Pause()
{
    if (mBuffer)
        mBuffer->Stop();
    mAutoRelease = false;
    mPaused = true;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || !mBuffer)
        return false;
    std::uint32_t status = 0;
    if (!Platform::DsSucceeded(mBuffer->GetStatus(&status)))
        return false;
    return (status & Platform::DsStatus::Playing) != 0;
}

bool DSoundInstance::IsReleased()
{
    // An instance releases itself here only when it was played with auto-release, is not paused
    // and its buffer no longer plays. Stop and Pause clear auto-release, so those instances wait
    // for an explicit Release.
    if (!mReleased && mAutoRelease && mHasPlayed && !mPaused && !IsPlaying())
        Release();
    return mReleased;
}

float DSoundInstance::GetVolume()
{
    return mVolume;
}

void DSoundInstance::UpdateFade(float)
{
    if (mFadeOutStep <= 0.0f)
        return;
    // The step is taken once per call and not scaled by dt. A step of 0.1 from volume 1 reaches 0,
    // and releases the instance, after about ten updates.
    mVolume -= mFadeOutStep;
    if (mVolume <= 0.0f) {
        Release();
        mFadeOutStep = 0.0f;
    } else {
        ApplyVolume();
    }
}

void DSoundInstance::SetFadeOut(float step)
{
    mFadeOutStep = step;
}

}  // namespace Engine
