#include "app/TBasicApplication.h"

#include "app/TAppInfo.h"
#include "app/TClickSoundListener.h"
#include "app/TTestCardScreen.h"
#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/Widget.h"

bool TBasicApplication::Init(const std::shared_ptr<TBasicApplication>& self)
{
    if (!InitDefaults(self))
        return false;
    mSelf = self;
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
    for (const TTextGroupInfo& group : mAppInfo->mTextGroups)
        LoadProperties(mAppInfo->mLocalizedFolder + group.mName + ".xml", false);
}

void TBasicApplication::OnStartupLoad()
{
    LoadManifestOrExit("properties/ResourceManifest.xml");
}

std::shared_ptr<Engine::Image> TBasicApplication::LoadScreenImage(const std::string& path)
{
    std::shared_ptr<Engine::Renderer> renderer = Engine::System::GetRenderer();
    std::shared_ptr<Engine::Image> image = renderer ? renderer->CreateImage() : nullptr;
    if (!image || !image->LoadFromFile(path, ""))
        return nullptr;
    return image;
}

void TBasicApplication::OnStartupDone()
{
    // The first screen keeps the application running until it is asked to close.
    PushScreen(CreateTestCardScreen(LoadScreenImage("images/test_card.png"), LoadScreenImage("images/sprite.png"),
                                    GetWidth(), GetHeight()),
               false);
    if (std::shared_ptr<Engine::MusicInterface> music = Engine::System::GetMusicInterface()) {
        music->LoadMusicSets("properties\\MusicSetList.xml");
        music->PlayMusicSet("Menu");
    }
    if (std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager())
        input->AddListener(std::make_shared<TClickSoundListener>(mSelf));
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

std::shared_ptr<Engine::AppBase> CreateApplication()
{
    auto application = std::make_shared<TBasicApplication>();
    if (!application->Init(application))
        return nullptr;
    return application;
}
