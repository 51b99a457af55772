/*
 * Maps record-kind prefixes to the hotel's configuration classes for the base loader. Four
 * character prefixes and one hotel-room prefix are matched here, and other room kinds are passed
 * on to TConfig. The Create overloads build the shared object first, so Load can receive that
 * object along with the game or the scene.
 */
#include "app/THotelConfig.h"

#include "app/THotelCatIntruderConfig.h"
#include "app/THotelCustomerConfig.h"
#include "app/THotelGrannyIntruderConfig.h"
#include "app/THotelHucksterIntruderConfig.h"
#include "app/THotelRoomConfig.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind from position 0 can match only at the start: "ClientA" starts with "Client". An empty
    // prefix matches every text.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::shared_ptr<THotelConfig> THotelConfig::Create(std::shared_ptr<IGame> game)
{
    auto config = std::make_shared<THotelConfig>();
    config->Load(config, std::move(game));
    return config;
}

std::shared_ptr<THotelConfig> THotelConfig::Create(Engine::Scene& scene, bool endless, int currentLevel)
{
    auto config = std::make_shared<THotelConfig>();
    config->Load(config, scene, endless, currentLevel);
    return config;
}

bool THotelConfig::IsCharacterKind(const std::string& kind)
{
    // This list matches the prefixes in CreateCharacterConfig, so every accepted kind also gets a
    // config object.
    return StartsWith(kind, "Client") || StartsWith(kind, "Huckster") || StartsWith(kind, "Granny") ||
           StartsWith(kind, "Cat");
}

std::shared_ptr<TCharacterConfig> THotelConfig::CreateCharacterConfig(const std::string& kind)
{
    if (StartsWith(kind, "Client"))
        return std::make_shared<THotelCustomerConfig>();
    if (StartsWith(kind, "Huckster"))
        return std::make_shared<THotelHucksterIntruderConfig>();
    if (StartsWith(kind, "Granny"))
        return std::make_shared<THotelGrannyIntruderConfig>();
    if (StartsWith(kind, "Cat"))
        return std::make_shared<THotelCatIntruderConfig>();
    // Any other kind yields an empty pointer.
    return nullptr;
}

bool THotelConfig::IsRoomKind(const std::string& kind)
{
    // Hotel rooms are checked first, and any other kind is left to the base's own room kinds.
    return StartsWith(kind, "HotelRoom") || TConfig::IsRoomKind(kind);
}

std::shared_ptr<TRoomConfig> THotelConfig::CreateRoomConfig(const std::string& kind)
{
    if (StartsWith(kind, "HotelRoom"))
        return std::make_shared<THotelRoomConfig>();
    return TConfig::CreateRoomConfig(kind);
}
