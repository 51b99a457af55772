#pragma once
// A yes/no confirmation (also the one before a profile is reset, with its own layout):
// each answer closes the dialog, then "YesButton" runs the on-yes callback, "NoButton"
// and Escape the on-no callback.

#include <functional>
#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuConfirmDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    void SetOnConfirm(std::function<void()> callback) { mOnYes = std::move(callback); }
    void SetOnNo(std::function<void()> callback) { mOnNo = std::move(callback); }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // Closes, then runs the callback.
    void Answer(const std::function<void()>& callback);

    std::function<void()> mOnYes;
    std::function<void()> mOnNo;
};
