#pragma once
// A meter of icons in the level scene: a guest's patience (its clip's "Health") or the
// hotel's health on the heads-up display. Each direct child of the meter clip is a
// place with an "Icon" (the full icon), maybe a "HalfIcon" and maybe a particle
// "Particle" played when the icon is lost. The meter shows a level from 0 to its icon
// count as that many full icons, the last one possibly as a half icon; the level decides
// the numbers, the meter only shows them.
//
// A meter made without a clip (a guest clip without "Health") has no icons and its
// operations do nothing; a child without "Icon" is no place.

#include <memory>
#include <vector>

#include "engine/app/core/Vector.h"

class IGame;

namespace Engine {
class Clip;
}  // namespace Engine

class TPatience {
public:
    // Starts full, with every half icon hidden. Logs a warning when there is no clip.
    static std::shared_ptr<TPatience> Create(const std::shared_ptr<IGame>& owner,
                                             const std::shared_ptr<Engine::Clip>& clip);

    TPatience() = default;
    TPatience(const TPatience&) = delete;
    TPatience& operator=(const TPatience&) = delete;
    virtual ~TPatience() = default;

    // Shows n full icons and hides the others, playing the particle of each icon lost;
    // nothing for n outside 0 .. icon count.
    void SetLevel(int n);
    int GetLevel() const { return mLevel; }
    int GetIconCount() const { return static_cast<int>(mIcons.size()); }
    // Shows the last full icon as its half icon (b true). Once shown, the half icon
    // stays until the next SetLevel.
    void SetHalfIcon(bool b);
    void SetVisible(bool visible);
    bool IsVisible() const;
    // The meter clip's origin in scene coordinates.
    void SetPosition(const Engine::Vector2& position);
    // Moves the meter under another clip (a room while the guest is in it), keeping its
    // place on screen; Detach puts it back under the parent it had.
    void AttachTo(const std::shared_ptr<Engine::Clip>& parent);
    void Detach();

    const std::shared_ptr<Engine::Clip>& GetClip() const { return mClip; }

private:
    void Init();

    std::weak_ptr<TPatience> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::shared_ptr<Engine::Clip> mClip;
    std::vector<std::shared_ptr<Engine::Clip>> mIcons;
    std::vector<std::shared_ptr<Engine::Clip>> mHalfIcons;
    int mLevel = 0;
    std::shared_ptr<Engine::Clip> mSavedParent;
};
