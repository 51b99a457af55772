/*
 * Plays songs kept in mSongs under integer ids, and runs music sets on top of them. Each song's
 * audible volume is master volume × music volume × its own mVolume, pushed to its source by
 * ApplyVolume; fades only record a duration in mVolumeAdd, and Update moves mVolume a step each
 * frame. A set plays from mActiveSet, which always points at mActiveSetData, a copy of one set
 * from mSets. NextSetSong picks an entry, PlaySetEntry starts it and arms mSongTimeLeft, and
 * Update counts that timer down to crossfade, stop or pause before calling NextSetSong again.
 * LoadMusicSets reads a set list and BuildMusicSets turns its clips into sets, loading each listed
 * song under a fresh random id.
 */
#include "engine/sound/MusicInterface.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/app/core/IApplication.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

// Both the length of a set crossfade and how much song time is left when Update starts one.
constexpr float kSetFadeSeconds = 2.0f;
// Silence between set songs when the set has MakePause.
constexpr float kSetPauseSeconds = 4.0f;
// Songs added by resource id get ids from the top of the range.
constexpr int kFirstResourceSongId = 2147383647;
// Ids are drawn at random from this range until one is free in mSongs, so they do not clash with
// ids a caller picks lower down.
constexpr int kLastResourceSongId = 2147483647;

// Exact, case-sensitive match, so only the spellings listed by the caller count.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> words)
{
    for (const char* word : words) {
        if (name == word)
            return true;
    }
    return false;
}

// Both strings must end at the same index: "makepause" matches "MakePause", while "MakePauses"
// fails because i stops at 9 with a.size() at 10; the unsigned char cast keeps tolower defined for
// bytes above 127.
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

// A play count from a clip coordinate: taken (truncated) only when above 0.
int PlayCount(float value, int fallback)
{
    // The negated test also sends NaN to the fallback.
    if (!(value > 0.0f))
        return fallback;
    // Clamping before the cast keeps a huge float from an out-of-range conversion; 2.7 gives 2.
    return value >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

}  // namespace

// mActiveSet points at this object's own member, which is why copying is deleted; PlayMusicSet
// copies a set into it rather than pointing into mSets.
MusicInterface::MusicInterface() : mActiveSet(&mActiveSetData)
{
    mActiveSetData.mName = "DEFAULT";
}

MusicInterface::~MusicInterface()
{
    mSongs.clear();
    mSets.clear();
}

// A pointer into std::map stays valid until that element is erased, as UnloadMusic and
// UnloadAllMusic do.
MusicInterface::TSong* MusicInterface::Song(int id)
{
    auto it = mSongs.find(id);
    return it == mSongs.end() ? nullptr : &it->second;
}

const MusicInterface::TSong* MusicInterface::FindSong(int id) const
{
    auto it = mSongs.find(id);
    return it == mSongs.end() ? nullptr : &it->second;
}

const MusicInterface::TMusicSet* MusicInterface::FindSet(const std::string& name) const
{
    auto it = mSets.find(name);
    return it == mSets.end() ? nullptr : &it->second;
}

bool MusicInterface::AddSong(int id, std::shared_ptr<MusicSource> source, int sampleRate)
{
    if (mSongs.count(id))
        return false;
    TSong song;
    song.mSource = std::move(source);
    song.mSampleRate = sampleRate;
    mSongs.emplace(id, std::move(song));
    return true;
}

// Master 0.5, music 0.8 and song 0.5 give the source 0.2; a song without a source is skipped.
void MusicInterface::ApplyVolume(TSong& song)
{
    if (song.mSource)
        song.mSource->SetVolume(mMasterVolume * mMusicVolume * song.mVolume);
}

float MusicInterface::GetLastFrameTime()
{
    // Without an application this is 0, so a set's song timer never runs out.
    return TheApplication ? TheApplication->GetLastFrameTime() : 0.0f;
}

// ---- Songs ----------------------------------------------------------------------------

int MusicInterface::AddMusicResource(const std::string& resourceId)
{
    // Goes into the active copy, not into the named set in mSets.
    return AddMusicResourceTo(*mActiveSet, resourceId);
}

int MusicInterface::AddMusicResourceTo(TMusicSet& set, const std::string& resourceId)
{
    int id;
    do {
        id = RandRange(kFirstResourceSongId, kLastResourceSongId);
    } while (mSongs.count(id));
    if (!LoadMusicResource(id, resourceId))
        return -1;
    // A song added this way plays once per turn in the set.
    set.mEntries.push_back(TMusicSetEntry{id, 1, 1});
    return id;
}

void MusicInterface::AddSongToActiveSet(int id)
{
    // An id without a loaded song is ignored; the same id may be added more than once.
    if (Song(id))
        mActiveSet->mEntries.push_back(TMusicSetEntry{id, 1, 1});
}

void MusicInterface::PlayMusic(int id, int offset, bool noLoop)
{
    TSong* song = Song(id);
    if (!song)
        return;
    // Restores full volume and cancels any fade, so a song faded out earlier plays loud again.
    song->mVolume = song->mVolumeCap;
    song->mVolumeAdd = 0.0f;
    ApplyVolume(*song);
    song->mSource->SetLooping(!noLoop);
    if (offset != -1)
        song->mSource->SetPosition(offset);
    song->mSource->Play();
}

void MusicInterface::StopMusic(int id)
{
    TSong* song = Song(id);
    if (!song)
        return;
    song->mSource->Stop();
    song->mSource->Rewind();
    // mFadeToTarget and mVolume are left as they were.
    song->mVolumeAdd = 0.0f;
}

void MusicInterface::PauseMusic(int id)
{
    TSong* song = Song(id);
    // Only a playing song is marked paused, so ResumeAllMusic will not start songs that were
    // stopped.
    if (!song || !song->mSource->IsPlaying())
        return;
    song->mSource->Pause();
    song->mPaused = true;
}

void MusicInterface::ResumeMusic(int id)
{
    TSong* song = Song(id);
    if (!song)
        return;
    song->mSource->Play();
    song->mPaused = false;
}

void MusicInterface::StopAllMusic()
{
    for (auto& [id, song] : mSongs) {
        // Volume drops to 0 here, so a later FadeIn rises from silence, while PlayMusic restores
        // the cap.
        song.mVolume = 0.0f;
        song.mVolumeAdd = 0.0f;
        song.mFadeToTarget = false;
        song.mSource->Stop();
        song.mSource->Rewind();
    }
}

float MusicInterface::GetMusicLength(int id)
{
    TSong* song = Song(id);
    if (!song || song->mSampleRate <= 0)
        return 0.0f;
    return static_cast<float>(song->mSource->GetLength()) / static_cast<float>(song->mSampleRate);
}

void MusicInterface::UnloadMusic(int id)
{
    TSong* song = Song(id);
    if (!song)
        return;
    song->mSource->Stop();
    song->mSource->Rewind();
    // The song pointer dangles after this erase.
    mSongs.erase(id);
}

void MusicInterface::UnloadAllMusic()
{
    for (auto& [id, song] : mSongs) {
        song.mSource->Stop();
        song.mSource->Rewind();
    }
    mSongs.clear();
}

void MusicInterface::PauseAllMusic()
{
    for (auto& [id, song] : mSongs) {
        if (song.mSource->IsPlaying()) {
            song.mSource->Pause();
            song.mPaused = true;
        }
    }
}

void MusicInterface::ResumeAllMusic()
{
    for (auto& [id, song] : mSongs) {
        if (song.mPaused) {
            song.mSource->Play();
            song.mPaused = false;
        }
    }
}

void MusicInterface::ResumeAllMusicAfter(float seconds)
{
    // Counted down in Update, which skips it entirely while a set pause is running.
    mResumeTimer = seconds;
}

void MusicInterface::FadeIn(int id, int offset, double duration, bool noLoop, float target)
{
    TSong* song = Song(id);
    if (!song)
        return;
    song->mTargetVolume = target;
    song->mFadeToTarget = true;
    // Positive duration with mFadeToTarget: Update adds target/duration per second from the
    // current volume, so target 1 over 2 s adds 0.05 at dt 0.1.
    song->mVolumeAdd = static_cast<float>(duration);
    ApplyVolume(*song);
    song->mSource->SetLooping(!noLoop);
    if (offset != -1)
        song->mSource->SetPosition(offset);
    song->mSource->Play();
}

void MusicInterface::FadeOut(int id, bool stopWhenFaded, double duration)
{
    TSong* song = Song(id);
    if (!song)
        return;
    // Update then adds dt/mVolumeAdd: a 2 s fade drops 0.05 at dt 0.1, 1 to 0 in 2 s. A duration
    // of 0 leaves mVolumeAdd equal to 0, so no fade runs.
    song->mVolumeAdd = static_cast<float>(-duration);
    song->mStopWhenFaded = stopWhenFaded;
    song->mFadeToTarget = false;
}

void MusicInterface::FadeOutAll(bool stopWhenFaded, double duration)
{
    for (auto& [id, song] : mSongs)
        FadeOut(id, stopWhenFaded, duration);
}

void MusicInterface::SetSongVolume(int id, float volume)
{
    TSong* song = Song(id);
    if (!song)
        return;
    song->mVolume = volume;
    song->mFadeToTarget = false;
    ApplyVolume(*song);
}

void MusicInterface::FadeSongTo(int id, float target, float duration)
{
    TSong* song = Song(id);
    if (!song)
        return;
    song->mTargetVolume = target;
    // The rate is target/duration per second whatever the start, so 0.2 to 0.8 with duration 2
    // climbs 0.4 per second and takes 1.5 s.
    song->mVolumeAdd = target < song->mVolume ? -duration : duration;
    song->mFadeToTarget = true;
}

void MusicInterface::FadeAllTo(float target, float duration)
{
    for (auto& [id, song] : mSongs) {
        // Songs that are stopped or already fading are left alone.
        if (song.mSource->IsPlaying() && song.mVolumeAdd == 0.0f)
            FadeSongTo(id, target, duration);
    }
    // A set song still to come (during a crossfade or a pause) will start at this target instead
    // of 1.
    if (!mSetPlaying && mCurrentSetSong != -1)
        mNextSongVolume = target;
}

bool MusicInterface::IsPlaying(int id)
{
    TSong* song = Song(id);
    return song && song->mSource->IsPlaying();
}

void MusicInterface::SetVolume(float volume)
{
    // Cancels target fades; SetMasterVolume neither clamps nor cancels.
    mMusicVolume = std::clamp(volume, 0.0f, 1.0f);
    for (auto& [id, song] : mSongs) {
        ApplyVolume(song);
        song.mFadeToTarget = false;
    }
}

void MusicInterface::SetMasterVolume(float volume)
{
    mMasterVolume = volume;
    for (auto& [id, song] : mSongs)
        ApplyVolume(song);
}

// ---- Update ---------------------------------------------------------------------------

void MusicInterface::Update(float dt)
{
    // A long frame advances fades and pauses by at most 0.1 s.
    dt = std::min(dt, 0.1f);
    // While a set pause runs, fades, set timer and resume timer all freeze; when it ends, mPausing
    // is still true, so NextSetSong skips pausing again and starts the next song.
    if (mPausing) {
        mPauseLeft -= dt;
        if (mPauseLeft <= 0.0f) {
            mPauseLeft = 0.0f;
            NextSetSong(true);
        }
        return;
    }
    for (auto& [id, song] : mSongs) {
        // Stopped or paused sources neither fade nor count down the set timer.
        if (!song.mSource->IsPlaying())
            continue;
        if (song.mVolumeAdd != 0.0f) {
            if (song.mFadeToTarget) {
                song.mVolume += song.mTargetVolume / song.mVolumeAdd * dt;
                if ((song.mVolumeAdd > 0.0f && song.mVolume >= song.mTargetVolume) ||
                    (song.mVolumeAdd < 0.0f && song.mVolume <= song.mTargetVolume)) {
                    song.mVolume = song.mTargetVolume;
                    song.mVolumeAdd = 0.0f;
                    song.mFadeToTarget = false;
                }
            } else {
                // Plain fades move at 1/duration per second, held between 0 and mVolumeCap.
                song.mVolume += dt / song.mVolumeAdd;
                if (song.mVolume > song.mVolumeCap) {
                    song.mVolume = song.mVolumeCap;
                    song.mVolumeAdd = 0.0f;
                } else if (song.mVolume < 0.0f) {
                    song.mVolume = 0.0f;
                    song.mVolumeAdd = 0.0f;
                    if (song.mStopWhenFaded && song.mSource->IsPlaying()) {
                        song.mSource->Stop();
                        song.mSource->Rewind();
                        // A set song that faded out hands over to the next, which may begin with a
                        // pause.
                        if (id == mCurrentSetSong)
                            NextSetSong(true);
                    }
                }
            }
            ApplyVolume(song);
        }
        // The set timer uses the application's frame time, not the clamped dt.
        if (id == mCurrentSetSong && !song.mPaused)
            mSongTimeLeft -= GetLastFrameTime();
    }
    if (mSetPlaying) {
        if (mActiveSet->mFade) {
            // -1 marks a crossfade already under way, so it starts only once per song.
            if (mSongTimeLeft <= kSetFadeSeconds && mSongTimeLeft != -1.0f)
                FadeToNextSong();
        } else if (mSongTimeLeft <= 0.0f) {
            // A lone song in a set without a pause is not stopped first; PlaySetEntry restarts it
            // from position 0.
            if (mActiveSet->mMakePause || mActiveSet->mEntries.size() > 1)
                StopMusic(mCurrentSetSong);
            NextSetSong(true);
        }
    }
    if (mResumeTimer > 0.0f) {
        mResumeTimer -= dt;
        if (mResumeTimer <= 0.0f) {
            ResumeAllMusic();
            mResumeTimer = 0.0f;
        }
    }
}

// ---- Music sets -----------------------------------------------------------------------

void MusicInterface::FadeToNextSong()
{
    // The set gives up its timer; when the fade reaches 0, Update stops the song and calls
    // NextSetSong.
    mSetPlaying = false;
    FadeOut(mCurrentSetSong, true, kSetFadeSeconds);
    mSongTimeLeft = -1.0f;
}

void MusicInterface::NextSetSong(bool mayPause)
{
    mSetPlaying = false;
    const std::vector<TMusicSetEntry>& entries = mActiveSet->mEntries;
    const bool currentInSet = std::any_of(entries.begin(), entries.end(),
                                          [&](const TMusicSetEntry& e) { return e.mId == mCurrentSetSong; });
    // Pauses only when the song ending belongs to the active set, so switching to a set that lacks
    // the old song starts at once.
    if (mayPause && !mPausing && mActiveSet->mMakePause && currentInSet) {
        mPausing = true;
        mPauseLeft = kSetPauseSeconds;
        return;
    }
    mPausing = false;
    // An empty set starts nothing and leaves mSetPlaying false.
    if (entries.empty())
        return;
    const std::size_t count = entries.size();
    std::size_t index = 0;
    if (mActiveSet->mShuffle) {
        // Drawn again while it is the current song, unless no other song is listed
        // (a set that lists one song several times would draw forever).
        const bool another = std::any_of(entries.begin(), entries.end(),
                                          [&](const TMusicSetEntry& e) { return e.mId != mCurrentSetSong; });
        do {
            // With entries {A, B} and A current, draws repeat until B; with {A, A}, another is
            // false and one draw plays A again.
            index = static_cast<std::size_t>(Rand()) % count;
        } while (count > 1 && another && entries[index].mId == mCurrentSetSong);
    } else {
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const TMusicSetEntry& e) { return e.mId == mCurrentSetSong; });
        // Follows the first occurrence of the current song and wraps: current at index 2 of 3
        // gives 0; a song not in the set gives 0.
        index = it == entries.end() ? 0 : (static_cast<std::size_t>(it - entries.begin()) + 1) % count;
    }
    PlaySetEntry(index);
}

void MusicInterface::PlaySetEntry(std::size_t index)
{
    const TMusicSetEntry entry = mActiveSet->mEntries[index];
    mSetPlaying = true;
    mCurrentSetSong = entry.mId;
    // Fades in from the song's current volume over 2 s for fading sets or when the old timer still
    // had time; otherwise starts at once at mNextSongVolume.
    if (mActiveSet->mFade || mSongTimeLeft > 0.0f) {
        FadeIn(entry.mId, 0, kSetFadeSeconds, false, mNextSongVolume);
    } else {
        PlayMusic(entry.mId, 0, false);
        SetSongVolume(entry.mId, mNextSongVolume);
    }
    // mNextSongVolume applies to one song only.
    mNextSongVolume = 1.0f;
    const int plays = entry.mMinPlays + RandRange(0, entry.mMaxPlays - entry.mMinPlays);
    // The song loops, so the timer covers all its plays: a 30 s song played 3 times gets 90 s.
    mSongTimeLeft = GetMusicLength(entry.mId) * static_cast<float>(plays);
}

void MusicInterface::PlaySetSong(int id)
{
    const std::vector<TMusicSetEntry>& entries = mActiveSet->mEntries;
    // mSetPlaying is false during a crossfade or a pause, so a call then goes through.
    if (mSetPlaying || entries.empty())
        return;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const TMusicSetEntry& e) { return e.mId == id; });
    const std::size_t index = it != entries.end() ? static_cast<std::size_t>(it - entries.begin())
                                                  : static_cast<std::size_t>(Rand()) % entries.size();
    PlaySetEntry(index);
}

void MusicInterface::StopMusicSet(bool fade)
{
    if (fade) {
        FadeToNextSong();
        return;
    }
    StopMusic(mCurrentSetSong);
    mSetPlaying = false;
    mPausing = false;
    // Clearing the current song lets PlayMusicSet start the same set again.
    mCurrentSetSong = -1;
}

void MusicInterface::PlayMusicSet(const std::string& name)
{
    auto it = mSets.find(name);
    if (it == mSets.end())
        return;
    // Compared with the active copy's name, so restarting the running set does nothing.
    if (mCurrentSetSong != -1 && mActiveSet->mName == name)
        return;
    *mActiveSet = it->second;
    // A running song fades out first and its fade end picks from the new set; otherwise the first
    // song starts without a pause.
    if (mCurrentSetSong != -1)
        FadeToNextSong();
    else
        NextSetSong(false);
}

void MusicInterface::LoadMusicSets(const std::string& path)
{
    std::vector<TMusicSetListClip> sets;
    // Nothing is built when the list cannot be read.
    if (ReadMusicSetList(path, sets))
        BuildMusicSets(sets);
}

void MusicInterface::BuildMusicSets(const std::vector<TMusicSetListClip>& sets)
{
    for (const TMusicSetListClip& clip : sets) {
        TMusicSet set;
        set.mName = clip.mName;
        for (const TMusicSetListClip& child : clip.mChildren) {
            // Children that are not these keywords are resource names; each is loaded under its
            // own new id, even when listed twice.
            if (IsOneOf(child.mName, {"InOrder", "inorder", "Inorder"})) {
                set.mShuffle = false;
            } else if (IsOneOf(child.mName, {"nofade", "NoFade", "Nofade"})) {
                set.mFade = false;
            } else if (EqualsIgnoringCase(child.mName, "MakePause")) {
                set.mMakePause = true;
            } else if (AddMusicResourceTo(set, child.mName) != -1) {
                // A song that failed to load has no entry, and its counts go nowhere.
                TMusicSetEntry& entry = set.mEntries.back();
                // mX is the minimum and mY the maximum: X 2 and Y 0 give 2..2; X 0 and Y 3 give
                // 1..3.
                entry.mMinPlays = std::max(PlayCount(child.mX, 1), 1);
                entry.mMaxPlays = std::max(PlayCount(child.mY, 1), entry.mMinPlays);
            }
        }
        // A set of the same name is replaced; songs of the old one stay loaded in mSongs.
        mSets[clip.mName] = set;
    }
}

}  // namespace Engine
