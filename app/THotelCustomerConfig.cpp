/*
 * Reads a hotel guest's own values from a level record before the customer base reads the rest,
 * and resolves request names through the item kind table.
 */
#include "app/THotelCustomerConfig.h"

#include "app/TItemKind.h"
#include "engine/scene/Variable.h"

bool THotelCustomerConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!variable)
        return false;
    variable->GetMemberInt("Occupancy", &mOccupancy, 1);
    variable->GetMemberString("CatTemplate", &mCatTemplate, std::string());
    variable->GetMemberString("Tag", &mTag, std::string());
    return TCustomerConfig::Load(variable);
}

bool THotelCustomerConfig::ResolveRequestKind(const std::string& name, int* kind)
{
    return FindItemKindByName(kind, name);
}
