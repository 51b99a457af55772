/*
 * Builds a game mode's typed configuration records from a scene's "*Cfg" variables and keeps their
 * upgrade levels in step with a player profile. LoadRecords sends each variable through
 * LoadVariable, which hands it to the subclass hooks or the fixed prefix branches and files the
 * record into per-kind maps. ReadUpgradeLevels then fills in the levels, and the destructor writes
 * them back. WriteUpgradeLevels uses whichever of the two weak store references ReadUpgradeLevels
 * set.
 */
#include "app/TConfig.h"

#include <exception>

#include <boost/lexical_cast.hpp>

#include "app/IGame.h"
#include "app/IProfileApplication.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TProfile.h"
#include "app/TProfileManager.h"
#include "engine/app/ProfileHelpers.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/PlayerProfile.h"
#include "engine/app/core/ProfileManager.h"
#include "engine/app/core/Settings.h"
#include "engine/app/core/StringUtils.h"
#include "engine/app/core/System.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only find the prefix at the start.
    return text.rfind(prefix, 0) == 0;
}

// The number written in the (at most) two characters after the prefix; throws
// boost::bad_lexical_cast when they are not all digits.
int NumberAfter(const std::string& kind, std::size_t prefixLength)
{
    // substr stops at the end of the text: "Elevator7" reads "7", "Elevator123" reads "12", and a
    // bare "Elevator" reads the empty text, which throws.
    return boost::lexical_cast<int>(kind.substr(prefixLength, 2));
}

}  // namespace

TConfig::~TConfig()
{
    // A configuration whose load stopped early never set the flag, so it writes nothing here.
    if (mSaveUpgradeLevels)
        WriteUpgradeLevels();
}

std::string TConfig::GetLevelName(int number)
{
    return IProfileApplication::GetLevelName(number);
}

void TConfig::Load(std::shared_ptr<TConfig> self, std::shared_ptr<IGame> game)
{
    mSelf = self;
    mGame = game;
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game);
    if (!scene)
        return;
    const std::shared_ptr<TApplication> app = TGameBase::GetApplicationOf(game);
    // The records are loaded before the endless flag is set and the levels are read, because
    // ReadUpgradeLevels walks mUpgrades, which LoadRecords fills.
    LoadRecords(*scene);
    // Endless play counts only when the mode separates it; for a mode that does not, endless loads
    // read and write the profile like normal ones.
    mEndless = app && app->IsEndless() && SeparatesEndlessPlay();
    mSaveUpgradeLevels = true;
    if (app)
        ReadUpgradeLevels(*app);
}

// No game is stored by this form, so the parameterless GetCurrentLevelConfig gives empty for it.
void TConfig::Load(std::shared_ptr<TConfig> self, Engine::Scene& scene, bool endless, int currentLevel)
{
    mSelf = self;
    LoadRecords(scene);
    mEndless = endless && SeparatesEndlessPlay();
    mSaveUpgradeLevels = true;
    ReadUpgradeLevels(currentLevel);
}

void TConfig::LoadRecords(Engine::Scene& scene)
{
    for (const auto& [name, variable] : scene.GetVariables()) {
        // Only names ending in "Cfg" that carry a variable count: "Room2Cfg" gives kind "Room2",
        // and "Cfg" alone gives the empty kind.
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "Cfg") != 0 || !variable)
            continue;
        try {
            LoadVariable(name.substr(0, name.size() - 3), variable);
        } catch (const std::exception& error) {
            // A number that does not convert inside a record: that record alone is lost.
            MV_LOG(Engine::ELogLevel::Warning, "Configuration record %s dropped: %s", name.c_str(), error.what());
        }
    }
}

void TConfig::LoadVariable(const std::string& kind, const std::shared_ptr<Engine::Variable>& variable)
{
    // Special kinds are tried first, so a mode can claim a prefix that the fixed branches below
    // would otherwise take, as the boarding house does with "Item".
    if (IsSpecialKind(kind)) {
        const std::shared_ptr<TBaseConfig> record = CreateSpecialConfig(kind);
        if (record && record->Load(variable)) {
            mConfigs.emplace(kind, record);
            // Only records that are upgrade records enter mUpgrades, under the full kind, whether
            // or not they have upgrade steps.
            if (auto upgrade = std::dynamic_pointer_cast<TUpgradeConfig>(record))
                mUpgrades.emplace(kind, upgrade);
        }
    } else if (StartsWith(kind, "Elevator")) {
        // A number that does not convert, here or in the record, only drops the record.
        try {
            const int number = NumberAfter(kind, 8);
            auto record = std::make_shared<TElevatorConfig>();
            if (record->Load(variable)) {
                // Elevators are keyed by number in mElevators but by the full kind elsewhere:
                // "Elevator03" is 3 there and "Elevator03" in mConfigs.
                mElevators.emplace(number, record);
                if (record->HasUpgrades())
                    mUpgrades.emplace(kind, record);
                mConfigs.emplace(kind, record);
            }
        } catch (const boost::bad_lexical_cast&) {
        }
    } else if (StartsWith(kind, "Character")) {
        // The prefix is stripped for the key, so "CharacterChef" is stored as "Chef".
        const std::string key = kind.substr(9);
        auto record = std::make_shared<TCharacterConfig>();
        if (record->Load(variable)) {
            mCharacters.emplace(key, record);
            AddRecord(key, record);
        }
    } else if (StartsWith(kind, "Item")) {
        const std::string key = kind.substr(4);
        auto record = std::make_shared<TItemConfig>();
        if (record->Load(variable)) {
            mItems.emplace(key, record);
            AddRecord(key, record);
        }
    } else if (StartsWith(kind, "Level")) {
        try {
            // Stage records are keyed by the level name of their number, so "Level7" and "Level07"
            // both map to GetLevelName(7), and the first one inserted keeps it.
            const std::string key = GetLevelName(NumberAfter(kind, 5));
            auto record = std::make_shared<TLevelConfig>();
            if (record->Load(variable)) {
                mLevels.emplace(key, record);
                mConfigs.emplace(key, record);
            }
        } catch (const boost::bad_lexical_cast&) {
        }
    } else {
        // A kind may be both a room kind and a character kind; mRooms and mCharacters each get a
        // record, but in mConfigs the room record, added first, keeps the key.
        if (IsRoomKind(kind)) {
            const std::shared_ptr<TRoomConfig> record = CreateRoomConfig(kind);
            if (record && record->Load(variable)) {
                mRooms.emplace(kind, record);
                AddRecord(kind, record);
            }
        }
        if (IsCharacterKind(kind)) {
            const std::shared_ptr<TCharacterConfig> record = CreateCharacterConfig(kind);
            if (record && record->Load(variable)) {
                mCharacters.emplace(kind, record);
                AddRecord(kind, record);
            }
        }
    }
}

void TConfig::AddRecord(const std::string& key, const std::shared_ptr<TUpgradeConfig>& record)
{
    // Records without upgrade steps stay out of mUpgrades, so their levels are never read or
    // written.
    if (record->HasUpgrades())
        mUpgrades.emplace(key, record);
    mConfigs.emplace(key, record);
}

bool TConfig::IsCharacterKind(const std::string& kind)
{
    return false;
}

std::shared_ptr<TCharacterConfig> TConfig::CreateCharacterConfig(const std::string& kind)
{
    return nullptr;
}

bool TConfig::IsRoomKind(const std::string& kind)
{
    return StartsWith(kind, "Room");
}

std::shared_ptr<TRoomConfig> TConfig::CreateRoomConfig(const std::string& kind)
{
    return StartsWith(kind, "Room") ? std::make_shared<TRoomConfig>() : nullptr;
}

bool TConfig::IsSpecialKind(const std::string& kind)
{
    return false;
}

std::shared_ptr<TBaseConfig> TConfig::CreateSpecialConfig(const std::string& kind)
{
    return nullptr;
}

namespace {

template <class Map>
typename Map::mapped_type Find(const Map& map, const typename Map::key_type& key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : found->second;
}

}  // namespace

std::shared_ptr<TElevatorConfig> TConfig::GetElevatorConfig(int number) const
{
    return Find(mElevators, number);
}

std::shared_ptr<TCharacterConfig> TConfig::GetCharacterConfig(const std::string& name) const
{
    return Find(mCharacters, name);
}

std::shared_ptr<TCustomerConfig> TConfig::GetCustomerConfig(const std::string& name) const
{
    // Looks the name up among all characters; a plain character record under that name gives empty
    // rather than the record.
    return std::dynamic_pointer_cast<TCustomerConfig>(Find(mCharacters, name));
}

std::shared_ptr<TItemConfig> TConfig::GetItemConfig(const std::string& name) const
{
    return Find(mItems, name);
}

std::shared_ptr<TRoomConfig> TConfig::GetRoomConfig(const std::string& name) const
{
    return Find(mRooms, name);
}

std::shared_ptr<TBaseConfig> TConfig::GetConfig(const std::string& name) const
{
    return Find(mConfigs, name);
}

std::shared_ptr<TLevelConfig> TConfig::GetCurrentLevelConfig() const
{
    const std::shared_ptr<TApplication> app = TGameBase::GetApplicationOf(mGame.lock());
    // Uses the application's stage number, whereas the profile prefix uses its level number.
    return app ? GetCurrentLevelConfig(app->GetCurrentStage()) : nullptr;
}

std::shared_ptr<TLevelConfig> TConfig::GetCurrentLevelConfig(int currentStage) const
{
    return Find(mLevels, GetLevelName(currentStage));
}

std::string TConfig::GetUpgradeProfileKey(const std::string& key, const TUpgradeConfig& record) const
{
    // Example: key "Room1" in level 3 is "Level_03.Room1", or "Common.Room1" when the record is
    // global.
    return record.IsGlobal() ? "Common." + key : mLevelPrefix + "." + key;
}

void TConfig::ReadUpgradeLevels(int currentLevel)
{
    const std::shared_ptr<Engine::ProfileManager> manager = Engine::System::GetProfileManager();
    const std::shared_ptr<Engine::PlayerProfile> profile = Engine::GetCurrentPlayerProfile();
    // Without the engine's profile manager or a current profile, nothing is read and no store is
    // remembered, so WriteUpgradeLevels later writes nothing.
    if (!manager || !profile)
        return;
    mEngineProfiles = manager;
    mLevelPrefix = GetLevelName(currentLevel);
    if (mEndless) {
        // In separated endless play the levels start from their reset values and are not read; the
        // profile is saved right away.
        for (const auto& [key, record] : mUpgrades)
            record->ResetLevel();
        Engine::SaveCurrentProfile();
        return;
    }
    for (const auto& [key, record] : mUpgrades) {
        // Reset first, so that the reset level serves as the default when the profile holds no
        // entry under the key.
        record->ResetLevel();
        int level = record->mLevel;
        profile->GetInt(GetUpgradeProfileKey(key, *record), level, record->mLevel);
        record->mLevel = level;
    }
}

void TConfig::ReadUpgradeLevels(TApplication& app)
{
    const std::shared_ptr<TProfileManager> profiles = app.GetProfileManager();
    const std::shared_ptr<TProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    if (!profile)
        return;
    mProfileManager = profiles;
    mLevelPrefix = GetLevelName(app.GetCurrentLevel());
    if (mEndless) {
        for (const auto& [key, record] : mUpgrades)
            record->ResetLevel();
        profiles->Save();
        return;
    }
    for (const auto& [key, record] : mUpgrades) {
        record->ResetLevel();
        record->mLevel = profile->GetInt(GetUpgradeProfileKey(key, *record), record->mLevel);
    }
}

void TConfig::SaveUpgradeLevelsIfEnabled()
{
    if (mSaveUpgradeLevels)
        WriteUpgradeLevels();
}

void TConfig::WriteUpgradeLevels()
{
    // The application's profile manager wins while it is alive; the engine store is used only when
    // that manager is gone or was never set.
    if (const std::shared_ptr<TProfileManager> profiles = mProfileManager.lock()) {
        if (!mEndless) {
            const std::shared_ptr<TProfile> profile = profiles->GetCurrentProfile();
            if (!profile)
                return;
            for (const auto& [key, record] : mUpgrades)
                profile->SetInt(GetUpgradeProfileKey(key, *record), record->mLevel);
        }
        profiles->Save();
        return;
    }
    // The engine's manager only signals that the levels were read from the engine's store; the
    // current profile is fetched again here.
    if (!mEngineProfiles.lock())
        return;
    if (!mEndless) {
        const std::shared_ptr<Engine::PlayerProfile> profile = Engine::GetCurrentPlayerProfile();
        if (!profile)
            return;
        for (const auto& [key, record] : mUpgrades)
            profile->SetInt(GetUpgradeProfileKey(key, *record), record->mLevel);
    }
    Engine::SaveCurrentProfile();
}
