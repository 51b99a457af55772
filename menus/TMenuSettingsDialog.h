#pragma once
// The settings dialog. For now the screen shows its layout and acts through its buttons'
// own descriptions; its clicks, checks and slides are only logged; Escape closes it.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuSettingsDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonCheck(ButtonPtr button) override;
    void OnSlideEnd(ButtonPtr button) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
