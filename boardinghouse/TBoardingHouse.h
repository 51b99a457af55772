#pragma once
// The boarding house's level object as its game screen sees it: a game mode (IGame)
// that the screen creates once its level scene is loaded, updates every frame and
// hands every button and input event. TBoardingHouseImpl holds the mode's state.

#include <memory>

#include "app/IGame.h"

namespace Engine {
class TButton;
}  // namespace Engine

class TGameBase;

class TBoardingHouse : public IGame {
public:
    using ButtonPtr = std::shared_ptr<Engine::TButton>;

    // A set-up level object for the screen; empty when the set-up fails.
    static std::shared_ptr<TBoardingHouse> Create(const std::shared_ptr<TGameBase>& screen);

    virtual void Update(float dt) = 0;
    virtual void OnButtonClick(ButtonPtr button) = 0;
    virtual void OnButtonToggle(ButtonPtr button) = 0;
    virtual void OnMouseDown(int x, int y, int button, int clickCount) = 0;
    virtual void OnMouseUp(int x, int y, int button, int clickCount) = 0;
    virtual void OnMouseMove(int x, int y) = 0;
    virtual void OnKey(int key) = 0;
    virtual void OnKeyUp(int key) = 0;

protected:
    std::weak_ptr<TBoardingHouse> mWeakSelf;
};
