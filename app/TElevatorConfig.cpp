/*
 * Loads the elevator's two base speeds after the upgrade record, which defaults to 280 and 200.
 */
#include "app/TElevatorConfig.h"

#include "engine/scene/Variable.h"

bool TElevatorConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TUpgradeConfig::Load(variable))
        return false;
    variable->GetMemberFloat("LiftSpeed", &mLiftSpeed, 280.0f);
    variable->GetMemberFloat("DoorSpeed", &mDoorSpeed, 200.0f);
    return true;
}
