/*
 * Wraps the profile manager with the steps around it: SaveCurrentProfile copies the application's
 * volumes and the cursor choice into the current profile before writing it, and SetCurrentProfile
 * tells the application after each switch.
 */
#include "engine/app/ProfileHelpers.h"

#include <filesystem>
#include <system_error>

#include "engine/app/AppBase.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

const char kCompanionExtension[] = ".locsave";

}  // namespace

void SetCurrentProfile(std::shared_ptr<PlayerProfile> profile)
{
    ReplaceCurrentPlayerProfile(profile);
    if (std::shared_ptr<AppBase> app = System::GetApplication())
        app->OnCurrentProfileChanged(profile);
}

bool SaveCurrentProfile()
{
    // The global configuration is written first, even when there is no current profile to save.
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    if (manager) {
        manager->StoreCurrentProfilePath();
        manager->Save();
    }
    std::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    if (!current)
        return false;
    if (std::shared_ptr<AppBase> app = System::GetApplication()) {
        current->SetMusicVolume(app->GetMusicVolume());
        current->SetSoundVolume(app->GetSoundVolume());
    }
    // GetUseGameCursors returns false while touch is active, so a save during touch stores false.
    if (std::shared_ptr<ICursorManager> cursors = System::GetCursorManager())
        current->SetUseGameCursors(cursors->GetUseGameCursors());
    // False also when there is no manager, after the copied values are already in the profile.
    return manager && manager->SaveProfile(*current);
}

bool LoadProfile(const std::wstring& name)
{
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    std::shared_ptr<PlayerProfile> profile;
    if (!manager || !manager->LoadProfile(profile, name))
        return false;
    SetCurrentProfile(profile);
    return true;
}

bool CreateProfile(const std::wstring& name)
{
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    if (!manager || !manager->CreateProfile(name))
        return false;
    // Loading by name afterwards makes the new profile current and notifies the application.
    return LoadProfile(name);
}

bool DeleteProfile(const std::wstring& name)
{
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    if (!manager)
        return false;
    bool deleted = manager->DeleteProfile(name, kCompanionExtension);
    std::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    // ReplaceCurrentPlayerProfile is used directly here, so, unlike SetCurrentProfile, the
    // application is not told.
    if (current && current->GetName() == name)
        ReplaceCurrentPlayerProfile(nullptr);
    return deleted;
}

bool DeleteCurrentProfileCompanion()
{
    std::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    std::string folder = GetAppDataFolderUtf8();
    std::string base = current ? current->GetBaseName() : std::string();
    // A base name with a slash or backslash is refused so the path stays inside the application
    // data folder.
    if (!current || folder.empty() || base.empty() || base.find_first_of("/\\") != std::string::npos)
        return false;
    std::error_code error;
    std::filesystem::remove(folder + base + kCompanionExtension, error);
    // Removing a file that is not there sets no error, so a missing companion also gives true.
    return !error;
}

}  // namespace Engine
