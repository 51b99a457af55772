#include "menus/TMenuCutscene.h"

void TMenuCutscene::SetCutscene(const std::string& name, int mode)
{
    mCutsceneName = name;
    mCutsceneMode = mode;
}

std::shared_ptr<TMenuBase> TMenuCutscene::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuCutscene>(std::move(app), layoutPath);
}
