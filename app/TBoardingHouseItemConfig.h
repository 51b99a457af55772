#pragma once
// An item of the boarding house's shop: its kinds are the upgrade steps; it also
// places the buy panel and its hint.

#include <string>

#include "app/TUpgradeConfig.h"

class TBoardingHouseItemConfig : public TUpgradeConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    std::string mHintAlign;
    int mX = 0;
    int mY = 0;
};
