#pragma once
// A door whose leaf (the "Image" child) slides at the door's speed between the
// positions of its "Open" and "Close" children. Its completion functions run when the
// leaf arrives.

#include <memory>

#include "Common/TDoorBase.h"
#include "engine/app/core/Vector.h"

class TSlidingDoor : public TDoorBase {
public:
    // A door on the clip in the start state, set up with a weak copy of itself.
    static std::shared_ptr<TSlidingDoor> Create(const std::shared_ptr<Engine::Clip>& clip, std::weak_ptr<IGame> owner,
                                                EDoorState::TYPE state);

    // Snaps the leaf to the end of the state (a moving state counts as its rest state)
    // and completes a command for it at once.
    void SetState(EDoorState::TYPE state) override;
    void Update(float dt) override;
    // The base's set-up, the two end clips, and the leaf placed at the state's end.
    void Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state, const std::shared_ptr<Engine::Clip>& clip,
              std::weak_ptr<IGame> owner) override;

    // The position of the "Open" child for Open, of the "Close" child for Closed;
    // (0, 0) for another state or a missing child.
    Engine::Vector2 GetEndPosition(EDoorState::TYPE state) const;
    Engine::Vector2 GetPosition() const { return mPosition; }

private:
    Engine::Vector2 mPosition;
    std::weak_ptr<Engine::Clip> mOpenClip;
    std::weak_ptr<Engine::Clip> mCloseClip;
};
