/*
 * Hooks the boarding house's record kinds into TConfig's loading by name prefix. "Visitor..."
 * kinds become visitor character records, and "Item..." kinds become shop item records handled as
 * special kinds, which TConfig tries before its own "Item" branch.
 */
#include "app/TBoardingHouseConfig.h"

#include "app/TBoardingHouseItemConfig.h"
#include "app/TBoardingHouseVisitorConfig.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only match at the start, so this is a prefix test.
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::shared_ptr<TBoardingHouseConfig> TBoardingHouseConfig::Create(std::shared_ptr<IGame> game)
{
    auto config = std::make_shared<TBoardingHouseConfig>();
    // Load needs the shared pointer itself to keep its weak self, so it runs after make_shared.
    config->Load(config, std::move(game));
    return config;
}

std::shared_ptr<TBoardingHouseConfig> TBoardingHouseConfig::Create(Engine::Scene& scene, bool endless,
                                                                   int currentLevel)
{
    auto config = std::make_shared<TBoardingHouseConfig>();
    config->Load(config, scene, endless, currentLevel);
    return config;
}

bool TBoardingHouseConfig::IsCharacterKind(const std::string& kind)
{
    return StartsWith(kind, "Visitor");
}

std::shared_ptr<TCharacterConfig> TBoardingHouseConfig::CreateCharacterConfig(const std::string& kind)
{
    return StartsWith(kind, "Visitor") ? std::make_shared<TBoardingHouseVisitorConfig>() : nullptr;
}

bool TBoardingHouseConfig::IsSpecialKind(const std::string& kind)
{
    return StartsWith(kind, "Item");
}

std::shared_ptr<TBaseConfig> TBoardingHouseConfig::CreateSpecialConfig(const std::string& kind)
{
    return StartsWith(kind, "Item") ? std::make_shared<TBoardingHouseItemConfig>() : nullptr;
}
