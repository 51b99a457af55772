#pragma once
// A trap the huckster lays on a floor of the hotel. While it lies there the guests of
// that floor are blocked and its empty rooms refuse new guests; the player clicks it
// to send Igor, who asks for its removal on arrival.
//
// The trap makes its own clip under the floor's trap layer ("Floor%02dTrap" below the
// scene root) and copies the looks "Start", "Run", "Stop" and (when there is one)
// "Pick" of a library clip into it. Deployed, it plays "Start" once, then loops "Run"
// ("Pick" instead while the pointer is over it and it is not armed); a removal asked
// for takes effect at the next turn of the loop: the stop begins (the stop callbacks
// run), "Stop" plays once, the clip hides and the removed callbacks run.

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class Clip;
struct TGraphNode;
}  // namespace Engine

class IGame;

class THotelTrap {
public:
    using Callback = std::function<void()>;

    // A trap on the node with the looks of the library clip; empty (and logged) when
    // the node lies on no floor ("Floor" + two digits), the floor has no trap layer, or
    // the library clip lacks "Start", "Stop" or "Run".
    static std::shared_ptr<THotelTrap> Create(const std::shared_ptr<IGame>& level,
                                              const std::shared_ptr<Engine::TGraphNode>& node,
                                              const std::shared_ptr<Engine::Clip>& library);

    THotelTrap() = default;
    THotelTrap(const THotelTrap&) = delete;
    THotelTrap& operator=(const THotelTrap&) = delete;
    // Takes the trap's clip out of its layer.
    virtual ~THotelTrap();

    // Begins the stop at once when a removal was asked for and the trap is not armed
    // (and its stop has not begun).
    virtual void StopIfRequested();

    // Plays "Start", then loops; `deployed` runs once the start has played. A trap that
    // is animating already just calls it.
    void Deploy(Callback deployed);
    // Asks for the removal. While the trap animates it takes effect at the next turn
    // of the loop, and the callbacks run at the beginning and the end of the stop (both
    // are kept only when `removed` is given). A trap that no longer animates calls both
    // at once.
    void RequestRemove(Callback stopped, Callback removed);
    // Once a frame: follows the pointer while the trap loops, and lets a removal asked
    // for while "Pick" shows begin at once.
    void UpdateHover();
    // Empty functions are not added.
    void AddOnStop(Callback callback);
    void AddOnRemoved(Callback callback);

    // "Start", "Run", "Stop" or "Pick" shows.
    bool IsAnimating() const;
    // "Run" or "Pick" shows.
    bool IsLooping() const;
    bool IsArmed() const { return mArmed; }
    void SetArmed(bool armed) { mArmed = armed; }
    bool IsStopping() const { return mStopping; }
    bool IsRemoved() const { return mRemoved; }
    // The stop has begun (or ended): the trap blocks nothing any more.
    bool IsGone() const { return mStopping || mRemoved; }
    bool IsRemoveRequested() const { return mRemoveRequested; }
    bool IsHovered() const { return mHovered; }
    // Level coordinates against the "Run" picture's rectangle, which stands on the
    // clip's position by its bottom centre.
    bool HitTest(int x, int y) const;
    const std::shared_ptr<Engine::TGraphNode>& GetNode() const { return mNode; }
    // The "Run" picture's frame size (0 without one).
    float GetHitWidth() const { return mHitWidth; }
    float GetHitHeight() const { return mHitHeight; }
    const std::shared_ptr<Engine::Clip>& GetClip() const { return mClip; }

protected:
    virtual bool Init(const std::shared_ptr<THotelTrap>& self, const std::shared_ptr<IGame>& level,
                      const std::shared_ptr<Engine::TGraphNode>& node, const std::shared_ptr<Engine::Clip>& library);

private:
    void OnStartEnded();
    // One turn of the loop: shows "Run" or "Pick", or begins the stop when a removal
    // was asked for.
    void PlayLoop();
    // The stop: flags, stop callbacks, "Stop" played with OnStopEnded at its end.
    void PlayStop();
    void BeginStop();
    void OnStopEnded();
    // Runs and empties the list (taken out first: a callback may add or drop the
    // trap); empty entries are skipped.
    static void RunAll(std::vector<Callback>& list);
    // Runs `member` on the trap while it lives.
    Callback Bound(void (THotelTrap::*member)()) const;

    std::weak_ptr<THotelTrap> mSelf;
    std::weak_ptr<IGame> mOwner;
    std::shared_ptr<Engine::Clip> mClip;
    std::shared_ptr<Engine::Clip> mStartClip;
    std::shared_ptr<Engine::Clip> mStopClip;
    std::shared_ptr<Engine::Clip> mRunClip;
    std::shared_ptr<Engine::Clip> mPickClip;
    std::shared_ptr<Engine::TGraphNode> mNode;
    bool mRemoveRequested = false;
    bool mRemoved = false;
    bool mHovered = false;
    bool mArmed = false;
    bool mStopping = false;
    // A turn of the loop waits in the level's command queue: one is enough.
    bool mLoopQueued = false;
    std::vector<Callback> mOnDeployed;
    std::vector<Callback> mOnStop;
    std::vector<Callback> mOnRemoved;
    // The frame size is known without the picture's pixels, so a renderer that keeps
    // none still gets a clickable trap.
    float mHitWidth = 0.0f;
    float mHitHeight = 0.0f;
};
