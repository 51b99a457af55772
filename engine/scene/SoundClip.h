#pragma once
// The clip content that holds one sound instance, so that timelines can start, stop,
// switch and fade sounds. Every holder of an instance (a copy shares it) releases it
// when it goes.

#include <memory>
#include <string>

#include "engine/scene/ClipContent.h"

namespace Engine {

class SoundInstance;

class TSoundXAudio : public TUpdatable, public TRenderable, public TTimeUpdatable, public TClipContent {
public:
    // Its update has nothing to do.
    bool UpdatesNothing() const override { return true; }
    // An instance of the sound resource from the sound manager; the id is kept only
    // when one comes back.
    explicit TSoundXAudio(const std::string& soundId);
    ~TSoundXAudio() override;
    TSoundXAudio(const TSoundXAudio&) = default;
    TSoundXAudio& operator=(const TSoundXAudio&) = delete;

    // A copy sharing the instance.
    std::shared_ptr<TClipContent> CloneContent() const override;

    // Nothing for the id held; otherwise releases the instance and takes one of the
    // new sound.
    void SetSound(const std::string& soundId);
    const std::string& GetSound() const { return mSoundId; }
    // Once, released when it ends.
    void Play();
    void Stop();
    void SetVolume(float volume);
    bool IsPlaying() const { return mPlaying; }
    const std::shared_ptr<SoundInstance>& GetInstance() const { return mInstance; }

private:
    // An instance of the resource, or empty.
    static std::shared_ptr<SoundInstance> MakeInstance(const std::string& soundId);

    std::shared_ptr<SoundInstance> mInstance;
    std::string mSoundId;
    bool mPlaying = false;
};

}  // namespace Engine
