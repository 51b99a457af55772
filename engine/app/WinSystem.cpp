// The desktop system object, its one instance and the entry point's hand-off.

#include "engine/app/WinSystem.h"

#include "Renderer/Renderer/Renderer.h"
#include "Renderer/Renderer/RendererChoice.h"
#include "engine/app/WinCursorManager.h"
#include "engine/app/WinMainLoop.h"
#include "engine/app/core/Win32InputManager.h"
#include "engine/app/core/WinServices.h"
#include "engine/sound/AudiereMusicInterface.h"
#include "engine/sound/DSoundManager.h"

namespace Engine {

namespace {

// The one system object of the process, made before the entry point runs and
// released at static destruction.
std::shared_ptr<WinSystem> MakeTheSystem()
{
    auto system = std::make_shared<WinSystem>();
    TheSystem = system.get();
    return system;
}

std::shared_ptr<WinSystem> gTheSystemOwner = MakeTheSystem();

}  // namespace

void WinSystem::CreatePlatformServices()
{
    mOSServices = std::make_shared<WinServices>();
    mInputManager = Win32InputManager::Create();
    // A touch screen without a mouse starts in touch mode.
    if (mInputManager && !mInputManager->IsMousePresent() && mInputManager->IsTouchPresent())
        mInputManager->SetTouchMode(3);
    mCursorManager = std::make_shared<WinCursorManager>();
    mMainLoop = std::make_shared<WinMainLoop>();
    mMusicInterface = std::make_shared<AudiereMusicInterface>();
    mSoundManager = std::make_shared<DSoundManager>();
    mRenderer = ChooseRenderer(mArgc, mArgv);
}

int RunSystem(int argc, char** argv, int profileSetting)
{
    if (TheSystem == nullptr)
        return -1;
    return TheSystem->Run(argc, argv, profileSetting);
}

}  // namespace Engine
