#include "menus/TMenuIntro.h"

#include "app/TApplication.h"
#include "app/TMenuManager.h"
#include "engine/widgets/Button.h"
#include "menus/AfterClick.h"

void TMenuIntro::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuIntro::OnButtonNamed(const std::string& name)
{
    if (name != "SkipButton")
        return;
    RunInNextUpdate(*this, [](TApplication& app) {
        if (std::shared_ptr<TMenuManager> menus = app.GetMenuManager())
            menus->SwitchToById("ID_MAIN");
    });
}

std::shared_ptr<TMenuBase> TMenuIntro::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuIntro>(std::move(app), layoutPath);
}
