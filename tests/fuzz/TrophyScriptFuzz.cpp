// Fuzz target: the trophy script. The input is "properties/trophy.lua" in a private
// folder that the archive layer has mounted; the trophy manager is made on it as at the
// game's set-up, and the script reader must give back the file's bytes whole.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/TTrophyManager.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = FuzzSupport::MountNewFolder();
        std::filesystem::create_directories(made / "properties");
        return made;
    }();
    FuzzSupport::WriteInput(folder / "properties" / "trophy.lua", data, size);
    std::shared_ptr<TTrophyManager> manager = TTrophyManager::Create(nullptr, [] { return -1; }, nullptr);
    if (!manager)
        __builtin_trap();
    manager->OnSessionStarted();
    manager->OnProfileUpdated();
    std::string text;
    if (!TTrophyManager::ReadScript(TTrophyManager::kScriptPath, &text) || text.size() != size ||
        (size > 0 && std::memcmp(text.data(), data, size) != 0))
        __builtin_trap();
    return 0;
}
