#include "app/GameplayLog.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/app/core/OSServices.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "platform/Folders.h"
#include "platform/Time.h"

namespace {

bool gHaveStart = false;
std::uint32_t gStart = 0;

// The 32-bit millisecond clock of the system's services (a test's own clock), the
// platform's own before the services exist.
std::uint32_t NowMs()
{
    std::shared_ptr<Engine::OSServices> os = Engine::System::GetOSServices();
    return os ? os->GetTimeMs() : Platform::GetTimeMs();
}

}  // namespace

void GameplayLog(const char* format, ...)
{
    if (format == nullptr)
        return;
    static char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    WriteGameplayLog(buffer);
}

void WriteGameplayLog(const char* text)
{
    if (text == nullptr)
        return;
    const std::uint32_t now = NowMs();
    if (!gHaveStart) {
        gStart = now;
        gHaveStart = true;
    }
    // Unsigned: the wrap of the millisecond clock still gives the right difference.
    const std::uint32_t ms = now - gStart;
    // Without a known per-user folder the bare name would land in the current
    // directory, the game's own folder: the entry is dropped instead, as one whose file
    // cannot be opened.
    const std::string folder = Engine::GetAppDataFolderUtf8();
    if (folder.empty())
        return;
    const std::string path = folder + "GameplayLog.txt";
    // A file of the per-user folder: the user's alone, as every file there, and never
    // written through a link.
    std::FILE* file = Platform::OpenPrivateFile(path, "ab");
    if (file == nullptr)
        return;
    std::fprintf(file, "[%3u:%02u.%02u]:%s: %s\n", ms / 60000u, (ms / 1000u) % 60u, (ms / 10u) % 100u, " ", text);
    std::fflush(file);
    std::fclose(file);
}

void ResetGameplayLogClock()
{
    gHaveStart = false;
    gStart = 0;
}
