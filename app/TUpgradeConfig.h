#pragma once
// The base of every record the player can upgrade in the shop. Its upgrade list
// ("Upgrades", or "GlobalUpgrades" for a level shared by all levels) is parsed into
// steps; the level is the index of the bought step, -1 for none.
//
// List grammar: items "cost,(key=value,...)" separated by commas, for instance
// "-1,(value=1),300,(value=1.25,title=UPG_SHOES_2_TITLE,clip=Lobby.Sofa,group=110)".
// Keys: "value" (a number of the step's value set), "clip" (a clip path below the
// scene's root), "group" (a bit string of level variants), "title", "hint", "icon".
// An item whose cost is not a number is skipped; a "value" that is not a number
// throws boost::bad_lexical_cast out of Load (the configuration loader drops the
// record).

#include <memory>
#include <string>
#include <vector>

#include "app/TBaseConfig.h"
#include "app/TUpgrade.h"

class IGame;
class TConfig;

class TUpgradeConfig : public TBaseConfig {
public:
    bool Load(std::shared_ptr<Engine::Variable> variable) override;

    // -1 when the index lies outside the steps.
    int GetLevel() const;
    // Stores the level (outside the steps: -1) and returns it.
    int SetLevel(int level);
    // 0 when the first step has a negative cost (owned from the start), else -1.
    void ResetLevel();
    std::shared_ptr<TUpgrade> GetCurrentStep() const;
    // The step after the current one; empty when there is nothing more to buy.
    std::shared_ptr<TUpgrade> GetNextStep() const;
    int GetNextStepCost() const;
    // The first number of the current step; 1 without a step or a number.
    float GetCurrentValue() const;

    // Hides every step's clips, then shows the current step's; the game form in the
    // scene of the game's screen (nothing without one).
    void Apply(const std::shared_ptr<IGame>& game);
    void Apply(const std::shared_ptr<Engine::Scene>& scene);
    // Whether the shop offers the record in this scene: its dependency is an
    // available record of the configuration that has been bought, every step's clips
    // exist and every step's group meets the scene's draw mask. A record on a
    // dependency cycle (or depending on itself) is never available.
    bool IsAvailable(const TConfig& config, const Engine::Scene& scene) const;
    // The same with the game's configuration and scene; false without a game, its
    // configuration, its screen or its scene.
    bool IsAvailable(const std::shared_ptr<IGame>& game) const;

    bool HasUpgrades() const { return !mSteps.empty(); }
    bool IsGlobal() const { return mGlobal; }

    int mLevel = -1;
    std::vector<std::shared_ptr<TUpgrade>> mSteps;
    std::shared_ptr<Engine::Variable> mSource;
    std::string mDependency;
    bool mGlobal = false;
    std::string mIcon;
    std::string mTitle;
    std::string mHint;

private:
    int Normalize(int level) const;
    void ParseSteps(const std::string& text);
    bool IsAvailable(const TConfig& config, const Engine::Scene& scene,
                     std::vector<const TUpgradeConfig*>& chain) const;
};
