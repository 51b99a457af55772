#pragma once
// The prompt that invites the player to rate the game: "RateButton" hands the rating to
// the platform's rating hook (on the desktop it only notes that the game was rated and
// refreshes the top screen) and closes the dialog. The layout's other buttons act
// through their own descriptions; Escape is not handled here.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuWantSequelDialog : public TMenuBase {
public:
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
