/*
 * Reads a configuration record's name, requiring and stripping a trailing "Cfg".
 */
#include "app/TBaseConfig.h"

#include "engine/scene/Variable.h"

bool TBaseConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!variable)
        return false;
    variable->GetMemberString("name", &mName, std::string());
    const std::string::size_type suffix = mName.rfind("Cfg");
    // "HotelCfg" becomes "Hotel"; on failure mName keeps the full name.
    if (suffix == std::string::npos || suffix + 3 != mName.size())
        return false;
    mName.erase(suffix);
    return true;
}
