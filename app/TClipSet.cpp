/*
 * Shows or hides a set of clips by path below the scene's root. Apply activates each clip it finds
 * and Revert deactivates it; neither does anything without a scene or a root.
 */
#include "app/TClipSet.h"

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

std::shared_ptr<TClipSet> TClipSet::Create(const std::vector<std::string>& paths)
{
    auto set = std::make_shared<TClipSet>();
    // Init stores the self reference through SetSelf, so the set must be owned by a shared
    // pointer, which Create provides.
    set->Init(set, paths);
    return set;
}

void TClipSet::Init(std::shared_ptr<TClipSet> self, const std::vector<std::string>& paths)
{
    SetSelf(self);
    mClipPaths = paths;
}

void TClipSet::Apply(const std::shared_ptr<Engine::Scene>& scene)
{
    SetActive(scene, true);
}

void TClipSet::Revert(const std::shared_ptr<Engine::Scene>& scene)
{
    SetActive(scene, false);
}

void TClipSet::SetActive(const std::shared_ptr<Engine::Scene>& scene, bool active) const
{
    if (!scene)
        return;
    const std::shared_ptr<Engine::Clip> root = scene->GetRoot();
    if (!root)
        return;
    for (const std::string& path : mClipPaths)
        if (const std::shared_ptr<Engine::Clip> clip = root->FindChildByPath(path))
            clip->SetActive(active);
}
