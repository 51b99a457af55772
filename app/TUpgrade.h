#pragma once
// One step of an upgrade: its price, the level variants it exists in, its texts and
// the numbers and clips it brings.

#include <memory>
#include <string>

#include "app/TClipSet.h"
#include "app/TValueSet.h"

class TUpgrade {
public:
    static std::shared_ptr<TUpgrade> Create(int cost, int group, const std::string& title, const std::string& hint,
                                            const std::string& icon, std::shared_ptr<TValueSet> values,
                                            std::shared_ptr<TClipSet> clips);

    virtual ~TUpgrade() = default;
    // The value set's, then the clip set's Apply (Revert), for the sets present; the
    // game forms on the scene of the game's screen (nothing without one).
    virtual void Apply(const std::shared_ptr<IGame>& game);
    virtual void Revert(const std::shared_ptr<IGame>& game);
    virtual void Apply(const std::shared_ptr<Engine::Scene>& scene);
    virtual void Revert(const std::shared_ptr<Engine::Scene>& scene);
    virtual void Init(std::shared_ptr<TUpgrade> self, int cost, int group, const std::string& title,
                      const std::string& hint, const std::string& icon, std::shared_ptr<TValueSet> values,
                      std::shared_ptr<TClipSet> clips);

    std::shared_ptr<TValueSet> GetValues() const { return mValues; }
    std::shared_ptr<TClipSet> GetClips() const { return mClips; }

    // Price in points; a first step with a negative cost is owned from the start.
    int mCost = 0;
    // Bits of the level variants the step exists in, compared with the scene's draw mask.
    int mGroup = -1;
    std::string mTitle;
    std::string mHint;
    std::string mIcon;

private:
    std::weak_ptr<TUpgrade> mSelf;
    std::shared_ptr<TValueSet> mValues;
    std::shared_ptr<TClipSet> mClips;
};
