// Fuzz target: game.ini's first line, which names the game to run. The input is
// game.ini in a private folder that the archive layer has mounted; the line is read
// as the entry point reads it and looked up among the registered games. Only the one
// game's exact name may find a descriptor.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/TAppInfo.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    FuzzSupport::WriteInput(folder / "game.ini", data, size);
    std::string name;
    if (!ReadFirstLine(name, "game.ini"))
        __builtin_trap();
    if (name.find_first_of("\r\n") != std::string::npos)
        __builtin_trap();
    const TAppInfo* info = FindAppInfo(name);
    if ((info != nullptr) != (name == "Mireveil"))
        __builtin_trap();
    return 0;
}
