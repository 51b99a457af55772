/*
 * Sets up and runs the game's interim application on the engine's application base. Init fills in
 * the names, version string and window size from the current descriptor. The engine's hooks then
 * load the texts, the manifests and the resource groups. OnStartupDone pushes the test-card screen
 * and starts background loading, the music and the click listener. The application refers to
 * itself only through the weak mSelf, which the close callback and the click listener get, so
 * neither of them keeps it alive.
 */
#include "app/TBasicApplication.h"

#include "app/TAppInfo.h"
#include "app/TClickSoundListener.h"
#include "app/TGameProfile.h"
#include "app/TProfileManager.h"
#include "app/TTrophyManager.h"
#include "app/TTestCardScreen.h"
#include "Renderer/Renderer/Image.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/resources/manager/ResourceManager.h"
#include "engine/scene/Commands.h"
#include "engine/scene/SceneMusicSetList.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Widget.h"

bool TBasicApplication::Init(const std::shared_ptr<TBasicApplication>& self)
{
    // InitDefaults runs first; a false from it ends the set-up before anything of this class is
    // made.
    if (!InitDefaults(self))
        return false;
    // Kept weak, because a strong reference to itself would keep the application alive forever;
    // Start and OnStartupDone lock it or pass it on.
    mSelf = self;
    mCommandManager = std::make_shared<Engine::TCommandManager>();
    // Without a descriptor Init fails, and CreateApplication then hands back an empty reference.
    mAppInfo = GetCurrentAppInfo();
    if (mAppInfo == nullptr)
        return false;
    SetProductName(mAppInfo->mTitle);
    SetCompanyName("Quorvane");
    SetString("COMMON_VERSION_NUMBER", Engine::Utf8ToWide(mAppInfo->mVersion));
    SetSize(1024, 768);
    return true;
}

std::intptr_t TBasicApplication::GetIconResource()
{
    // The descriptor's icon path pointer is handed over as its address converted to an integer;
    // without a descriptor the engine's own answer is used.
    return mAppInfo != nullptr ? reinterpret_cast<std::intptr_t>(mAppInfo->mIconPath) : AppBase::GetIconResource();
}

std::string TBasicApplication::GetDataFolder()
{
    return mAppInfo != nullptr ? mAppInfo->mDataFolder : AppBase::GetDataFolder();
}

void TBasicApplication::LoadPropertiesFiles()
{
    if (mAppInfo == nullptr)
        return;
    // One file per text group, named folder plus group plus ".xml": a group "Menu" under "loc/"
    // gives "loc/Menu.xml".
    for (const TTextGroupInfo& group : mAppInfo->mTextGroups)
        LoadProperties(mAppInfo->mLocalizedFolder + group.mName + ".xml", false);
}

void TBasicApplication::OnStartupLoad()
{
    LoadResourceManifests();
}

void TBasicApplication::LoadResourceManifests()
{
    LoadManifestOrExit("properties/ResourceManifest.xml");
    LoadManifestOrExit("properties/ResourceManifest_fonts.xml");
    const char* platformImages = "properties/ResourceManifest_platform_images.xml";
    // The platform images' manifest is optional, so its presence in the archives is checked first
    // rather than letting LoadManifestOrExit end the program.
    if (Engine::PakExists(platformImages))
        LoadManifestOrExit(platformImages);
}

void TBasicApplication::GetTitleResourceGroups(NameList& groups, NameList& atlases)
{
    // Each group also names an atlas of the same name; the names are appended to whatever the
    // lists already hold.
    for (const char* name : {"Init", "Loading", "TitleScreen", "TitleScreenLocalized"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

void TBasicApplication::GetGameResourceGroups(NameList& groups, NameList& atlases)
{
    for (const char* name : {"Init", "Loading", "CommonGame", "CommonGameLocalized", "CommonGameBackgrounds",
                             "CharacterAnimationHighQuality", "CharacterAnimation", "CharacterAnimationFullVerion"}) {
        groups.push_back(name);
        atlases.push_back(name);
    }
}

std::shared_ptr<Engine::Image> TBasicApplication::LoadScreenImage(const std::string& id)
{
    return mResourceManager ? mResourceManager->GetImage(id) : nullptr;
}

void TBasicApplication::OnStartupDone()
{
    // The first screen keeps the application running until it is asked to close; the
    // game's groups load behind it.
    std::weak_ptr<TBasicApplication> self = mSelf;
    Engine::Font* font = mResourceManager ? mResourceManager->GetDefaultFont() : nullptr;
    // The close callback captures only a weak reference, so the screen never keeps the application
    // alive; once the application is gone the callback does nothing.
    std::shared_ptr<TTestCardScreen> screen = CreateTestCardScreen(
        LoadScreenImage("IMAGE_TEST_CARD"), LoadScreenImage("IMAGE_SPRITE"), font, GetWidth(), GetHeight(), [self] {
            if (std::shared_ptr<TBasicApplication> app = self.lock())
                app->Quit();
        });
    if (mResourceManager)
        screen->SetTitle(mResourceManager->FindFont("FONT_DEFAULT"), GetString("COMMON_TITLE"));
    std::weak_ptr<Engine::ResourceManager> resources = mResourceManager;
    // The resource manager is captured weakly as well; once it is released, the screen gets no
    // particle systems.
    screen->SetParticleSource([resources](const std::string& id) -> std::shared_ptr<Particles::ParticleSystem> {
        std::shared_ptr<Engine::ResourceManager> manager = resources.lock();
        return manager ? manager->CreateParticleSystem(id) : nullptr;
    });
    screen->CreateClips(mCommandManager);
    PushScreen(screen, false);
    Engine::StartQueuedResourceLoading();
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface()) {
        // The set-list reader is installed before the set list is read; without a music interface
        // there is no music at all.
        Engine::InstallSceneMusicSetListReader();
        music->LoadMusicSets("properties\\MusicSetList.xml");
        music->PlayMusicSet("Menu");
    }
    if (std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager())
        input->AddListener(std::make_shared<TClickSoundListener>(mSelf));
}

void TBasicApplication::Update(float frameTime)
{
    AppBase::Update(frameTime);
    // A handle: a command may end what owns the queue.
    if (std::shared_ptr<Engine::TCommandManager> commands = mCommandManager)
        commands->Update(frameTime);
}

void TBasicApplication::Start()
{
    mTrophyManager = TTrophyManager::Create(mSelf.lock(), [] { return -1; }, nullptr);
    mProfileManager = TProfileManager::Create(mSelf.lock(), mAppInfo->mProfileFactory);
    mProfileManager->LoadProfiles();
    AppBase::Start();
}

bool TBasicApplication::IsExpertMode()
{
    // Any missing link (no manager, no current profile, no game profile) gives false.
    std::shared_ptr<TProfile> current = mProfileManager ? mProfileManager->GetCurrentProfile() : nullptr;
    std::shared_ptr<TGameProfile> game = current ? current->GetGameProfile() : nullptr;
    return game && game->IsExpertMode();
}

int TBasicApplication::GetProfileMode()
{
    return mAppInfo != nullptr ? mAppInfo->mProfileMode : -1;
}

void TBasicApplication::Shutdown()
{
    mCommandManager.reset();
    AppBase::Shutdown();
    if (mProfileManager)
        mProfileManager->CloseCurrentProfile();
    mProfileManager.reset();
    mTrophyManager.reset();
}

void TBasicApplication::Quit()
{
    AppBase::Quit();
    // Only a quit that took effect (on the application's thread) fades the music out.
    if (!IsQuitting())
        return;
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface())
        music->StopMusicSet(true);
}

bool TBasicApplication::LoadResourceGroup(const std::string& name)
{
    // The group's count is the rise of the engine's counter across the base load: 120 before and
    // 150 after logs 30.
    const int before = mLoadedResources;
    const bool loaded = AppBase::LoadResourceGroup(name);
    const int count = mLoadedResources - before;
    // A default thread id means the application's thread is not recorded yet, and that counts as
    // the foreground.
    const bool background = mAppThread != std::thread::id() && std::this_thread::get_id() != mAppThread;
    MV_LOG(Engine::ELogLevel::Info, "Resource group \"%s\" %s%s: %d resources", name.c_str(),
           loaded ? "loaded" : "not loaded", background ? " in the background" : "", count);
    return loaded;
}

void TBasicApplication::OnLoadingFinished()
{
    MV_LOG(Engine::ELogLevel::Info, "Background resource loading finished: %d resources",
           static_cast<int>(mLoadedResources));
}

std::shared_ptr<Engine::AppBase> CreateApplication()
{
    auto application = std::make_shared<TBasicApplication>();
    // Init needs the owning shared pointer itself to store its weak self, so the object is made
    // with make_shared first.
    if (!application->Init(application))
        return nullptr;
    return application;
}
