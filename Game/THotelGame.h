#pragma once
// The screen on which a hotel stage is played: it chooses the level, loads the level
// file into its scene with the stage's draw mask, makes the level object and hands it
// the frames and the input. Everything the stage does happens in the level object.

#include <memory>
#include <string>

#include "app/TGameBase.h"

class THotel;

class THotelGame : public TGameBase {
public:
    // The registry code of the hotel game mode ("ID_HOTEL_GAME").
    static constexpr int kGameModeCode = 0x10001;

    // The factory of the "ID_HOTEL_GAME" row.
    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
    // Hands the factory to the hotel game mode of the current descriptor and to the
    // menu registry's row. The program calls it once before its run.
    static void RegisterGameMode();

    // The level object goes, then the level's resources.
    ~THotelGame() override;

    // A game screen has no layout: the level name is the application's current level.
    void Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<TApplication>& app,
              const std::string& layoutPath, Recreate recreate) override;
    // The draw mask of the stage, the level file, its buttons, then the level object.
    void SetUp() override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    void UpdateF(float dt) override;
    using Engine::Widget::MouseDown;
    using Engine::Widget::MouseUp;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void GetResourceGroups(NameList& groups, NameList& atlases) override;
    void GetFirstLoadResourceGroups(NameList& groups, NameList& atlases) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnKey(int key) override;
    void OnKeyUp(int key) override;

    // The level object; empty before the set-up, after the screen left the widget
    // manager and when the stage could not be built.
    std::shared_ptr<THotel> GetHotel() const { return mHotel; }
    // "properties\level\" + the level name + ".xml".
    std::string GetLevelFile() const;
    // The scene's draw mask of a stage: its bit, or bit 10 in endless mode.
    static int GetStageMask(int stage, bool endless);

private:
    std::shared_ptr<THotel> mHotel;
};
