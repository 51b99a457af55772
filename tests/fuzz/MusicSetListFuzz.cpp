// Fuzz target: the music set list and what the music interface makes of it. The input
// is the set list (a scene file), in a private folder that the archive layer has
// mounted, read through the scene layer's reader as at start-up; every song named in
// it loads as a song that only pretends to play (its length taken from its name, zero
// included). Each set then plays for a minute of frames of varying length.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/core/Random.h"
#include "engine/scene/SceneMusicSetList.h"
#include "engine/sound/MusicInterface.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

class SilentSong : public Engine::MusicSource {
public:
    explicit SilentSong(int length) : mLength(length) {}
    bool Play() override { return mPlaying = true; }
    bool Pause() override { return !(mPlaying = false); }
    bool Stop() override { return !(mPlaying = false); }
    bool Rewind() override { return true; }
    bool IsPlaying() override { return mPlaying; }
    bool SetVolume(float) override { return true; }
    bool SetLooping(bool) override { return true; }
    bool SetPosition(int) override { return true; }
    int GetLength() override { return mLength; }

private:
    int mLength;
    bool mPlaying = false;
};

constexpr int kRate = 1000;

class SilentMusic : public Engine::MusicInterface {
public:
    bool LoadMusic(int id, const std::string& path) override
    {
        const int seconds = static_cast<int>(std::hash<std::string>()(path) % 40);
        AddSong(id, std::make_shared<SilentSong>(seconds * kRate), kRate);
        return true;
    }
    bool LoadMusicResource(int id, const std::string& resourceId) override { return LoadMusic(id, resourceId); }
    float GetLastFrameTime() override { return mFrameTime; }

    float mFrameTime = 0.0f;
};

bool IsEntryOf(const Engine::MusicInterface::TMusicSet& set, int id)
{
    for (const Engine::MusicInterface::TMusicSetEntry& entry : set.mEntries) {
        if (entry.mId == id)
            return entry.mMinPlays >= 1 && entry.mMaxPlays >= entry.mMinPlays;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        Engine::InstallSceneMusicSetListReader();
        return FuzzSupport::MountNewFolder();
    }();
    FuzzSupport::WriteInput(folder / "musicsetlist.xml", data, size);
    std::vector<Engine::TMusicSetListClip> sets;
    if (!Engine::ReadMusicSetList("MusicSetList.xml", sets))
        return 0;
    // Each set on a music interface of its own, read from the file as at start-up.
    for (std::size_t i = 0; i < sets.size() && i < 8; ++i) {
        Engine::SeedRandom(1);
        SilentMusic music;
        music.LoadMusicSets("MusicSetList.xml");
        music.PlayMusicSet(sets[i].mName);
        for (int frame = 0; frame < 120; ++frame) {
            music.mFrameTime = 0.05f * static_cast<float>(1 + frame % 20);
            music.Update(music.mFrameTime);
            const int current = music.GetCurrentSetSong();
            if (current != -1 && !IsEntryOf(music.GetActiveSet(), current))
                __builtin_trap();
        }
        music.StopMusicSet(i % 2 == 0);
        music.Update(1.0f);
    }
    return 0;
}
