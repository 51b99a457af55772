/*
 * Reads an intruder's trap name and its timing values, then lets the character base read the rest
 * of the record.
 */
#include "app/THotelIntruderConfig.h"

#include "engine/scene/Variable.h"

bool THotelIntruderConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!variable)
        return false;
    variable->GetMemberString("Trap", &mTrap, std::string());
    // Each field's own value goes in as the fallback, so the header's starting values (15, 20 and
    // 3 seconds) stay when the record lacks the key.
    variable->GetMemberFloat("MinTime", &mMinTime, mMinTime);
    variable->GetMemberFloat("MaxTime", &mMaxTime, mMaxTime);
    variable->GetMemberFloat("TrapDeployTime", &mTrapDeployTime, mTrapDeployTime);
    return TCharacterConfig::Load(variable);
}
