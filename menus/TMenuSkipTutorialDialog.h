#pragma once
// The dialog that asks whether to play the tutorial. "YesButton" stores skip = false
// and asked = true, closes and calls the accept function; "NoButton" stores
// skip = true and asked = true and closes. The flags are those of the dialog's
// tutorial id, "Tutorial.All" when it has none. Each answer is an analytics event.

#include <functional>
#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TTutorial;

class TMenuSkipTutorialDialog : public TMenuBase {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    // The tutorial that asks; clears the dialog's tutorial id.
    void SetTutorial(std::shared_ptr<TTutorial> tutorial);
    void SetOnAccept(std::function<void()> onAccept) { mOnAccept = std::move(onAccept); }
    void SetTutorialId(const std::string& id) { mTutorialId = id; }
    // The key prefix of the flags the answer goes to.
    std::string GetFlagsKey() const { return mTutorialId.empty() ? std::string("Tutorial.All") : mTutorialId; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    void Close();

    std::weak_ptr<TTutorial> mTutorial;
    std::string mTutorialId;
    std::function<void()> mOnAccept;
};
