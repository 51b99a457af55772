#pragma once
// A room record. The room's number is the first run of digits in the record's name
// ("Room07" gives 7), -1 when the name has none.

#include "app/TUpgradeConfig.h"

class TRoomConfig : public TUpgradeConfig {
public:
    // Fails when the digit run does not fit an int.
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    int mNumber = -1;
};
