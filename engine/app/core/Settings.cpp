#include "engine/app/core/Settings.h"

#include <mutex>

#include "engine/app/AppBase.h"
#include "engine/app/ICursorManager.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

const char kCompanionExtension[] = ".locsave";

struct CurrentProfile {
    std::mutex lock;
    std::shared_ptr<PlayerProfile> profile;
};

CurrentProfile& Current()
{
    static CurrentProfile current;
    return current;
}

// The application and the cursor manager belong to a higher layer: only their virtual
// operations are called from here, and without the sanitizer's run-time type check,
// which would tie this library to their type information.
#define MV_HIGHER_LAYER_CALL __attribute__((no_sanitize("vptr")))

MV_HIGHER_LAYER_CALL void NotifyProfileChanged(AppBase& app, const std::shared_ptr<PlayerProfile>& profile)
{
    app.OnCurrentProfileChanged(profile);
}

MV_HIGHER_LAYER_CALL void CopyApplicationSettings(AppBase* app, ICursorManager* cursors, PlayerProfile& profile)
{
    if (app) {
        profile.SetMusicVolume(app->GetMusicVolume());
        profile.SetSoundVolume(app->GetSoundVolume());
    }
    if (cursors)
        profile.SetUseGameCursors(cursors->GetUseGameCursors());
}

void ReplaceCurrent(std::shared_ptr<PlayerProfile> profile)
{
    std::lock_guard<std::mutex> guard(Current().lock);
    Current().profile = std::move(profile);
}

}  // namespace

void SetCurrentProfile(std::shared_ptr<PlayerProfile> profile)
{
    ReplaceCurrent(profile);
    if (std::shared_ptr<AppBase> app = System::GetApplication())
        NotifyProfileChanged(*app, profile);
}

std::shared_ptr<PlayerProfile> GetCurrentPlayerProfile()
{
    std::lock_guard<std::mutex> guard(Current().lock);
    return Current().profile;
}

bool SaveCurrentProfile()
{
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    if (manager) {
        manager->StoreCurrentProfilePath();
        manager->Save();
    }
    std::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    if (!current)
        return false;
    std::shared_ptr<AppBase> app = System::GetApplication();
    std::shared_ptr<ICursorManager> cursors = System::GetCursorManager();
    CopyApplicationSettings(app.get(), cursors.get(), *current);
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
    return LoadProfile(name);
}

bool DeleteProfile(const std::wstring& name)
{
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    if (!manager)
        return false;
    bool deleted = manager->DeleteProfile(name, kCompanionExtension);
    std::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    if (current && current->GetName() == name)
        ReplaceCurrent(nullptr);
    return deleted;
}

}  // namespace Engine
