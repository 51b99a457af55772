/*
 * Most functions pass their work to the Platform layer in one call, turning wide paths into UTF-8
 * first and wide results back from UTF-8. GetCurrentDir, SendEmail and the roaming-folder lookup
 * do more work around their calls.
 */
#include "engine/app/core/OSFunctions.h"

#include <cwchar>

#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/TextUtils.h"
#include "platform/Folders.h"
#include "platform/Libraries.h"
#include "platform/ShellOpen.h"
#include "platform/Time.h"

namespace Engine {

void BeginTimerPeriod()
{
    Platform::BeginTimerPeriod();
}

void EndTimerPeriod()
{
    Platform::EndTimerPeriod();
}

void SleepMs(unsigned milliseconds)
{
    Platform::SleepMs(milliseconds);
}

bool SetCurrentDir(const std::wstring& path)
{
    return Platform::SetCurrentDirectory(WideToUtf8(path));
}

bool GetCurrentDir(wchar_t* buffer, unsigned length)
{
    if (!buffer || length == 0)
        return false;
    std::string current = Platform::GetCurrentDirectory();
    if (current.empty())
        return false;
    std::wstring wide = Utf8ToWide(current);
    // The buffer also needs a slot for the terminator, so with length 5 at most four characters
    // fit, and a size of 5 or more is refused.
    if (wide.size() >= length)
        return false;
    // Copying size() + 1 takes along the terminating null that c_str() supplies.
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return true;
}

int ShowMessageBox(const char* text, const char* caption, unsigned style, unsigned moreStyle)
{
    // The platform takes the caption first, and a null text or caption goes on as an empty string.
    return Platform::ShowMessageBox(caption ? caption : "", text ? text : "", style | moreStyle);
}

bool MakeDir(const std::wstring& path)
{
    return Platform::MakeDirectory(WideToUtf8(path));
}

bool RemoveFile(const std::wstring& path)
{
    return Platform::RemoveFile(WideToUtf8(path));
}

bool OpenURL(const char* url)
{
    // A null address gives false without reaching the platform.
    return url && Platform::OpenUrl(url);
}

bool SendEmail(const std::string& subject, const std::string& body)
{
    // Variables are replaced in each part before it is URL-encoded into the mailto query.
    std::string address = "mailto:?subject=" + UrlEncode(SubstituteVariables(subject)) +
                          "&body=" + UrlEncode(SubstituteVariables(body));
    return Platform::OpenUrl(address);
}

bool CanSendEmail()
{
    return true;
}

void ShowNativeAlert(const std::string& /*title*/, const std::string& /*text*/, const std::string& /*button*/,
                     std::function<void()> /*onDone*/)
{
}

std::string GetRoamingAppDataFolderUtf8()
{
    std::string path;
    bool found = false;
    // The libraries are tried in this order. One that doesn't load or lacks the folder function is
    // skipped, and the first that has it decides the result, whether its call succeeds or not.
    for (const char* library : {Platform::kShellLibrary, "shfolder.dll"}) {
        Platform::LibraryHandle handle = Platform::LoadLibrary(library);
        if (!handle)
            continue;
        auto proc = reinterpret_cast<Platform::GetUserFolderProc>(
            Platform::GetProcAddress(handle, Platform::kShellFolderProc));
        if (proc) {
            found = proc(Platform::kFolderRoamingAppData, &path);
            Platform::FreeLibrary(handle);
            break;
        }
        Platform::FreeLibrary(handle);
    }
    if (!found)
        return std::string();
    // A found folder loses one trailing separator.
    return RemoveTrailingSlash(path);
}

std::wstring GetRoamingAppDataFolder()
{
    return Utf8ToWide(GetRoamingAppDataFolderUtf8());
}

std::wstring GetExecutableName()
{
    return GetFileNameW(Utf8ToWide(Platform::GetExecutablePath()), true);
}

std::wstring GetExecutableDir()
{
    return GetFileDirW(Utf8ToWide(Platform::GetExecutablePath()));
}

}  // namespace Engine
