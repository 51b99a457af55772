/*
 * Only the factory; every override is inline in the header.
 */
#include "menus/TMenuCredits.h"

std::shared_ptr<TMenuBase> TMenuCredits::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuCredits>(std::move(app), layoutPath);
}
