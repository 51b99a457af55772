// Fuzz target: Ogg Vorbis files from archive bytes, through the sound back end (the
// sound manager decodes a sound whole into a buffer of the software mixer) and the
// music back end (a song streamed from its archive file). The input is the file, in a
// private folder that the archive layer has mounted.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/sound/DSoundManager.h"
#include "platform/audio/AudioDevice.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SongFileCheck.h"

namespace {

struct SoundBackEnd {
    SoundBackEnd()
    {
        Platform::SetAudioOutputMode(Platform::AudioOutputMode::Manual, 44100);
        device = Platform::AudioDevice::Acquire();
        if (!device || !manager.Init() || !manager.Initialized())
            __builtin_trap();
    }

    std::filesystem::path folder = FuzzSupport::MountNewFolder();
    std::shared_ptr<Platform::AudioDevice> device;
    Engine::DSoundManager manager;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SoundBackEnd backEnd;
    FuzzSupport::WriteInput(backEnd.folder / "fuzz.ogg", data, size);
    if (backEnd.manager.LoadSound(0u, "fuzz")) {
        if (!(backEnd.manager.GetSoundLength(0) >= 0.0f))
            __builtin_trap();
        backEnd.manager.ReleaseSound(0);
    }
    FuzzSongFile("fuzz.ogg");
    return 0;
}
