// Fuzz target: a game archive whose entries may be damaged. The input is the archive
// (a zip file); the target mounts it and reads every entry through the engine's
// archive layer: its length by a seek to the end, all of it in pieces, its end again,
// and once whole into a stream. Sounds and songs in it also go through the sound and
// music back ends, whose decoders seek and read by what the archive layer reports.

#include <physfs.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/PakFile.h"
#include "engine/sound/DSoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SongFileCheck.h"

namespace {

constexpr const char* kMountPoint = "fuzzed-archive";

struct Setup {
    Setup()
    {
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, 44100);
        device = Platform::AudioDevice::Acquire();
        if (!device || !sounds.Init())
            __builtin_trap();
    }

    std::filesystem::path folder = FuzzSupport::MountNewFolder();
    std::shared_ptr<Platform::AudioDevice> device;
    Engine::DSoundManager sounds;
};

bool EndsWith(const std::string& text, const char* end)
{
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void ReadEntry(const std::string& name, Engine::DSoundManager& sounds)
{
    if (Engine::PakFile file = Engine::PakOpen(name.c_str())) {
        std::int64_t length = -1;
        if (Engine::PakSeek(file, 0, 2) == 1)
            length = Engine::PakTell(file);
        if (Engine::PakSeek(file, 0, 0) == 1) {
            std::vector<char> piece(4096);
            std::int64_t total = 0;
            for (;;) {
                const std::int64_t got = Engine::PakRead(piece.data(), 1, piece.size(), file);
                if (got < 0 || got > static_cast<std::int64_t>(piece.size()))
                    __builtin_trap();
                if (got == 0)
                    break;
                total += got;
                // Reads never go past the length that the seek to the end found.
                if (length >= 0 && total > length)
                    __builtin_trap();
            }
            Engine::PakEof(file);
            Engine::PakSeek(file, -1, 2);
        }
        Engine::PakClose(file);
    }
    Engine::ipakstream whole;
    whole.open(std::wstring(name.begin(), name.end()));

    if (EndsWith(name, ".ogg") || EndsWith(name, ".wav") || EndsWith(name, ".au")) {
        const std::string base = name.substr(0, name.rfind('.'));
        if (sounds.LoadSound(0u, base))
            sounds.ReleaseSound(0);
    }
    if (EndsWith(name, ".ogg") || EndsWith(name, ".mp3"))
        FuzzSongFile(name.c_str());
}

void ReadFolder(const std::string& archive, const std::string& folder, Engine::DSoundManager& sounds, int depth)
{
    char** names = PHYSFS_enumerateFiles(folder.c_str());
    if (!names)
        return;
    for (char** entry = names; *entry; ++entry) {
        const std::string path = folder.empty() ? *entry : folder + "/" + *entry;
        PHYSFS_Stat stat{};
        if (!PHYSFS_stat(path.c_str(), &stat))
            continue;
        // Only the fuzzed archive's own entries: the search path may hold a folder of
        // the same name (the working folder is mounted too).
        const char* realDir = PHYSFS_getRealDir(path.c_str());
        if (!realDir || archive != realDir)
            continue;
        if (stat.filetype == PHYSFS_FILETYPE_DIRECTORY) {
            if (depth < 8)
                ReadFolder(archive, path, sounds, depth + 1);
        } else {
            ReadEntry(path, sounds);
        }
    }
    PHYSFS_freeList(names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    const std::filesystem::path archive = setup.folder / "fuzz.pak";
    FuzzSupport::WriteInput(archive, data, size);
    // Mounted at a point of its own, so that only its entries are read.
    if (!PHYSFS_mount(archive.c_str(), kMountPoint, 1))
        return 0;
    ReadFolder(archive.string(), kMountPoint, setup.sounds, 0);
    PHYSFS_unmount(archive.c_str());
    return 0;
}
