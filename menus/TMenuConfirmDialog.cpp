/*
 * Routes Escape and the two named buttons into one answer path. That path closes the dialog before
 * it runs the chosen callback, so whatever the callback does starts from the screen beneath.
 */
#include "menus/TMenuConfirmDialog.h"

#include "engine/widgets/Button.h"
#include "menus/DialogAnswers.h"
#include "menus/DialogKeys.h"

void TMenuConfirmDialog::OnKey(int key)
{
    if (IsEscapeKey(*this, key))
        Answer(mOnNo);
}

void TMenuConfirmDialog::OnButtonClick(ButtonPtr button)
{
    if (button)
        OnButtonNamed(button->GetName());
}

void TMenuConfirmDialog::OnButtonNamed(const std::string& name)
{
    if (name == "YesButton")
        Answer(mOnYes);
    else if (name == "NoButton")
        Answer(mOnNo);
}

void TMenuConfirmDialog::Answer(const std::function<void()>& callback)
{
    // Held: closing lets go of the dialog, and the callback may open the next one.
    std::shared_ptr<TMenuBase> keep = SharedFromThisAs<TMenuBase>();
    const std::function<void()> run = callback;
    // Closing comes first because in the other order CloseTopDialog would close a dialog that the
    // callback had just opened.
    CloseTopDialog(*this);
    RunIfSet(run);
}

std::shared_ptr<TMenuBase> TMenuConfirmDialog::Create(std::shared_ptr<TApplication> app, const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuConfirmDialog>(std::move(app), layoutPath);
}
