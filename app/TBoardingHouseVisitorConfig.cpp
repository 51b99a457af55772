/*
 * Loads a character record, then its template; a missing or empty template makes the load fail, so
 * TConfig drops the visitor.
 */
#include "app/TBoardingHouseVisitorConfig.h"

#include "engine/scene/Variable.h"

bool TBoardingHouseVisitorConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TCharacterConfig::Load(variable))
        return false;
    variable->GetMemberString("Template", &mTemplate, std::string());
    return !mTemplate.empty();
}
