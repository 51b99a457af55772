#pragma once
// The operating-system services object: timer, screen size, clipboard, message box,
// language of the installed archives, locale, environment and module path. The
// system object holds one (a WinServices) and hands it out through
// Engine::System::GetOSServices. Hooks that other platforms implement answer
// constants here.
//
// Main thread only, except PlatformLog (any thread that logs) and AllocateBuffer.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class OSServices {
public:
    using Callback = std::function<void()>;

    virtual ~OSServices() = default;

    virtual void BeginTimerPeriod() = 0;
    virtual void EndTimerPeriod() = 0;
    // Milliseconds of the system timer; 32 bits, wraps around.
    virtual unsigned GetTimeMs() = 0;
    virtual int GetScreenWidth() = 0;
    virtual int GetScreenHeight() = 0;
    // Empty when the clipboard holds no text or can't be read.
    virtual std::wstring GetClipboardText() = 0;
    // UTF-8 text; false when the clipboard can't be set.
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    // A box over the main window with an OK button.
    virtual void ShowMessage(const std::string& text) = 0;
    // Receives every log line; does nothing on this platform.
    virtual void PlatformLog(const std::string& text) = 0;
    // Waits while the application is releasing resources (never on the main thread),
    // then allocates size bytes; the caller frees them with delete[]. Null when the
    // memory is not available.
    virtual unsigned char* AllocateBuffer(std::size_t size) = 0;
    // The kind of device: 0, a desktop computer.
    virtual int GetDeviceKind() = 0;
    // Whether screens skip their first-load resource groups: never here.
    virtual bool SkipsFirstLoadResourceGroups() = 0;
    // The language of the installed archives: the first code other than "en" among
    // "Game_??.pak" in the current directory, else "en". Found once per process.
    virtual std::string GetLanguage() = 0;
    virtual std::vector<std::string> GetLanguages() = 0;
    // The language code chosen when the archives were mounted.
    virtual std::string GetStoredString() = 0;
    virtual void SetStoredString(const std::string& text) = 0;
    // The user's locale name; the program itself stays in the "C" locale.
    virtual std::string GetLocaleName() = 0;
    // False and an empty value when the variable is not set (or empty).
    virtual bool GetEnvironmentVariable(const std::string& name, std::string& value) = 0;
    virtual unsigned GetProcessId() = 0;
    // The executable's full path; empty when longer than 1023 characters.
    virtual std::wstring GetModulePath() = 0;
    // A platform figure that this platform does not have: 0.
    virtual int GetPlatformValue() = 0;
    // Completion hooks of platform services: dropped without being called.
    virtual void RunPlatformCallback(Callback callback) = 0;
    // Asks the player to confirm (title, message, the OK and cancel labels) and runs
    // `onOk` on OK. The desktop has no such prompt: nothing is shown and the callback
    // is released without being called.
    virtual void AskConfirmation(const std::wstring& title, const std::wstring& message, const std::wstring& okText,
                                 const std::wstring& cancelText, Callback onOk)
    {
    }
};

}  // namespace Engine
