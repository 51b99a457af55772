#include "app/TBasicApplication.h"

#include "app/TAppInfo.h"
#include "engine/app/core/StringUtils.h"
#include "engine/widgets/Widget.h"

bool TBasicApplication::Init(const std::shared_ptr<TBasicApplication>& self)
{
    if (!InitDefaults(self))
        return false;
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

void TBasicApplication::OnStartupDone()
{
    // One empty screen keeps the application running until it is asked to close.
    PushScreen(std::make_shared<Engine::Widget>(), false);
}

std::shared_ptr<Engine::AppBase> CreateApplication()
{
    auto application = std::make_shared<TBasicApplication>();
    if (!application->Init(application))
        return nullptr;
    return application;
}
