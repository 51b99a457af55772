/*
 * Reads one upgrade's list of steps from a configuration variable and tracks which step is owned.
 * Load takes the text of "GlobalUpgrades", or else of "Upgrades"; ParseSteps splits it into items,
 * and ParseStep turns each item into a TUpgrade. The level indexes mSteps, with -1 meaning none
 * owned. Apply leaves the scene with only the current level's step applied, and IsAvailable checks
 * the dependency and whether every step fits the scene.
 */
#include "app/TUpgradeConfig.h"

#include <algorithm>

#include <boost/lexical_cast.hpp>

#include "app/IGame.h"
#include "app/TConfig.h"
#include "app/TGameBase.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Variable.h"

namespace {

const char kBlanks[] = " \t\r\n";

// One item "cost,(entries)" into a step; false when the cost is not a number.
bool ParseStep(const std::string& item, std::shared_ptr<TUpgrade>& step)
{
    // Example: "10,(value=1.5, clip=Hud/Gun, title=Gun)" gives cost 10, one value 1.5, one clip
    // path and a title; the cost is the text before the first comma, so an item with no comma or
    // with a non-numeric cost is dropped.
    const std::string::size_type comma = item.find(',');
    if (comma == std::string::npos)
        return false;
    int cost = 0;
    try {
        cost = boost::lexical_cast<int>(item.substr(0, comma));
    } catch (const boost::bad_lexical_cast&) {
        return false;
    }
    const std::string::size_type open = item.find('(');
    const std::string::size_type close = item.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;

    // The group stays -1, every bit set, unless a "group" entry is read by Engine::ParseBitString;
    // entries without '=' and unknown keys are ignored, and repeated "value" or "clip" keys add to
    // their lists.
    int group = -1;
    std::string title, hint, icon;
    std::vector<float> values;
    std::vector<std::string> clips;
    std::vector<std::string> entries;
    Engine::Split(item.substr(open + 1, close - open - 1), entries, ",", true);
    for (const std::string& entry : entries) {
        const std::string::size_type equals = entry.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = Engine::Trim(entry.substr(0, equals), kBlanks);
        const std::string value = Engine::Trim(entry.substr(equals + 1), kBlanks);
        if (key == "value")
            values.push_back(boost::lexical_cast<float>(value));
        else if (key == "clip")
            clips.push_back(value);
        else if (key == "group")
            Engine::ParseBitString(value, &group, -1);
        else if (key == "title")
            title = value;
        else if (key == "hint")
            hint = value;
        else if (key == "icon")
            icon = value;
    }
    step = TUpgrade::Create(cost, group, title, hint, icon, TValueSet::Create(values), TClipSet::Create(clips));
    return true;
}

}  // namespace

bool TUpgradeConfig::Load(std::shared_ptr<Engine::Variable> variable)
{
    if (!TBaseConfig::Load(variable))
        return false;
    // "GlobalUpgrades" wins over "Upgrades" and sets mGlobal; with neither, Load still succeeds
    // but leaves no steps and reads neither the dependency nor the texts.
    mSource = variable;
    mGlobal = false;
    std::string text;
    variable->GetMemberString("GlobalUpgrades", &text, std::string());
    if (!text.empty())
        mGlobal = true;
    else
        variable->GetMemberString("Upgrades", &text, std::string());
    if (text.empty())
        return true;
    variable->GetMemberString("Dependency", &mDependency, std::string());
    variable->GetMemberString("Icon", &mIcon, std::string());
    variable->GetMemberString("Title", &mTitle, std::string());
    variable->GetMemberString("Hint", &mHint, std::string());
    ParseSteps(text);
    return true;
}

void TUpgradeConfig::ParseSteps(const std::string& list)
{
    std::string text = Engine::Trim(list, kBlanks);
    // Each pass takes the text up to the first ')' as one item and erases through the comma after
    // it: "0,(value=1),10,(value=2)" gives "0,(value=1)", leaves "10,(value=2)" and gives that
    // next. Text after the last ')' is dropped, and a rejected item is left out, so later steps
    // move down one index.
    for (std::string::size_type close = text.find(')'); close != std::string::npos; close = text.find(')')) {
        const std::string item = Engine::Trim(text.substr(0, close + 1), kBlanks);
        const std::string::size_type comma = text.find(',', close);
        text.erase(0, comma == std::string::npos ? close + 1 : comma + 1);
        std::shared_ptr<TUpgrade> step;
        if (ParseStep(item, step))
            mSteps.push_back(step);
    }
}

int TUpgradeConfig::Normalize(int level) const
{
    // Any index outside the steps gives -1; with three steps, 2 stays 2 while 3 or -5 become -1.
    if (mSteps.empty() || level < 0 || level >= static_cast<int>(mSteps.size()))
        return -1;
    return level;
}

int TUpgradeConfig::GetLevel() const
{
    return Normalize(mLevel);
}

int TUpgradeConfig::SetLevel(int level)
{
    mLevel = Normalize(level);
    return mLevel;
}

void TUpgradeConfig::ResetLevel()
{
    // A first step with a negative cost is owned from the start, so the level resets to 0;
    // otherwise it resets to -1, nothing owned.
    mLevel = !mSteps.empty() && mSteps.front()->mCost < 0 ? 0 : -1;
}

std::shared_ptr<TUpgrade> TUpgradeConfig::GetCurrentStep() const
{
    const int level = Normalize(mLevel);
    return level < 0 ? nullptr : mSteps[level];
}

std::shared_ptr<TUpgrade> TUpgradeConfig::GetNextStep() const
{
    // From -1 the next step is the first; from the last step the index runs past the end and gives
    // no step, so GetNextStepCost returns -1.
    const int level = Normalize(Normalize(mLevel) + 1);
    return level < 0 ? nullptr : mSteps[level];
}

int TUpgradeConfig::GetNextStepCost() const
{
    const std::shared_ptr<TUpgrade> next = GetNextStep();
    return next ? next->mCost : -1;
}

float TUpgradeConfig::GetCurrentValue() const
{
    const std::shared_ptr<TUpgrade> step = GetCurrentStep();
    // 1.0 is returned when there is no current step or it carries no values; otherwise only the
    // first value counts.
    if (!step || !step->GetValues() || step->GetValues()->mValues.empty())
        return 1.0f;
    return step->GetValues()->mValues.front();
}

void TUpgradeConfig::Apply(const std::shared_ptr<IGame>& game)
{
    Apply(TGameBase::GetSceneOf(game));
}

void TUpgradeConfig::Apply(const std::shared_ptr<Engine::Scene>& scene)
{
    if (!scene)
        return;
    // Every step is reverted before the current one is applied, so the scene ends with only that
    // step applied; a level of -1 leaves them all reverted.
    for (const std::shared_ptr<TUpgrade>& step : mSteps)
        step->Revert(scene);
    if (mLevel >= 0 && mLevel < static_cast<int>(mSteps.size()))
        mSteps[mLevel]->Apply(scene);
}

bool TUpgradeConfig::IsAvailable(const std::shared_ptr<IGame>& game) const
{
    // Without the game's config or scene the upgrade is not available.
    const std::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    const std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game);
    return config && scene && IsAvailable(*config, *scene);
}

bool TUpgradeConfig::IsAvailable(const TConfig& config, const Engine::Scene& scene) const
{
    std::vector<const TUpgradeConfig*> chain;
    return IsAvailable(config, scene, chain);
}

bool TUpgradeConfig::IsAvailable(const TConfig& config, const Engine::Scene& scene,
                                 std::vector<const TUpgradeConfig*>& chain) const
{
    // A record met again on its own dependency chain would be asked forever.
    if (std::find(chain.begin(), chain.end(), this) != chain.end())
        return false;
    // The dependency must name a known record that is available in turn and has a level of 0 or
    // more.
    if (!mDependency.empty()) {
        const auto& upgrades = config.GetUpgradeConfigs();
        const auto found = upgrades.find(mDependency);
        if (found == upgrades.end() || !found->second)
            return false;
        chain.push_back(this);
        const bool dependencyAvailable = found->second->IsAvailable(config, scene, chain);
        chain.pop_back();
        if (!dependencyAvailable || found->second->mLevel < 0)
            return false;
    }

    const std::shared_ptr<Engine::Clip> root = scene.GetRoot();
    const int mask = scene.GetDrawMask();
    bool available = true;
    // Every step must fit the scene: each of its clip paths must exist under the root, and its
    // group must share a bit with the draw mask. Group 6 fits mask 4 but not mask 1; group -1 fits
    // any nonzero mask.
    for (const std::shared_ptr<TUpgrade>& step : mSteps) {
        if (const std::shared_ptr<TClipSet> clips = step->GetClips())
            for (const std::string& path : clips->mClipPaths)
                if (!root || !root->FindChildByPath(path))
                    available = false;
        if ((step->mGroup & mask) == 0)
            available = false;
    }
    return available;
}
