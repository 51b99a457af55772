#include "menus/TMenuMain.h"

#include "menus/ButtonLog.h"

void TMenuMain::OnButtonClick(ButtonPtr button)
{
    LogButtonClick(button);
}

void TMenuMain::OnButtonCheck(ButtonPtr button)
{
    LogButtonCheck(button);
}

void TMenuMain::OnSlideEnd(ButtonPtr button)
{
    LogButtonSlide(button);
}

std::shared_ptr<TMenuBase> TMenuMain::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuMain>(std::move(app), layoutPath);
}
