#pragma once
// The summary of one profile as the profile menus show it. While its profile is the
// current one, each getter reads the value from it first; otherwise the getters return
// what they read last. (A profile object reads whichever profile is current, so one
// that is kept after another was chosen would give that other's values.)

#include <memory>
#include <string>

class IProfileApplication;
class TProfile;

class TProfileInfo {
public:
    virtual ~TProfileInfo();

    static std::shared_ptr<TProfileInfo> Create(std::shared_ptr<IProfileApplication> application,
                                                std::shared_ptr<TProfile> profile);
    void Init(std::weak_ptr<TProfileInfo> self, std::weak_ptr<IProfileApplication> application,
              std::shared_ptr<TProfile> profile);
    // Follows that profile from now on and reads every value from it.
    void Attach(std::shared_ptr<TProfile> profile);

    const std::wstring& GetId();
    const std::wstring& GetName();
    float GetProgress();
    int GetPointCount();
    int GetCurrentStage();
    int GetCurrentLevel();
    long long GetPlayingTime();
    long long GetLastSaveTime();
    long long GetCreationTime();

private:
    // The profile while it lives and its engine profile is the current one.
    std::shared_ptr<TProfile> Live() const;

    std::weak_ptr<TProfileInfo> mSelf;
    std::weak_ptr<IProfileApplication> mApplication;
    std::weak_ptr<TProfile> mProfile;
    std::wstring mId;
    std::wstring mName;
    long long mCreationTime = 0;
    long long mLastSaveTime = 0;
    long long mPlayingTime = 0;
    int mCurrentLevel = -1;
    int mCurrentStage = -1;
    int mPointCount = 0;
    float mProgress = 0.0f;
};
