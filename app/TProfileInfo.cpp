/*
 * Keeps a cached summary of one profile that stays readable after the profile object is gone or
 * another profile has become current. Each getter first asks Live whether the followed profile is
 * still the engine's current one. If it is, the getter refreshes its field from the profile;
 * otherwise it returns the field as last read. Attach calls every getter once, so a summary is
 * filled the moment it starts following a profile.
 */
#include "app/TProfileInfo.h"

#include "app/TProfile.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/Settings.h"

TProfileInfo::~TProfileInfo() = default;

std::shared_ptr<TProfileInfo> TProfileInfo::Create(std::shared_ptr<IProfileApplication> application,
                                                   std::shared_ptr<TProfile> profile)
{
    auto info = std::make_shared<TProfileInfo>();
    // Init receives the new object's own pointer, so a summary is only ever made under shared
    // ownership.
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

std::shared_ptr<TProfile> TProfileInfo::Live() const
{
    std::shared_ptr<TProfile> profile = mProfile.lock();
    std::shared_ptr<Engine::PlayerProfile> current = Engine::GetCurrentPlayerProfile();
    // The id check matters because TProfile reads whatever engine profile is current: a kept
    // object whose profile was switched away would otherwise feed another player's values into
    // this summary.
    return profile && current && current->GetName() == profile->GetId() ? profile : nullptr;
}

void TProfileInfo::Attach(std::shared_ptr<TProfile> profile)
{
    mProfile = profile;
    // The return values are dropped; each call is made only so that it stores its value in its
    // field.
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
    if (std::shared_ptr<TProfile> profile = Live())
        mId = profile->GetId();
    return mId;
}

const std::wstring& TProfileInfo::GetName()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mName = profile->GetName();
    return mName;
}

float TProfileInfo::GetProgress()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mProgress = profile->GetFloat("Progress", 0.0f);
    return mProgress;
}

int TProfileInfo::GetPointCount()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mPointCount = profile->GetInt("PointCount", 0);
    return mPointCount;
}

int TProfileInfo::GetCurrentStage()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mCurrentStage = profile->GetInt("CurrentStage", -1);
    // CurrentStage and CurrentLevel read -1 when the key is missing, which matches the field
    // defaults.
    return mCurrentStage;
}

int TProfileInfo::GetCurrentLevel()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mCurrentLevel = profile->GetInt("CurrentLevel", -1);
    return mCurrentLevel;
}

long long TProfileInfo::GetPlayingTime()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mPlayingTime = profile->GetInt64("PlayingTime", 0);
    return mPlayingTime;
}

long long TProfileInfo::GetLastSaveTime()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mLastSaveTime = profile->GetInt64("LastSaveTime", 0);
    return mLastSaveTime;
}

long long TProfileInfo::GetCreationTime()
{
    if (std::shared_ptr<TProfile> profile = Live())
        mCreationTime = profile->GetInt64("CreationTime", 0);
    return mCreationTime;
}
