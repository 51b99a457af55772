#pragma once
// The boarding house's configuration: visitors ("Visitor...") and shop items
// ("Item...", kept under their full kind among the upgrades, never among the items).

#include <memory>

#include "app/TConfig.h"

class TBoardingHouseConfig : public TConfig {
public:
    // A configuration of the game's records, loaded through the game's screen (empty
    // when the game has no screen or scene).
    static std::shared_ptr<TBoardingHouseConfig> Create(std::shared_ptr<IGame> game);
    static std::shared_ptr<TBoardingHouseConfig> Create(Engine::Scene& scene, bool endless, int currentLevel);

    bool IsCharacterKind(const std::string& kind) override;
    std::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& kind) override;
    bool IsSpecialKind(const std::string& kind) override;
    std::shared_ptr<TBaseConfig> CreateSpecialConfig(const std::string& kind) override;

protected:
    // The shop's purchases are kept in endless play as in normal play: the stars they
    // cost are spent for good, so their levels are read and written back the same way.
    bool SeparatesEndlessPlay() const override { return false; }
};
