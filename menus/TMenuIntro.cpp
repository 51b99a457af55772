#include "menus/TMenuIntro.h"

#include "app/TApplication.h"
#include "app/TMenuManager.h"
#include "engine/scene/Commands.h"
#include "engine/widgets/Button.h"

void TMenuIntro::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuIntro::OnButtonNamed(const std::string& name)
{
    if (name != "SkipButton")
        return;
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<Engine::TCommandManager> commands = app ? app->GetCommandManager() : nullptr;
    if (!commands)
        return;
    // The switch closes this screen: it runs in the application's next update, not
    // inside the button's handler.
    std::weak_ptr<TApplication> weak = app;
    commands->AddCommand(
        [weak] {
            std::shared_ptr<TApplication> a = weak.lock();
            std::shared_ptr<TMenuManager> menus = a ? a->GetMenuManager() : nullptr;
            if (menus)
                menus->SwitchToById("ID_MAIN");
        },
        0.0f, 0.0f);
}

std::shared_ptr<TMenuBase> TMenuIntro::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuIntro>(std::move(app), layoutPath);
}
