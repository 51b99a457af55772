#pragma once
// The choice between normal and expert difficulty: either answer closes the dialog, sets
// expert mode accordingly and notes in the current profile that a difficulty was
// chosen. Escape leaves the question open.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuChooseDifficultyDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
