// Fuzz target: MP3 files from archive bytes through the music back end (a song
// streamed from its archive file, its length found by a scan of the whole file). The
// input is the file, in a private folder that the archive layer has mounted.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/SongFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    FuzzSupport::WriteInput(folder / "fuzz.mp3", data, size);
    FuzzSongFile("fuzz.mp3");
    return 0;
}
