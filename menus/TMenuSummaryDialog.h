#pragma once
// The briefing before a stage and the summary after it: one class for two layouts. It
// has no content of its own; the hotel level fills its texts and clips and decides what
// its buttons do. While it is open the game screen beneath keeps animating: the dialog
// updates it with its own time step, as the covered screen gets no update of its own.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuSummaryDialog : public TMenuBase {
public:
    // The dialog's frame, then the running game's screen with the same step.
    void UpdateF(float dt) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);
};
