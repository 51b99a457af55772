#pragma once
// The granny: the floor she uses.

#include "app/THotelIntruderConfig.h"

class THotelGrannyIntruderConfig : public THotelIntruderConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    int mFloor = 0;
};
