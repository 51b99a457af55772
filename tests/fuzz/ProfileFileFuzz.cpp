// Fuzzes the profile files: the bytes become both a player profile's slot file and
// the global configuration file of a private per-user folder, which the profile
// manager then lists and loads as at start-up. Whatever the bytes, the manager must
// end with a global configuration, keep the caller's profile on a failed load, and
// never hand out the damaged file's slot.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-fuzz-profile-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        Engine::SetAppDataFolder(Engine::Utf8ToWide(pattern));
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Write(const char* name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(Folder() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Write("Profile_01.xml", data, size);
    Write("globalcfg.xml", data, size);

    Engine::ProfileManager manager(1);
    manager.Load();
    if (!manager.GetGlobalConfig())
        __builtin_trap();
    int mode = 0;
    manager.GetInt("ScreenMode", mode, 0);
    std::wstring last;
    manager.ReadLastProfileName(last);

    for (const Engine::ProfileManager::ProfileEntry& entry : manager.GetProfiles()) {
        auto keep = std::make_shared<Engine::PlayerProfile>();
        std::shared_ptr<Engine::PlayerProfile> out = keep;
        if (manager.LoadProfile(out, entry.mName)) {
            if (!out || out->GetBaseName() != "Profile_01")
                __builtin_trap();
            out->GetMusicVolume();
        } else if (out != keep) {
            __builtin_trap();
        }
    }
    int slot = -1;
    if (!manager.FindFreeSlot(slot) || slot != 1)
        __builtin_trap();
    return 0;
}
