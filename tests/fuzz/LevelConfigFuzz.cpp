// Fuzzes the configuration records of a level file: the input is written as a scene
// file into a private folder that the archive layer has mounted, loaded, and its
// "*Cfg" variables read by the hotel's and the boarding house's configurations, whose
// records are then asked what the game asks of them. Nothing may escape the loader.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/TBoardingHouseConfig.h"
#include "app/THotelConfig.h"
#include "engine/scene/Scene.h"
#include "FuzzFolder.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = FuzzSupport::MountNewFolder();
    return folder;
}

float Ask(TConfig& config, Engine::Scene& scene)
{
    float sum = 0;
    for (const auto& [key, record] : config.GetUpgradeConfigs()) {
        record->ResetLevel();
        record->SetLevel(record->GetLevel() + 1);
        sum += record->GetCurrentValue() + static_cast<float>(record->GetNextStepCost());
        sum += record->IsAvailable(config, scene) ? 1.0f : 0.0f;
    }
    for (int stage = 0; stage < 12; ++stage)
        if (auto level = config.GetCurrentLevelConfig(stage))
            if (level->mCustomerTimes.size() != level->mCustomerNames.size() ||
                level->mCustomerNames.size() != level->mCustomerArgs.size())
                std::abort();  // the schedule's lists stay aligned
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& folder = Folder();
    FuzzSupport::WriteInput(folder / "level.xml", data, size);
    std::shared_ptr<Engine::Scene> scene = Engine::Scene::Create();
    scene->Load("level.xml");
    float sum = 0;
    {
        auto hotel = THotelConfig::Create(*scene, false, 0);
        sum += Ask(*hotel, *scene);
    }
    {
        auto house = TBoardingHouseConfig::Create(*scene, false, 0);
        sum += Ask(*house, *scene);
    }
    return sum < -1e30f;
}
