#include "menus/TMenuSelectLevel.h"

std::shared_ptr<TMenuBase> TMenuSelectLevel::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuSelectLevel>(std::move(app), layoutPath);
}
