/*
 * Reads a room's colour and capacity, then the room base's values. A record without a colour fails
 * the load.
 */
#include "app/THotelRoomConfig.h"

#include "app/TColorTag.h"
#include "engine/scene/Variable.h"

bool THotelRoomConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!variable)
        return false;
    std::string color;
    if (!variable->GetMemberString("Color", &color, std::string()))
        return false;
    // The colour word becomes its tag's integer through TColorTag.
    mColor = TColorTag::FromString(color).Get();
    variable->GetMemberInt("Capacity", &mCapacity, 1);
    return TRoomConfig::Load(variable);
}
