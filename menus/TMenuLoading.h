#pragma once
// The loading screen, shown over the current screen while the application loads
// resource groups. It shows the loading progress two ways: the clip "ProgressBar" is
// scaled across by it, and the animation that owns "Bar.PIVOT_Bar.Bar" is moved to the
// frame that lies as far between its named frames "Begin" and "End". The progress is
// read anew on every update; both clips are optional.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

namespace Engine {
class Clip;
}

class TMenuLoading : public TMenuBase {
public:
    void SetUp() override;
    void UpdateF(float dt) override;

    const std::shared_ptr<Engine::Clip>& GetProgressBar() const { return mProgressBar; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    std::shared_ptr<Engine::Clip> mProgressBar;
};
