#include "app/TProfileInfo.h"

#include "app/TProfile.h"

TProfileInfo::~TProfileInfo() = default;

std::shared_ptr<TProfileInfo> TProfileInfo::Create(std::shared_ptr<IProfileApplication> application,
                                                   std::shared_ptr<TProfile> profile)
{
    auto info = std::make_shared<TProfileInfo>();
    info->Init(info, application, std::move(profile));
    return info;
}

void TProfileInfo::Init(std::weak_ptr<TProfileInfo> self, std::weak_ptr<IProfileApplication> application,
                        std::shared_ptr<TProfile> profile)
{
    mSelf = std::move(self);
    mApplication = std::move(application);
    Attach(std::move(profile));
}

void TProfileInfo::Attach(std::shared_ptr<TProfile> profile)
{
    mProfile = profile;
    GetId();
    GetName();
    GetCreationTime();
    GetLastSaveTime();
    GetPlayingTime();
    GetCurrentLevel();
    GetCurrentStage();
    GetPointCount();
    GetProgress();
}

const std::wstring& TProfileInfo::GetId()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mId = profile->GetId();
    return mId;
}

const std::wstring& TProfileInfo::GetName()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mName = profile->GetName();
    return mName;
}

float TProfileInfo::GetProgress()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mProgress = profile->GetFloat("Progress", 0.0f);
    return mProgress;
}

int TProfileInfo::GetPointCount()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mPointCount = profile->GetInt("PointCount", 0);
    return mPointCount;
}

int TProfileInfo::GetCurrentStage()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mCurrentStage = profile->GetInt("CurrentStage", -1);
    return mCurrentStage;
}

int TProfileInfo::GetCurrentLevel()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mCurrentLevel = profile->GetInt("CurrentLevel", -1);
    return mCurrentLevel;
}

long long TProfileInfo::GetPlayingTime()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mPlayingTime = profile->GetInt64("PlayingTime", 0);
    return mPlayingTime;
}

long long TProfileInfo::GetLastSaveTime()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mLastSaveTime = profile->GetInt64("LastSaveTime", 0);
    return mLastSaveTime;
}

long long TProfileInfo::GetCreationTime()
{
    if (std::shared_ptr<TProfile> profile = mProfile.lock())
        mCreationTime = profile->GetInt64("CreationTime", 0);
    return mCreationTime;
}
