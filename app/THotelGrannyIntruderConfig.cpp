/*
 * Reads the granny's floor, then hands the record to the intruder base, which reads the values all
 * intruders share.
 */
#include "app/THotelGrannyIntruderConfig.h"

#include "engine/scene/Variable.h"

bool THotelGrannyIntruderConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!variable)
        return false;
    variable->GetMemberInt("Floor", &mFloor, 0);
    return THotelIntruderConfig::Load(variable);
}
