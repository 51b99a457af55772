#pragma once
// The upgrade shop over a running game: the player spends the points the current
// profile keeps for the level on upgrades of the hotel. One button per upgrade that the
// level offers, made from the upgrade's own record; the next step shows in the level
// scene while the pointer rests on its button (never-bought upgrades show as ghosts),
// with a hint popup giving the step's title, price and hint. A click buys (on a touch
// screen a tap opens the popup and "BuyButton" in it buys). "ResetButton" takes every
// upgrade back to its start without returning points. A one-time tutorial introduces
// the shop. Without a running game there are no upgrade buttons, and without a current
// profile nothing can be bought.
//
// A purchase is decided when it happens, never from what a button showed at its last
// rebuild: the upgrade is looked up by the button's name and bought only when it has a
// next step whose price the current points cover.

#include <memory>
#include <string>
#include <vector>

#include "app/TMenuBase.h"

class IGame;
class TGameProfile;
class TTutorial;
class TUpgrade;
class TUpgradeConfig;

namespace Engine {
class Clip;
}  // namespace Engine

class TMenuUpgradeDialog : public TMenuBase {
public:
    void SetUp() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    // The dialog's frame, the game screen beneath with the same step, then (with a
    // mouse) the previews and the popup follow the pointer.
    void UpdateF(float dt) override;
    // Enabled again (another dialog over the shop closed): the buttons are rebuilt.
    void SetDisabled(bool disabled) override;
    void OnButtonClick(ButtonPtr button) override;
    // A check state here means "cannot afford": the controller's toggle is undone.
    void OnButtonCheck(ButtonPtr button) override;
    // Escape opens the in-game menu over the shop.
    void OnKey(int key) override;
    virtual void HandleButton(ButtonPtr button);

    const std::vector<ButtonPtr>& GetUpgradeButtons() const { return mUpgradeButtons; }
    std::shared_ptr<TTutorial> GetTutorial() const { return mTutorial; }
    bool IsTouchMode() const { return mTouchMode; }
    bool IsHintOpenedByTap() const { return mHintOpenedByTap; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    std::shared_ptr<IGame> GetGame() const;
    std::shared_ptr<Engine::Clip> FindOwnClip(const std::string& path) const;
    int GetPoints() const;
    // The tutorial runs a step and the step waits for another action than this name.
    bool IsGatedByTutorial(const std::string& name) const;
    void UpdateBackButton();
    void ShowHint(bool show, const ButtonPtr& button, const std::shared_ptr<TUpgrade>& step);
    void HoverUpgrade(const ButtonPtr& button, const std::shared_ptr<TUpgradeConfig>& upgrade, bool over);
    void BuildButtons(const std::shared_ptr<IGame>& game);
    void ClearButtons();
    void RefreshButtons();
    void Buy(const ButtonPtr& button);

    std::vector<ButtonPtr> mUpgradeButtons;
    std::shared_ptr<TGameProfile> mProfile;
    std::shared_ptr<TTutorial> mTutorial;
    bool mTouchMode = false;
    bool mHintOpenedByTap = false;
    ButtonPtr mHintedButton;
    std::shared_ptr<TUpgradeConfig> mHintedUpgrade;
};
