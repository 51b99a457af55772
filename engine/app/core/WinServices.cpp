/*
 * Answers the engine's operating-system questions on the desktop, mostly by forwarding to the
 * platform layer. The window handed over by the main loop owns message boxes, and the thread that
 * built the object counts as the main thread for AllocateBuffer's wait. The language comes from
 * the archive names in the working directory and the locale name from the user's environment. Both
 * are worked out once per process and then kept.
 */
#include "engine/app/core/WinServices.h"

#include <cctype>
#include <clocale>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "engine/app/core/IApplication.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "platform/Clipboard.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Time.h"
#include "platform/Window.h"

namespace Engine {

namespace {

constexpr unsigned kReleaseWaitMs = 50;
constexpr size_t kMaxModulePath = 1023;

// "Game_??.pak" in any case, as the desktop's wildcard search matches it.
bool IsLanguageArchiveName(const std::string& name)
{
    // The pattern is 11 characters without its terminator, so "Game_de.pak" and "GAME_FR.PAK"
    // match while "Game_deu.pak" fails on length; each '?' accepts any character.
    static const char kPattern[] = "game_??.pak";
    if (name.size() != sizeof kPattern - 1)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (kPattern[i] == '?')
            continue;
        if (std::tolower(static_cast<unsigned char>(name[i])) != kPattern[i])
            return false;
    }
    return true;
}

bool DesktopSize(int& width, int& height)
{
    int depth = 0;
    if (Platform::GetDesktopMode(width, height, depth))
        return true;
    // Asked before the window exists: start the video subsystem just for the answer.
    if (!Platform::InitVideo())
        return false;
    bool known = Platform::GetDesktopMode(width, height, depth);
    Platform::QuitVideo();
    return known;
}

}  // namespace

WinServices::WinServices() : mMainThread(std::this_thread::get_id()) {}

void WinServices::BeginTimerPeriod()
{
    Engine::BeginTimerPeriod();
}

void WinServices::EndTimerPeriod()
{
    Engine::EndTimerPeriod();
}

unsigned WinServices::GetTimeMs()
{
    return Platform::GetTimeMs();
}

int WinServices::GetScreenWidth()
{
    int width = 0, height = 0;
    // 0 when the desktop mode can't be found.
    return DesktopSize(width, height) ? width : 0;
}

int WinServices::GetScreenHeight()
{
    int width = 0, height = 0;
    return DesktopSize(width, height) ? height : 0;
}

std::wstring WinServices::GetClipboardText()
{
    std::string text;
    // A failed read gives an empty string; otherwise the UTF-8 text is widened.
    if (!Platform::GetClipboardText(text))
        return std::wstring();
    return Utf8ToWide(text);
}

bool WinServices::SetClipboardText(const std::string& text)
{
    return Platform::SetClipboardText(text);
}

void WinServices::Sleep(unsigned milliseconds)
{
    Platform::SleepMs(milliseconds);
}

void WinServices::ShowMessage(const std::string& text)
{
    Platform::ShowMessageBox("2D Game Message", text, Platform::MessageBoxStyle::Ok, mWindow);
}

void WinServices::PlatformLog(const std::string& /*text*/) {}

unsigned char* WinServices::AllocateBuffer(std::size_t size)
{
    // The release runs on the main thread: waiting there would never end. Other
    // threads ask the application through the system, which can't let it go
    // meanwhile (a bare TheApplication could be destroyed during the call).
    if (std::this_thread::get_id() != mMainThread) {
        // Polls every 50 ms until the application no longer reports that it is releasing
        // resources. releasing starts false on each round, so a round in which the callback does
        // not run ends the wait.
        for (;;) {
            bool releasing = false;
            System::WithApplication([&releasing](IApplication& app) { releasing = app.IsReleasingResources(); });
            if (!releasing)
                break;
            Platform::SleepMs(kReleaseWaitMs);
        }
    }
    // The nothrow form returns null on a failed allocation rather than throwing.
    return new (std::nothrow) unsigned char[size];
}

std::string WinServices::LanguageFromFileNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        if (!IsLanguageArchiveName(name))
            continue;
        size_t dot = name.rfind('.');
        // The underscore is searched only up to the dot: for "Game_fr.pak" the dot is at 7 and the
        // underscore at 4, which gives the 2 characters "fr".
        size_t underscore = name.rfind('_', dot);
        std::string code = name.substr(underscore + 1, dot - underscore - 1);
        // English is chosen only when no other code appears, so any other language archive wins
        // over it; with several, the listing order decides.
        if (code != "en")
            return code;
    }
    return "en";
}

std::string WinServices::GetLanguage()
{
    static std::once_flag once;
    static std::string language;
    std::call_once(once, [] {
        std::vector<std::string> names;
        std::error_code error;
        // An error while listing stops the walk silently and keeps the names read so far; an
        // unreadable working directory leaves the language "en".
        for (std::filesystem::directory_iterator it(".", error), end; !error && it != end; it.increment(error))
            names.push_back(it->path().filename().string());
        language = LanguageFromFileNames(names);
    });
    return language;
}

std::vector<std::string> WinServices::GetLanguages()
{
    return {GetLanguage()};
}

std::string WinServices::GetStoredString()
{
    return mStoredString;
}

void WinServices::SetStoredString(const std::string& text)
{
    mStoredString = text;
}

std::string WinServices::GetLocaleName()
{
    static std::once_flag once;
    static std::string name;
    std::call_once(once, [] {
        // Setting the empty locale name adopts the user's locale and returns its name. The locale
        // is then set back to "C", so the process runs with "C" afterwards. If setlocale fails,
        // the name stays empty.
        if (const char* user = std::setlocale(LC_ALL, ""))
            name = user;
        std::setlocale(LC_ALL, "C");
    });
    return name;
}

bool WinServices::GetEnvironmentVariable(const std::string& name, std::string& value)
{
    // An empty value counts as not set, as on the desktop this code was made for.
    if (!Platform::GetEnvironmentVariable(name, value) || value.empty()) {
        // value is cleared on every false return, so a caller never sees a stale or empty value.
        value.clear();
        return false;
    }
    return true;
}

unsigned WinServices::GetProcessId()
{
    return Platform::GetProcessId();
}

std::wstring WinServices::GetModulePath()
{
    std::wstring path = Utf8ToWide(Platform::GetExecutablePath());
    // A path longer than 1023 wide characters gives an empty string rather than a shortened one.
    return path.size() > kMaxModulePath ? std::wstring() : path;
}

void WinServices::RunPlatformCallback(Callback /*callback*/) {}

}  // namespace Engine
