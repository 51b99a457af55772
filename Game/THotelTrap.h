#pragma once
// A trap the huckster lays on a floor of the hotel. While it lies there the guests of
// that floor are blocked and its empty rooms refuse new guests; the player clicks it
// to ring for Igor, who throws it out. It plays "Start", runs, and when asked to stop
// plays "Stop", announces that it is gone (its gone handlers) and then that it is
// finished; the level drops it once it is finished.

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class Clip;
class cImageHitMap;
struct TGraphNode;
}  // namespace Engine

class IGame;

class THotelTrap {
public:
    virtual ~THotelTrap() = default;

    // Starts the trap's animation; `started`, when set, runs once the start has played.
    virtual void Start(std::function<void()> started);
    // Asks the trap to stop: `stopped` runs once the stop has played, `gone` when it
    // has announced that it is gone.
    virtual void Stop(std::function<void()> stopped, std::function<void()> gone);
    virtual void Update(float dt);
    // Empty functions are not added.
    void AddGoneHandler(std::function<void()> handler);

    bool IsGone() const { return mGone; }
    bool IsFinished() const { return mFinished; }
    bool IsArmed() const { return mArmed; }
    void SetArmed(bool armed) { mArmed = armed; }
    bool IsStopping() const { return mStopping; }
    bool IsAnimating() const;
    // The point against the hit map anchored at the clip's bottom centre.
    bool HitTest(int x, int y) const;
    const std::shared_ptr<Engine::TGraphNode>& GetNode() const { return mNode; }
    const std::shared_ptr<Engine::cImageHitMap>& GetHitMap() const { return mHitMap; }
    const std::shared_ptr<Engine::Clip>& GetClip() const { return mClip; }

protected:
    std::weak_ptr<IGame> mLevel;
    std::shared_ptr<Engine::Clip> mClip;
    std::shared_ptr<Engine::TGraphNode> mNode;
    std::shared_ptr<Engine::cImageHitMap> mHitMap;
    std::vector<std::function<void()>> mGoneHandlers;
    bool mGone = false;
    bool mFinished = false;
    bool mArmed = false;
    bool mStopping = false;
};
