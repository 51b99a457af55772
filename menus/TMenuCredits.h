#pragma once
// The credits. Everything they show, and the button that leaves them, come from the
// layout; the screen itself only keeps the screens beneath it loaded, so that closing
// the credits needs no reload of what they covered. It reacts to no key.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuCredits : public TMenuBase {
public:
    bool KeepsScreensBelowLoaded() override { return true; }
    void OnButtonClick(ButtonPtr button) override {}
    void OnKey(int key) override {}

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
