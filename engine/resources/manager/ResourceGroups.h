#pragma once
// Resource groups and the handles that keep them loaded. Every "Resources" section of
// a manifest is a group; screens and widgets hold their groups through cResInstance
// handles. While a handle lives its group stays loaded; when the last one goes the
// group is unloaded, unless it waits for (or is in) the background loader.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class ResourceManager;

class cResGroup {
public:
    cResGroup(std::string name, ResourceManager* manager) : mName(std::move(name)), mManager(manager) {}
    cResGroup(const cResGroup&) = delete;
    cResGroup& operator=(const cResGroup&) = delete;

    const std::string& GetName() const { return mName; }
    bool IsLoaded() const { return mLoaded; }
    bool IsQueued() const { return mQueued; }
    int GetHolderCount() const { return mHolderCount; }

    // Queues the group for the background loader (after any run in progress); a
    // group loaded or queued already is not queued again. Always true.
    bool QueueLoad();
    // Unloads the group when it is loaded, not queued and this is its only holder:
    // true then, and true for a group that is not loaded; false otherwise.
    bool Release();

    // The group's state, set by the loaders (any thread).
    void SetLoaded(bool loaded) { mLoaded = loaded; }
    void SetQueued(bool queued) { mQueued = queued; }
    void AddHolder() { ++mHolderCount; }
    void RemoveHolder() { --mHolderCount; }

    // The manager of the group; null once the manager is gone.
    ResourceManager* GetManager() const { return mManager; }
    void DetachManager() { mManager = nullptr; }

private:
    const std::string mName;
    std::atomic<bool> mLoaded{false};
    std::atomic<bool> mQueued{false};
    std::atomic<int> mHolderCount{0};
    std::atomic<ResourceManager*> mManager;
};

// The handle of a group: keeps it loaded while it lives.
class cResInstance {
public:
    explicit cResInstance(std::shared_ptr<cResGroup> group) : mGroup(std::move(group)) {}
    ~cResInstance();
    cResInstance(const cResInstance&) = delete;
    cResInstance& operator=(const cResInstance&) = delete;

    bool IsLoaded() const { return mGroup && mGroup->IsLoaded(); }
    // Loads the group on the calling thread (through the application's group
    // loader) unless it is loaded; it counts as loaded afterwards whatever the load
    // answered.
    void LoadNow();
    // Queues the group for the background loader; false without a group.
    bool QueueLoad();
    const std::shared_ptr<cResGroup>& GetGroup() const { return mGroup; }

private:
    std::shared_ptr<cResGroup> mGroup;  // empty when the name could not be registered
};

// Every group record ever named; records are never removed. The manager calls it
// under its lock.
class ResourceGroupRegistry {
public:
    std::shared_ptr<cResGroup> FindGroup(const std::string& name) const;
    // None for an empty name or a name registered already.
    std::shared_ptr<cResGroup> CreateGroup(const std::string& name, ResourceManager* manager);
    // Found or created; one more holder.
    std::shared_ptr<cResGroup> AcquireGroup(const std::string& name, ResourceManager* manager);
    // A new handle on the group found or created (one more holder); a handle without
    // a group for an empty name.
    std::shared_ptr<cResInstance> CreateInstance(const std::string& name, ResourceManager* manager);

    const std::vector<std::shared_ptr<cResGroup>>& GetGroups() const { return mGroups; }

private:
    std::vector<std::shared_ptr<cResGroup>> mGroups;
};

}  // namespace Engine
