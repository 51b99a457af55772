#pragma once
// The platform root and service locator. One system object lives for the whole
// process; every subsystem reaches the shared services through its getters, which
// hand out counted references that are empty before creation and after shutdown.
//
// Any thread may call the getters. The services are set on the main thread during
// the start-up, before other threads run; Shutdown takes them out under the same
// lock the getters read them with, and lets them go on the main thread.
//
// The getters live in the core library so that every layer can call them; the
// run, shutdown and the platform's derived class belong to the application frame.
// The getters read only the members below, which sit in a base without virtual
// operations: reading them needs no type information of the system object, whose
// operations (and so its type information) live in the application frame's library.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Engine {

class AppBase;
class IApplication;
class OSServices;
class InputManager;
class ICursorManager;
class IMainLoop;
class MusicInterface;
class SoundManager;
class IZoomManager;
class Renderer;
class ResourceManager;
class ProfileManager;

class System;

// The services the system object owns and its getters hand out.
class SystemServices {
    friend class System;

protected:
    // Takes a service out under the getters' lock: the caller lets it go (after the
    // lock is released, so a destructor that logs may still use the getters).
    template <class T>
    std::shared_ptr<T> TakeService(std::shared_ptr<T>& member)
    {
        std::lock_guard<std::mutex> lock(mServicesLock);
        return std::move(member);
    }

    // Takes a service out and lets it go on this thread. Copies the getters gave other
    // threads are loans (see Lend) that a thread holds for a call or two; the caller
    // waits, up to the deadline, for them to come back, so that the service's
    // destructor runs here and never on a loader thread. The deadline keeps a thread
    // that keeps a copy from hanging the exit.
    template <class T>
    void ReleaseService(std::shared_ptr<T>& member, std::chrono::steady_clock::time_point deadline)
    {
        std::shared_ptr<T> taken = TakeService(member);
        while (taken && mLoans->load() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    // What a getter hands out: the main thread gets the service itself; any other
    // thread gets a loan, a reference of its own that gives the copy it holds back
    // before it counts itself returned.
    template <class T>
    std::shared_ptr<T> Lend(const std::shared_ptr<T>& service) const
    {
        if (!service || std::this_thread::get_id() == mMainThread)
            return service;
        ++*mLoans;
        return std::shared_ptr<T>(service.get(), [copy = service, loans = mLoans](T*) mutable {
            copy.reset();
            --*loans;
        });
    }

    // The thread that creates the system object runs the program and shuts it down.
    std::thread::id mMainThread = std::this_thread::get_id();
    std::shared_ptr<std::atomic<int>> mLoans = std::make_shared<std::atomic<int>>(0);

    mutable std::mutex mServicesLock;
    std::shared_ptr<AppBase> mApplication;
    std::shared_ptr<OSServices> mOSServices;
    std::shared_ptr<InputManager> mInputManager;
    std::shared_ptr<ICursorManager> mCursorManager;
    std::shared_ptr<IMainLoop> mMainLoop;
    std::shared_ptr<MusicInterface> mMusicInterface;
    std::shared_ptr<SoundManager> mSoundManager;
    std::shared_ptr<IZoomManager> mZoomManager;
    std::shared_ptr<Renderer> mRenderer;
    std::shared_ptr<ResourceManager> mResourceManager;
    std::shared_ptr<ProfileManager> mProfileManager;
};

class System : public SystemServices {
public:
    System();
    virtual ~System();

    // The whole life of the program; 0 after an orderly run, -1 without application.
    virtual int Run(int argc, char** argv, int profileSetting);
    virtual void CreatePlatformServices() = 0;
    virtual void Shutdown();

    static std::shared_ptr<AppBase> GetApplication();
    static std::shared_ptr<OSServices> GetOSServices();
    static std::shared_ptr<InputManager> GetInputManager();
    static std::shared_ptr<ICursorManager> GetCursorManager();
    static std::shared_ptr<IMainLoop> GetMainLoop();
    static std::shared_ptr<MusicInterface> GetMusicInterface();
    static std::shared_ptr<SoundManager> GetSoundManager();
    static std::shared_ptr<IZoomManager> GetZoomManager();
    static std::shared_ptr<Renderer> GetRenderer();
    static std::shared_ptr<ResourceManager> GetResourceManager();
    static std::shared_ptr<ProfileManager> GetProfileManager();

    // Runs fn on the application (TheApplication) while the system holds it; false,
    // and fn not run, when it holds none. For other threads: the system can't let the
    // application go meanwhile, and the caller takes no reference that could end up
    // the last one (and destroy the application on that thread). fn must not call the
    // getters.
    static bool WithApplication(const std::function<void(IApplication&)>& fn);

protected:
    int mArgc = 0;
    char** mArgv = nullptr;  // kept by reference, not copied
};

// The one system object, or null before static initialisation made it (and in
// programs such as unit tests that link only the lower layers).
extern System* TheSystem;

// The one application, set by its set-up step; null before that. Engine functions of
// every layer reach the application here, through its abstract interface: layers
// below the application frame never see the application base itself.
inline IApplication* TheApplication = nullptr;

// The entry point's hand-off: runs TheSystem and returns the process exit code.
int RunSystem(int argc, char** argv, int profileSetting);

}  // namespace Engine
