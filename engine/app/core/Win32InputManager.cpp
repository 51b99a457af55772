/*
 * Builds the desktop input manager and routes window messages into the base input manager's key,
 * mouse and touch events. Create first tries to load the touch functions, and whether they loaded
 * alone decides if touch counts as present; it then hands the shared owner to Init. HandleMessage
 * dispatches by message number: key messages go straight to the key events, the mouse range goes
 * to HandleMouse, and touch messages go to HandleTouch. HandleMouse captures the mouse from button
 * down to button up. Update runs each frame: it registers the window for touch and turns changes
 * in whether the cursor is over the window into enter and leave events.
 */
#include "engine/app/core/Win32InputManager.h"

#include <vector>

#include "engine/app/core/System.h"
#include "engine/app/core/WinServices.h"
#include "platform/Mouse.h"
#include "platform/Touch.h"

namespace Engine {

namespace {

// A touch message never carries more points than fingers fit on a screen; a larger
// count is not trusted with an allocation.
constexpr unsigned kMaxTouchPoints = 256;

}  // namespace

std::unique_ptr<Win32InputManager::TouchApi> Win32InputManager::LoadTouchApi()
{
    // Touch is offered only when the digitizer reports itself ready and has an integrated or
    // external touch surface; any other status leaves the manager mouse-only.
    int status = Platform::GetDigitizerStatus();
    if (!(status & Platform::DigitizerFlags::Ready) ||
        !(status & (Platform::DigitizerFlags::IntegratedTouch | Platform::DigitizerFlags::ExternalTouch)))
        return nullptr;
    Platform::LibraryHandle module = Platform::LoadLibrary("user32.dll");
    if (!module)
        return nullptr;
    auto api = std::make_unique<TouchApi>();
    api->module = module;
    api->closeTouchInputHandle = reinterpret_cast<Platform::CloseTouchInputHandleProc>(
        Platform::GetProcAddress(module, "CloseTouchInputHandle"));
    api->getTouchInputInfo =
        reinterpret_cast<Platform::GetTouchInputInfoProc>(Platform::GetProcAddress(module, "GetTouchInputInfo"));
    api->isTouchWindow =
        reinterpret_cast<Platform::IsTouchWindowProc>(Platform::GetProcAddress(module, "IsTouchWindow"));
    api->registerTouchWindow =
        reinterpret_cast<Platform::RegisterTouchWindowProc>(Platform::GetProcAddress(module, "RegisterTouchWindow"));
    api->unregisterTouchWindow = reinterpret_cast<Platform::UnregisterTouchWindowProc>(
        Platform::GetProcAddress(module, "UnregisterTouchWindow"));
    // All five functions must resolve; if any one is missing the whole record is dropped, so the
    // manager then runs without touch.
    if (!api->closeTouchInputHandle || !api->getTouchInputInfo || !api->isTouchWindow ||
        !api->registerTouchWindow || !api->unregisterTouchWindow)
        return nullptr;  // frees the library
    return api;
}

std::shared_ptr<Win32InputManager> Win32InputManager::Create()
{
    // Init receives the manager's own shared pointer, so the object has to be owned by a
    // shared_ptr before Init runs; a failed Init makes Create return null.
    auto manager = std::make_shared<Win32InputManager>(LoadTouchApi());
    if (!manager->Init(manager))
        return nullptr;
    return manager;
}

Win32InputManager::Win32InputManager(std::unique_ptr<TouchApi> touchApi) : mTouchApi(std::move(touchApi)) {}

Win32InputManager::~Win32InputManager() = default;

bool Win32InputManager::Init(const std::shared_ptr<InputManager>& self)
{
    // A touch screen does not take the mouse away: the mouse counts as present whenever
    // the system has one, so that a machine with both keeps its mouse working (touch
    // mode is meant for machines without a mouse).
    bool mousePresent = Platform::IsMousePresent();
    bool touchPresent = mTouchApi != nullptr;
    bool ok = InputManager::Init(self, mousePresent, touchPresent);
    // Starting as outside makes the first Update raise MouseEnter when the cursor is already over
    // the window.
    mCursorInside = false;
    return ok;
}

Platform::WindowHandle Win32InputManager::MainWindow() const
{
    // Null when the services are not the desktop ones or the main loop has not yet handed over its
    // window.
    auto services = std::dynamic_pointer_cast<WinServices>(System::GetOSServices());
    return services ? services->GetWindow() : nullptr;
}

void Win32InputManager::Update()
{
    Platform::WindowHandle window = MainWindow();
    Platform::WindowHandle under = Platform::GetWindowUnderCursor();
    // The window may not exist yet when the manager is made, so each update checks it and
    // registers it for touch messages once it exists and is not yet registered.
    if (window && mTouchApi && !mTouchApi->isTouchWindow(window, nullptr))
        mTouchApi->registerTouchWindow(window, 0);
    bool inside = window != nullptr && under == window;
    // Events fire only on a change: entering gives one MouseEnter, staying inside gives nothing
    // more, and a missing window counts as outside.
    if (inside != mCursorInside) {
        if (inside)
            MouseEnter();
        else
            MouseLeave();
        mCursorInside = inside;
    }
}

void Win32InputManager::SetCursorPosition(const Vector2& position)
{
    Platform::WindowHandle window = MainWindow();
    // The client position is truncated toward zero and converted to screen coordinates; when that
    // conversion fails the cursor stays where it is.
    int x = static_cast<int>(position.x);
    int y = static_cast<int>(position.y);
    if (!Platform::ClientToScreen(window, x, y))
        return;
    Platform::SetCursorPos(x, y);
}

bool Win32InputManager::IsPointInWindow(const Vector2& position)
{
    int x = static_cast<int>(position.x);
    int y = static_cast<int>(position.y);
    int width = 0;
    int height = 0;
    // If the client size can't be read, width and height stay 0 and no point is inside. The test
    // is half-open: with a width of 800, x 799.9 truncates to 799 and is inside, while x 800 is
    // not.
    Platform::GetClientSize(MainWindow(), width, height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

void Win32InputManager::ReleaseMouseCapture()
{
    Platform::WindowHandle window = MainWindow();
    // A capture held by another window is left alone, so only a capture taken for the main window
    // is released.
    if (window && Platform::GetCapture() == window)
        Platform::ReleaseCapture();
}

bool Win32InputManager::HandleMessage(const Platform::WindowMessage& message)
{
    return HandleMessage(message.message, message.lParam, message.wParam, message.window, message.extraInfo);
}

bool Win32InputManager::HandleMessage(unsigned message, std::intptr_t lParam, std::uintptr_t wParam,
                                      Platform::WindowHandle window, std::uintptr_t extraInfo)
{
    namespace Msg = Platform::Msg;
    // Every message reports handled, including the ones ignored here. System key messages are
    // treated as plain key messages.
    switch (message) {
    case Msg::KeyDown:
    case Msg::SysKeyDown:
        KeyDown(static_cast<int>(wParam));
        break;
    case Msg::KeyUp:
    case Msg::SysKeyUp:
        KeyUp(static_cast<int>(wParam));
        break;
    case Msg::Char:
        KeyChar(static_cast<int>(wParam));
        break;
    case Msg::UniChar:
        // The no-character value carries no character, so it is not reported as one.
        if (wParam != Platform::NoUnicodeChar)
            KeyChar(static_cast<int>(wParam));
        break;
    case Msg::Touch:
        // Without the touch functions a touch message is dropped, since its handle can be neither
        // read nor closed.
        if (mTouchApi)
            HandleTouch(lParam, wParam, window);
        break;
    default:
        if (message >= Msg::MouseFirst && message <= Msg::MouseLast)
            HandleMouse(message, lParam, wParam, extraInfo);
        break;
    }
    return true;
}

void Win32InputManager::HandleMouse(unsigned message, std::intptr_t lParam, std::uintptr_t wParam,
                                    std::uintptr_t extraInfo)
{
    namespace Msg = Platform::Msg;
    // Mouse messages that the platform made from a touch: the touch itself arrives as a
    // touch message wherever touch is present, so the copy is dropped then (not only in
    // the touch modes), and each touch is reported once.
    bool fromTouch = (extraInfo & Platform::kMouseFromTouchSignature) == Platform::kMouseFromTouchSignature;
    if (fromTouch && IsTouchPresent())
        return;
    // Both position words are read as signed values, so while the mouse is captured, a cursor left
    // of or above the client area gives negative coordinates.
    auto pos = static_cast<std::uintptr_t>(lParam);
    float x = static_cast<float>(Platform::SignedLowWord(pos));
    float y = static_cast<float>(Platform::SignedHighWord(pos));
    switch (message) {
    case Msg::MouseMove:
        MouseMove(x, y);
        break;
    case Msg::LeftButtonDown:
        // Capturing on each button down keeps the matching up message coming to this window even
        // when the button is released outside it.
        Platform::SetCapture(MainWindow());
        MouseDown(x, y, kLeftButton);
        break;
    case Msg::RightButtonDown:
        Platform::SetCapture(MainWindow());
        MouseDown(x, y, kRightButton);
        break;
    case Msg::MiddleButtonDown:
        Platform::SetCapture(MainWindow());
        MouseDown(x, y, kMiddleButton);
        break;
    case Msg::LeftButtonUp:
        MouseUp(x, y, kLeftButton);
        // The capture is released on any button's up, even while another button is still held.
        ReleaseMouseCapture();
        break;
    case Msg::RightButtonUp:
        MouseUp(x, y, kRightButton);
        ReleaseMouseCapture();
        break;
    case Msg::MiddleButtonUp:
        MouseUp(x, y, kMiddleButton);
        ReleaseMouseCapture();
        break;
    case Msg::MouseWheel:
        // The signed high word of wParam counts wheel movement in units of WheelDelta: one notch
        // forward gives 1.0, one notch back gives -1.0, and smaller movements give fractions.
        MouseWheel(static_cast<float>(Platform::SignedHighWord(wParam)) / static_cast<float>(Platform::WheelDelta));
        break;
    default:
        break;  // double-clicks and the rest of the range
    }
}

void Win32InputManager::HandleTouch(std::intptr_t lParam, std::uintptr_t wParam, Platform::WindowHandle window)
{
    // The low word of wParam is the point count; a count above 256 is cut to 256, so only that
    // many points are read. A count of 0 still reaches the close call below.
    unsigned count = Platform::LowWord(wParam);
    if (count > kMaxTouchPoints)
        count = kMaxTouchPoints;
    std::vector<Platform::TouchInput> inputs(count);
    // When the points can't be read, no event is raised, but the handle is still closed.
    if (mTouchApi->getTouchInputInfo(lParam, count, inputs.data(), static_cast<int>(sizeof(Platform::TouchInput)))) {
        int originX = 0;
        int originY = 0;
        // The client origin in screen pixels, used to turn each point's screen position into a
        // client position.
        Platform::ClientToScreen(window, originX, originY);
        for (const Platform::TouchInput& t : inputs) {
            // Touch positions are in hundredths of a screen pixel: x 51200 with the client origin
            // at 100 gives 512 - 100 = 412.
            float x = static_cast<float>(t.x / 100.0 - originX);
            float y = static_cast<float>(t.y / 100.0 - originY);
            bool primary = (t.flags & Platform::TouchFlags::Primary) != 0;
            int id = static_cast<int>(t.id);
            // Down is tested before Up and Up before Move, so a point with several of these flags
            // reports only the first; a point with none of the three raises nothing.
            if (t.flags & Platform::TouchFlags::Down)
                TouchBegan(id, x, y, primary);
            else if (t.flags & Platform::TouchFlags::Up)
                TouchEnded(id, x, y, primary);
            else if (t.flags & Platform::TouchFlags::Move)
                TouchMoved(id, x, y, primary);
        }
    }
    // The handle is closed whether or not the points could be read.
    mTouchApi->closeTouchInputHandle(lParam);
}

}  // namespace Engine
