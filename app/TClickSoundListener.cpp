/*
 * Plays the click sound for button 1 only, and only while the application still exists.
 */
#include "app/TClickSoundListener.h"

#include "engine/app/AppBase.h"

void TClickSoundListener::OnMouseDown(float, float, int button)
{
    if (button != 1)
        return;
    if (std::shared_ptr<Engine::AppBase> application = mApplication.lock())
        application->PlaySound("SOUND_MV_CLICK");
}
