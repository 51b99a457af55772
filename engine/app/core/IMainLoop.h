#pragma once
// The engine's main-loop interface. The platform's main loop owns the one window,
// pumps its messages, drives the frames and answers the hooks that store, rating,
// sign-in and leaderboard services of other platforms would implement. On this
// platform those hooks answer constants, set a flag or drop their callback.
//
// Header only: lower layers reach the running main loop through
// Engine::System::GetMainLoop() and call these virtual operations.

#include <functional>
#include <string>

namespace Engine {

class IMainLoop {
public:
    // Completion callback of the platform dialogs and sign-in services: success and
    // a text. On this platform callbacks are dropped without ever being called.
    using ResultCallback = std::function<void(bool, std::wstring)>;

    virtual ~IMainLoop() = default;

    // Start-up: settings, single instance, window, renderer, zoom, sound, application.
    virtual void Init() {}
    // Runs frames until the application quits. The arguments are not used.
    virtual void Run(int, char**) = 0;
    // Saves the window mode and position, destroys the window.
    virtual void Shutdown() = 0;

    virtual bool IsFullscreen() = 0;
    virtual void CaptureSnapshot() {}
    virtual void RequestNewsletter() {}
    // Hides and shows the top screen again, so that it refreshes its buttons.
    virtual void RefreshTopScreen() {}
    virtual bool HasMoreGames() { return true; }
    virtual bool HasNativeMoreGames() { return false; }
    virtual void ShowNativeMoreGames() {}
    virtual int GetGameCount() { return -1; }
    virtual void RequestRating() {}
    virtual bool AskForRating() { return false; }
    virtual bool IsRated() { return false; }
    virtual bool IsNewsletterDone() { return false; }
    virtual int GetUsedMemory() { return 0; }
    virtual int GetAvailableMemory() { return 0; }
    // Offered every string-table lookup first; false lets the table answer.
    virtual bool LookupPlatformString(const std::string& key, std::wstring& text) { return false; }
    virtual bool IsGameCenterAvailable() { return false; }
    virtual bool IsGameCenterSignedIn() { return false; }
    virtual bool SubmitLeaderboardScore() { return false; }
    virtual bool ShowPlatformDialog(ResultCallback onDone) { return false; }
    virtual std::string GetLocalPlayerId() { return std::string(); }
    virtual std::wstring GetLocalPlayerName() { return std::wstring(); }
    virtual void ShowLeaderboards() {}
    virtual bool IsPlatformViewOpen() { return false; }
    virtual void ShowAchievements() {}
    virtual bool IsPlatformBusy() { return false; }
    // The level summary offers the player's total to an outside score board by its
    // id: this one to the Game Center board, ReportLevelScore below to the OpenFeint
    // one.
    virtual void ReportLevelResult(const char* scoreBoardId, int score) {}
    virtual void SetMoreGamesButton(int) {}
    virtual bool IsOpenFeintAvailable() { return false; }
    virtual void ShowOpenFeintDashboard() {}
    virtual void ShowOpenFeint() {}
    virtual void OpenFeintSignIn() {}
    virtual void ReportLevelScore(const char* scoreBoardId, int score) {}

    // Further hooks of other platforms' services that nothing on this platform calls.
    virtual void ClearNewsletter() {}
    virtual void ClearRated() {}
    virtual void SetThirdFlag() {}
    virtual void ClearThirdFlag() {}
    virtual bool IsThirdFlagSet() { return false; }
    virtual bool SignIn(ResultCallback onDone) { return false; }
    virtual bool RefusesLocalPlayer() { return false; }
    virtual void SetMenuActive(bool) {}
};

}  // namespace Engine
