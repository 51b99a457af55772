#pragma once
// The music interface: music sets played in the background.
//
// This is the silent form that the application frame runs on until the sound
// subsystem lands: it keeps the volumes and the paused state it is given and plays
// nothing.

namespace Engine {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    // Once per frame.
    virtual void Update(float frameTime) {}
    virtual void SetVolume(float volume) { mVolume = volume; }
    virtual void SetMasterVolume(float volume) { mMasterVolume = volume; }
    virtual void PauseAll() { mPaused = true; }
    virtual void ResumeAll() { mPaused = false; }
    virtual void StopAll() { mStopped = true; }

    // The last values set.
    float GetVolume() const { return mVolume; }
    float GetMasterVolume() const { return mMasterVolume; }
    bool IsPaused() const { return mPaused; }
    bool IsStopped() const { return mStopped; }

protected:
    float mVolume = 1.0f;
    float mMasterVolume = 1.0f;
    bool mPaused = false;
    bool mStopped = false;
};

// The platform's music interface; opens no output device while silent.
class AudiereMusicInterface : public MusicInterface {
public:
    AudiereMusicInterface() = default;
};

}  // namespace Engine
