#pragma once
// The game screen base of both game modes. For now it only opens the in-game menu on
// Escape; the level, its particles and sounds come with the game modes.

#include <string>

#include "app/TMenuGame.h"

class TGameBase : public TMenuGame {
public:
    // Escape (27) opens the in-game menu over the game once the menu manager runs.
    void OnKey(int key) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

protected:
    std::string mLevelName;
};
