/*
 * Each logger writes one Info line through MV_LOG with the button's name and, for checks and
 * slides, its state; a null button writes nothing.
 */
#include "menus/ButtonLog.h"

#include "engine/app/core/Log.h"
#include "engine/widgets/Button.h"

void LogButtonClick(const std::shared_ptr<Engine::TButton>& button)
{
    if (button)
        MV_LOG(Engine::ELogLevel::Info, "click %s", button->GetName().c_str());
}

void LogButtonCheck(const std::shared_ptr<Engine::TButton>& button)
{
    if (button)
        MV_LOG(Engine::ELogLevel::Info, "check %s %d", button->GetName().c_str(), button->IsChecked() ? 1 : 0);
}

void LogButtonSlide(const std::shared_ptr<Engine::TButton>& button)
{
    if (button)
        MV_LOG(Engine::ELogLevel::Info, "slide %s %.2f", button->GetName().c_str(),
               static_cast<double>(button->GetSliderValue()));
}
