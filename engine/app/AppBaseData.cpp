// The application's data: archive mounting, property files, resource manifests and the
// synchronous resource-group loader.

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/app/AppBase.h"
#include "engine/app/WinSystem.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/OSServices.h"
#include "engine/resources/PakFile.h"
#include "engine/resources/PropertiesParser.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

const char* const kArchiveBase = "Game";

// Mounts an archive in front of the search path. An archive that is there but does
// not mount (damaged, cut short, unreadable) is named in the log: the game would
// otherwise only report the files it then misses.
// The first such failure is kept in `failure` when it is given.
bool MountFront(const std::string& path, std::string* failure = nullptr)
{
    if (PakMount(path.c_str(), nullptr, false))
        return true;
    const std::string reason = PakLastError();
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        const std::string text =
            "The archive " + path + " could not be mounted: " + (reason.empty() ? "unknown error" : reason);
        MV_LOG(ELogLevel::Warning, "%s", text.c_str());
        if (failure && failure->empty())
            *failure = text;
    }
    return false;
}

bool MountEnd(const std::string& path)
{
    return PakMount(path.c_str(), nullptr, true);
}

}  // namespace

void AppBase::PrepareWindow()
{
    MountPakFiles();
    LoadPropertiesFiles();
    GetWindowTitle(mAppName);
    std::string textures;
    std::string atlases;
    GetAtlasTextureFolder(textures);
    GetAtlasFolder(atlases);
    if (mResourceManager) {
        mResourceManager->SetAtlasTextureFolder(textures);
        mResourceManager->SetAtlasFolder(atlases);
    }
}

bool AppBase::MountPakFiles()
{
    const std::string base = kArchiveBase;
    const std::string resources = "../Resources/";
    bool mainMounted = false;

    mArchiveFailure.clear();
    if (MountFront(base + ".pak", &mArchiveFailure)) {
        MountFront(base + "_music.pak");
        MountFront(base + "_sound.pak");
        mainMounted = true;
    } else if (MountFront(resources + base + ".pak", &mArchiveFailure)) {
        MountFront(resources + base + "_music.pak");
        MountFront(resources + base + "_sound.pak");
        mainMounted = true;
    } else {
        // A development tree: the unpacked data folders.
        std::shared_ptr<OSServices> os = System::GetOSServices();
        std::string language = !mLanguageOverride.empty() ? mLanguageOverride : os ? os->GetLanguage() : "en";
        std::string games;
        GetGamesFolder(games);
        std::string data = GetDataFolder();
        std::string tree = games + "/" + data;
        MountEnd("../" + tree + "/Game_" + language + "/");
        MountEnd("../" + tree + "/Game/");
        MountEnd("../../../../" + tree + "/Game_" + language + "/");
        MountEnd("../../../../" + tree + "/Game/");
        return false;
    }

    // The language archive: the override first, then the detected languages, then English.
    std::shared_ptr<OSServices> os = System::GetOSServices();
    std::vector<std::string> languages = os ? os->GetLanguages() : std::vector<std::string>();
    if (!mLanguageOverride.empty())
        languages.insert(languages.begin(), mLanguageOverride);
    std::string chosen;
    for (const std::string& code : languages) {
        if (MountFront(base + "_" + code + ".pak") || MountFront(resources + base + "_" + code + ".pak")) {
            chosen = code;
            break;
        }
    }
    if (!mLanguageOverride.empty() && chosen != mLanguageOverride)
        MV_LOG(ELogLevel::Warning, "No language archive %s_%s.pak for -lang=%s", base.c_str(),
               mLanguageOverride.c_str(), mLanguageOverride.c_str());
    if (chosen.empty()) {
        bool english = MountFront(base + "_en.pak") || MountFront(resources + base + "_en.pak");
        if (!english)
            MV_LOG(ELogLevel::Warning, "No language archive could be mounted, not even %s_en.pak: the game's texts "
                   "are missing", base.c_str());
        else if (!languages.empty() && languages != std::vector<std::string>{"en"})
            MV_LOG(ELogLevel::Warning, "No language archive for %s: English is used", languages.front().c_str());
        chosen = "en";
    }
    if (os)
        os->SetStoredString(chosen);
    PakWalkSearchPath();
    return mainMounted;
}

bool AppBase::LoadProperties(const std::string& path, bool required)
{
    PropertiesParser parser(mStringTable);
    if (parser.ParsePropertiesFile(path))
        return true;
    if (!required)
        return true;
    MV_LOG(ELogLevel::Error, "%s", ("AppBase::LoadProperties " + parser.GetErrorText()).c_str());
    return false;
}

void AppBase::LoadManifestOrExit(const std::string& path)
{
    if (mResourceManager && mResourceManager->LoadManifest(path))
        return;
    std::string error = mResourceManager ? mResourceManager->GetErrorText() : "No resource manager.";
    if (error.empty())
        error = "ResourceManager::Resource file could not be read: " + path;
    // The player knows the archives, not the files inside them: a main archive that
    // did not mount is named first.
    if (!mArchiveFailure.empty())
        error = mArchiveFailure + "\n" + error;
    // A missing or broken manifest is a failure of the program, not an orderly end.
    throw StartupError(error, 1);
}

bool AppBase::LoadResourceGroup(const std::string& name)
{
    if (mLoadingAborted || !mResourceManager)
        return false;
    ResourceManager::GroupLoadGuard serialise(*mResourceManager);
    mLoading = true;
    mResourceManager->StartLoadResources(name);
    while (mResourceManager->LoadNextResource()) {
        ++mLoadedResources;
        if (IsQuitting()) {
            mLoading = false;
            return false;
        }
        OnLoadingStep();
    }
    mLoading = false;
    if (mResourceManager->HadError()) {
        MV_LOG(ELogLevel::Error, "%s", mResourceManager->GetErrorText().c_str());
        mLoadingAborted = true;
        return false;
    }
    return true;
}

std::shared_ptr<cResGroup> AppBase::GetResGroup(const std::string& name)
{
    return mResourceManager ? mResourceManager->GetResGroup(name) : nullptr;
}

}  // namespace Engine
