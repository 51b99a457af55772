/*
 * Holds one upgrade step's price, group, texts and its value and clip sets, and applies or reverts
 * those sets on a scene. The game overloads only look up the game's scene through
 * TGameBase::GetSceneOf and pass it on.
 */
#include "app/TUpgrade.h"

#include "app/TGameBase.h"
#include "engine/scene/Scene.h"

std::shared_ptr<TUpgrade> TUpgrade::Create(int cost, int group, const std::string& title, const std::string& hint,
                                           const std::string& icon, std::shared_ptr<TValueSet> values,
                                           std::shared_ptr<TClipSet> clips)
{
    // Init returns nothing, so Create never gives an empty pointer.
    auto step = std::make_shared<TUpgrade>();
    step->Init(step, cost, group, title, hint, icon, std::move(values), std::move(clips));
    return step;
}

void TUpgrade::Apply(const std::shared_ptr<IGame>& game)
{
    // Without a scene for the game nothing is applied or reverted.
    if (std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game))
        Apply(scene);
}

void TUpgrade::Revert(const std::shared_ptr<IGame>& game)
{
    if (std::shared_ptr<Engine::Scene> scene = TGameBase::GetSceneOf(game))
        Revert(scene);
}

void TUpgrade::Apply(const std::shared_ptr<Engine::Scene>& scene)
{
    if (mValues)
        mValues->Apply(scene);
    if (mClips)
        mClips->Apply(scene);
}

void TUpgrade::Revert(const std::shared_ptr<Engine::Scene>& scene)
{
    // Revert runs in the same order as Apply, value set first and clip set second; a missing set
    // is passed over.
    if (mValues)
        mValues->Revert(scene);
    if (mClips)
        mClips->Revert(scene);
}

void TUpgrade::Init(std::shared_ptr<TUpgrade> self, int cost, int group, const std::string& title,
                    const std::string& hint, const std::string& icon, std::shared_ptr<TValueSet> values,
                    std::shared_ptr<TClipSet> clips)
{
    mSelf = self;
    mCost = cost;
    mGroup = group;
    mTitle = title;
    mHint = hint;
    mIcon = icon;
    mValues = std::move(values);
    mClips = std::move(clips);
}
