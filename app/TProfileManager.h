#pragma once
// The keeper of player profiles: a summary of every profile the engine's profile
// store lists, the current profile (a profile object made by the descriptor's
// factory), and the creating, choosing, deleting and saving of profiles. The engine
// store keeps the files and one engine profile current; this manager keeps that
// engine profile and its own current profile in step.
//
// A profile's id is the name of its engine profile (a GUID in braces for a local
// profile); the name shown to the player is its key "Name". A profile file that
// can't be used (it does not load, it holds another name than it is listed under,
// or it has no kind where one is needed) is left out of the list and kept on disk
// as it is.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IProfileApplication;
class TProfile;
class TProfileInfo;

class TProfileManager {
public:
    using ProfileFactory = std::function<std::shared_ptr<TProfile>(std::shared_ptr<IProfileApplication>,
                                                                   const std::wstring&)>;
    using SignInResult = std::function<void(bool, std::shared_ptr<TProfile>)>;

    // The id of the local player when a platform sign-in fails.
    static constexpr const wchar_t* kLocalPlayerId = L"{8EE61665-24B7-41BF-B457-A1A86502E217}";

    virtual ~TProfileManager();

    static std::shared_ptr<TProfileManager> Create(std::shared_ptr<IProfileApplication> application,
                                                   ProfileFactory factory);
    virtual void Init(std::weak_ptr<TProfileManager> self, std::weak_ptr<IProfileApplication> application,
                      ProfileFactory factory);

    // Start-up: lists the profiles and selects the one current at the last save, else
    // the first listed one.
    void LoadProfiles();
    std::shared_ptr<TProfile> GetCurrentProfile() const { return mCurrent; }
    unsigned GetProfileCount() const { return static_cast<unsigned>(mProfiles.size()); }
    // Empty when the index is out of range.
    std::shared_ptr<TProfileInfo> GetProfileInfo(int index) const;
    std::shared_ptr<TProfileInfo> FindProfileInfo(const std::wstring& id) const;
    ProfileFactory GetProfileFactory() const { return mProfileFactory; }
    std::shared_ptr<IProfileApplication> GetApplication() const { return mApplication.lock(); }
    // 0 local profiles, 1 local profiles of the touch input mode, 2 signed-in players.
    int GetProfileMode() const;

    // Saves the current profile.
    void Save();
    // Empty in mode 2; else SelectProfile.
    std::shared_ptr<TProfile> SelectProfileChecked(const std::wstring& id);
    // Makes the listed profile of that id current; empty when it can't be.
    std::shared_ptr<TProfile> SelectProfile(const std::wstring& id);
    // Creates a profile of that id and makes it current; empty, with the previous
    // profile current again, when the store refuses (all ten slots taken).
    std::shared_ptr<TProfile> CreateProfile(const std::wstring& id);
    // Empty in mode 2; else CreateProfile with a fresh GUID.
    std::shared_ptr<TProfile> CreateNewProfile();
    std::shared_ptr<TProfile> CreateNamedProfile(const std::wstring& name);
    // Nothing in mode 2.
    void DeleteCurrentProfile();
    void DeleteProfile(std::shared_ptr<TProfile> profile);
    // Shutdown: saves and lets the current profile go.
    void CloseCurrentProfile();
    // Rebuilds the summaries from the engine's list. Deletes nothing; the current
    // profile is saved first and is current again afterwards.
    void RefreshProfileList();

    // The files of the profiles that could not be listed or did not load at the last
    // listing (the start-up's, as a rule); they stay on disk untouched.
    const std::vector<std::wstring>& GetFailedProfiles() const { return mFailedProfiles; }

    // False unless the mode is 2; else the main loop's sign-in.
    bool SignIn(SignInResult onResult);
    void OnSignInResult(bool success, std::wstring text, SignInResult onResult);

private:
    // Makes no engine profile current and lets the current profile object go, its
    // summary brought up to date first.
    void DropCurrent();
    // The listed profile at that index of the engine store, checked; empty when it is
    // left out.
    std::shared_ptr<TProfile> LoadListedProfile(const std::wstring& id, int mode);

    std::weak_ptr<TProfileManager> mSelf;
    std::weak_ptr<IProfileApplication> mApplication;
    ProfileFactory mProfileFactory;
    std::vector<std::shared_ptr<TProfileInfo>> mProfiles;
    std::shared_ptr<TProfile> mCurrent;
    std::vector<std::wstring> mFailedProfiles;
};
