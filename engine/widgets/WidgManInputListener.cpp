#include "engine/widgets/WidgManInputListener.h"

#include "engine/app/core/System.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/widgets/WidgetManager.h"

namespace Engine {

WidgManInputListener::WidgManInputListener(std::shared_ptr<WidgetManager> widgetManager)
    : mWidgetManager(std::move(widgetManager))
{
}

Vector2 WidgManInputListener::ToGame(float x, float y)
{
    std::shared_ptr<IZoomManager> zoom = System::GetZoomManager();
    if (!zoom)
        return Vector2(x, y);
    zoom->SetMousePos(x, y);
    return zoom->GetGameMousePos();
}

void WidgManInputListener::OnKeyDown(int key)
{
    if (mWidgetManager)
        mWidgetManager->KeyDown(key);
}

void WidgManInputListener::OnKeyUp(int key)
{
    if (mWidgetManager)
        mWidgetManager->KeyUp(key);
}

void WidgManInputListener::OnKeyChar(int character)
{
    if (mWidgetManager)
        mWidgetManager->KeyChar(character);
}

void WidgManInputListener::OnMouseDown(float x, float y, int button)
{
    Vector2 p = ToGame(x, y);
    if (mWidgetManager)
        mWidgetManager->MouseDown(p.x, p.y, button);
}

void WidgManInputListener::OnMouseUp(float x, float y, int button)
{
    Vector2 p = ToGame(x, y);
    if (mWidgetManager)
        mWidgetManager->MouseUp(p.x, p.y, button);
}

void WidgManInputListener::OnMouseMove(float x, float y)
{
    Vector2 p = ToGame(x, y);
    if (mWidgetManager)
        mWidgetManager->MouseMove(p.x, p.y);
}

void WidgManInputListener::OnMouseWheel(float, float delta)
{
    if (mWidgetManager)
        mWidgetManager->MouseWheel(delta);
}

void WidgManInputListener::OnTouchBegan(int, float x, float y, bool primary)
{
    if (primary)
        OnMouseDown(x, y, 1);
}

void WidgManInputListener::OnTouchEnded(int, float x, float y, bool primary)
{
    if (primary)
        OnMouseUp(x, y, 1);
}

void WidgManInputListener::OnTouchMoved(int, float x, float y, bool primary)
{
    if (primary)
        OnMouseMove(x, y);
}

void WidgManInputListener::OnGesture3(std::shared_ptr<InputEvent> event)
{
    if (!event || event->AsTap() == nullptr)
        return;
    Vector2 at = event->GetPosition();
    OnMouseMove(at.x, at.y);
    OnMouseDown(at.x, at.y, 1);
    OnMouseUp(at.x, at.y, 1);
}

}  // namespace Engine
