// A private folder that the archive layer mounts: a fuzz target writes its input there
// as a file, so that the readers open it the way they open the game's own data.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/resources/PakFile.h"

namespace FuzzSupport {

// Makes a new folder under the temporary folder (once a target), removed again when the
// target ends: libFuzzer ends a timed run through exit, so test runs leave none behind.
// A target that can't have one can't run at all.
inline std::filesystem::path NewFolder(const char* prefix = "mv-fuzz-")
{
    struct Removed {
        std::filesystem::path path;
        ~Removed()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    static Removed removed{pattern};
    return std::filesystem::path(pattern);
}

// The same folder, mounted by the archive layer.
inline std::filesystem::path MountNewFolder(const char* prefix = "mv-fuzz-")
{
    const std::string pattern = NewFolder(prefix).string();
    if (!Engine::PakInit(nullptr) || !Engine::PakMount(pattern.c_str(), nullptr, false))
        std::abort();
    return std::filesystem::path(pattern);
}

inline void WriteInput(const std::filesystem::path& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace FuzzSupport
