// Group records and handles, step-wise group loading, unloading and counting.

#include "engine/resources/manager/ResourceGroups.h"

#include "Renderer/Renderer/Image.h"
#include "Renderer/Renderer/Renderer.h"
#include "engine/app/core/IApplication.h"
#include "engine/app/core/System.h"
#include "engine/resources/manager/ResourceLoader.h"
#include "engine/resources/manager/ResourceManager.h"

namespace Engine {

namespace {

// The application's group loader is used when there is an application, otherwise the group's own
// manager. With neither, nothing loads, yet LoadNow still marks the group loaded.
void LoadGroupHere(cResGroup& group)
{
    if (IApplication* application = TheApplication)
        application->LoadResourceGroup(group.GetName());
    else if (ResourceManager* manager = group.GetManager())
        manager->LoadResources(group.GetName());
}

}  // namespace

// ---- Groups and handles ---------------------------------------------------------------

bool cResGroup::Release()
{
    if (!mLoaded)
        return true;
    // The count still includes the caller's own hold, so a count of 1 means the caller is the only
    // holder.
    if (mHolderCount > 1 || mQueued)
        return false;
    if (ResourceManager* manager = GetManager())
        manager->DeleteResources(mName);
    mLoaded = false;
    return true;
}

cResInstance::~cResInstance()
{
    if (!mGroup)
        return;
    // Release runs before RemoveHolder. With two handles the count is 2: the first destructor sees
    // 2 and keeps the group, the count drops to 1, and the second sees 1 and unloads it. In the
    // reverse order, the first handle would see 1 and unload while the other still holds the
    // group.
    mGroup->Release();
    mGroup->RemoveHolder();
}

void cResInstance::LoadNow()
{
    if (!mGroup || mGroup->IsLoaded())
        return;
    LoadGroupHere(*mGroup);
    // The group counts as loaded and no longer queued, even when the load failed.
    mGroup->SetLoaded(true);
    mGroup->SetQueued(false);
}

bool cResInstance::QueueLoad()
{
    return mGroup ? mGroup->QueueLoad() : false;
}

std::shared_ptr<cResGroup> ResourceGroupRegistry::FindGroup(const std::string& name) const
{
    for (const std::shared_ptr<cResGroup>& group : mGroups) {
        if (group->GetName() == name)
            return group;
    }
    return nullptr;
}

// A name is registered at most once, so FindGroup's linear search finds the single record.
std::shared_ptr<cResGroup> ResourceGroupRegistry::CreateGroup(const std::string& name, ResourceManager* manager)
{
    // An empty name is no group: unloading "" would mean every group.
    if (name.empty() || FindGroup(name))
        return nullptr;
    mGroups.push_back(std::make_shared<cResGroup>(name, manager));
    return mGroups.back();
}

std::shared_ptr<cResGroup> ResourceGroupRegistry::AcquireGroup(const std::string& name, ResourceManager* manager)
{
    std::shared_ptr<cResGroup> group = FindGroup(name);
    if (!group)
        group = CreateGroup(name, manager);
    // An empty name yields no group, and then no holder is counted.
    if (group)
        group->AddHolder();
    return group;
}

std::shared_ptr<cResInstance> ResourceGroupRegistry::CreateInstance(const std::string& name, ResourceManager* manager)
{
    std::shared_ptr<cResGroup> group = FindGroup(name);
    if (!group)
        group = CreateGroup(name, manager);
    if (group)
        group->AddHolder();
    // For an empty name the handle is made without a group.
    return std::make_shared<cResInstance>(std::move(group));
}

std::shared_ptr<cResInstance> ResourceManager::GetResInstance(const std::string& name)
{
    if (name.empty())
        return std::make_shared<cResInstance>(nullptr);
    ScopedCriticalSection lock(mLock);
    // operator[] inserts an empty weak pointer for a new name. While any caller keeps the handle
    // alive, the same handle comes back; once it is gone, a new handle with a new holder is made.
    std::weak_ptr<cResInstance>& cached = mInstances[name];
    if (std::shared_ptr<cResInstance> live = cached.lock())
        return live;
    std::shared_ptr<cResInstance> instance = mGroups.CreateInstance(name, this);
    cached = instance;
    return instance;
}

std::shared_ptr<cResInstance> ResourceManager::GetResInstance(const char* name)
{
    return GetResInstance(std::string(name ? name : ""));
}

std::shared_ptr<cResGroup> ResourceManager::GetResGroup(const std::string& name)
{
    ScopedCriticalSection lock(mLock);
    // Each call counts one more holder on the group, which Release then sees.
    return mGroups.AcquireGroup(name, this);
}

// ---- Step-wise loading -------------------------------------------------------------------

void ResourceManager::StartLoadResources(const std::string& group)
{
    ScopedCriticalSection lock(mLock);
    mErrorText.clear();
    mHadError = false;
    mCurrentGroup = group;
    // operator[] creates an empty list for an unknown group, so the walk ends at once. The walk
    // belongs to the calling thread only.
    mCurrentList = &mLoadLists[group];
    mCurrentListOwner = std::this_thread::get_id();
    mWalkList = mCurrentList;
    mLoadPosition = mWalkList->begin();
    mWalkOwner = mCurrentListOwner;
}

// Returns true after each record it attempts to load, and false on a recorded error, on a call
// from a thread that does not own the walk, on loader shutdown, or at the end of the list.
bool ResourceManager::LoadNextResource()
{
    for (;;) {
        BaseRes* record = nullptr;
        {
            ScopedCriticalSection lock(mLock);
            if (mHadError || !mWalkList || mWalkOwner != std::this_thread::get_id())
                return false;
            // A shutdown waiting for the loader ends the group here.
            if (IsResourceLoaderStopping() || mLoadPosition == mWalkList->end())
                return false;
            // The position advances under the lock, before the load, so a record is attempted once
            // even if its load fails.
            record = *mLoadPosition++;
            switch (record->mType) {
            case kSound:
                // Sounds that already have an id and fonts already made are passed over, as are
                // types other than image, sound and font. Images always go to LoadImageRes.
                if (static_cast<SoundRes*>(record)->mSoundId >= 0)
                    continue;
                break;
            case kFont:
                if (static_cast<FontRes*>(record)->mFont)
                    continue;
                break;
            case kImage:
                break;
            default:
                continue;
            }
        }
        // Loaded outside the manager's lock, which image loading must not be taken under.
        switch (record->mType) {
        case kImage:
            LoadImageRes(static_cast<ImageRes*>(record), 0);
            break;
        case kSound:
            LoadSound(static_cast<SoundRes*>(record));
            break;
        default:
            LoadFont(static_cast<FontRes*>(record));
            break;
        }
        return true;
    }
}

bool ResourceManager::LoadResources(const std::string& group)
{
    GroupLoadGuard serialise(*this);
    {
        ScopedCriticalSection lock(mLock);
        mErrorText.clear();
        mHadError = false;
        // An unknown group returns false without starting a walk.
        if (mLoadLists.find(group) == mLoadLists.end())
            return false;
    }
    StartLoadResources(group);
    while (LoadNextResource()) {
    }
    return !HadError();
}

// ---- Unloading and counting ------------------------------------------------------------

void ResourceManager::DeleteResources(const std::string& group)
{
    RendererLock renderer;
    ScopedCriticalSection images(GetImageLoadingLock());
    ScopedCriticalSection lock(mLock);
    // An empty group name deletes the records of every group in all five maps.
    for (ResMap* map : {&mImages, &mSounds, &mFonts, &mMusic, &mParticles})
        DeleteResourcesInMap(*map, group);
}

void ResourceManager::DeleteResourcesInMap(ResMap& map, const std::string& group)
{
    RendererLock renderer;
    ScopedCriticalSection images(GetImageLoadingLock());
    ScopedCriticalSection lock(mLock);
    for (auto& entry : map) {
        if (group.empty() || entry.second->mGroup == group)
            entry.second->DeleteResource();
    }
}

int ResourceManager::CountResources(const std::string& group) const
{
    ScopedCriticalSection lock(mLock);
    int count = 0;
    // Only images, sounds and fonts are counted, not music or particles, and records count whether
    // or not they are loaded.
    for (const ResMap* map : {&mImages, &mSounds, &mFonts}) {
        for (const auto& entry : *map) {
            if (group.empty() || entry.second->mGroup == group)
                ++count;
        }
    }
    return count;
}

std::vector<const ResourceManager::BaseRes*> ResourceManager::GetLoadList(const std::string& group) const
{
    ScopedCriticalSection lock(mLock);
    auto it = mLoadLists.find(group);
    if (it == mLoadLists.end())
        return {};
    // The copy is taken under the lock, but its pointers still point at the manager's records.
    return std::vector<const BaseRes*>(it->second.begin(), it->second.end());
}

}  // namespace Engine
