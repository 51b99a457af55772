// The desktop main loop: start-up, the window and its modes, the run loop, shutdown.

#include "engine/app/WinMainLoop.h"

#include <cmath>
#include <cstdio>

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "engine/app/AppBase.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/WinSystem.h"
#include "engine/app/WindowIcon.h"
#include "engine/app/core/InputListeners.h"
#include "engine/widgets/Widget.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/WinServices.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/sound/SoundManager.h"
#include "platform/EventTranslator.h"
#include "platform/MessagePump.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace Engine {

namespace {

// The most recently constructed main loop. Its destructor clears this only if it still points at
// that loop.
WinMainLoop* gRunningMainLoop = nullptr;
// Shared by every instance and 0 until the first capture, so the first check captures once the
// clock reads 15000 or more.
std::uint32_t gLastSnapshotTime = 0;
// The three flags are process-wide. They are set and cleared only through the methods below, each
// of which also refreshes the top screen.
bool gNewsletterFlag = false;
bool gThirdFlag = false;
bool gRatedFlag = false;

constexpr std::uint32_t kSnapshotIntervalMs = 15000;

// The window system has gone away under the program: the platform layer ends the
// process at once (the shutdown's window calls would wait for it forever); the log
// says why.
void LogDisplayLoss()
{
    MV_LOG(ELogLevel::Error, "The connection to the display was lost: the program ends without its shutdown");
}

unsigned TimeMs()
{
    // Without OS services the time reads 0, so the snapshot interval never elapses after a
    // capture.
    auto os = System::GetOSServices();
    return os ? os->GetTimeMs() : 0;
}

}  // namespace

WinMainLoop::WinMainLoop()
{
    // Construction registers this loop as the running one, replacing any earlier one.
    gRunningMainLoop = this;
}

WinMainLoop::~WinMainLoop()
{
    // The window is released here only if Shutdown has not already done it. It is forgotten by the
    // platform layer before being destroyed, in the same order Shutdown uses.
    if (mWindow != nullptr) {
        Platform::ForgetWindow(mWindow);
        Platform::DestroyMainWindow(mWindow);
        mWindow = nullptr;
    }
    if (gRunningMainLoop == this)
        gRunningMainLoop = nullptr;
}

WinMainLoop* WinMainLoop::GetRunning()
{
    return gRunningMainLoop;
}

void WinMainLoop::Init()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    std::shared_ptr<ProfileManager> config = System::GetProfileManager();
    std::shared_ptr<OSServices> os = System::GetOSServices();
    if (!app)
        return;

    // Settings: the mode and the windowed position of the last run.
    int value = 1;
    // ScreenMode 0 means windowed and any other value fullscreen. When GetInt returns false, the
    // application's preference decides.
    if (config && config->GetInt("ScreenMode", value, 1))
        mWindowed = value == 0;
    else
        mWindowed = !app->PrefersFullscreen();
    if (config) {
        // -1 in both means no stored position, and PlaceWindow then centres the window.
        config->GetInt("PreferredX", mPreferredX, -1);
        config->GetInt("PreferredY", mPreferredY, -1);
    }

    // Video is started once; a later Init keeps the earlier success.
    if (!mVideoStarted)
        mVideoStarted = Platform::InitVideo();
    Platform::SetDisplayLostHandler(&LogDisplayLoss);
    int width = 0, height = 0, bits = 0;
    Platform::GetDesktopMode(width, height, bits);
    // The OS services' screen size takes precedence over the desktop mode; the bit depth always
    // comes from the desktop mode.
    mScreenWidth = os ? os->GetScreenWidth() : width;
    mScreenHeight = os ? os->GetScreenHeight() : height;
    mScreenBitsPerPixel = bits;

    // One copy per user: a lock and a signal named after the product.
    mInstanceName = app->GetProductName() + "Notify";
    mNotifyMessage = Platform::RegisterWindowMessage(mInstanceName);
    mInstanceLock = Platform::InstanceLock::Acquire(GetAppDataFolderUtf8(), mInstanceName);
    // No lock object means another copy holds it. SignalFirstInstance ends this process, unless
    // the application does not ask for a single instance, in which case the run goes on.
    if (!mInstanceLock) {
        SignalFirstInstance();
    } else if (!mInstanceLock->IsHeld()) {
        MV_LOG(ELogLevel::Warning, "Running without the single-instance lock: %s", mInstanceLock->GetError().c_str());
    } else if (!mInstanceLock->IsListening()) {
        MV_LOG(ELogLevel::Warning, "A second copy of the program can't reach this one: %s",
               mInstanceLock->GetError().c_str());
    }
    // This copy runs on: what was logged before the per-user folder was known (the
    // renderer choice) goes to its log files now. Not earlier, as a second copy would
    // start the log files of the running one afresh.
    WritePendingLogMessages();

    // When the game does not fit the work area, a stored windowed mode is overridden and windowed
    // mode is disallowed for the whole run.
    mFullscreenForced = MustUseFullscreen();
    if (!mFullscreenForced && mWindowed) {
        mWindowed = true;
        app->SetWindowedAllowed(true);
        app->SetFullscreenAllowed(true);
        app->SetFullscreenWanted(false);
    } else {
        mWindowed = false;
        app->SetWindowedAllowed(!mFullscreenForced);
        app->SetFullscreenAllowed(true);
        app->SetFullscreenWanted(true);
    }

    app->PrepareWindow();
    Platform::SetScreenSaverAllowed(app->AllowsScreenSaver());

    // The renderer's Init takes the window handle, so the window has to exist first.
    CreateMainWindow();
    const bool rendererStarted = InitRenderer();
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    MV_LOG(ELogLevel::Info, "Renderer: %s", DescribeRenderer(renderer.get(), rendererStarted).c_str());
    if (renderer)
        renderer->SetVSync(true);

    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    if (zoom) {
        zoom->SetGameSize(app->GetWidth(), app->GetHeight());
        zoom->SetZoomCenter(app->GetWidth() / 2.0f, app->GetHeight() / 2.0f);
        zoom->SetZoomLevel(0.0);
        int w = 0, h = 0;
        // Windowed, the window size is the zoomed game size. Fullscreen, it is the screen size, or
        // 0 x 0 without OS services.
        if (mWindowed) {
            zoom->GetGameSize(w, h);
        } else if (os) {
            w = os->GetScreenWidth();
            h = os->GetScreenHeight();
        }
        zoom->SetWindowSize(w, h, !mWindowed);
        if (renderer) {
            renderer->SetViewport(0, 0, w, h);
            renderer->SetFullscreen(!mWindowed, w, h);
        }
        zoom->Reset();
        std::shared_ptr<InputManager> input = System::GetInputManager();
        if (input)
            input->AddListener(std::make_shared<WinZoomInputListener>(zoom.get()));
    }

    if (auto services = std::dynamic_pointer_cast<WinServices>(os))
        services->SetWindow(mWindow);
    Platform::BringWindowToFront(mWindow);

    if (std::shared_ptr<SoundManager> sound = System::GetSoundManager())
        sound->Init();

    // The application starts before the window is shown. Until the pointers below are cached, Step
    // falls back to the System getters.
    app->Start();
    ShowMainWindow();

    mApplication = app;
    mCursorManager = System::GetCursorManager();
    mInputManager = System::GetInputManager();

    EnableSnapshots();
}

void WinMainLoop::EnableSnapshots()
{
    // Snapshots are taken for the Direct3D renderers only.
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    mSnapshotEnabled = renderer && renderer->GetRendererType() == ERendererType::Direct3D;
}

bool WinMainLoop::MustUseFullscreen()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    if (!app)
        return true;
    // Without an application, fullscreen is required. Otherwise windowed mode needs the framed
    // window strictly inside the work area in both directions and the game smaller than the
    // screen. For example, an 800 x 600 game framed to 816 x 639, with a work area reaching 1920 x
    // 1040, may run windowed.
    Platform::Rect work = Platform::GetWorkArea();
    int gameWidth = app->GetWidth();
    int gameHeight = app->GetHeight();
    if (zoom)
        zoom->GetGameSize(gameWidth, gameHeight);
    Platform::Rect frame = Platform::AdjustWindowRect(gameWidth, gameHeight, mWindow);
    bool heightFits = work.bottom > frame.Height();
    bool widthFits = work.right > frame.Width();
    // This check uses the application's own size, not the zoomed game size.
    bool tooBig = app->GetWidth() >= mScreenWidth || app->GetHeight() >= mScreenHeight;
    return !(!tooBig && heightFits && widthFits);
}

// A stored position is kept 4 pixels inside the work area. Preferred x = 1900 with width 816 and
// workRight 1920 gives 1900 + 816 >= 1916, so x = 1920 - 4 - 816 = 1100.
void WinMainLoop::PlaceWindow(int preferredX, int preferredY, int width, int height, int workLeft, int workTop,
                              int workRight, int workBottom, int& x, int& y)
{
    if (preferredX != -1) {
        x = preferredX;
        y = preferredY;
        if (x < workLeft + 4)
            x = workLeft + 4;
        if (y < workTop + 4)
            y = workTop + 4;
        if (x + width >= workRight - 4)
            x = workRight - 4 - width;
        if (y + height >= workBottom - 4)
            y = workBottom - 4 - height;
    } else {
        // Without a stored position, in a work area of 1920 x 1040, a window of 816 x 639 lands at
        // x = (1920 - 816) / 2 = 552 and y = int(0.382 * 401) = 153.
        x = workLeft + (workRight - workLeft - width) / 2;
        y = workTop + static_cast<int>(0.382 * (workBottom - workTop - height));
    }
}

void WinMainLoop::CreateMainWindow()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    if (!app)
        return;
    int gameWidth = app->GetWidth();
    int gameHeight = app->GetHeight();
    if (zoom)
        zoom->GetGameSize(gameWidth, gameHeight);
    std::string title = WideToUtf8(app->GetAppName());
    bool created = false;

    // In windowed mode, a new window is created at the placed position and an existing one is
    // moved and restyled. In fullscreen, the window is always restyled, also right after creating
    // it.
    if (mWindowed) {
        Platform::Rect frame = Platform::AdjustWindowRect(gameWidth, gameHeight, mWindow);
        Platform::Rect work = Platform::GetWorkArea();
        int x = 0, y = 0;
        PlaceWindow(mPreferredX, mPreferredY, frame.Width(), frame.Height(), work.left, work.top, work.right,
                    work.bottom, x, y);
        if (mWindow == nullptr) {
            mWindow = Platform::CreateMainWindow(title, x, y, gameWidth, gameHeight);
            created = true;
        } else {
            mRestyling = true;
            Platform::SetWindowedPlacement(mWindow, x, y, gameWidth, gameHeight);
            mRestyling = false;
        }
    } else {
        if (mWindow == nullptr) {
            mWindow = Platform::CreateMainWindow(title, 0, 0, gameWidth, gameHeight);
            created = true;
        }
        mRestyling = true;
        Platform::SetFullscreenPlacement(mWindow);
        mRestyling = false;
    }
    // System::Run catches this StartupError, shows its text and still shuts down in order.
    if (mWindow == nullptr)
        throw StartupError("The main window could not be created.");
    // Only a newly created window gets the window procedure, the default event target, the icon
    // and the link to the OS services; a restyled one keeps what it had.
    if (created) {
        if (auto services = std::dynamic_pointer_cast<WinServices>(System::GetOSServices()))
            services->SetWindow(mWindow);
        Platform::SetWindowProcedure(mWindow, [this](const Platform::WindowMessage& m) { return WindowProc(m); });
        Platform::TheEventTranslator().SetDefaultWindow(mWindow);
        SetMainWindowIcon(mWindow, *app);
    }

    Platform::ShowMainWindow(mWindow, Platform::ShowCommand::ShowNormal);
    // A window that the program has just shown in front counts as active until the
    // window system reports otherwise (some report no focus at all).
    mActive = Platform::IsWindowActive(mWindow) || Platform::IsWindowVisible(mWindow);
    app->SetActive(mActive);
    mMinimized = false;
    mMinimizedReported = false;
    app->OnFullscreenChanged(!mWindowed);
    // The timer is set on every call, also after a restyle.
    Platform::SetTimer(mWindow, kTimerId, kTimerPeriodMs);
}

bool WinMainLoop::InitRenderer()
{
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (!renderer || !app)
        return false;
    OsWinData data;
    data.mWindow = mWindow;
    // The renderer starts at the application's size, not the zoomed game size.
    return renderer->Init(data, app->GetWidth(), app->GetHeight());
}

void WinMainLoop::SetWindowed(bool windowed)
{
    // When fullscreen is forced, any request becomes fullscreen. A request matching the current
    // mode does nothing.
    bool target = mFullscreenForced ? false : windowed;
    if (target == mWindowed)
        return;
    mWindowed = target;
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    std::shared_ptr<OSServices> os = System::GetOSServices();
    int w = 0, h = 0;
    // Going windowed, the zoom and renderer switch before the window is restyled. Going
    // fullscreen, the window is restyled first and then they take the screen size.
    if (mWindowed) {
        if (zoom) {
            zoom->GetGameSize(w, h);
            zoom->SetWindowSize(w, h, false);
        }
        if (renderer) {
            renderer->SetViewport(0, 0, w, h);
            renderer->SetFullscreen(false, w, h);
        }
        CreateMainWindow();
    } else {
        CreateMainWindow();
        if (os) {
            w = os->GetScreenWidth();
            h = os->GetScreenHeight();
        }
        if (zoom)
            zoom->SetWindowSize(w, h, true);
        if (renderer) {
            renderer->SetViewport(0, 0, w, h);
            renderer->SetFullscreen(true, w, h);
        }
    }
    if (zoom)
        zoom->Update();
    ShowMainWindow();
    if (std::shared_ptr<InputManager> input = System::GetInputManager())
        input->OnDisplayModeChanged();
}

void WinMainLoop::ShowMainWindow()
{
    Platform::ShowMainWindow(mWindow, Platform::ShowCommand::ShowNormal);
    Platform::BringWindowToFront(mWindow);
}

void WinMainLoop::SignalFirstInstance()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (app && !app->IsSingleInstance())
        return;
    std::string error;
    if (!Platform::SignalFirstInstance(GetAppDataFolderUtf8(), mInstanceName, &error)) {
        // Said on the terminal: the log files belong to the running copy.
        std::fprintf(stderr, "Warning: another copy of the program runs but can't be brought to the front: %s\n",
                     error.c_str());
    }
    // The running copy keeps its settings: this copy ends without its shutdown.
    Platform::EndProcess(0);
}

void WinMainLoop::BringToFront(std::uintptr_t wParam, std::intptr_t)
{
    // Any non-zero wParam is ignored, and a minimized window is restored before it is raised.
    if (wParam != 0 || mWindow == nullptr)
        return;
    Platform::WindowPlacement placement;
    if (Platform::GetWindowPlacement(mWindow, placement) && placement.minimized)
        Platform::ShowMainWindow(mWindow, Platform::ShowCommand::Restore);
    Platform::BringWindowToFront(mWindow);
}

void WinMainLoop::Run(int, char**)
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (!app)
        return;
    // The mode follows WantsFullscreen on each pass. Step as written always returns true, so the
    // loop ends when the application quits.
    while (!app->IsQuitting()) {
        if (mWindowed && app->WantsFullscreen())
            SetWindowed(false);
        if (!mWindowed && !app->WantsFullscreen())
            SetWindowed(true);
        if (app->IsLoadingResources())
            SleepMs(2);
        if (!Step())
            break;
    }
}

void WinMainLoop::TakeInstanceSignals()
{
    // A signal from a second copy becomes the registered notify message, posted with wParam 0,
    // which is the only value BringToFront acts on.
    if (mInstanceLock && mInstanceLock->TakeSignals() && mNotifyMessage != 0)
        Platform::PostMessage(mWindow, mNotifyMessage, 0, 0);
}

bool WinMainLoop::Step()
{
    Platform::WindowMessage message;
    // All pending messages are dispatched before the deferred ones are processed.
    while (Platform::PeekMessage(message))
        Platform::DispatchMessage(message);
    ProcessDeferredMessages(false);

    // While the window is inactive or minimized, the step only sleeps 1 ms, with no update or
    // drawing.
    if (!mActive || mMinimized) {
        SleepMs(1);
        return true;
    }
    std::shared_ptr<AppBase> app = mApplication ? mApplication : System::GetApplication();
    if (!app)
        return true;
    float frameTime = 0.0f;
    // Input and frame updates run only while the application is active. The cursor update and the
    // drawing still run with a frame time of 0.
    if (app->IsActive()) {
        if (mInputManager)
            mInputManager->Update();
        frameTime = app->UpdateFrame();
    }
    if (mCursorManager)
        mCursorManager->Update(frameTime);
    app->Draw();
    return true;
}

void WinMainLoop::Shutdown()
{
    // The instance lock is released first. The window is hidden and detached, and the OS services
    // lose it before it is destroyed.
    mInstanceLock.reset();
    mApplication.reset();
    mCursorManager.reset();
    mInputManager.reset();
    if (mWindow != nullptr) {
        Platform::ShowMainWindow(mWindow, Platform::ShowCommand::Hide);
        Platform::ForgetWindow(mWindow);
        if (auto services = std::dynamic_pointer_cast<WinServices>(System::GetOSServices()))
            services->SetWindow(nullptr);
        Platform::DestroyMainWindow(mWindow);
        mWindow = nullptr;
    }
    if (std::shared_ptr<ProfileManager> config = System::GetProfileManager()) {
        // Written with the same coding Init reads: 0 for windowed, 1 for fullscreen.
        config->SetInt("ScreenMode", mWindowed ? 0 : 1);
        config->SetInt("PreferredX", mPreferredX);
        config->SetInt("PreferredY", mPreferredY);
        config->Save();
    }
    mSnapshot.reset();
}

bool WinMainLoop::IsFullscreen()
{
    return !mWindowed;
}

void WinMainLoop::CaptureSnapshot()
{
    if (!mSnapshotEnabled)
        return;
    std::uint32_t now = TimeMs();
    std::shared_ptr<AppBase> app = System::GetApplication();
    std::shared_ptr<Image> target = app ? app->GetBackRenderTarget() : nullptr;
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    if (!target || !renderer)
        return;
    int width = 0, height = 0;
    // Widths that are not a multiple of 4 are skipped.
    if (!target->GetLoadedSize(&width, &height) || width <= 0 || height <= 0 || width % 4 != 0)
        return;
    // The time is recorded before the read, so a failed read still waits a full interval before
    // the next try.
    gLastSnapshotTime = now;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (!target->ReadPixels(pixels.data(), static_cast<int>(pixels.size() * 4)))
        return;
    std::shared_ptr<Image> picture = renderer->CreateImage();
    if (!picture || !picture->CreateFromPixels(width, height, pixels.data()))
        return;
    mSnapshot = std::move(picture);
    mSnapshotWidth = width;
    mSnapshotHeight = height;
    RepaintSnapshot();
}

void WinMainLoop::MaybeCaptureSnapshot()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (!mSnapshotEnabled || !app || !app->GetBackRenderTarget())
        return;
    // The 32-bit unsigned difference bridges a clock wrap: last 4294960000 and now 8000 give
    // 15296, which is at least 15000.
    if (TimeMs() - gLastSnapshotTime >= kSnapshotIntervalMs)
        CaptureSnapshot();
}

void WinMainLoop::RepaintSnapshot()
{
    int width = 0, height = 0;
    if (!mSnapshot || !mSnapshotEnabled || mWindow == nullptr ||
        !Platform::GetWindowDrawableSize(mWindow, width, height))
        return;
    PaintSnapshot(width, height);
}

// The picture is scaled to fit and centred. A 1920 x 1080 client with an 800 x 600 picture gives
// sx 2.4 and sy 1.8, so width = 800 * 1.8 = 1440 and the rectangle is (240, 0, 1440, 1080).
TRect<int> WinMainLoop::SnapshotRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight)
{
    const float sx = static_cast<float>(clientWidth) / static_cast<float>(pictureWidth);
    const float sy = static_cast<float>(clientHeight) / static_cast<float>(pictureHeight);
    if (sx > sy) {
        const int width = static_cast<int>(static_cast<float>(pictureWidth) * sy);
        return TRect<int>((clientWidth - width) / 2, 0, width, clientHeight);
    }
    const int height = static_cast<int>(static_cast<float>(pictureHeight) * sx);
    return TRect<int>(0, (clientHeight - height) / 2, clientWidth, height);
}

void WinMainLoop::PaintSnapshot(int clientWidth, int clientHeight)
{
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    // Painted only in fullscreen.
    if (!mSnapshotEnabled || mWindowed || !mSnapshot || !renderer || clientWidth <= 0 || clientHeight <= 0 ||
        mSnapshotWidth <= 0 || mSnapshotHeight <= 0)
        return;
    const TRect<int> area = SnapshotRect(clientWidth, clientHeight, mSnapshotWidth, mSnapshotHeight);

    // One frame of its own in window pixels; the next game frame sets up its own
    // again, and what the renderer held is put back for whatever draws before that.
    int vx = 0, vy = 0, vw = 0, vh = 0;
    // The renderer's viewport, scale, world matrix and clear colour are saved here and put back
    // after the frame, in reverse order.
    renderer->GetViewport(&vx, &vy, &vw, &vh);
    const Vector2 scale = renderer->GetScale();
    const Matrix4x4 world = renderer->GetWorldMatrix();
    const std::uint32_t clear = renderer->GetClearColor();
    renderer->SetRenderTarget(nullptr);
    renderer->SetViewport(0, 0, clientWidth, clientHeight);
    renderer->SetScale(1.0f, 1.0f);
    renderer->SetWorldMatrix(Matrix4x4());
    renderer->SetClearColor(0xFF000000u);
    // A begin that fails still wants its end.
    if (renderer->BeginFrame()) {
        renderer->ClearColorBuffer();
        ImageDrawParams params;
        params.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight | ImageDrawParams::kBlend;
        params.mWidth = static_cast<float>(area.width);
        params.mHeight = static_cast<float>(area.height);
        params.mBlendEnabled = false;
        renderer->DrawImageExAt(mSnapshot.get(), static_cast<float>(area.x), static_cast<float>(area.y), params);
    }
    renderer->EndFrame();
    renderer->SetClearColor(clear);
    renderer->SetWorldMatrix(world);
    renderer->SetScale(scale.x, scale.y);
    renderer->SetViewport(vx, vy, vw, vh);
}

void WinMainLoop::RefreshTopScreen()
{
    std::shared_ptr<AppBase> app = System::GetApplication();
    if (!app)
        return;
    std::shared_ptr<Widget> top = app->GetTopScreen();
    if (!top)
        return;
    // Two toggles leave visibility where it started, and only the effects of the two SetVisible
    // calls remain.
    top->SetVisible(!top->IsVisible());
    top->SetVisible(!top->IsVisible());
}

void WinMainLoop::RequestNewsletter()
{
    gNewsletterFlag = true;
    RefreshTopScreen();
}

void WinMainLoop::RequestRating()
{
    gRatedFlag = true;
    RefreshTopScreen();
}

void WinMainLoop::ReportLevelResult(const char* scoreBoardId, int score)
{
    // Scores are only logged at debug level.
    MV_LOG(ELogLevel::Debug, "Score %d offered to the Game Center score board \"%s\"", score,
           scoreBoardId ? scoreBoardId : "");
}

void WinMainLoop::ReportLevelScore(const char* scoreBoardId, int score)
{
    MV_LOG(ELogLevel::Debug, "Score %d offered to the OpenFeint score board \"%s\"", score,
           scoreBoardId ? scoreBoardId : "");
}

bool WinMainLoop::AskForRating()
{
    // The rated flag is set at once and the call always reports true.
    RequestRating();
    return true;
}

bool WinMainLoop::IsRated()
{
    return gRatedFlag;
}

bool WinMainLoop::IsNewsletterDone()
{
    return gNewsletterFlag;
}

void WinMainLoop::ClearNewsletter()
{
    gNewsletterFlag = false;
    RefreshTopScreen();
}

void WinMainLoop::ClearRated()
{
    gRatedFlag = false;
    RefreshTopScreen();
}

void WinMainLoop::SetThirdFlag()
{
    gThirdFlag = true;
    RefreshTopScreen();
}

void WinMainLoop::ClearThirdFlag()
{
    gThirdFlag = false;
    RefreshTopScreen();
}

bool WinMainLoop::IsThirdFlagSet()
{
    return gThirdFlag;
}

}  // namespace Engine
