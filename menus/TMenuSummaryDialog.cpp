/*
 * Extends the base dialog frame by forwarding the same time step to the current game's screen,
 * reached through the application, so the level behind the dialog keeps moving.
 */
#include "menus/TMenuSummaryDialog.h"

#include "app/IGame.h"
#include "app/TApplication.h"
#include "app/TGameBase.h"

void TMenuSummaryDialog::UpdateF(float dt)
{
    TMenuBase::UpdateF(dt);
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<IGame> game = app ? app->GetCurrentGame() : nullptr;
    std::shared_ptr<TGameBase> screen = game ? game->GetGameScreen() : nullptr;
    // A missing application, game or screen leaves only the dialog updated.
    if (screen)
        screen->UpdateF(dt);
}

std::shared_ptr<TMenuBase> TMenuSummaryDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSummaryDialog>(std::move(app), layoutPath);
}
