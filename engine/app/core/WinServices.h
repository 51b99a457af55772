#pragma once
// The operating-system services of the desktop build.

#include <string>
#include <thread>

#include "engine/app/core/OSServices.h"
#include "platform/WindowMessage.h"

namespace Engine {

class WinServices : public OSServices {
public:
    // Remembers the creating thread as the main thread.
    WinServices();

    void BeginTimerPeriod() override;
    void EndTimerPeriod() override;
    unsigned GetTimeMs() override;
    int GetScreenWidth() override;
    int GetScreenHeight() override;
    std::wstring GetClipboardText() override;
    bool SetClipboardText(const std::string& text) override;
    void Sleep(unsigned milliseconds) override;
    void ShowMessage(const std::string& text) override;
    void PlatformLog(const std::string& text) override;
    unsigned char* AllocateBuffer(std::size_t size) override;
    int GetDeviceKind() override { return 0; }
    bool SkipsFirstLoadResourceGroups() override { return false; }
    std::string GetLanguage() override;
    std::vector<std::string> GetLanguages() override;
    std::string GetStoredString() override;
    void SetStoredString(const std::string& text) override;
    std::string GetLocaleName() override;
    bool GetEnvironmentVariable(const std::string& name, std::string& value) override;
    unsigned GetProcessId() override;
    std::wstring GetModulePath() override;
    int GetPlatformValue() override { return 0; }
    void RunPlatformCallback(Callback callback) override;

    // The main loop hands over its window right after creating it.
    void SetWindow(Platform::WindowHandle window) { mWindow = window; }
    Platform::WindowHandle GetWindow() const { return mWindow; }

    // The language found among the archive names of a folder listing, in the order
    // given: the first code other than "en" of a name "Game_??.pak", else "en".
    static std::string LanguageFromFileNames(const std::vector<std::string>& names);

private:
    Platform::WindowHandle mWindow = nullptr;
    std::thread::id mMainThread;
    std::string mStoredString;
};

}  // namespace Engine
