/*
 * Reads the upgrade record's fields first, then takes the room number from the first run of digits
 * in the name.
 */
#include "app/TRoomConfig.h"

#include <boost/lexical_cast.hpp>

bool TRoomConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TUpgradeConfig::Load(variable))
        return false;
    const char kDigits[] = "0123456789";
    const std::string::size_type first = mName.find_first_of(kDigits);
    if (first == std::string::npos) {
        mNumber = -1;
        return true;
    }
    const std::string::size_type end = mName.find_first_not_of(kDigits, first);
    try {
        // "Room07x" gives first 4 and end 6, so "07" parses to 7; a run too long for an int throws
        // and fails the load.
        mNumber = boost::lexical_cast<int>(mName.substr(first, end == std::string::npos ? end : end - first));
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
    return true;
}
