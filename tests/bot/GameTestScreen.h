#pragma once
// A game screen for the scripted player's gameplay checks: the running game, past the
// main menu, switches to it the way it will switch to a game mode's screen. It holds
// the gameplay tests' stub game as the application's current game, loads its level
// scene with the level's buttons when it is set up, and runs the stub's commands
// every frame. The
// registry row that opens it is the test's own and lives as long as the run.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/TApplication.h"
#include "app/TGameBase.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "engine/scene/Scene.h"
#include "tests/bot/Bot.h"
#include "tests/bot/TitleSteps.h"
#include "tests/gameplay/support/StubGame.h"

namespace Bot {

class GameTestScreen : public TGameBase {
public:
    void SetUp() override
    {
        TGameBase::SetUp();
        mGame->mScreen = SharedFromThisAs<TGameBase>();
        if (std::shared_ptr<TApplication> app = GetApplication())
            app->SetCurrentGame(mGame);
        if (!mLevel.empty()) {
            mLoaded = GetScene()->Load(mLevel);
            if (!mLoaded)
                return;
            // The level's buttons, as a screen's own layout gets them.
            if (mButtonController)
                mButtonController->SetUp(GetScene(), false);
        }
        OnLoaded();
    }

    void UpdateF(float dt) override
    {
        TGameBase::UpdateF(dt);
        mGame->mCommands->Update(dt);
    }

    // Runs at set-up once the level (if any) is in the scene.
    virtual void OnLoaded() {}

    // Loaded into the screen's scene at set-up, with its buttons; none when empty.
    std::string mLevel;
    bool mLoaded = false;
    std::shared_ptr<GameplayTest::StubGame> mGame = std::make_shared<GameplayTest::StubGame>();
};

constexpr int kGameTestScreenIndex = 0x7E57;
inline const char* const kGameTestScreenId = "ID_GAME_TEST";

// From the main menu into a Screen that loads `level` (none when empty), prepared by
// `prepare` before it is set up; empty when it is not on top. A game screen has no
// layout of its own: the level is all its scene.
template <class Screen>
std::shared_ptr<Screen> SwitchToGameTestScreen(Player& bot, const std::string& level,
                                               std::function<void(Screen&)> prepare = {})
{
    GetMenuRegistry().emplace_back(kGameTestScreenIndex, kGameTestScreenId, "", 0,
                                   [level, prepare](std::shared_ptr<TApplication> app, const std::string& path) {
                                       std::shared_ptr<Screen> menu = std::static_pointer_cast<Screen>(
                                           TMenuBase::Create<Screen>(std::move(app), path));
                                       menu->mLevel = level;
                                       if (prepare)
                                           prepare(*menu);
                                       return std::static_pointer_cast<TMenuBase>(menu);
                                   });
    bot.App().GetMenuManager()->SwitchToById(kGameTestScreenId);
    bot.WaitForTop(kGameTestScreenId);
    return bot.TopMenuAs<Screen>();
}

// Past the intro to the main menu, then into the test screen as above.
template <class Screen>
std::shared_ptr<Screen> OpenGameTestScreen(Player& bot, const std::string& level,
                                           std::function<void(Screen&)> prepare = {})
{
    ToTheMainMenu(bot);
    return SwitchToGameTestScreen<Screen>(bot, level, std::move(prepare));
}

}  // namespace Bot
