#pragma once
// An elevator record: cabin and door speeds, scaled by the current upgrade step.

#include "app/TUpgradeConfig.h"

class TElevatorConfig : public TUpgradeConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    float GetScaledLiftSpeed() const { return mLiftSpeed * GetCurrentValue(); }
    float GetScaledDoorSpeed() const { return mDoorSpeed * GetCurrentValue(); }

    float mLiftSpeed = 280.0f;
    float mDoorSpeed = 200.0f;
};
