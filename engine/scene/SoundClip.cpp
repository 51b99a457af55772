/*
 * Binds one sound-manager instance to a clip content. The sound id is resolved to a numeric id by
 * the resource manager, and the instance is fetched by that id. Play, stop and volume are passed
 * through only while an instance exists. Any system manager that is missing leaves the content
 * without a sound.
 */
#include "engine/scene/SoundClip.h"

#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/sound/SoundManager.h"

namespace Engine {

std::shared_ptr<SoundInstance> TSoundXAudio::MakeInstance(const std::string& soundId)
{
    std::shared_ptr<SoundManager> sounds = System::GetSoundManager();
    std::shared_ptr<ResourceManager> resources = System::GetResourceManager();
    if (!sounds || !resources)
        return nullptr;
    const int id = resources->GetSoundId(soundId);
    // A negative id means the resource manager knows no such sound, and no instance is made.
    if (id < 0)
        return nullptr;
    return sounds->GetSoundInstance(static_cast<unsigned>(id));
}

TSoundXAudio::TSoundXAudio(const std::string& soundId) : mInstance(MakeInstance(soundId))
{
    if (mInstance)
        mSoundId = soundId;
}

TSoundXAudio::~TSoundXAudio()
{
    if (mInstance)
        mInstance->Release();
}

std::shared_ptr<TClipContent> TSoundXAudio::CloneContent() const
{
    return std::make_shared<TSoundXAudio>(*this);
}

void TSoundXAudio::SetSound(const std::string& soundId)
{
    // The comparison is with the last id that gave an instance, so asking again for that id keeps
    // the current instance.
    if (soundId == mSoundId)
        return;
    if (mInstance)
        mInstance->Release();
    mInstance.reset();
    // Cleared together with the release, so IsPlaying stays false when the new lookup fails.
    mPlaying = false;
    mInstance = MakeInstance(soundId);
    if (mInstance)
        mSoundId = soundId;
}

void TSoundXAudio::Play()
{
    if (!mInstance)
        return;
    mInstance->Play(false, true);
    mPlaying = true;
}

void TSoundXAudio::Stop()
{
    if (mInstance)
        mInstance->Stop();
    mPlaying = false;
}

void TSoundXAudio::SetVolume(float volume)
{
    if (mInstance)
        mInstance->SetVolume(volume);
}

}  // namespace Engine
