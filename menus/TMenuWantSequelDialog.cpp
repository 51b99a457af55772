/*
 * Handles the rating prompt by button name: only "RateButton" acts, requesting a rating from the
 * main loop and then closing the dialog.
 */
#include "menus/TMenuWantSequelDialog.h"

#include "engine/app/core/IMainLoop.h"
#include "engine/app/core/System.h"
#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"

void TMenuWantSequelDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuWantSequelDialog::OnButtonNamed(const std::string& name)
{
    if (name != "RateButton")
        return;
    // Without a main loop no rating is requested, yet the dialog still closes.
    if (std::shared_ptr<Engine::IMainLoop> loop = Engine::System::GetMainLoop())
        loop->RequestRating();
    CloseTopDialog(*this);
}

std::shared_ptr<TMenuBase> TMenuWantSequelDialog::Create(std::shared_ptr<TApplication> app,
                                                         const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuWantSequelDialog>(std::move(app), layoutPath);
}
