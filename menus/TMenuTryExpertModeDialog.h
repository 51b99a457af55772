#pragma once
// The offer to raise the difficulty to expert mode. Either answer closes the dialog and
// notes in the current profile that a difficulty was chosen and the offer made; "Yes"
// also turns expert mode on. Escape leaves the question open.

#include <functional>
#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuTryExpertModeDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    // Runs after either answer.
    void SetOnAnswered(std::function<void()> callback) { mOnAnswered = std::move(callback); }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    std::function<void()> mOnAnswered;
};
