#pragma once
// The per-user data of the program: up to ten player profiles in the slot files
// "Profile_01.xml" to "Profile_10.xml" and the global configuration profile
// "globalcfg.xml", all in the per-user data folder. The files are wide XML archives
// of boost.serialization (UTF-8 text).
//
// A profile is written to a temporary file that replaces the old one only once it
// is complete, so a failed write keeps the previous file; the failure is logged with
// the file and its reason. A slot whose file exists but can't be read is never given
// to a new profile, and a file of a newer archive version than this build writes is
// not read (writing it back would drop what the newer build stored). Each player
// profile and the global configuration store their keys with this manager's key prefix.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class PlayerProfile;

// Settings storage as the application and the main loop use it.
class IConfiguration {
public:
    virtual bool Save() = 0;
    virtual bool GetString(const std::string& key, std::string& value, const std::string& def) = 0;
    virtual bool GetInt(const std::string& key, int& value, int def) = 0;
    virtual bool GetBool(const std::string& key, bool& value, bool def) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetBool(const std::string& key, bool value) = 0;

protected:
    ~IConfiguration() = default;
};

class ProfileManager : public IConfiguration {
public:
    static constexpr int kSlotCount = 10;

    struct ProfileEntry {
        std::wstring mName;
        int mSlot = 0;  // 0-9
    };
    // A slot file that is there but was not listed, and why.
    struct UnlistedFile {
        std::string mFileName;
        std::string mReason;
    };

    // The prefix number qualifies every key ("1." for 1); 0 leaves keys unchanged.
    explicit ProfileManager(int keyPrefix);
    virtual ~ProfileManager();

    // The global configuration profile (keys qualified).
    bool Save() override;
    bool GetString(const std::string& key, std::string& value, const std::string& def) override;
    bool GetInt(const std::string& key, int& value, int def) override;
    bool GetBool(const std::string& key, bool& value, bool def) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int value) override;
    void SetBool(const std::string& key, bool value) override;

    // Start-up: lists the slots and loads the global configuration profile, or
    // starts a fresh one when none loads.
    void Load();

    int GetProfileCount() const;
    bool GetProfileName(int index, std::wstring& name) const;
    bool HasProfile(const std::wstring& name) const;
    // The first listed profile with exactly that name, or null.
    const ProfileEntry* FindProfile(const std::wstring& name) const;
    // The lowest slot that no listed profile uses and whose file does not exist.
    bool FindFreeSlot(int& slot) const;
    std::string QualifyKey(const std::string& key) const;
    // Lists the slots in order. A slot whose stored name an earlier slot already has
    // is listed under its file name, so that it can still be loaded and deleted.
    void ScanProfiles();

    // Reads only the stored name of a file of the per-user data folder. A file that is
    // not an archive at all is listed under its file name. On failure GetLastError says
    // why.
    bool ReadProfileName(const std::string& fileName, std::wstring& name) const;
    // Reads base name + ".xml"; on failure the out pointer is unchanged.
    bool LoadProfileFile(std::shared_ptr<PlayerProfile>& profile, const std::string& baseName) const;
    // Writes base name + ".xml" through a temporary file; a failure is logged.
    bool WriteProfileFile(const PlayerProfile& profile, const std::string& baseName) const;

    bool LoadProfile(std::shared_ptr<PlayerProfile>& profile, const std::wstring& name) const;
    bool SaveProfile(const PlayerProfile& profile) const;
    // False (and nothing written) when no slot is free or the name is already listed.
    bool CreateProfile(const std::wstring& name);
    // Deletes the profile's file and its companion (base name + extension).
    bool DeleteProfile(const std::wstring& name, const std::string& companionExtension);

    void StoreCurrentProfilePath();
    void ClearCurrentProfilePath();
    bool ReadLastProfileName(std::wstring& name) const;

    std::shared_ptr<PlayerProfile> GetGlobalConfig() const { return mGlobalConfig; }
    const std::vector<ProfileEntry>& GetProfiles() const { return mProfiles; }
    // The slot files of the last scan that exist in any form (a folder, a file that
    // can't be read, a damaged or newer archive) but gave no name; they stay as they are.
    const std::vector<UnlistedFile>& GetUnlistedFiles() const { return mUnlistedFiles; }
    // Why the last file operation that failed did so ("it is damaged (...)", "writing
    // Profile_01.xml.tmp: No space left on device").
    const std::string& GetLastError() const { return mLastError; }

    // "Profile_%02d" of slot + 1.
    static std::string SlotBaseName(int slot);

private:
    std::vector<ProfileEntry> mProfiles;
    std::vector<UnlistedFile> mUnlistedFiles;
    mutable std::string mLastError;
    std::shared_ptr<PlayerProfile> mGlobalConfig;
    int mKeyPrefix = 0;
};

}  // namespace Engine
