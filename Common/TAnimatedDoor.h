#pragma once
// A door that plays the frames of its image: forwards to open, backwards to close. Its
// completion functions run when the motion starts; the state reaches Open or Closed
// when the image's animation has played (the image stays on its last frame).

#include <functional>
#include <memory>

#include "Common/TDoorBase.h"

class TAnimatedDoor : public TDoorBase {
public:
    // A door on the clip in the start state, set up with a weak copy of itself.
    static std::shared_ptr<TAnimatedDoor> Create(const std::shared_ptr<Engine::Clip>& clip, std::weak_ptr<IGame> owner,
                                                 EDoorState::TYPE state);

    // Open and Opening queue an open command, Closed and Closing a close command, and
    // the door takes it at once: it rests in a moving state only while its image plays.
    void SetState(EDoorState::TYPE state) override;
    void Update(float dt) override;
    // The base's set-up, then the image still on the cel of the start state.
    void Init(std::weak_ptr<TDoorBase> self, EDoorState::TYPE state, const std::shared_ptr<Engine::Clip>& clip,
              std::weak_ptr<IGame> owner) override;
    virtual void OnOpening() {}
    virtual void OnClosing() {}

    // Plays the clip's image (more than one frame) from its first frame, backwards when
    // reversed, and calls the function when it has played; without such an image the
    // function is called at once.
    static void PlayClip(const std::shared_ptr<Engine::Clip>& clip, bool reversed, std::function<void()> done);
    // Stops the clip's animating image on its current frame.
    static void StopClip(const std::shared_ptr<Engine::Clip>& clip);
    // Shows the cel of the door's state on the clip's image, still: the first cel when
    // the door is (or is getting) closed, the last when it is (or is getting) open.
    void RefreshClip(const std::shared_ptr<Engine::Clip>& clip) const;
};
