#pragma once
// The hotel's game mode: the level object the hotel game screen owns. It builds a
// stage from the level scene the screen loaded, runs it frame by frame and takes the
// input the screen forwards. THotelImpl holds everything of a stage.

#include <memory>

#include "app/IGame.h"

class TGameBase;

namespace Engine {
class TButton;
}  // namespace Engine

class THotel : public IGame {
public:
    // A built stage in its first state (the briefing); empty when the stage can't be
    // built, and then the reason is in the log with the level file's name.
    static std::shared_ptr<THotel> Create(std::shared_ptr<TGameBase> screen);

    // One frame: the level's commands, then the current state's work.
    virtual void Update(float dt) = 0;

    // Input the game screen forwards, in game coordinates.
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(int x, int y, int button) = 0;
    virtual void MouseUp(int x, int y, int button) = 0;
    virtual void OnButton(std::shared_ptr<Engine::TButton> button) = 0;
    virtual void OnKeyDown(int key) = 0;
    virtual void OnKeyUp(int key) = 0;

    // Ends the stage while its screen still stands; the screen calls it before it lets
    // the level go. Later calls do nothing.
    virtual void Teardown() = 0;

protected:
    std::shared_ptr<THotel> LockSelf() const { return mSelf.lock(); }

    std::weak_ptr<THotel> mSelf;
};
