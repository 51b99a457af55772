/*
 * Forwards each song control to the music library's output stream. Every method answers false, or
 * 0 for the length, when the stream reference is null, instead of calling through it.
 */
#include "engine/sound/AudiereMusicSource.h"

namespace Engine {

bool AudiereMusicSource::Play()
{
    if (!mStream)
        return false;
    mStream->Play();
    return true;
}

bool AudiereMusicSource::Pause()
{
    if (!mStream)
        return false;
    // Pause issues the same stream call as Stop; only Rewind and SetPosition(0) call Reset.
    mStream->Stop();
    return true;
}

bool AudiereMusicSource::Stop()
{
    if (!mStream)
        return false;
    mStream->Stop();
    return true;
}

bool AudiereMusicSource::Rewind()
{
    if (!mStream)
        return false;
    mStream->Reset();
    return true;
}

bool AudiereMusicSource::IsPlaying()
{
    return mStream && mStream->IsPlaying();
}

bool AudiereMusicSource::SetVolume(float volume)
{
    if (!mStream)
        return false;
    mStream->SetVolume(volume);
    return true;
}

bool AudiereMusicSource::SetLooping(bool looping)
{
    if (!mStream)
        return false;
    mStream->SetRepeat(looping);
    return true;
}

bool AudiereMusicSource::SetPosition(int samples)
{
    if (!mStream)
        return false;
    // Position 0 goes through Reset rather than through SetPosition(0).
    if (samples == 0)
        mStream->Reset();
    else
        mStream->SetPosition(samples);
    return true;
}

int AudiereMusicSource::GetLength()
{
    return mStream ? mStream->GetLength() : 0;
}

}  // namespace Engine
