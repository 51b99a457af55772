/*
 * Typed reads and writes of one player profile, all routed through the engine's current player
 * profile, plus the bookkeeping of its creation, save and playing times. Every setter turns its
 * value into wide text and hands it to SetWString. Every typed getter goes through GetWString and
 * GetValue, which fall back to the caller's default on a missing key or on text that doesn't
 * convert. Reset and the time methods build on those accessors, so they act on whichever engine
 * profile is current when they are called.
 */
#include "app/TProfile.h"

#include <ctime>

#include <boost/lexical_cast.hpp>

#include "app/IProfileApplication.h"
#include "app/TGameProfile.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/Settings.h"

namespace {

// The profile summary and the profile manager spell some of these key texts themselves, so
// renaming one here means renaming it there too.
const char kName[] = "Name";
const char kCreationTime[] = "CreationTime";
const char kLastSaveTime[] = "LastSaveTime";
const char kPlayingTime[] = "PlayingTime";
const char kProfileKind[] = "ProfileKind";

}  // namespace

TProfile::~TProfile() = default;

long long TProfile::Now()
{
    // std::time counts whole seconds; the cast puts the value in the same 64-bit form that the
    // time keys are stored in.
    return static_cast<long long>(std::time(nullptr));
}

void TProfile::Init(std::weak_ptr<TProfile> self, std::weak_ptr<IProfileApplication> application,
                    const std::wstring& id)
{
    mSelf = std::move(self);
    mApplication = std::move(application);
    mId = id;
    // No session runs until StartSession sets the clock.
    mSessionStart = 0;
}

void TProfile::Reset()
{
    // The engine profile is this profile's only while it is current: another player's
    // profile is never emptied.
    std::shared_ptr<Engine::PlayerProfile> engineProfile = Engine::GetCurrentPlayerProfile();
    // An engine profile's name is its id, so comparing it with mId tells whether this object's
    // profile is the one loaded.
    if (!engineProfile || engineProfile->GetName() != mId) {
        MV_LOG(Engine::ELogLevel::Warning, "Profile %s is not the current one: not reset",
               Engine::WideToUtf8(mId).c_str());
        return;
    }

    // Name, times and kind are read before anything changes, because ClearValues wipes them; a
    // missing time falls back to now and a missing kind to -1.
    const std::wstring name = GetName();
    const long long now = Now();
    const long long creationTime = GetInt64(kCreationTime, now);
    const long long lastSaveTime = GetInt64(kLastSaveTime, now);
    const long long playingTime = GetInt64(kPlayingTime, 0);
    const int kind = GetInt(kProfileKind, -1);

    UpdatePlayingTime();
    OnDelete();

    // Emptied where it stands rather than deleted and made again: a failed write then
    // leaves the old file whole, and the player is never left without a profile.
    engineProfile->ClearValues();
    // StampNew and StartSession are called for the session start they leave behind; the three
    // times StampNew writes are overwritten just below by the values kept above.
    StampNew();
    StartSession();
    SetName(name);
    SetInt64(kCreationTime, creationTime);
    SetInt64(kLastSaveTime, lastSaveTime);
    SetInt64(kPlayingTime, playingTime);
    SetInt(kProfileKind, kind);

    // The current profile's companion file is removed only when the write succeeded; on failure
    // both files stay as they were.
    if (Engine::SaveCurrentProfile())
        Engine::DeleteCurrentProfileCompanion();
    else
        MV_LOG(Engine::ELogLevel::Warning, "Profile %s was reset but could not be written; its file is unchanged",
               Engine::WideToUtf8(mId).c_str());
}

void TProfile::StartSession()
{
    mSessionStart = Now();
}

void TProfile::UpdatePlayingTime()
{
    // Example: stored 300, session started at 1000, now 1060 gives 300 + 60 = 360. mSessionStart
    // is not moved, so every call counts from the same start.
    SetInt64(kPlayingTime, GetInt64(kPlayingTime, 0) + Now() - mSessionStart);
}

void TProfile::StampNew()
{
    const long long now = Now();
    SetInt64(kCreationTime, now);
    SetInt64(kLastSaveTime, now);
    SetInt64(kPlayingTime, 0);
}

void TProfile::ApplyVolumes()
{
    std::shared_ptr<IProfileApplication> application = GetApplication();
    std::shared_ptr<Engine::PlayerProfile> engineProfile = Engine::GetCurrentPlayerProfile();
    if (!application || !engineProfile)
        return;
    application->SetMusicVolume(engineProfile->GetMusicVolume());
    application->SetSoundVolume(engineProfile->GetSoundVolume());
}

std::shared_ptr<TGameProfile> TProfile::GetGameProfile() const
{
    // Empty when the owning shared_ptr is gone or when the object is not a TGameProfile.
    return std::dynamic_pointer_cast<TGameProfile>(mSelf.lock());
}

void TProfile::SetWString(const std::string& key, const std::wstring& value)
{
    if (std::shared_ptr<Engine::PlayerProfile> engineProfile = Engine::GetCurrentPlayerProfile())
        engineProfile->SetWString(key, value);
}

bool TProfile::GetWString(const std::string& key, std::wstring* out) const
{
    std::wstring value;
    std::shared_ptr<Engine::PlayerProfile> engineProfile = Engine::GetCurrentPlayerProfile();
    // found is false without a current engine profile, and out then gets an empty text rather than
    // whatever the engine call left in value.
    bool found = engineProfile && engineProfile->GetWString(key, value, std::wstring());
    if (out)
        *out = found ? value : std::wstring();
    return found;
}

bool TProfile::HasKey(const std::string& key) const
{
    std::shared_ptr<Engine::PlayerProfile> engineProfile = Engine::GetCurrentPlayerProfile();
    return engineProfile && engineProfile->HasValue(key);
}

void TProfile::SetName(const std::wstring& name)
{
    SetWString(kName, name);
}

std::wstring TProfile::GetName() const
{
    std::wstring name;
    GetWString(kName, &name);
    return name;
}

template <class T>
T TProfile::GetValue(const std::string& key, const T& def) const
{
    std::wstring text;
    if (!GetWString(key, &text))
        return def;
    try {
        // The whole text must convert, so "12x" gives the default; for bool only "1" and "0"
        // convert, which matches what SetBool writes.
        return boost::lexical_cast<T>(text);
    } catch (const boost::bad_lexical_cast&) {
        return def;
    }
}

void TProfile::SetInt(const std::string& key, int value)
{
    SetWString(key, boost::lexical_cast<std::wstring>(value));
}

int TProfile::GetInt(const std::string& key, const int& def) const
{
    return GetValue<int>(key, def);
}

void TProfile::SetBool(const std::string& key, bool value)
{
    SetWString(key, value ? L"1" : L"0");
}

bool TProfile::GetBool(const std::string& key, const bool& def) const
{
    return GetValue<bool>(key, def);
}

void TProfile::SetFloat(const std::string& key, float value)
{
    SetWString(key, boost::lexical_cast<std::wstring>(value));
}

float TProfile::GetFloat(const std::string& key, const float& def) const
{
    return GetValue<float>(key, def);
}

void TProfile::SetInt64(const std::string& key, long long value)
{
    SetWString(key, boost::lexical_cast<std::wstring>(value));
}

long long TProfile::GetInt64(const std::string& key, const long long& def) const
{
    return GetValue<long long>(key, def);
}
