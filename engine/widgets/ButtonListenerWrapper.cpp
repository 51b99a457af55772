/*
 * Forwards press, release, enter, leave and drag events, with their ids, to the controller's
 * handlers. The other listener calls do nothing.
 */
#include "engine/widgets/ButtonListenerWrapper.h"

#include "engine/widgets/ButtonController.h"

namespace Engine {

void ButtonListenerWrapper::ButtonPress(int id, int mouseButton, int clickCount)
{
    mController->OnButtonPress(id, mouseButton, clickCount);
}

void ButtonListenerWrapper::ButtonDepress(int id, int mouseButton)
{
    mController->OnButtonDepress(id, mouseButton);
}

void ButtonListenerWrapper::ButtonMouseEnter(int id)
{
    mController->OnMouseEnter(id);
}

void ButtonListenerWrapper::ButtonMouseLeave(int id)
{
    mController->OnMouseLeave(id);
}

void ButtonListenerWrapper::ButtonMouseDrag(int id, int x, int y)
{
    mController->OnMouseDrag(id, x, y);
}

}  // namespace Engine
