/*
 * Defines the system pointer and the static getters of System. Each getter reads TheSystem,
 * returns an empty reference while it is null, and otherwise hands the member out through Lend
 * under mServicesLock. WithApplication takes the same lock and holds it for the whole call of fn,
 * so Shutdown, which takes the application out under that lock, waits until fn returns.
 */
#include "engine/app/core/System.h"

namespace Engine {

System* TheSystem = nullptr;

// Lend runs under the lock, so a loan is counted before TakeService can empty the member, and
// ReleaseService then sees it in the count it waits on.
#define MV_SYSTEM_GETTER(Type, Name, Member)                            \
    std::shared_ptr<Type> System::Name()                                \
    {                                                                   \
        const SystemServices* services = TheSystem;                     \
        if (!services)                                                  \
            return nullptr;                                             \
        std::lock_guard<std::mutex> lock(services->mServicesLock);      \
        return services->Lend(services->Member);                        \
    }

MV_SYSTEM_GETTER(AppBase, GetApplication, mApplication)
MV_SYSTEM_GETTER(OSServices, GetOSServices, mOSServices)
MV_SYSTEM_GETTER(InputManager, GetInputManager, mInputManager)
MV_SYSTEM_GETTER(ICursorManager, GetCursorManager, mCursorManager)
MV_SYSTEM_GETTER(IMainLoop, GetMainLoop, mMainLoop)
MV_SYSTEM_GETTER(MusicInterface, GetMusicInterface, mMusicInterface)
MV_SYSTEM_GETTER(SoundManager, GetSoundManager, mSoundManager)
MV_SYSTEM_GETTER(IZoomManager, GetZoomManager, mZoomManager)
MV_SYSTEM_GETTER(Renderer, GetRenderer, mRenderer)
MV_SYSTEM_GETTER(ResourceManager, GetResourceManager, mResourceManager)
MV_SYSTEM_GETTER(ProfileManager, GetProfileManager, mProfileManager)

#undef MV_SYSTEM_GETTER

bool System::WithApplication(const std::function<void(IApplication&)>& fn)
{
    const SystemServices* services = TheSystem;
    if (!services)
        return false;
    std::lock_guard<std::mutex> lock(services->mServicesLock);
    // While the system holds the application, it is alive and TheApplication stays
    // as it is: only the application's own destruction, after Shutdown took it out
    // under this lock, clears it.
    if (!services->mApplication)
        return false;
    IApplication* app = TheApplication;
    if (!app)
        return false;
    // fn runs with mServicesLock held; std::mutex is not re-entrant, so a getter called from fn
    // would block this thread forever.
    fn(*app);
    return true;
}

}  // namespace Engine
