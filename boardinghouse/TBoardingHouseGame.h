#pragma once
// The screen of the boarding-house mode: it loads the mode's level file
// ("properties\level\BoardingHouse.xml") as its scene, makes the buttons the scene
// describes, creates the level object and hands it every frame, button and input
// event. Everything that happens inside the mode is the level object's business.

#include <memory>

#include "app/TGameBase.h"

class TBoardingHouse;

class TBoardingHouseGame : public TGameBase {
public:
    TBoardingHouseGame();
    ~TBoardingHouseGame() override;

    void SetUp() override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    void UpdateF(float dt) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button that reports a toggle is handled as a click by the level.
    void OnButtonCheck(ButtonPtr button) override;
    void OnKey(int key) override;
    void OnKeyUp(int key) override;
    void GetResourceGroups(NameList& groups, NameList& atlases) override;

    std::shared_ptr<TBoardingHouse> GetBoardingHouse() const { return mBoardingHouse; }

    // The level file of the mode.
    static std::string GetLevelPath(const std::string& levelName);
    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    std::shared_ptr<TBoardingHouse> mBoardingHouse;
};
