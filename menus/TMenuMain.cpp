#include "menus/TMenuMain.h"

std::shared_ptr<TMenuBase> TMenuMain::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuMain>(std::move(app), layoutPath);
}
