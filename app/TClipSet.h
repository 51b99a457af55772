#pragma once
// The clips of one upgrade step ("clip=" entries): paths below the root clip of the
// game's scene, shown while the step is the current one and hidden otherwise.

#include <memory>
#include <string>
#include <vector>

#include "app/TSet.h"

class TClipSet : public TSet {
public:
    static std::shared_ptr<TClipSet> Create(const std::vector<std::string>& paths = {});
    virtual void Init(std::shared_ptr<TClipSet> self, const std::vector<std::string>& paths);

    using TSet::Apply;
    using TSet::Revert;
    // Paths that find no clip are skipped.
    void Apply(const std::shared_ptr<Engine::Scene>& scene) override;
    void Revert(const std::shared_ptr<Engine::Scene>& scene) override;

    std::vector<std::string> mClipPaths;

private:
    void SetActive(const std::shared_ptr<Engine::Scene>& scene, bool active) const;
};
