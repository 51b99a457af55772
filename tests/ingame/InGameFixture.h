#pragma once
// The dialogs that sit over a running game, on the gameplay tests' stub game: its game
// screen records its updates, sounds and particle effects, and is disabled as a screen
// covered by a dialog is, so the only updates it gets come from the dialog over it. The
// dialogs open through the real menu manager and registry.

#include <memory>
#include <string>
#include <vector>

#include "app/TGameBase.h"
#include "app/TMenuManager.h"
#include "engine/app/core/Vector.h"
#include "menus/MenuScreens.h"
#include "tests/gameplay/support/GameplayTestSupport.h"

namespace InGameTest {

class RecordingGameScreen : public TGameBase {
public:
    using TGameBase::AddParticleEffect;

    void UpdateF(float dt) override
    {
        mUpdates.push_back(dt);
        TGameBase::UpdateF(dt);
    }
    void PlaySound(const std::string& id) override { mSounds.push_back(id); }
    void AddParticleEffect(std::shared_ptr<Engine::Scene> scene, const std::string& name,
                           const Engine::Vector2& at) override
    {
        mEffects.push_back({scene, name, at});
    }

    struct Effect {
        std::shared_ptr<Engine::Scene> mScene;
        std::string mName;
        Engine::Vector2 mAt;
    };
    std::vector<float> mUpdates;
    std::vector<std::string> mSounds;
    std::vector<Effect> mEffects;
};

class InGameFixture : public GameplayTest::GameplayFixture {
protected:
    void SetUp() override
    {
        GameplayFixture::SetUp();
        RegisterMenuScreens();
        mMenus = mApp->GetMenuManager();
        ASSERT_TRUE(mMenus);
    }
    void TearDown() override
    {
        mMenus.reset();
        GameplayFixture::TearDown();
    }

    // The level scene in a recording game screen, covered (disabled) as under a dialog.
    bool OpenLevel(const std::string& sceneFile)
    {
        CloseScreen();
        auto screen = std::static_pointer_cast<RecordingGameScreen>(TMenuBase::Create<RecordingGameScreen>(mApp, ""));
        mRecording = screen;
        return OpenScreen(screen, sceneFile, true);
    }

    // Opens the registry row as a dialog (with another layout when given) and runs the
    // queued screen operations, which attach it; the top menu as T.
    template <class T>
    std::shared_ptr<T> OpenDialog(int index, const std::string& layout = "")
    {
        mMenus->ShowDialog(index, layout);
        Settle();
        return mMenus->GetTopMenuAs<T>();
    }
    void Settle() { mApp->ProcessScreenOperations(); }

    std::shared_ptr<TMenuManager> mMenus;
    std::shared_ptr<RecordingGameScreen> mRecording;
};

}  // namespace InGameTest
