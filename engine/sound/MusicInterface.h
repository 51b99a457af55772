#pragma once
// The engine's music player. Songs are kept under integer ids, each a streamed source
// made by a back end (AudiereMusicInterface), with its own volume, fades, pause and
// loop state; a music volume and a master volume scale them all.
//
// On top of that it plays music sets: named playlists read from the set list
// (MusicSetList.h), whose songs follow one another in order or at random, each
// repeated a random number of times within a range, crossfaded or with a pause
// between them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/MusicSource.h"
#include "engine/sound/MusicSetList.h"

namespace Engine {

class MusicInterface {
public:
    // A loaded song.
    struct TSong {
        std::shared_ptr<MusicSource> mSource;
        float mVolume = 0.0f;
        // Fade control, 0 = none: the fade's duration in seconds (negative: down).
        float mVolumeAdd = 0.0f;
        float mVolumeCap = 1.0f;
        float mTargetVolume = 1.0f;
        bool mFadeToTarget = false;
        bool mStopWhenFaded = false;
        int mSampleRate = 0;
        bool mPaused = false;
    };

    // A song of a set and how many times in a row it plays (at least 1, the maximum
    // not below the minimum).
    struct TMusicSetEntry {
        int mId = 0;
        int mMinPlays = 1;
        int mMaxPlays = 1;
    };

    struct TMusicSet {
        std::vector<TMusicSetEntry> mEntries;
        bool mShuffle = true;
        bool mFade = true;
        std::string mName;
        bool mMakePause = false;
    };

    MusicInterface();
    virtual ~MusicInterface();
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    // Loads the music resource under a fresh id and appends it to the active set;
    // the id, or -1 when the load fails.
    virtual int AddMusicResource(const std::string& resourceId);
    virtual void AddSongToActiveSet(int id);
    // The back end loads a song file (path without or with extension).
    virtual bool LoadMusic(int id, const std::string& path) = 0;
    // Loads the file of a music resource; false without a resource manager or when
    // the resource is not declared.
    virtual bool LoadMusicResource(int id, const std::string& resourceId);
    // Plays at the song's full volume; offset -1 keeps the position, 0 rewinds.
    virtual void PlayMusic(int id, int offset, bool noLoop);
    virtual void StopMusic(int id);
    virtual void PauseMusic(int id);
    virtual void ResumeMusic(int id);
    virtual void StopAllMusic();
    // Seconds; 0 for an id without a song.
    virtual float GetMusicLength(int id);
    virtual void UnloadMusic(int id);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void ResumeAllMusicAfter(float seconds);
    // Starts the song from its current volume and fades it to `target`.
    virtual void FadeIn(int id, int offset, double duration, bool noLoop, float target);
    // Fades from 1 to 0 in `duration` seconds (from where the volume is).
    virtual void FadeOut(int id, bool stopWhenFaded, double duration);
    virtual void FadeOutAll(bool stopWhenFaded, double duration);
    virtual void SetSongVolume(int id, float volume);
    virtual void FadeSongTo(int id, float target, float duration);
    virtual void FadeAllTo(float target, float duration);
    virtual bool IsPlaying(int id);
    // The music volume, clamped to 0..1.
    virtual void SetVolume(float volume);
    // Once per frame: fades, pauses between set songs, the set's timer.
    virtual void Update(float dt);
    // Plays that song of the active set (a random one when it isn't in the set),
    // unless a set song already plays under the set's control.
    virtual void PlaySetSong(int id);
    // With fade: the current set song fades out and the set goes on after it. Without:
    // the song stops and the set stops.
    virtual void StopMusicSet(bool fade);
    virtual void PlayMusicSet(const std::string& name);
    // Reads the set list (a scene file, MusicSetList.h) and builds its sets.
    virtual void LoadMusicSets(const std::string& path);
    virtual void SetMasterVolume(float volume);

    // Builds the sets of a set list already read (LoadMusicSets after reading).
    void BuildMusicSets(const std::vector<TMusicSetListClip>& sets);

    // State, for the application and tests.
    float GetVolume() const { return mMusicVolume; }
    float GetMasterVolume() const { return mMasterVolume; }
    const TSong* FindSong(int id) const;
    const TMusicSet* FindSet(const std::string& name) const;
    const TMusicSet& GetActiveSet() const { return *mActiveSet; }
    int GetCurrentSetSong() const { return mCurrentSetSong; }
    bool IsSetPlaying() const { return mSetPlaying; }
    bool IsPausing() const { return mPausing; }
    float GetSongTimeLeft() const { return mSongTimeLeft; }

protected:
    // The application's last frame time in seconds, which drives the set's song timer.
    virtual float GetLastFrameTime();
    // Adds a loaded song; a song already under the id stays.
    bool AddSong(int id, std::shared_ptr<MusicSource> source, int sampleRate);

private:
    TSong* Song(int id);
    void ApplyVolume(TSong& song);
    int AddMusicResourceTo(TMusicSet& set, const std::string& resourceId);
    void FadeToNextSong();
    void NextSetSong(bool mayPause);
    void PlaySetEntry(std::size_t index);

    std::map<int, TSong> mSongs;
    float mMusicVolume = 1.0f;
    float mMasterVolume = 1.0f;
    float mResumeTimer = 0.0f;
    TMusicSet mActiveSetData;
    bool mSetPlaying = false;
    bool mPausing = false;
    float mPauseLeft = 0.0f;
    int mCurrentSetSong = -1;
    float mNextSongVolume = 1.0f;
    float mSongTimeLeft = 0.0f;
    std::map<std::string, TMusicSet> mSets;
    TMusicSet* mActiveSet;
};

}  // namespace Engine
