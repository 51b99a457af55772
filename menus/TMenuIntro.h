#pragma once
// The intro slides, the first screen of a run. For now the screen shows its layout;
// "SkipButton" leads to the main menu, after the click has been handled.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuIntro : public TMenuBase {
public:
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
