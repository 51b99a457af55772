#pragma once
// The base of the hotel's intruders (the huckster, the granny, the cat): the trap they
// lay and the range their waits are drawn from.

#include <string>

#include "app/TCharacterConfig.h"

class THotelIntruderConfig : public TCharacterConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    std::string mTrap;
    float mMinTime = 15.0f;
    float mMaxTime = 20.0f;
    // Seconds the huckster spends laying a trap.
    float mTrapDeployTime = 3.0f;
};
