// The application's side of every frame: start, frame timing, update, drawing, the
// state flags the main loop reads, deferred deletion, saved drawing states, the
// reminder countdown, shutdown and the screenshot.

#include <cmath>
#include <string>
#include <vector>

#include "Renderer/Renderer/Graphics.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/TextureFiles.h"
#include "engine/app/AppBase.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/Matrix.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/GuiGraphics.h"
#include "engine/widgets/TapEffect.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "platform/Folders.h"

namespace Engine {

namespace {

// The frame time base shared by all applications: unset until the first frame.
bool gHaveFrameTime = false;
// The millisecond stamp of the previous frame, from OSServices::GetTimeMs; UpdateFrame subtracts
// it from the current stamp and then replaces it.
std::uint32_t gPreviousFrameTime = 0;

// Copies entries 0, 1, 4, 5, 12 and 13 of the renderer's 4x4 world matrix into slots 0, 1, 3, 4, 6
// and 7 of a 3x3; the other slots keep what Matrix3's construction gives them. GetScreenState
// stores this form, and PopScreenState turns it back with ToMatrix4x4.
Matrix3 ToMatrix3(const Matrix4x4& world)
{
    Matrix3 m;
    m.m[0] = world.m[0];
    m.m[1] = world.m[1];
    m.m[3] = world.m[4];
    m.m[4] = world.m[5];
    m.m[6] = world.m[12];
    m.m[7] = world.m[13];
    return m;
}

// The renderer's scale and world translation for the visible area V shown in the
// display area P.
void ApplyZoomTransform(Renderer& renderer, const DRect& v, const DRect& p)
{
    // Callers check that the visible area's width and height are above zero before calling, so
    // these divisions never see zero. Example: V = (100, 50, 800, 600) in P = (0, 0, 1600, 1200)
    // gives a scale of 2 on both axes.
    float sx = static_cast<float>(p.width) / static_cast<float>(v.width);
    float sy = static_cast<float>(p.height) / static_cast<float>(v.height);
    renderer.SetScale(sx, sy);
    // Adding 0.5 and then truncating snaps the offset to a whole pixel. Continuing the example,
    // -100 * 2 + 0 + 0.5 = -199.5, and truncation toward zero gives -199.
    float tx = std::trunc(-static_cast<float>(v.x) * sx + static_cast<float>(p.x) + 0.5f);
    float ty = std::trunc(-static_cast<float>(v.y) * sy + static_cast<float>(p.y) + 0.5f);
    renderer.SetWorldMatrix(Matrix4x4::Translation(tx, ty, 0.0f));
}

}  // namespace

// After this, the next UpdateFrame takes its own time as the base, so that frame's elapsed time is
// 0.
void AppBase::ResetFrameTimeBase()
{
    gHaveFrameTime = false;
    gPreviousFrameTime = 0;
}

Renderer* AppBase::GetRendererPtr() const
{
    // Hands out the raw pointer of System's shared renderer. It stays valid only while another
    // owner keeps the renderer alive, because the temporary shared_ptr is gone on return.
    return System::GetRenderer().get();
}

void AppBase::SetCursorIndex(int index)
{
    // Without a cursor manager the request is dropped.
    if (std::shared_ptr<ICursorManager> cursors = System::GetCursorManager())
        cursors->SetCursorIndex(index);
}

// ---- Start ---------------------------------------------------------------------------------

void AppBase::Start()
{
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    // The back render target is kept only when it was asked for and a renderer exists that
    // supports render targets.
    mUseBackRenderTarget = mUseBackRenderTarget && renderer && renderer->SupportsRenderTargets();
    if (mUseBackRenderTarget) {
        mBackRenderTarget = renderer->CreateImage();
        // The target has the application's own size (mWidth x mHeight). On failure it is cleared
        // and StartupError is thrown, so Init and the startup loads never run.
        if (!mBackRenderTarget || !mBackRenderTarget->CreateRenderTarget(mWidth, mHeight, 0)) {
            mBackRenderTarget.reset();
            mUseBackRenderTarget = false;
            throw StartupError("create back render target failed");
        }
    } else if (renderer) {
        renderer->SetSmoothLargeTextures(true);
    }
    // The order matters: Init parses settings and the command line before the game's startup load,
    // the startup groups and OnStartupDone. The reminder countdown is armed last; until then it
    // holds float max and CheckReminder never fires.
    Init();
    OnStartupLoad();
    LoadStartupResourceGroups();
    OnStartupDone();
    mReminderCountdown = static_cast<float>(GetFirstReminderDelay());
}

// ---- Frame timing and update ------------------------------------------------------------

float AppBase::UpdateFrame()
{
    std::shared_ptr<OSServices> os = System::GetOSServices();
    // With no OSServices every stamp is 0, so every frame's elapsed time is 0.
    std::uint32_t now = os ? os->GetTimeMs() : 0;
    // The first frame takes its own stamp as the base, so it measures 0 ms.
    if (!gHaveFrameTime) {
        gPreviousFrameTime = now;
        gHaveFrameTime = true;
    }
    // Unsigned: the wrap of the millisecond counter still gives a small difference.
    std::uint32_t elapsed = now - gPreviousFrameTime;
    gPreviousFrameTime = now;
    // Example: 16 ms elapsed gives 0.016 s.
    float t = static_cast<float>(elapsed) * 0.001f;

    mSecondAccumulator += t;
    // DrawFrame counts frames, and this takes that count as the FPS once a second of raw time has
    // passed. Keeping the remainder avoids drift: 0.99 + 0.016 publishes the count and leaves
    // 0.006.
    if (mSecondAccumulator >= 1.0f) {
        mFramesPerSecond = mFrameCounter;
        mFrameCounter = 0;
        mSecondAccumulator -= 1.0f;
    }
    // The stored last frame time is the raw time, before the cap and the speed factor.
    mLastFrameTime = t;
    // A stall counts as at most 0.1 s, so a 2 s pause does not make the game jump. The speed
    // factor then scales it: 0.1 * 0.5 = 0.05. While the factor keeps its initial 0.0, every
    // returned time is 0.
    if (t > 0.1f)
        t = 0.1f;
    t *= mSpeedFactor;
    // The reminder counts down in scaled time on every frame, whether or not the application is
    // active.
    mReminderCountdown -= t;
    // Only an active application updates. The zoom animation and the reminder check run
    // regardless.
    if (mActive)
        Update(t);
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager())
        zoom->UpdateAnimation(t);
    CheckReminder();
    return t;
}

void AppBase::Update(float frameTime)
{
    // Screen operations run even when updates are disabled. While active but minimised, they are
    // the only part of Update that runs.
    ProcessScreenOperations();
    if (!IsUpdateEnabled())
        return;
    if (mWidgetManager) {
        mWidgetManager->UpdateFrame();
        mWidgetManager->UpdateFrameF(frameTime);
    }
    if (mTapEffect)
        mTapEffect->Update(frameTime);
    if (std::shared_ptr<MusicInterface> music = System::GetMusicInterface())
        music->Update(frameTime);
    if (std::shared_ptr<SoundManager> sound = System::GetSoundManager())
        sound->Update(frameTime);
}

// ---- Drawing -------------------------------------------------------------------------------

void AppBase::Draw()
{
    if (mWidgetManager)
        mWidgetManager->MarkAllDirty();
    DrawFrame();
    RunDeferredDeletions();
}

void AppBase::DrawFrame()
{
    // Without a renderer or a zoom manager nothing is drawn and the frame counter does not
    // advance, so the published FPS falls to 0.
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    if (!renderer || !zoom)
        return;
    // V is the visible game area, P the display area it maps to, and Q the display rectangle used
    // as the viewport for the GUI pass.
    DRect v = zoom->GetClampedVisibleArea();
    DRect p = zoom->GetDisplayArea();
    DRect q = zoom->GetDisplayRect();

    Graphics graphics;
    // GUI commands are cleared here, queued while widgets draw, and replayed by FlushCommands
    // inside the frame.
    GuiGraphics* gui = GetGuiGraphics(&graphics);
    gui->ClearCommands();

    renderer->SetScale(1.0f, 1.0f);
    renderer->SetClearColor(0xFF000000u);
    renderer->SetBlendEnabled(true);
    renderer->ResetFrameStatistics();

    // Back-target path: the screen is drawn at game resolution into the target. The target is then
    // drawn onto the window in one image draw, stretched to P from source rectangle V with
    // blending off, so the copy replaces the back buffer.
    if (mBackRenderTarget) {
        renderer->SetRenderTarget(mBackRenderTarget.get());
        renderer->BeginFrame();
        renderer->ClearColorBuffer();
        if (mWidgetManager)
            mWidgetManager->DrawScreen();
        gui->FlushCommands();
        renderer->EndFrame();
        renderer->SetRenderTarget(nullptr);
        renderer->BeginFrame();

        graphics.SetFiltering(true);
        ImageDrawParams params;
        params.mFlags = ImageDrawParams::kWidth | ImageDrawParams::kHeight | ImageDrawParams::kSourcePixels |
                        ImageDrawParams::kBlend;
        params.mWidth = static_cast<float>(p.width);
        params.mHeight = static_cast<float>(p.height);
        params.mSource = FRect(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.width),
                               static_cast<float>(v.height));
        params.mBlendEnabled = false;
        renderer->DrawImageExAt(mBackRenderTarget.get(), static_cast<float>(p.x), static_cast<float>(p.y), params);
    } else {
        renderer->SetRenderTarget(nullptr);
        renderer->BeginFrame();
        renderer->ClearColorBuffer();
        renderer->ClearDepthBuffer();
        // The guard keeps an empty visible area away from ApplyZoomTransform's divisions.
        if (v.width > 0.0 && v.height > 0.0)
            ApplyZoomTransform(*renderer, v, p);
        if (mWidgetManager)
            mWidgetManager->DrawScreen();
        // The world matrix and scale are reset, so the queued GUI commands do not get the zoom
        // transform as well.
        renderer->SetWorldMatrix(Matrix4x4());
        renderer->SetScale(1.0f, 1.0f);

        int vx = 0, vy = 0, vw = 0, vh = 0;
        // The current viewport is saved so it can be restored after the GUI pass, which draws in Q
        // scaled by P over the application size. Example: P 1600 wide over mWidth 800 gives 2.
        renderer->GetViewport(&vx, &vy, &vw, &vh);
        renderer->SetViewport(static_cast<int>(q.x), static_cast<int>(q.y), static_cast<int>(q.width),
                              static_cast<int>(q.height));
        if (mWidth > 0 && mHeight > 0)
            renderer->SetScale(static_cast<float>(p.width) / static_cast<float>(mWidth),
                               static_cast<float>(p.height) / static_cast<float>(mHeight));
        gui->FlushCommands();
        renderer->SetScale(1.0f, 1.0f);
        renderer->SetViewport(vx, vy, vw, vh);
        renderer->ResetClipRect();
    }

    std::shared_ptr<InputManager> input = System::GetInputManager();
    // The software cursor and the tap effect are drawn after the scene in window coordinates, so
    // they sit on top of it. The cursor is drawn only while it is over the game.
    if (input && input->IsCursorOverGame()) {
        if (std::shared_ptr<ICursorManager> cursors = System::GetCursorManager())
            cursors->DrawSoftwareCursor(graphics);
    }
    if (mTapEffect)
        mTapEffect->Draw(&graphics);

    // Only the direct full-screen path fills the screen area outside P with black bars. Example: a
    // 1920x1080 screen and P 1440x1080 give 240-pixel bars left and right. When P fills the height
    // exactly, the top and bottom bars have zero height.
    if (!mBackRenderTarget && renderer->IsFullscreen()) {
        graphics.SetDrawMode(0);
        std::shared_ptr<OSServices> os = System::GetOSServices();
        float w = os ? static_cast<float>(os->GetScreenWidth()) : 0.0f;
        float h = os ? static_cast<float>(os->GetScreenHeight()) : 0.0f;
        float pw = static_cast<float>(p.width);
        float ph = static_cast<float>(p.height);
        if (w > pw) {
            float bar = (w - pw) * 0.5f;
            renderer->FillRect(0.0f, 0.0f, bar, h, 0xFF000000u);
            renderer->FillRect(w - bar, 0.0f, bar, h, 0xFF000000u);
        } else {
            float bar = (h - ph) * 0.5f;
            renderer->FillRect(0.0f, 0.0f, w, bar, 0xFF000000u);
            renderer->FillRect(0.0f, h - bar, w, bar, 0xFF000000u);
        }
    }

    renderer->EndFrame();
    // Texture and atlas statistics are read after EndFrame. The incremented counter is what
    // UpdateFrame publishes as FPS.
    mFrameTextureBytes = static_cast<unsigned>(renderer->GetFrameTextureBytes());
    mFrameAtlasCount = renderer->GetFrameAtlasCount();
    ++mFrameCounter;
}

void AppBase::SetupScreenTransform(Widget* widget)
{
    // As in DrawFrame's back-target path, no zoom transform is applied while a back render target
    // is in use.
    if (mBackRenderTarget)
        return;
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    std::shared_ptr<Renderer> renderer = System::GetRenderer();
    if (!zoom)
        return;
    // The view comes from the given widget first, then from the top screen, then from the zoom
    // manager's default.
    ZoomTarget view;
    if (widget != nullptr)
        view = widget->GetViewMatrix();
    else if (!mScreens.empty())
        view = mScreens.back()->GetViewMatrix();
    else
        view = zoom->GetDefaultZoomTarget();
    // The zoom target is set and updated even when there is no renderer to transform.
    zoom->SetZoomTarget(view);
    zoom->Update();
    if (!renderer)
        return;
    // The scale is reset before the visible area is read, and ApplyZoomTransform then sets both
    // the scale and the translation.
    renderer->SetScale(1.0f, 1.0f);
    DRect v = zoom->GetClampedVisibleArea();
    if (v.width > 0.0 && v.height > 0.0)
        ApplyZoomTransform(*renderer, v, zoom->GetDisplayArea());
}

void AppBase::GetScreenState()
{
    ScreenState state;
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager())
        state.mZoomTarget = zoom->GetZoomTarget();
    if (std::shared_ptr<Renderer> renderer = System::GetRenderer()) {
        Vector2 scale = renderer->GetScale();
        state.mScaleX = scale.x;
        state.mScaleY = scale.y;
        state.mTransform = ToMatrix3(renderer->GetWorldMatrix());
    }
    // States form a stack. Each GetScreenState must be matched by one PopScreenState, which
    // restores the latest saved state.
    mScreenStates.push_back(state);
}

void AppBase::PopScreenState()
{
    // A pop with nothing saved does nothing.
    if (mScreenStates.empty())
        return;
    ScreenState state = mScreenStates.back();
    mScreenStates.pop_back();
    // With a back render target the state is removed but not applied, matching
    // SetupScreenTransform, which changes nothing in that mode.
    if (mBackRenderTarget)
        return;
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager()) {
        zoom->SetZoomTarget(state.mZoomTarget);
        zoom->Update();
    }
    if (std::shared_ptr<Renderer> renderer = System::GetRenderer()) {
        renderer->SetScale(state.mScaleX, state.mScaleY);
        Matrix4x4 world;
        state.mTransform.ToMatrix4x4(&world);
        renderer->SetWorldMatrix(world);
    }
}

// ---- Active, minimised, quitting ---------------------------------------------------------

bool AppBase::IsActive()
{
    return mActive;
}

bool AppBase::IsUpdateEnabled()
{
    return mUpdateEnabled;
}

namespace {

// Updates are enabled only while active and not minimised, and only a change of that combined
// value acts. Example: minimising an active application mutes, drops focus, resets input and
// releases held buttons. Minimising an inactive one changes nothing.
void ReevaluateUpdate(AppBase& app, bool active, bool minimized, bool& updateEnabled,
                      const std::shared_ptr<WidgetManager>& widgets)
{
    bool enabled = active && !minimized;
    if (enabled == updateEnabled)
        return;
    updateEnabled = enabled;
    if (enabled) {
        // Each switch to enabled calls Unmute(true) once and each switch to disabled calls
        // Mute(true) once, so the two calls alternate.
        app.Unmute(true);
        if (widgets)
            widgets->GotFocus();
        app.OnInputDeviceChanged();
    } else {
        app.Mute(true);
        if (widgets)
            widgets->LostFocus();
        app.ResetInput();
        if (widgets)
            widgets->ReleaseDownButtons();
    }
}

}  // namespace

void AppBase::SetActive(bool active)
{
    if (active == mActive)
        return;
    mActive = active;
    ReevaluateUpdate(*this, mActive, mMinimized, mUpdateEnabled, mWidgetManager);
}

void AppBase::SetMinimized(bool minimized)
{
    if (minimized == mMinimized)
        return;
    mMinimized = minimized;
    ReevaluateUpdate(*this, mActive, mMinimized, mUpdateEnabled, mWidgetManager);
}

void AppBase::OnInputDeviceChanged()
{
    std::shared_ptr<InputManager> input = System::GetInputManager();
    (void)input;
}

void AppBase::ResetInput()
{
    if (std::shared_ptr<InputManager> input = System::GetInputManager())
        input->ResetInput();
}

void AppBase::Quit()
{
    // mAppThread is still the default id before Init, so any thread may quit then. Later, other
    // threads only set the abort flag. LoadResourceGroup checks that flag only on entry, so a load
    // already running continues until IsQuitting or the end of its group.
    if (mAppThread != std::thread::id() && std::this_thread::get_id() != mAppThread) {
        mLoadingAborted = true;
        return;
    }
    mQuit = true;
}

void AppBase::SetClosed()
{
    mClosed = true;
}

bool AppBase::IsQuitting()
{
    // Either an explicit quit or a closed window counts as quitting.
    return mQuit || mClosed;
}

void AppBase::OnCloseRequest()
{
    OnCloseRequested();
}

// ---- Deferred deletion ---------------------------------------------------------------------

void AppBase::SafeDeleteWidget(Widget* widget)
{
    // weak_from_this().lock() is empty when no shared_ptr owns the widget. That decides, in
    // RunDeferredDeletions, whether the widget is deleted or only detached.
    if (widget != nullptr)
        mDeferredDeletions.push_back({widget->weak_from_this().lock(), widget});
}

void AppBase::RunDeferredDeletions()
{
    while (!mDeferredDeletions.empty()) {
        // The entry is moved out before it is popped. Its shared reference thus lives through
        // RemoveWidget and is released at the end of this pass.
        DeferredDeletion entry = std::move(mDeferredDeletions.front());
        mDeferredDeletions.pop_front();
        if (!entry.mOwned) {
            // Nothing shares it: it is ours to delete (its destructor leaves the parent).
            delete entry.mWidget;
            continue;
        }
        // Shared references own it (the tree, the screen stack, the game): deleting it
        // here would leave them dangling. It leaves the tree, and this reference goes
        // at the end of the step.
        if (WidgetContainer* parent = entry.mOwned->GetParent())
            parent->RemoveWidget(entry.mOwned.get());
    }
}

// ---- Loading ---------------------------------------------------------------------------------

bool AppBase::ShowLoadingScreen(int resourceCount)
{
    // The total is set and the count reset before the base operation runs, so progress read while
    // that screen appears starts at 0.
    mLoadingTotal = resourceCount;
    mLoadedResources = 0;
    return ScreenManager::ShowLoadingScreen(resourceCount);
}

double AppBase::GetLoadingProgress()
{
    // A total of 0 reports 0 instead of dividing by zero. Example: 30 of 40 loaded gives 0.75. The
    // clamp holds the value at 1.0 when more resources load than were announced.
    if (mLoadingTotal == 0)
        return 0.0;
    double progress = static_cast<double>(mLoadedResources.load()) / static_cast<double>(mLoadingTotal.load());
    return progress > 1.0 ? 1.0 : progress;
}

// ---- Reminder --------------------------------------------------------------------------------

void AppBase::CheckReminder()
{
    if (mReminderCountdown <= 0.0f)
        OnReminder();
}

void AppBase::OnReminder()
{
    // When the option cannot be shown, the countdown stays at or below zero, so the reminder is
    // tried again on the next frame.
    if (!CanShowWindowedOption())
        return;
    // Float max parks the reminder until RestartReminder arms it with GetReminderInterval (600 s
    // by default).
    mReminderCountdown = std::numeric_limits<float>::max();
    if (std::shared_ptr<IMainLoop> loop = System::GetMainLoop())
        loop->RefreshTopScreen();
}

void AppBase::RestartReminder()
{
    mReminderCountdown = static_cast<float>(GetReminderInterval());
}

// ---- Shutdown and screenshot ------------------------------------------------------------

void AppBase::Shutdown()
{
    // A background load still uses the application, the resource manager and the
    // renderer: it stops at its next resource and ends before they go.
    WaitForResourceLoader();
    // Screens are removed first, then the back target. Deferred deletions run after OnShutdown and
    // SaveSettings. The global resource manager pointer is cleared before the application's own
    // reference, and the widget manager is released last.
    RemoveAllScreens();
    if (mBackRenderTarget)
        mBackRenderTarget->Reset();
    OnShutdown();
    if (std::shared_ptr<MusicInterface> music = System::GetMusicInterface())
        music->StopAllMusic();
    SaveSettings();
    RunDeferredDeletions();
    SetTheResourceManager(nullptr);
    mResourceManager.reset();
    mWidgetManager.reset();
}

void AppBase::TakeScreenshot()
{
    if (!mBackRenderTarget)
        return;
    int width = 0, height = 0;
    // The screenshot size is the target's loaded size. A failed query or a non-positive size
    // writes nothing.
    if (!mBackRenderTarget->GetLoadedSize(&width, &height) || width <= 0 || height <= 0)
        return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The buffer holds 4 bytes per pixel: 800x600 gives 1,920,000 bytes.
    if (!mBackRenderTarget->ReadPixels(pixels.data(), static_cast<int>(pixels.size() * 4)))
        return;
    std::string path = GetAppDataFolderUtf8() + "Screenshot.bmp";
    // A file of the per-user folder: the user's alone, as every file there, and never
    // written through a link.
    std::string why;
    // The screenshot is written only after MakePrivateFile succeeds. Otherwise the reason it gives
    // is logged as a warning.
    if (!Platform::MakePrivateFile(path, &why)) {
        MV_LOG(ELogLevel::Warning, "The screenshot is not saved: %s", why.c_str());
        return;
    }
    // The row stride is width * 4, matching the 32-bit pixels read back.
    SaveBmp24(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height, width * 4, path, true);
}

}  // namespace Engine
