#pragma once
// The game's handle on one player profile: typed access to the values of a profile,
// its identity and the accounting of its playing time. It holds no values of its own:
// every key goes to the engine's current player profile, so the object is meaningful
// only while its engine profile is the current one (the profile manager keeps it so).
// Without a current engine profile setters do nothing and getters give the default.
//
// Values are stored as text: integers in decimal, booleans as "1" and "0", floats
// with nine significant digits. A value reads back only when its whole text converts
// to the requested type; otherwise the caller's default comes back.

#include <memory>
#include <string>

class IProfileApplication;
class TGameProfile;

class TProfile {
public:
    virtual ~TProfile();

    // Empties the profile but for its name, its times and its kind, in place: the
    // profile keeps its file, which is written once, whole, over the old one.
    virtual void Reset();
    virtual void Init(std::weak_ptr<TProfile> self, std::weak_ptr<IProfileApplication> application,
                      const std::wstring& id);
    // The session starts now.
    virtual void StartSession();
    // Adds the time since the session started to "PlayingTime" (the session start
    // stays as it is).
    virtual void UpdatePlayingTime();
    // "CreationTime" and "LastSaveTime" now, "PlayingTime" 0.
    virtual void StampNew();
    // Before the profile is deleted or reset.
    virtual void OnDelete() {}
    // Hands the engine profile's music and sound volumes to the application.
    virtual void ApplyVolumes();
    // Before the profile is saved.
    virtual void OnSave() {}

    const std::wstring& GetId() const { return mId; }
    std::shared_ptr<IProfileApplication> GetApplication() const { return mApplication.lock(); }
    // This object as a game profile; empty when it is none.
    std::shared_ptr<TGameProfile> GetGameProfile() const;

    void SetWString(const std::string& key, const std::wstring& value);
    // False and an empty text when the key is missing.
    bool GetWString(const std::string& key, std::wstring* out) const;
    bool HasKey(const std::string& key) const;

    void SetName(const std::wstring& name);
    std::wstring GetName() const;

    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key, const int& def) const;
    void SetBool(const std::string& key, bool value);
    bool GetBool(const std::string& key, const bool& def) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, const float& def) const;
    void SetInt64(const std::string& key, long long value);
    long long GetInt64(const std::string& key, const long long& def) const;

    // Seconds since 1970 (the C library's clock).
    static long long Now();

private:
    template <class T>
    T GetValue(const std::string& key, const T& def) const;

    std::weak_ptr<TProfile> mSelf;
    std::weak_ptr<IProfileApplication> mApplication;
    std::wstring mId;
    long long mSessionStart = 0;
};
