/*
 * Reads the upgrade record first, then the hint alignment and the panel position, which default to
 * empty and 0 when absent.
 */
#include "app/TBoardingHouseItemConfig.h"

#include "engine/scene/Variable.h"

bool TBoardingHouseItemConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TUpgradeConfig::Load(variable))
        return false;
    variable->GetMemberString("HintAlign", &mHintAlign, std::string());
    variable->GetMemberInt("X", &mX, 0);
    variable->GetMemberInt("Y", &mY, 0);
    return true;
}
