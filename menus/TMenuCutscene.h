#pragma once
// The cut-scene screen. For now it keeps the cut-scene list and the mode it is to
// play next.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuCutscene : public TMenuBase {
public:
    // The cut-scene list's path and the mode (the menu manager passes 1).
    void SetCutscene(const std::string& name, int mode);
    const std::string& GetCutsceneName() const { return mCutsceneName; }
    int GetCutsceneMode() const { return mCutsceneMode; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    std::string mCutsceneName;
    int mCutsceneMode = 0;
};
