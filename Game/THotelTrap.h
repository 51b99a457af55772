#pragma once
// A trap the huckster lays on a floor of the hotel. While it lies there the guests of
// that floor are blocked and its empty rooms refuse new guests; the player clicks it
// to ring for Igor, who throws it out. It plays "Start", runs, and when asked to stop
// plays "Stop", announces that it is gone (its gone handlers) and then that it is
// finished; the level drops it once it is finished.
//
// Its looks are the children "Start", "Run", "Stop" and "Pick" of its clip, each of
// which may be missing: a missing look has played at once.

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
    // A trap on the clip, lying at the node, its pointer region the clip's first
    // picture; empty without a clip.
    static std::shared_ptr<THotelTrap> Create(const std::shared_ptr<IGame>& level,
                                              const std::shared_ptr<Engine::Clip>& clip,
                                              const std::shared_ptr<Engine::TGraphNode>& node);

    virtual ~THotelTrap() = default;

    // Shows the clip and plays "Start" once, then "Run"; `started`, when set, runs once
    // the start has played.
    virtual void Start(std::function<void()> started);
    // Asks the trap to stop: it plays "Stop" and is gone at once (IsGone, then the gone
    // handlers and `gone`); `stopped` runs once the stop has played, and the trap is
    // finished after it. A trap that is already stopping ignores the call.
    virtual void Stop(std::function<void()> stopped, std::function<void()> gone);
    // The looks play by themselves; nothing is left to do each frame.
    virtual void Update(float dt);
    // Empty functions are not added.
    void AddGoneHandler(std::function<void()> handler);

    bool IsGone() const { return mGone; }
    bool IsFinished() const { return mFinished; }
    bool IsArmed() const { return mArmed; }
    void SetArmed(bool armed) { mArmed = armed; }
    bool IsStopping() const { return mStopping; }
    // One of the looks "Start", "Run", "Stop" or "Pick" is shown.
    bool IsAnimating() const;
    // The point against the hit map anchored at the clip's bottom centre.
    bool HitTest(int x, int y) const;
    const std::shared_ptr<Engine::TGraphNode>& GetNode() const { return mNode; }
    const std::shared_ptr<Engine::cImageHitMap>& GetHitMap() const { return mHitMap; }
    const std::shared_ptr<Engine::Clip>& GetClip() const { return mClip; }

protected:
    virtual bool Init(const std::shared_ptr<THotelTrap>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::Clip>& clip, const std::shared_ptr<Engine::TGraphNode>& node);
    // Shows only that look (none for an empty name) and answers it.
    std::shared_ptr<Engine::Clip> ShowLook(const char* name);
    // The start has played: the trap runs, unless it was stopped meanwhile.
    void OnStarted(std::function<void()> started);
    void OnStopped(std::function<void()> stopped);

    std::weak_ptr<THotelTrap> mSelf;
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
