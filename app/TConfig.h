#pragma once
// The configuration of a game mode: the "*Cfg" struct variables of the level file
// that the game screen loaded, as typed records looked up by name, and the upgrade
// levels of the running level, read from the current player profile after loading
// and written back when the configuration is released (while the save flag is set).
//
// A variable's name without "Cfg" is its kind; the kind picks the record class:
// first the mode's special kinds, then "Elevator" + number, "Character" + key,
// "Item" + key and "Level" + stage number, and otherwise the mode's room and
// character kinds (both, when a kind is both). The first record under a key wins.
//
// Upgrade levels are stored under "Common." + key for global upgrades and under the
// level's name ("Level_%02d") + "." + key for the others. Loaded through its game, the
// configuration keeps them in the application's current profile and saves through
// the application's profile manager; loaded from a bare scene, in the engine's
// current profile.
//
// Bad data never escapes Load: a record whose numbers do not convert is dropped
// (with a warning naming the variable) and the rest of the level loads.

#include <map>
#include <memory>
#include <string>

#include "app/TBaseConfig.h"
#include "app/TCharacterConfig.h"
#include "app/TCustomerConfig.h"
#include "app/TElevatorConfig.h"
#include "app/TItemConfig.h"
#include "app/TLevelConfig.h"
#include "app/TRoomConfig.h"
#include "app/TUpgradeConfig.h"

class IGame;
class TApplication;
class TProfileManager;

namespace Engine {
class ProfileManager;
class Scene;
}  // namespace Engine

class TConfig {
public:
    using ElevatorMap = std::map<int, std::shared_ptr<TElevatorConfig>>;
    using CharacterMap = std::map<std::string, std::shared_ptr<TCharacterConfig>>;
    using ItemMap = std::map<std::string, std::shared_ptr<TItemConfig>>;
    using LevelMap = std::map<std::string, std::shared_ptr<TLevelConfig>>;
    using RoomMap = std::map<std::string, std::shared_ptr<TRoomConfig>>;
    using UpgradeMap = std::map<std::string, std::shared_ptr<TUpgradeConfig>>;
    using ConfigMap = std::map<std::string, std::shared_ptr<TBaseConfig>>;

    TConfig() = default;
    TConfig(const TConfig&) = delete;
    TConfig& operator=(const TConfig&) = delete;
    // Writes the upgrade levels back when the save flag is set.
    virtual ~TConfig();

    // Reads the records from the variables of the game screen's scene; then, with the
    // application's endless flag and current level number, the upgrade levels. The
    // game is kept weakly. A game without a screen or scene gives an empty
    // configuration that writes nothing back; without an application the upgrade
    // levels stay unread.
    virtual void Load(std::shared_ptr<TConfig> self, std::shared_ptr<IGame> game);
    virtual void Load(std::shared_ptr<TConfig> self, Engine::Scene& scene, bool endless, int currentLevel);

    // The mode's record kinds.
    virtual bool IsCharacterKind(const std::string& kind);
    virtual std::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& kind);
    // Here: kinds that begin with "Room", as plain room records.
    virtual bool IsRoomKind(const std::string& kind);
    virtual std::shared_ptr<TRoomConfig> CreateRoomConfig(const std::string& kind);
    virtual bool IsSpecialKind(const std::string& kind);
    virtual std::shared_ptr<TBaseConfig> CreateSpecialConfig(const std::string& kind);

    // Lookups: empty when nothing is stored under the key.
    std::shared_ptr<TElevatorConfig> GetElevatorConfig(int number) const;
    std::shared_ptr<TCharacterConfig> GetCharacterConfig(const std::string& name) const;
    // Empty also when the record is no customer record.
    std::shared_ptr<TCustomerConfig> GetCustomerConfig(const std::string& name) const;
    std::shared_ptr<TItemConfig> GetItemConfig(const std::string& name) const;
    std::shared_ptr<TRoomConfig> GetRoomConfig(const std::string& name) const;
    std::shared_ptr<TBaseConfig> GetConfig(const std::string& name) const;
    // The stage record of the application's current stage number; the first form
    // reaches the application through the game's screen (empty once it is gone).
    std::shared_ptr<TLevelConfig> GetCurrentLevelConfig() const;
    std::shared_ptr<TLevelConfig> GetCurrentLevelConfig(int currentStage) const;
    std::shared_ptr<IGame> GetGame() const { return mGame.lock(); }
    const UpgradeMap& GetUpgradeConfigs() const { return mUpgrades; }
    UpgradeMap& GetUpgradeConfigs() { return mUpgrades; }
    const ConfigMap& GetLastConfigMap() const { return mConfigs; }
    const ElevatorMap& GetElevatorConfigs() const { return mElevators; }
    const CharacterMap& GetCharacterConfigs() const { return mCharacters; }
    const ItemMap& GetItemConfigs() const { return mItems; }
    const LevelMap& GetLevelConfigs() const { return mLevels; }
    const RoomMap& GetRoomConfigs() const { return mRooms; }

    bool GetSaveUpgradeLevels() const { return mSaveUpgradeLevels; }
    void SetSaveUpgradeLevels(bool save) { mSaveUpgradeLevels = save; }
    void SaveUpgradeLevelsIfEnabled();

    bool IsEndless() const { return mEndless; }
    // Whether the stage that used this configuration has been left with its settings
    // taken as they stand (leaving for the level selection sets it).
    void SetDefaultsApplied(bool applied) { mDefaultsApplied = applied; }
    bool AreDefaultsApplied() const { return mDefaultsApplied; }
    const std::string& GetLevelPrefix() const { return mLevelPrefix; }
    // The profile key of the upgrade record stored under that key.
    std::string GetUpgradeProfileKey(const std::string& key, const TUpgradeConfig& record) const;

    // The application's name of a level or stage number: "Level_%02d".
    static std::string GetLevelName(int number);

protected:
    // Whether a load for endless play keeps the records' levels apart from normal play
    // (reset on load, never written back).
    virtual bool SeparatesEndlessPlay() const { return true; }
    void LoadRecords(Engine::Scene& scene);
    void LoadVariable(const std::string& kind, const std::shared_ptr<Engine::Variable>& variable);
    // Enters a loaded upgradeable record into its upgrade and kind-free maps.
    void AddRecord(const std::string& key, const std::shared_ptr<TUpgradeConfig>& record);
    void ReadUpgradeLevels(int currentLevel);
    void ReadUpgradeLevels(TApplication& app);
    void WriteUpgradeLevels();

    std::weak_ptr<TConfig> mSelf;
    std::weak_ptr<IGame> mGame;
    // Where the upgrade levels were read: the application's profile manager (loaded
    // through the game) or else the engine's store (loaded from a bare scene); the
    // levels are written back the same way.
    std::weak_ptr<TProfileManager> mProfileManager;
    std::weak_ptr<Engine::ProfileManager> mEngineProfiles;
    std::string mLevelPrefix;
    ElevatorMap mElevators;
    CharacterMap mCharacters;
    ItemMap mItems;
    LevelMap mLevels;
    RoomMap mRooms;
    UpgradeMap mUpgrades;
    ConfigMap mConfigs;
    bool mEndless = false;
    bool mSaveUpgradeLevels = false;
    bool mDefaultsApplied = false;
};
