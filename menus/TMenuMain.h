#pragma once
// The title screen. Besides its buttons it makes sure, once per screen object, that a
// player profile exists and a difficulty was chosen before the first game (the start
// sequence), greets the current profile by name, and runs a particle manager of its
// own whose particles are drawn above every widget. Platform services this machine
// lacks (player accounts, leaderboards, the network of other platforms, a native
// more-games view) are asked through the main loop's hooks, which keep their buttons
// hidden here.

#include <memory>
#include <string>

#include "app/TMenuBase.h"

class TProfile;

namespace Particles {
class ParticleManager;
}

class TMenuMain : public TMenuBase {
public:
    void SetUp() override;
    ~TMenuMain() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    void Update() override;
    void UpdateF(float dt) override;
    void Draw(Engine::Graphics* g) override;
    void SetDisabled(bool disabled) override;
    void DrawOverlay(Engine::Graphics* g) override;
    void GetResourceGroups(NameList& groups, NameList& atlases) override;
    void OnButtonClick(ButtonPtr button) override;
    void OnButtonMouseEnter(ButtonPtr button) override;
    void OnKey(int key) override;

    // Makes sure a profile exists and its difficulty was chosen; runs to its end once
    // per screen object.
    virtual void RunStartSequence();

    void RefreshButtons();
    void RefreshProfileButtons();
    void UpdateWelcomeText();
    void UpdateProfileName();
    // True when the sign-in dialog was opened (the click that asked is then dropped).
    bool SignIn(bool offerDialog, bool force);
    void OnSignIn(bool ok, const std::shared_ptr<TProfile>& profile);
    void OnSignInDialogDone(bool ok);

    bool IsPendingNewGame() const { return mPendingNewGame; }
    bool IsStartSequenceDone() const { return mStartSequenceDone; }
    const std::shared_ptr<Particles::ParticleManager>& GetParticleManager() const { return mParticleManager; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    // The current profile's name, a single space when there is none or it is empty.
    std::wstring ShownName() const;
    void SetButtonVisible(const std::string& name, bool visible);
    // Opens the difficulty dialog when the current game profile has not chosen one.
    void CheckDifficulty();

    bool mPendingNewGame = false;
    bool mStartSequenceDone = false;
    std::shared_ptr<Particles::ParticleManager> mParticleManager;
};
