#pragma once
// Asks before the game closes: "YesButton" ends the program in the application's next
// update, after the click has been handled; Escape closes the dialog and the game goes
// on. The layout's other buttons act through their own descriptions.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuExitDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
