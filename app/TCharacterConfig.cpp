/*
 * Loads the upgrade record, then the speed, which defaults to 1 when the variable lacks it.
 */
#include "app/TCharacterConfig.h"

#include "engine/scene/Variable.h"

bool TCharacterConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TUpgradeConfig::Load(variable))
        return false;
    variable->GetMemberFloat("Speed", &mSpeed, 1.0f);
    return true;
}
