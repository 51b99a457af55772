#pragma once
// A hotel guest: its occupancy, the cat that may come with it and its tag. Request
// names are item kinds ("Drink", "Cash" ...).

#include "app/TCustomerConfig.h"

class THotelCustomerConfig : public TCustomerConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;
    bool ResolveRequestKind(const std::string& name, int* kind) override;

    int mOccupancy = 1;
    std::string mCatTemplate;
    std::string mTag;
};
