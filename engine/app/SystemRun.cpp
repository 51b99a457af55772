// The system object's life: start-up run, shutdown and destruction.

#include <chrono>
#include <cstdio>
#include <utility>

#include "Renderer/Renderer/Renderer.h"
#include "engine/app/AppBase.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSFunctions.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/ZoomManager.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/particles/ParticleTemplates.h"
#include "platform/Folders.h"

namespace Engine {

namespace {

ApplicationFactory& Factory()
{
    static ApplicationFactory factory;
    return factory;
}

}  // namespace

void SetApplicationFactory(ApplicationFactory factory)
{
    Factory() = std::move(factory);
}

std::shared_ptr<AppBase> CreateApplication()
{
    return Factory() ? Factory()() : nullptr;
}

System::System() = default;

System::~System()
{
    // A run that ended early (or never reached its end) still shuts down in order.
    if (mMainLoop)
        Shutdown();
    if (TheSystem == this)
        TheSystem = nullptr;
}

int System::Run(int argc, char** argv, int profileSetting)
{
    PakInit(argc > 0 && argv != nullptr ? argv[0] : nullptr);
    SetConsoleVisible(false);
    mArgc = argc;
    mArgv = argv;

    CreatePlatformServices();
    mResourceManager = std::make_shared<ResourceManager>();
    Particles::RegisterParticleTemplates(*mResourceManager);
    SetCurrentDir(GetExecutableDir());

    mApplication = CreateApplication();
    if (!mApplication)
        return -1;

    // The per-user data folder: profiles, settings and the gameplay log live there.
    // Without a home for per-user data the run goes on with none rather than writing
    // at the root of the file system.
    // Its path stays the file system's bytes throughout, also when they are not UTF-8.
    const std::string roaming = GetRoamingAppDataFolderUtf8();
    if (!roaming.empty()) {
        const std::string native =
            roaming + "/" + mApplication->GetCompanyName() + "/" + mApplication->GetProductName();
        CreateDirectoriesUtf8(native);
        SetAppDataFolderUtf8(native + "/");
        // The folder is the user's alone, also when an earlier run or another tool
        // made it with wider rights.
        Platform::MakePrivateFolder(native);
        if (!Platform::IsWritableFolder(native)) {
            // No log file can be written there either: the warning also goes to the
            // terminal.
            std::fprintf(stderr, "Warning: the per-user folder %s cannot be written: settings, profiles and logs "
                                 "will not be kept.\n",
                         native.c_str());
            MV_LOG(ELogLevel::Warning,
                   "The per-user folder %s cannot be written: settings, profiles and logs will not be kept",
                   native.c_str());
        }
    }

    mZoomManager = mApplication->CreateZoomManager();
    mProfileManager = std::make_shared<ProfileManager>(profileSetting);
    mProfileManager->Load();

    if (mOSServices)
        mOSServices->BeginTimerPeriod();
    if (mCursorManager)
        mCursorManager->CreateBuiltinCursors();
    if (mZoomManager)
        mZoomManager->Reset();

    int exitCode = 0;
    if (mApplication->HandleCommandLine(argc, argv) && mMainLoop) {
        try {
            mMainLoop->Init();
            mMainLoop->Run(1, argv);
        } catch (const StartupError& error) {
            // Reported here and ended in order: the services still shut down below.
            MV_LOG(ELogLevel::Error, "%s", error.what());
            if (mApplication)
                mApplication->ShowMessage(error.what());
            exitCode = error.GetExitCode();
        }
    }

    Shutdown();
    PakDeinit();
    return exitCode;
}

void System::Shutdown()
{
    if (mApplication)
        mApplication->Shutdown();
    if (mMainLoop)
        mMainLoop->Shutdown();
    if (mZoomManager)
        mZoomManager->Shutdown();
    if (mCursorManager)
        mCursorManager->DestroyBuiltinCursors();
    if (mOSServices)
        mOSServices->EndTimerPeriod();

    // Each service is taken out under the getters' lock and let go here, on the main
    // thread, in this order.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    ReleaseService(mMainLoop, deadline);
    ReleaseService(mApplication, deadline);
    ReleaseService(mResourceManager, deadline);
    ReleaseService(mOSServices, deadline);
    ReleaseService(mInputManager, deadline);
    ReleaseService(mCursorManager, deadline);
    ReleaseService(mProfileManager, deadline);
    ReleaseService(mMusicInterface, deadline);
    ReleaseService(mSoundManager, deadline);
    ReleaseService(mZoomManager, deadline);
    if (mRenderer)
        mRenderer->Shutdown();
    ReleaseService(mRenderer, deadline);
}

}  // namespace Engine
