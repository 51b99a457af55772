/*
 * Lists the profiles on disk as TProfileInfo summaries and owns the one current TProfile. The
 * engine keeps a single current player profile, and TProfile reads and writes only that one, so
 * each operation here switches the engine's current profile and saves first. Listing loads each
 * file in turn and then restores the current one; choosing saves and drops the old profile before
 * loading the new; deleting makes its target current first. The profile mode decides which files
 * are listed; in mode 2, choosing, creating and deleting by id are refused and SignIn picks the
 * profile.
 */
#include "app/TProfileManager.h"

#include <algorithm>

#include "app/IProfileApplication.h"
#include "app/TProfile.h"
#include "app/TProfileInfo.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/InputManager.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/Random.h"
#include "engine/app/core/Settings.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"

namespace {

const char kProfileKind[] = "ProfileKind";
const char kCreationTime[] = "CreationTime";
const char kLocalPlayerKey[] = "COMMON_LOCAL_PLAYER";

std::string Narrow(const std::wstring& text)
{
    return Engine::WideToUtf8(text);
}

// The file of a listed profile: what the player can find on disk, where the id of a
// local profile is only a GUID.
std::string ProfileFileName(const std::wstring& id)
{
    std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager();
    const Engine::ProfileManager::ProfileEntry* entry = store ? store->FindProfile(id) : nullptr;
    // A listed profile gives its slot base name plus ".xml"; an unlisted one gives the id itself,
    // as UTF-8.
    return entry ? Engine::ProfileManager::SlotBaseName(entry->mSlot) + ".xml" : Narrow(id);
}

std::string LastStoreError()
{
    std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager();
    return store && !store->GetLastError().empty() ? store->GetLastError() : "no reason given";
}

}  // namespace

TProfileManager::~TProfileManager() = default;

std::shared_ptr<TProfileManager> TProfileManager::Create(std::shared_ptr<IProfileApplication> application,
                                                         ProfileFactory factory)
{
    auto manager = std::make_shared<TProfileManager>();
    manager->Init(manager, application, std::move(factory));
    return manager;
}

void TProfileManager::Init(std::weak_ptr<TProfileManager> self, std::weak_ptr<IProfileApplication> application,
                           ProfileFactory factory)
{
    mSelf = std::move(self);
    mApplication = std::move(application);
    mProfileFactory = std::move(factory);
}

int TProfileManager::GetProfileMode() const
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    // -1 from the application means it sets no mode; an active touch input then gives mode 1 and
    // anything else gives 0, so mode 2 can only come from the application.
    int mode = application ? application->GetProfileMode() : -1;
    if (mode != -1)
        return mode;
    std::shared_ptr<Engine::InputManager> input = Engine::System::GetInputManager();
    return input && input->IsTouchActive() ? 1 : 0;
}

std::shared_ptr<TProfileInfo> TProfileManager::GetProfileInfo(int index) const
{
    if (index < 0 || index >= static_cast<int>(mProfiles.size()))
        return nullptr;
    return mProfiles[static_cast<std::size_t>(index)];
}

std::shared_ptr<TProfileInfo> TProfileManager::FindProfileInfo(const std::wstring& id) const
{
    // Linear search that returns the first match; GetId may first refresh a summary's id when its
    // profile is live.
    for (const std::shared_ptr<TProfileInfo>& info : mProfiles)
        if (info->GetId() == id)
            return info;
    return nullptr;
}

void TProfileManager::DropCurrent()
{
    // Its summary reads it one last time while it is still current.
    if (mCurrent)
        if (std::shared_ptr<TProfileInfo> info = FindProfileInfo(mCurrent->GetId()))
            info->Attach(mCurrent);
    // With the engine's current profile unset, any TProfile still held elsewhere finds no current
    // profile, so its setters do nothing and its getters give defaults.
    Engine::SetCurrentProfile(nullptr);
    mCurrent.reset();
}

// ---- Start-up and the list ------------------------------------------------------------

void TProfileManager::LoadProfiles()
{
    // The store's remembered profile is chosen when it is still listed; otherwise the first listed
    // one is chosen, and with an empty list none is. In mode 2 SelectProfileChecked chooses
    // nothing and leaves the choice to SignIn.
    std::wstring last;
    if (std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager())
        store->ReadLastProfileName(last);
    RefreshProfileList();
    if (!last.empty() && FindProfileInfo(last))
        SelectProfileChecked(last);
    else if (!mProfiles.empty())
        SelectProfileChecked(mProfiles.front()->GetId());
}

std::shared_ptr<TProfile> TProfileManager::LoadListedProfile(const std::wstring& id, int mode)
{
    // Every profile that can't be listed stays on disk exactly as it is: a file this
    // build can't read (damaged, too large, written by a newer version) may still be
    // the player's, and its slot stays taken.
    const std::string file = ProfileFileName(id);
    if (!Engine::LoadProfile(id)) {
        MV_LOG(Engine::ELogLevel::Warning, "Profile %s could not be loaded; it is left out and kept on disk (%s)",
               file.c_str(), LastStoreError().c_str());
        mFailedProfiles.push_back(Engine::Utf8ToWide(file));
        return nullptr;
    }
    std::shared_ptr<Engine::PlayerProfile> engineProfile = Engine::GetCurrentPlayerProfile();
    // TProfileInfo::Live and TProfile::Reset match profiles by this name, so an entry whose name
    // differs from its id could never be recognised as current.
    if (!engineProfile || engineProfile->GetName() != id) {
        MV_LOG(Engine::ELogLevel::Warning,
               "Profile %s holds another name than it is listed under; it is left out and kept on disk", file.c_str());
        return nullptr;
    }
    // With no factory, or a factory that returns empty, the profile is left out without a warning.
    std::shared_ptr<TProfile> profile = mProfileFactory ? mProfileFactory(GetApplication(), id) : nullptr;
    if (!profile)
        return nullptr;

    const int kind = profile->GetInt(kProfileKind, -1);
    // Example for mode 0: kind 0 is listed, kind -1 is taken as an old local profile and upgraded,
    // and kind 1 is left out. For mode 1: kind 1 is listed, kind -1 is left out with a warning,
    // and kind 0 is left out without one.
    if (kind != mode) {
        if (kind < 0 && mode == 0) {
            // A profile from before profiles had kinds: a local one, named by its id.
            // Written to its file at once, or choosing it would load it without them.
            profile->SetName(id);
            profile->SetInt(kProfileKind, 0);
            std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager();
            if (!store || !store->SaveProfile(*engineProfile))
                MV_LOG(Engine::ELogLevel::Warning, "Profile %s: its name and kind could not be written",
                       file.c_str());
        } else {
            if (kind < 0)
                MV_LOG(Engine::ELogLevel::Warning,
                       "Profile %s has no kind, which profile mode %d needs; it is left out and kept on disk",
                       file.c_str(), mode);
            return nullptr;
        }
    }
    // A profile without a creation time gets its creation and last-save times set to now and its
    // playing time set to 0.
    if (!profile->HasKey(kCreationTime))
        profile->StampNew();
    profile->ApplyVolumes();
    return profile;
}

void TProfileManager::RefreshProfileList()
{
    const int mode = GetProfileMode();
    // Listing loads each profile as the engine's current one in turn. The current
    // profile is saved first and made current again at the end, so that it never
    // writes into another player's profile.
    std::shared_ptr<Engine::PlayerProfile> before = Engine::GetCurrentPlayerProfile();
    // The current profile is written before the engine's current profile changes under it.
    if (mCurrent)
        Save();

    mProfiles.clear();
    mFailedProfiles.clear();
    std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager();
    const int count = store ? store->GetProfileCount() : 0;
    std::vector<std::wstring> ids;
    for (int index = 0; index < count; ++index) {
        std::wstring id;
        if (store->GetProfileName(index, id))
            ids.push_back(id);
    }
    for (const std::wstring& id : ids) {
        // The profile object dies at the end of the step; its summary keeps the values.
        if (std::shared_ptr<TProfile> profile = LoadListedProfile(id, mode))
            mProfiles.push_back(TProfileInfo::Create(GetApplication(), profile));
    }
    // Files that are there but could not even be listed (a folder, a file that can't
    // be read, a damaged or newer archive) are reported like those that don't load.
    if (store) {
        for (const Engine::ProfileManager::UnlistedFile& unlisted : store->GetUnlistedFiles()) {
            MV_LOG(Engine::ELogLevel::Warning, "Profile %s could not be loaded; it is left out and kept on disk (%s)",
                   unlisted.mFileName.c_str(), unlisted.mReason.c_str());
            mFailedProfiles.push_back(Engine::Utf8ToWide(unlisted.mFileName));
        }
    }

    // The previous profile is put back even when it was empty, so listing never leaves a listed
    // file as the engine's current profile.
    if (Engine::GetCurrentPlayerProfile() != before)
        Engine::SetCurrentProfile(before);
    if (mCurrent) {
        // Listing applied each listed profile's volumes in turn, so the current profile's volumes
        // are applied again to make them the ones that hold.
        mCurrent->ApplyVolumes();
        // The summaries were all made anew, so the current profile's summary is pointed at it
        // again to keep it live.
        if (std::shared_ptr<TProfileInfo> info = FindProfileInfo(mCurrent->GetId()))
            info->Attach(mCurrent);
    }
}

// ---- Choosing, creating, deleting ---------------------------------------------------------

void TProfileManager::Save()
{
    if (!mCurrent)
        return;
    // OnSave lets a subclass put its state into the values first; the store records the current
    // profile's path and saves its own data only when the profile write succeeded.
    mCurrent->OnSave();
    if (Engine::SaveCurrentProfile()) {
        if (std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager()) {
            store->StoreCurrentProfilePath();
            store->Save();
        }
    }
}

std::shared_ptr<TProfile> TProfileManager::SelectProfileChecked(const std::wstring& id)
{
    // Mode 2 profiles are chosen only through the sign-in path, which calls SelectProfile
    // directly.
    if (GetProfileMode() == 2)
        return nullptr;
    return SelectProfile(id);
}

std::shared_ptr<TProfile> TProfileManager::SelectProfile(const std::wstring& id)
{
    if (mCurrent) {
        if (mCurrent->GetId() == id)
            return mCurrent;
        // Save runs OnSave and writes; then the playing time is added and written once more, so
        // the file holds this session's time before the profile is dropped.
        Save();
        mCurrent->UpdatePlayingTime();
        Engine::SaveCurrentProfile();
        DropCurrent();
    }

    std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager();
    std::shared_ptr<TProfileInfo> info = id.empty() ? nullptr : FindProfileInfo(id);
    // An empty id, or one not in the list, is never loaded; the store then forgets its remembered
    // profile and no profile is current.
    if (!info || !Engine::LoadProfile(id)) {
        if (store)
            store->ClearCurrentProfilePath();
        DropCurrent();
        return nullptr;
    }

    if (store)
        store->StoreCurrentProfilePath();
    std::shared_ptr<TProfile> profile = mProfileFactory ? mProfileFactory(GetApplication(), id) : nullptr;
    if (!profile) {
        DropCurrent();
        return nullptr;
    }
    if (!profile->HasKey(kCreationTime))
        profile->StampNew();
    profile->ApplyVolumes();
    // The summary follows the new object before mCurrent is set; the final write stores the time
    // stamp if one was made.
    info->Attach(profile);
    mCurrent = profile;
    mCurrent->StartSession();
    Engine::SaveCurrentProfile();
    return mCurrent;
}

std::shared_ptr<TProfile> TProfileManager::CreateProfile(const std::wstring& id)
{
    // Kept so that a failed creation can return to the previous profile; an empty id there leaves
    // no profile current.
    const std::wstring previous = mCurrent ? mCurrent->GetId() : std::wstring();
    if (mCurrent) {
        mCurrent->UpdatePlayingTime();
        Engine::SaveCurrentProfile();
        DropCurrent();
    }

    std::shared_ptr<TProfile> profile;
    if (Engine::CreateProfile(id) && mProfileFactory)
        profile = mProfileFactory(GetApplication(), id);
    if (!profile) {
        MV_LOG(Engine::ELogLevel::Warning, "Profile %s could not be created", Narrow(id).c_str());
        // In mode 2 this call chooses nothing, so a failed creation there leaves no profile
        // current.
        SelectProfileChecked(previous);
        return nullptr;
    }

    if (std::shared_ptr<Engine::ProfileManager> store = Engine::System::GetProfileManager())
        store->StoreCurrentProfilePath();
    // The kind is the current mode, so the profile is listed again only under that mode.
    profile->SetInt(kProfileKind, GetProfileMode());
    profile->StampNew();
    mProfiles.push_back(TProfileInfo::Create(GetApplication(), profile));
    mCurrent = profile;
    mCurrent->StartSession();
    Engine::SaveCurrentProfile();
    return mCurrent;
}

std::shared_ptr<TProfile> TProfileManager::CreateNewProfile()
{
    if (GetProfileMode() == 2)
        return nullptr;
    std::wstring id;
    do
        id = Engine::Utf8ToWide(Engine::CreateGuidString());
    while (FindProfileInfo(id));
    return CreateProfile(id);
}

std::shared_ptr<TProfile> TProfileManager::CreateNamedProfile(const std::wstring& name)
{
    std::shared_ptr<TProfile> profile = CreateNewProfile();
    // The name goes into the engine profile's values after CreateProfile's write, so it reaches
    // disk only with the next save.
    if (profile)
        profile->SetName(name);
    return profile;
}

void TProfileManager::DeleteCurrentProfile()
{
    if (GetProfileMode() == 2)
        return;
    DeleteProfile(mCurrent);
}

void TProfileManager::DeleteProfile(std::shared_ptr<TProfile> profile)
{
    if (!profile)
        return;
    const std::shared_ptr<TProfile> kept = mCurrent;
    const bool wasCurrent = profile == kept;
    const std::wstring id = profile->GetId();
    // A profile that isn't current is made current first, because OnDelete and the typed accessors
    // reach only the current engine profile.
    if (!wasCurrent)
        SelectProfile(id);

    // The playing time is brought up to date even though the profile is about to be deleted, so
    // OnDelete sees its final total.
    profile->UpdatePlayingTime();
    profile->OnDelete();
    Engine::DeleteProfile(id);
    mProfiles.erase(std::remove_if(mProfiles.begin(), mProfiles.end(),
                                   [&](const std::shared_ptr<TProfileInfo>& info) { return info->GetId() == id; }),
                    mProfiles.end());
    // The deleted profile is written no more: it is let go before the kept one returns.
    DropCurrent();
    // When the deleted profile was the current one, no profile is current afterwards.
    if (!wasCurrent && kept)
        SelectProfile(kept->GetId());
}

void TProfileManager::CloseCurrentProfile()
{
    if (!mCurrent)
        return;
    // Same order as when switching profiles: save, add the session's playing time, write again,
    // then drop.
    Save();
    mCurrent->UpdatePlayingTime();
    Engine::SaveCurrentProfile();
    DropCurrent();
}

// ---- Platform sign-in -------------------------------------------------------------------

bool TProfileManager::SignIn(SignInResult onResult)
{
    // Sign-in exists only in mode 2; the call also returns false without a main loop, and
    // otherwise returns the main loop's answer.
    if (GetProfileMode() != 2)
        return false;
    std::shared_ptr<Engine::IMainLoop> mainLoop = Engine::System::GetMainLoop();
    if (!mainLoop)
        return false;
    // The callback holds a weak pointer, so a manager destroyed before the platform answers
    // ignores the result.
    std::weak_ptr<TProfileManager> self = mSelf;
    return mainLoop->SignIn([self, onResult](bool success, std::wstring text) {
        if (std::shared_ptr<TProfileManager> manager = self.lock())
            manager->OnSignInResult(success, std::move(text), onResult);
    });
}

void TProfileManager::OnSignInResult(bool success, std::wstring /*text*/, SignInResult onResult)
{
    std::shared_ptr<Engine::IMainLoop> mainLoop = Engine::System::GetMainLoop();
    if (success) {
        // On success the platform's local player id names the profile: an existing one is chosen,
        // otherwise one is created, and the platform name set on it is written by the Save below.
        const std::wstring id = Engine::Utf8ToWide(mainLoop ? mainLoop->GetLocalPlayerId() : std::string());
        std::shared_ptr<TProfile> profile = SelectProfile(id);
        if (!profile)
            profile = CreateProfile(id);
        if (profile)
            profile->SetName(mainLoop ? mainLoop->GetLocalPlayerName() : std::wstring());
        Save();
        if (onResult)
            onResult(true, profile);
        return;
    }
    // On failure, unless the platform refuses a local player, a fixed local player profile is
    // chosen or created and named from the text table.
    if (mainLoop && !mainLoop->RefusesLocalPlayer()) {
        std::shared_ptr<TProfile> profile = SelectProfile(kLocalPlayerId);
        if (!profile)
            profile = CreateProfile(kLocalPlayerId);
        if (profile) {
            // The text table answers a key it lacks with the key itself: no name then.
            std::shared_ptr<IProfileApplication> application = GetApplication();
            std::wstring name = application ? application->GetString(kLocalPlayerKey) : std::wstring();
            profile->SetName(name == Engine::Utf8ToWide(kLocalPlayerKey) ? std::wstring() : name);
        }
        Save();
        if (onResult)
            onResult(false, profile);
        return;
    }
    // When a local player is refused or there is no main loop, the callback gets failure and no
    // profile.
    if (onResult)
        onResult(false, nullptr);
}
