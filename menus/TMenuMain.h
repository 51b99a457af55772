#pragma once
// The main menu. For now the screen shows its layout and acts through its buttons'
// own descriptions ("next", "dialog"); its other clicks, checks and slides are only
// logged.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuMain : public TMenuBase {
public:
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonCheck(ButtonPtr button) override;
    void OnSlideEnd(ButtonPtr button) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
