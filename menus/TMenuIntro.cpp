#include "menus/TMenuIntro.h"

std::shared_ptr<TMenuBase> TMenuIntro::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuIntro>(std::move(app), layoutPath);
}
