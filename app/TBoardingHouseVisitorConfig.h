#pragma once
// A visitor of the boarding house: the template its character is built from (needed).

#include <string>

#include "app/TCharacterConfig.h"

class TBoardingHouseVisitorConfig : public TCharacterConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    std::string mTemplate;
};
