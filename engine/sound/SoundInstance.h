#pragma once
// One playing (or playable) copy of a loaded sound, with its own volume, pan, pitch
// and fade. The sound manager hands instances out by sound id and sweeps those that
// have finished; callers either play one once with auto-release or hold it to loop,
// fade, pause and stop.

namespace Engine {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // Stops the instance and marks it finished (once).
    virtual void Release() = 0;
    // Factor given by the sound's base volume; re-applies the volume.
    virtual void SetBaseVolume(float volume) = 0;
    // Pan given by the sound's base pan (-10000 left .. 10000 right).
    virtual void SetBasePan(int pan) = 0;
    // Plays n semitones above (below, when negative) the sound's own pitch.
    virtual void AdjustPitch(float semitones) = 0;
    // The caller's volume, clamped to 0..1.
    virtual void SetVolume(float volume) = 0;
    virtual void SetPan(int pan) = 0;
    // Seconds.
    virtual float GetLength() = 0;
    // Plays from the current position; false when there is nothing to play.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops and rewinds; auto-release is cleared.
    virtual void Stop() = 0;
    // Stops where it is; auto-release is cleared.
    virtual void Pause() = 0;
    virtual bool IsPlaying() = 0;
    // Finished and ready to be dropped (an auto-release instance that has stopped
    // playing is released by this query).
    virtual bool IsReleased() = 0;
    virtual float GetVolume() = 0;
    // One step of a fade-out started by SetFadeOut (the time is not used).
    virtual void UpdateFade(float dt) = 0;
    // Volume taken off per UpdateFade; 0 for none.
    virtual void SetFadeOut(float step) = 0;
};

}  // namespace Engine
