#include "menus/TMenuChooseProfile.h"

std::shared_ptr<TMenuBase> TMenuChooseProfile::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuChooseProfile>(std::move(app), layoutPath);
}
