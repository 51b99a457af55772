#pragma once
// Small helpers several parts of the hotel guest share. Only the guest's own source
// files include it.

#include <memory>
#include <string>
#include <vector>

#include "Common/TCharacter.h"
#include "Game/THotelCustomer.h"
#include "app/IGame.h"
#include "app/TGameBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Graph.h"
#include "engine/scene/Scene.h"

namespace CustomerShared {

inline std::shared_ptr<THotelCustomer> AsHotelCustomer(const std::shared_ptr<TCharacter>& character)
{
    return std::dynamic_pointer_cast<THotelCustomer>(character);
}

// The direct child of that name; empty when none.
inline std::shared_ptr<Engine::Clip> ChildNamed(const std::shared_ptr<Engine::Clip>& clip, const std::string& name)
{
    if (!clip)
        return nullptr;
    for (const std::shared_ptr<Engine::Clip>& child : clip->GetChildren()) {
        if (child && child->GetName() == name)
            return child;
    }
    return nullptr;
}

// The nodes of the level's first graph with the id, under the scene's mask.
inline std::vector<TCharacter::NodeHandle> FindGraphNodes(const std::shared_ptr<IGame>& level, const std::string& id)
{
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(level);
    if (!scene || scene->GetGraphs().empty())
        return {};
    return scene->GetGraphs().front().FindNodes(id, scene->GetDrawMask());
}

}  // namespace CustomerShared
