/*
 * Implements the profile's key-value store: every accessor first qualifies its key (by the
 * profile's own prefix, or through the system object's profile manager when it has none), then
 * reads or writes the wide-string map. Typed setters turn values into text with lexical_cast and
 * store it through SetWString. Typed getters parse the text back with Convert and give the
 * caller's default when the key is missing or the text does not parse. The volume and cursor
 * methods are fixed keys over these accessors.
 */
#include "engine/app/core/PlayerProfile.h"

#include <boost/lexical_cast.hpp>

#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"

namespace Engine {

namespace {

// Used for both volumes when their key is missing or does not parse.
constexpr float kDefaultVolume = 0.7f;

template <class T>
bool Convert(const std::wstring& text, T& value)
{
    try {
        // lexical_cast throws before the assignment, so a failed conversion leaves `value` as it
        // was; callers then write their default.
        value = boost::lexical_cast<T>(text);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
}

}  // namespace

std::string QualifyProfileKey(int keyPrefix, const std::string& key)
{
    // Prefix 0 leaves keys bare: (0, "A") gives "A", while (3, "A") gives "3.A".
    if (keyPrefix == 0)
        return key;
    return std::to_string(keyPrefix) + "." + key;
}

PlayerProfile::PlayerProfile() : mName(L"Player") {}

PlayerProfile::PlayerProfile(int keyPrefix) : mKeyPrefix(keyPrefix), mName(L"Player") {}

std::string PlayerProfile::Qualify(const std::string& key) const
{
    // Any set prefix, 0 included, takes precedence over the system object's manager.
    if (mKeyPrefix)
        return QualifyProfileKey(*mKeyPrefix, key);
    // Asked on every call, so the qualified key follows whichever manager the system object holds
    // at that moment.
    std::shared_ptr<ProfileManager> manager = System::GetProfileManager();
    return manager ? manager->QualifyKey(key) : key;
}

bool PlayerProfile::HasValue(const std::string& key) const
{
    return mVars.count(Qualify(key)) != 0;
}

void PlayerProfile::SetWString(const std::string& key, const std::wstring& value)
{
    mVars[Qualify(key)] = value;
}

bool PlayerProfile::GetWString(const std::string& key, std::wstring& value, const std::wstring& def) const
{
    auto found = mVars.find(Qualify(key));
    if (found == mVars.end()) {
        value = def;
        return false;
    }
    value = found->second;
    return true;
}

void PlayerProfile::SetString(const std::string& key, const std::string& utf8)
{
    SetWString(key, Utf8ToWide(utf8));
}

bool PlayerProfile::GetString(const std::string& key, std::string& utf8, const std::string& def) const
{
    auto found = mVars.find(Qualify(key));
    if (found == mVars.end()) {
        utf8 = def;
        return false;
    }
    utf8 = WideToUtf8(found->second);
    return true;
}

std::string PlayerProfile::GetString(const std::string& key, const std::string& def) const
{
    std::string value;
    GetString(key, value, def);
    return value;
}

void PlayerProfile::SetInt(const std::string& key, int value)
{
    SetWString(key, boost::lexical_cast<std::wstring>(value));
}

bool PlayerProfile::GetInt(const std::string& key, int& value, int def) const
{
    auto found = mVars.find(Qualify(key));
    // "12" gives 12 and true; "1.5" or "abc" fails to parse, so the result is the default and
    // false.
    if (found == mVars.end() || !Convert(found->second, value)) {
        value = def;
        return false;
    }
    return true;
}

void PlayerProfile::SetBool(const std::string& key, bool value)
{
    SetWString(key, value ? L"1" : L"0");
}

bool PlayerProfile::GetBool(const std::string& key, bool& value, bool def) const
{
    auto found = mVars.find(Qualify(key));
    // A bool cast accepts only "1" and "0", so stored text such as "true" yields the default.
    if (found == mVars.end() || !Convert(found->second, value)) {
        value = def;
        return false;
    }
    return true;
}

void PlayerProfile::SetFloat(const std::string& key, float value)
{
    SetWString(key, boost::lexical_cast<std::wstring>(value));
}

float PlayerProfile::GetFloat(const std::string& key, float def) const
{
    auto found = mVars.find(Qualify(key));
    float value = 0.0f;
    // Returns no found flag: a missing key and a stored value equal to `def` look the same.
    if (found == mVars.end() || !Convert(found->second, value))
        return def;
    return value;
}

float PlayerProfile::GetMusicVolume() const
{
    return GetFloat("MusicVolume", kDefaultVolume);
}

float PlayerProfile::GetSoundVolume() const
{
    return GetFloat("SoundVolume", kDefaultVolume);
}

void PlayerProfile::SetMusicVolume(float volume)
{
    SetFloat("MusicVolume", volume);
}

void PlayerProfile::SetSoundVolume(float volume)
{
    SetFloat("SoundVolume", volume);
}

void PlayerProfile::SetUseGameCursors(bool use)
{
    SetBool("UseGameCursors", use);
}

}  // namespace Engine
