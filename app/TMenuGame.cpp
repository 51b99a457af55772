/*
 * A game screen passes an empty layout path to the screen base, whatever path the registry gives
 * it, so its set-up loads nothing.
 */
#include "app/TMenuGame.h"

void TMenuGame::Init(const std::shared_ptr<TMenuBase>& self, const std::shared_ptr<TApplication>& app,
                     const std::string&, Recreate recreate)
{
    TMenuBase::Init(self, app, std::string(), std::move(recreate));
}

std::shared_ptr<TMenuBase> TMenuGame::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuGame>(std::move(app), layoutPath);
}
