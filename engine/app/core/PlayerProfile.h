#pragma once
// One profile: a display name and a store of values by key. Player profiles and the
// global configuration profile are both of this kind. Values are kept as wide
// strings; the typed accessors convert them (integers in decimal, booleans as 1 and
// 0, floats with nine significant digits) and fall back to the caller's default when
// a key is missing or its text does not convert. Every key is qualified with the key
// prefix of the profile manager that owns the profile ("MusicVolume" is stored as
// "1.MusicVolume" for the prefix 1).

#include <map>
#include <optional>
#include <string>

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>

namespace Engine {

// The key as stored: the prefix number in decimal, ".", the key; with 0 the key as given.
std::string QualifyProfileKey(int keyPrefix, const std::string& key);

class PlayerProfile {
public:
    using ValueMap = std::map<std::string, std::wstring>;

    // A profile that no profile manager owns qualifies its keys through the system
    // object's manager (unchanged without one).
    PlayerProfile();
    // A profile of the profile manager with that key prefix.
    explicit PlayerProfile(int keyPrefix);

    bool HasValue(const std::string& key) const;

    void SetWString(const std::string& key, const std::wstring& value);
    bool GetWString(const std::string& key, std::wstring& value, const std::wstring& def) const;

    void SetString(const std::string& key, const std::string& utf8);
    bool GetString(const std::string& key, std::string& utf8, const std::string& def) const;
    std::string GetString(const std::string& key, const std::string& def) const;

    void SetInt(const std::string& key, int value);
    bool GetInt(const std::string& key, int& value, int def) const;

    void SetBool(const std::string& key, bool value);
    bool GetBool(const std::string& key, bool& value, bool def) const;

    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float def) const;

    float GetMusicVolume() const;
    float GetSoundVolume() const;
    void SetMusicVolume(float volume);
    void SetSoundVolume(float volume);
    void SetUseGameCursors(bool use);

    // The file name without ".xml" ("Profile_03", "globalcfg"); empty for a new profile.
    const std::string& GetBaseName() const { return mBaseName; }
    void SetBaseName(const std::string& baseName) { mBaseName = baseName; }

    const std::wstring& GetName() const { return mName; }
    void SetName(const std::wstring& name) { mName = name; }

    // The stored values under their qualified keys.
    const ValueMap& GetVars() const { return mVars; }
    // Drops every stored value; the name and the file stay.
    void ClearValues() { mVars.clear(); }

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive& boost::serialization::make_nvp("Name", mName);
        archive& boost::serialization::make_nvp("Vars", mVars);
    }

private:
    std::string Qualify(const std::string& key) const;

    std::optional<int> mKeyPrefix;  // of the owning manager; not stored in the file
    std::string mBaseName;
    std::wstring mName;
    ValueMap mVars;
};

}  // namespace Engine
