#pragma once
// A character record: its walking speed, scaled by the current upgrade step.

#include "app/TUpgradeConfig.h"

class TCharacterConfig : public TUpgradeConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    float GetScaledSpeed() const { return mSpeed * GetCurrentValue(); }

    float mSpeed = 1.0f;
};
