#include "menus/TMenuLoading.h"

std::shared_ptr<TMenuBase> TMenuLoading::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuLoading>(std::move(app), layoutPath);
}
