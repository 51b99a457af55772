/*
 * Turns input-manager callbacks into widget-manager calls. Each handler first locks the weak
 * manager pointer and returns if it is gone; pointer positions pass through ToGame. On touch
 * screens a press or release is preceded by a move to the same point, so the widget under the
 * finger becomes the hover target first. A touch release and a tap end with a move to kNowhere, so
 * no hover is left behind.
 */
#include "engine/widgets/WidgManInputListener.h"

#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

namespace {

// Far outside every widget: a move there takes the hover away.
constexpr int kNowhere = -65536;

bool TouchActive()
{
    // False when no input manager exists.
    std::shared_ptr<InputManager> input = System::GetInputManager();
    return input && input->IsTouchActive();
}

}  // namespace

WidgManInputListener::WidgManInputListener(const std::shared_ptr<WidgetManager>& widgetManager)
    : mWidgetManager(widgetManager)
{
}

TPoint<int> WidgManInputListener::ToGame(float x, float y)
{
    Vector2 p(x, y);
    if (std::shared_ptr<IZoomManager> zoom = System::GetZoomManager()) {
        // The window position is handed to the zoom manager first and the game position read back
        // afterwards. Without a zoom manager the window position is used unchanged.
        zoom->SetMousePos(x, y);
        p = zoom->GetGameMousePos();
    }
    // The casts truncate toward zero: (12.9, -3.7) becomes (12, -3).
    return TPoint<int>(static_cast<int>(p.x), static_cast<int>(p.y));
}

void WidgManInputListener::OnKeyDown(int key)
{
    if (std::shared_ptr<WidgetManager> manager = mWidgetManager.lock())
        manager->KeyDown(key);
}

void WidgManInputListener::OnKeyUp(int key)
{
    if (std::shared_ptr<WidgetManager> manager = mWidgetManager.lock())
        manager->KeyUp(key);
}

void WidgManInputListener::OnKeyChar(int character)
{
    // The character code is narrowed to wchar_t.
    if (std::shared_ptr<WidgetManager> manager = mWidgetManager.lock())
        manager->KeyChar(static_cast<wchar_t>(character));
}

void WidgManInputListener::OnMouseDown(float x, float y, int code)
{
    std::shared_ptr<WidgetManager> manager = mWidgetManager.lock();
    if (!manager)
        return;
    TPoint<int> p = ToGame(x, y);
    // A finger gives no hover before it touches, so the widget under it is made the hover target
    // before the press.
    if (TouchActive())
        manager->MouseMoveOrDrag(p.mX, p.mY);
    manager->MouseDown(p.mX, p.mY, code);
}

void WidgManInputListener::OnMouseUp(float x, float y, int code)
{
    std::shared_ptr<WidgetManager> manager = mWidgetManager.lock();
    if (!manager)
        return;
    TPoint<int> p = ToGame(x, y);
    const bool touch = TouchActive();
    if (touch)
        manager->MouseMoveOrDrag(p.mX, p.mY);
    manager->MouseUp(p.mX, p.mY, code);
    if (touch)
        manager->MouseMoveOrDrag(kNowhere, kNowhere);
}

void WidgManInputListener::OnMouseMove(float x, float y)
{
    std::shared_ptr<WidgetManager> manager = mWidgetManager.lock();
    if (!manager)
        return;
    TPoint<int> p = ToGame(x, y);
    // A finger that only moves hovers nothing, unless a dragged slider follows it.
    if (TouchActive() && !manager->GetTouchMoveTracking())
        p = TPoint<int>(kNowhere, kNowhere);
    manager->MouseMoveOrDrag(p.mX, p.mY);
}

void WidgManInputListener::OnMouseLeave()
{
    if (std::shared_ptr<WidgetManager> manager = mWidgetManager.lock())
        manager->MouseExit();
}

void WidgManInputListener::OnGesture3(std::shared_ptr<InputEvent> event)
{
    std::shared_ptr<WidgetManager> manager = mWidgetManager.lock();
    // Only Tap gestures are handled; every other kind is ignored.
    if (!manager || !event || event->GetKind() != InputEvent::Tap)
        return;
    const Vector2& at = event->GetPosition();
    TPoint<int> p = ToGame(at.x, at.y);
    manager->MouseMoveOrDrag(p.mX, p.mY);
    // Press and release with code 1 at the same point, between a move there and a move to
    // kNowhere.
    manager->MouseDown(p.mX, p.mY, 1);
    manager->MouseUp(p.mX, p.mY, 1);
    manager->MouseMoveOrDrag(kNowhere, kNowhere);
}

}  // namespace Engine
