/*
 * Reacts to key-down events with two global shortcuts, and does nothing when the application or
 * the input manager is missing.
 */
#include "engine/app/AppInputListener.h"

#include "engine/app/AppBase.h"
#include "platform/WindowMessage.h"

namespace Engine {

void AppInputListener::OnKeyDown(int key)
{
    InputManager* input = GetInputManager();
    if (!mApplication || !input)
        return;
    if (input->IsAltDown() && key == Platform::Vk::Return)
        mApplication->ToggleFullscreenWanted();  // the main loop follows on its next pass
    // The key code is the S key, counted on from the A key code.
    if (input->IsControlDown() && input->IsShiftDown() && key == Platform::Vk::KeyA + ('S' - 'A'))
        mApplication->TakeScreenshot();
}

}  // namespace Engine
