#pragma once
// The pause menu over a running game. The music is paused for as long as the menu
// exists (a mute from its initialisation, released by its destruction). Its own code
// handles "RetryButton", which restarts the running level when the game allows it;
// every other button acts through its description. Escape closes it again.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TMenuInGame : public TMenuBase {
public:
    ~TMenuInGame() override;

    void Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<Application>& app,
              const std::string& layoutPath, Recreate recreate) override;
    // The layout, then "RetryButton" enabled exactly when a running game allows a retry.
    void SetUp() override;
    void OnButtonClick(ButtonPtr button) override;
    void OnKey(int key) override;

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // The application this menu muted; the same one is unmuted when it goes.
    std::weak_ptr<Application> mMuted;
};
