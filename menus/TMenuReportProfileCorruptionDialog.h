#pragma once
// The notice that a player profile was found damaged: "OKButton" or Escape closes it.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuReportProfileCorruptionDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
