/*
 * Ties the pause menu to the application and the running game. Init adds a mute after the base
 * initialisation and records which application it muted, and the destructor undoes exactly that
 * one. SetUp and OnButtonClick reach the game only through RunningGame, so a missing application
 * or game leaves the retry disabled or ignored.
 */
#include "menus/TMenuInGame.h"

#include "app/IGame.h"
#include "app/TApplication.h"
#include "engine/widgets/Button.h"
#include "menus/DialogKeys.h"

namespace {

std::shared_ptr<IGame> RunningGame(const TMenuBase& menu)
{
    std::shared_ptr<TApplication> app = menu.GetApplication();
    return app ? app->GetCurrentGame() : nullptr;
}

}  // namespace

TMenuInGame::~TMenuInGame()
{
    if (std::shared_ptr<Application> app = mMuted.lock())
        app->Unmute(true);
}

void TMenuInGame::Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<Application>& app,
                       const std::string& layoutPath, Recreate recreate)
{
    TMenuBase::Init(self, app, layoutPath, std::move(recreate));
    // The expired check keeps a repeated Init from adding a second mute that the destructor would
    // never release.
    if (app && mMuted.expired()) {
        app->Mute(true);
        mMuted = app;
    }
}

void TMenuInGame::SetUp()
{
    TMenuBase::SetUp();
    if (ButtonPtr retry = FindButton("RetryButton")) {
        std::shared_ptr<IGame> game = RunningGame(*this);
        retry->SetEnabled(game && game->IsRetryEnabled());
    }
}

void TMenuInGame::OnButtonClick(ButtonPtr button)
{
    if (!button || button->GetName() != "RetryButton")
        return;
    if (std::shared_ptr<IGame> game = RunningGame(*this))
        game->Retry();
}

void TMenuInGame::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

std::shared_ptr<TMenuBase> TMenuInGame::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuInGame>(std::move(app), layoutPath);
}
