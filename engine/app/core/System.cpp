#include "engine/app/core/System.h"

namespace Engine {

System* TheSystem = nullptr;

#define MV_SYSTEM_GETTER(Type, Name, Member)                 \
    std::shared_ptr<Type> System::Name()                     \
    {                                                        \
        const SystemServices* services = TheSystem;          \
        return services ? services->Member : nullptr;        \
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

}  // namespace Engine
