#pragma once
// What a tutorial needs of the dialog that asks the player whether to play tutorials.
// The dialog's screen class lives in a layer above; the tutorial finds it on top of the
// menu stack after opening it and hands itself over through this interface.

#include <functional>
#include <memory>

class TTutorial;

class ISkipTutorialDialog {
public:
    virtual ~ISkipTutorialDialog() = default;

    // The tutorial that asks; its answer then goes to the flags of all tutorials.
    virtual void SetTutorial(std::shared_ptr<TTutorial> tutorial) = 0;
    // Called when the player accepts the tutorial.
    virtual void SetOnAccept(std::function<void()> onAccept) = 0;
};
