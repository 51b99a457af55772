#pragma once
// Small clip helpers several parts of the boarding house's level object share. Only
// the level's own source files include it.

#include <memory>
#include <string>

#include "engine/scene/Clip.h"

namespace HouseShared {

inline void Show(const std::shared_ptr<Engine::Clip>& clip, bool on)
{
    if (clip)
        clip->SetVisible(on);
}

inline std::shared_ptr<Engine::Clip> ChildOf(const std::shared_ptr<Engine::Clip>& clip, const std::string& name)
{
    return clip ? clip->FindChildByPath(name) : nullptr;
}

}  // namespace HouseShared
