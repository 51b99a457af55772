/*
 * Routes the notice's keys and clicks. Keys go to the shared Escape handler, clicks go by button
 * name, and only "OKButton" closes the top dialog.
 */
#include "menus/TMenuReportProfileCorruptionDialog.h"

#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"
#include "menus/DialogKeys.h"

void TMenuReportProfileCorruptionDialog::OnKey(int key)
{
    CloseDialogOnEscape(*this, key);
}

void TMenuReportProfileCorruptionDialog::OnButtonClick(ButtonPtr button)
{
    // A null button is dropped. A named one goes through OnButtonNamed, which can also be called
    // directly with a name.
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuReportProfileCorruptionDialog::OnButtonNamed(const std::string& name)
{
    if (name == "OKButton")
        CloseTopDialog(*this);
}

std::shared_ptr<TMenuBase> TMenuReportProfileCorruptionDialog::Create(std::shared_ptr<TApplication> app,
                                                                      const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuReportProfileCorruptionDialog>(std::move(app), layoutPath);
}
