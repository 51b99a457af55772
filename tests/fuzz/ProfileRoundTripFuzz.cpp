// Fuzzes the profile writer with what the reader accepts: the bytes are a slot file of a
// private per-user folder; a profile that loads from it is written back through the
// store's own save and must read back equal (name and every value), and a second
// save must give the same bytes. A profile that loads but can't be read after a save
// would be lost at the next start.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "mv-fuzz-roundtrip-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        Engine::SetAppDataFolderUtf8(pattern);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

std::string Read(const char* name)
{
    std::ifstream in(Folder() / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(Folder() / "Profile_01.xml", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Engine::ProfileManager manager(1);
    std::shared_ptr<Engine::PlayerProfile> loaded;
    if (!manager.LoadProfileFile(loaded, "Profile_01"))
        return 0;
    if (!manager.WriteProfileFile(*loaded, "Profile_02"))
        __builtin_trap();
    const std::string written = Read("Profile_02.xml");
    std::shared_ptr<Engine::PlayerProfile> again;
    if (!manager.LoadProfileFile(again, "Profile_02"))
        __builtin_trap();
    if (again->GetName() != loaded->GetName() || again->GetVars() != loaded->GetVars())
        __builtin_trap();
    if (!manager.WriteProfileFile(*again, "Profile_02") || Read("Profile_02.xml") != written)
        __builtin_trap();
    return 0;
}
