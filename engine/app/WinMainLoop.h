#pragma once
// The desktop main loop: owns the one top-level window, decides between full screen
// and windowed mode, keeps only one copy of the program running, pumps the window
// messages, hands the messages its window procedure deferred to the application, and
// drives the frame: update, cursor, draw.
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/Rect.h"
#include "platform/WindowMessage.h"

namespace Platform {
class InstanceLock;
}

namespace Engine {

class AppBase;
class ICursorManager;
class Image;
class InputManager;

class WinMainLoop : public IMainLoop {
public:
    // The timer that ticks once a second on the main window.
    static constexpr unsigned kTimerId = 100;
    static constexpr unsigned kTimerPeriodMs = 1000;

    WinMainLoop();
    ~WinMainLoop() override;

    void Init() override;
    void Run(int, char**) override;
    void Shutdown() override;
    bool IsFullscreen() override;
    void CaptureSnapshot() override;
    void RequestNewsletter() override;
    void RefreshTopScreen() override;
    bool HasMoreGames() override { return true; }
    bool HasNativeMoreGames() override { return false; }
    void ShowNativeMoreGames() override {}
    int GetGameCount() override { return -1; }
    void RequestRating() override;
    bool AskForRating() override;
    bool IsRated() override;
    bool IsNewsletterDone() override;
    void ClearNewsletter() override;
    void ClearRated() override;
    void SetThirdFlag() override;
    void ClearThirdFlag() override;
    bool IsThirdFlagSet() override;
    // No score board is reached from this platform: the offers are only logged.
    void ReportLevelResult(const char* scoreBoardId, int score) override;
    void ReportLevelScore(const char* scoreBoardId, int score) override;

    // One pass of the run loop: messages, deferred messages, then a frame (or a short
    // sleep while inactive or minimised). Always true.
    bool Step();
    // Handles the queued messages in arrival order; with onlyOne false until the queue
    // is empty. Returns whether messages remain.
    bool ProcessDeferredMessages(bool onlyOne);
    // The procedure of the main window.
    std::intptr_t WindowProc(const Platform::WindowMessage& message);

    // Creates the window, or re-styles the existing one, for the current mode.
    void CreateMainWindow();
    // Switches the mode (only to full screen while full screen is forced).
    void SetWindowed(bool windowed);
    // Whether the game window does not fit the desktop, so windowed mode is not offered.
    bool MustUseFullscreen();
    bool InitRenderer();
    void ShowMainWindow();
    // Reached only by a second copy: asks the first copy to come to the front and ends
    // this process.
    void SignalFirstInstance();
    // Looks for the signals of later copies (once a second, on the window's timer) and
    // posts the message that brings the window to the front.
    void TakeInstanceSignals();
    void BringToFront(std::uintptr_t wParam, std::intptr_t lParam);
    void MaybeCaptureSnapshot();
    // Snapshots are kept only with a Direct3D renderer (set at the end of Init).
    void EnableSnapshots();
    // Paints the kept frame over the whole window, through the renderer: the window has
    // no surface that could be painted beside it.
    void RepaintSnapshot();
    // Full screen only: the kept frame stretched into its letterbox rectangle of the
    // window's client area (in pixels), black around it.
    void PaintSnapshot(int clientWidth, int clientHeight);
    // The largest rectangle of the picture's aspect centred in the client area (the
    // halves truncated).
    static TRect<int> SnapshotRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);

    // State, for the platform layer and tests.
    Platform::WindowHandle GetWindow() const { return mWindow; }
    bool IsWindowed() const { return mWindowed; }
    bool IsActiveWindow() const { return mActive; }
    bool IsMinimized() const { return mMinimized; }
    bool IsFullscreenForced() const { return mFullscreenForced; }
    int GetPreferredX() const { return mPreferredX; }
    int GetPreferredY() const { return mPreferredY; }
    int GetScreenWidth() const { return mScreenWidth; }
    int GetScreenHeight() const { return mScreenHeight; }
    int GetScreenBitsPerPixel() const { return mScreenBitsPerPixel; }
    unsigned GetNotifyMessage() const { return mNotifyMessage; }
    std::size_t GetDeferredCount() const { return mDeferred.size(); }
    const std::deque<Platform::WindowMessage>& GetDeferredMessages() const { return mDeferred; }
    bool IsSnapshotEnabled() const { return mSnapshotEnabled; }
    bool HasSnapshot() const { return mSnapshot != nullptr; }

    // The running main loop (set by the constructor), read by the window procedure.
    static WinMainLoop* GetRunning();

    // The windowed frame position for the preferred position (-1: centred a little
    // above the middle of the work area), kept at least 4 pixels inside it.
    static void PlaceWindow(int preferredX, int preferredY, int width, int height, int workLeft, int workTop,
                            int workRight, int workBottom, int& x, int& y);

protected:
    Platform::WindowHandle mWindow = nullptr;
    std::shared_ptr<Image> mSnapshot;
    int mSnapshotWidth = 1;
    int mSnapshotHeight = 1;
    bool mSnapshotEnabled = false;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    int mScreenBitsPerPixel = 0;
    bool mRestyling = false;
    bool mActive = true;
    bool mWindowed = false;
    bool mMinimizedReported = false;
    bool mMinimized = false;
    bool mFullscreenForced = false;
    int mPreferredX = -1;
    int mPreferredY = -1;
    unsigned mNotifyMessage = 0;
    std::string mInstanceName;
    std::unique_ptr<Platform::InstanceLock> mInstanceLock;
    std::deque<Platform::WindowMessage> mDeferred;
    std::shared_ptr<AppBase> mApplication;
    std::shared_ptr<ICursorManager> mCursorManager;
    std::shared_ptr<InputManager> mInputManager;
    bool mVideoStarted = false;
};

}  // namespace Engine
