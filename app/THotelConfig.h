#pragma once
// The hotel's configuration: hotel rooms ("HotelRoom..."), guests ("Client...") and
// the three intruders ("Huckster...", "Granny...", "Cat...") under their full kinds.

#include <memory>

#include "app/TConfig.h"

class THotelConfig : public TConfig {
public:
    // A loaded configuration of the scene's records (TConfig::Load says what the
    // other arguments are).
    // A configuration of the game's records, loaded through the game's screen (empty
    // when the game has no screen or scene).
    static std::shared_ptr<THotelConfig> Create(std::shared_ptr<IGame> game);
    static std::shared_ptr<THotelConfig> Create(Engine::Scene& scene, bool endless, int currentLevel);

    bool IsCharacterKind(const std::string& kind) override;
    std::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& kind) override;
    bool IsRoomKind(const std::string& kind) override;
    std::shared_ptr<TRoomConfig> CreateRoomConfig(const std::string& kind) override;
};
