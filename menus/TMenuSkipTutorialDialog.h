#pragma once
// The dialog that asks whether to play the tutorial. "YesButton" stores skip = false
// and asked = true, closes and calls the accept function; "NoButton" stores
// skip = true and asked = true, closes and ends the asking tutorial. The flags are
// those of the dialog's tutorial id, "Tutorial.All" when it has none. Each answer is an
// analytics event. Escape closes without an answer: nothing is stored, and a tutorial
// that asked does not play this time (it asks again next time).

#include <functional>
#include <memory>
#include <string>

#include "app/ISkipTutorialDialog.h"
#include "app/TMenuBase.h"

class TTutorial;

class TMenuSkipTutorialDialog : public TMenuBase, public ISkipTutorialDialog {
public:
    void OnKey(int key) override;
    void OnButtonClick(ButtonPtr button) override;
    // A button of the layout was clicked, by its name.
    void OnButtonNamed(const std::string& name);

    // The tutorial that asks; clears the dialog's tutorial id.
    void SetTutorial(std::shared_ptr<TTutorial> tutorial) override;
    void SetOnAccept(std::function<void()> onAccept) override { mOnAccept = std::move(onAccept); }
    void SetTutorialId(const std::string& id) { mTutorialId = id; }
    // The key prefix of the flags the answer goes to.
    std::string GetFlagsKey() const { return mTutorialId.empty() ? std::string("Tutorial.All") : mTutorialId; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // Ends the given tutorial unless it has finished already: it may be running or
    // still waiting for this answer, and whatever waits for its end must not wait on.
    void SkipTutorial();

    // Weak: the tutorial lives as long as its game screen.
    std::weak_ptr<TTutorial> mTutorial;
    std::string mTutorialId;
    std::function<void()> mOnAccept;
};
