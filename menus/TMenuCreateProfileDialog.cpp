/*
 * Lays an edit field over the layout's "EditButton" and acts as that field's listener. Each typed
 * character is filtered by font and letter class, and each text change checks the trimmed name
 * against the existing profiles to set the create button and the warning. Enter or the create
 * button hands the trimmed name to CreateProfile. The field is registered with the widget manager
 * alongside the dialog and takes focus whenever the dialog does. CreateProfile doubles
 * backslashes, creates and selects the profile, saves, asks for ID_BACK, opens the difficulty
 * dialog in mandatory mode and then runs the one-shot created callback.
 */
#include "menus/TMenuCreateProfileDialog.h"

#include <locale.h>
#include <wctype.h>

#include "app/TApplication.h"
#include "app/TMenuEntry.h"
#include "app/TMenuManager.h"
#include "app/TProfile.h"
#include "app/TProfileInfo.h"
#include "app/TProfileManager.h"
#include "engine/app/core/Font.h"
#include "engine/app/core/Log.h"
#include "engine/app/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/EditWidget.h"
#include "engine/widgets/TButtonEx.h"
#include "engine/widgets/WidgetManager.h"

namespace {

// Trimmed off the name before every check and before creating, so " Ann\t" is handled as "Ann".
const wchar_t kBlanks[] = L" \t\r\n";

// Letters and digits of every script: the program's own locale stays "C", which
// knows only ASCII, so the classification asks a UTF-8 locale object of its own.
bool IsLetterOrDigit(wchar_t c)
{
    // The locale is made once, on the first call; if it cannot be made, the plain iswalnum of the
    // program's locale answers instead.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 == static_cast<locale_t>(0))
        return iswalnum(static_cast<wint_t>(c)) != 0;
    return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
}

}  // namespace

TMenuCreateProfileDialog::~TMenuCreateProfileDialog() = default;

void TMenuCreateProfileDialog::SetUp()
{
    TMenuBase::SetUp();
    mCreateButton = FindButton("CreateButton");
    // Stays disabled until AllowText sees a non-empty name that no profile has.
    if (mCreateButton)
        mCreateButton->SetEnabled(false);
    mCancelButton = FindButton("CancelButton");
    // SetMandatory may run before or after SetUp, and both disable the button, so either order
    // leaves cancelling off.
    if (mMandatory && mCancelButton)
        mCancelButton->SetEnabled(false);

    ButtonPtr place = FindButton("EditButton");
    // Without the placeholder, mEdit stays empty and every later use checks for it: the dialog
    // shows, but AllowChar refuses every character.
    if (!place) {
        MV_LOG(Engine::ELogLevel::Error, "The layout %s has no EditButton for the name", mLayoutPath.c_str());
        return;
    }
    mEdit = std::make_shared<Engine::EditWidget>(0, this);
    mEdit->SetWeakSelf(mEdit);
    // The font and rectangle come from the placeholder's widget, so the typed text sits where the
    // layout drew the field; without that widget the edit field keeps its defaults.
    if (const std::shared_ptr<TButtonEx>& widget = place->GetWidget()) {
        mEdit->SetFont(widget->GetFont(), nullptr);
        const Engine::TRect<int> rect = widget->GetRect();
        mEdit->Resize(rect.x, rect.y, rect.width, rect.height);
    }
    std::shared_ptr<TApplication> app = GetApplication();
    // With no application reachable, names are capped at 8 characters.
    mEdit->SetMaxChars(app ? app->GetProfileNameMaxLength() : 8);
    mEdit->SetDrawBackground(false);
    mEdit->SetDrawOutline(false);
}

void TMenuCreateProfileDialog::AddedToManager(Engine::WidgetManager* manager)
{
    TMenuBase::AddedToManager(manager);
    // The manager knows the edit field only through these two calls; it is removed before the base
    // removes the dialog, so the field is managed exactly as long as the dialog is.
    if (mEdit && manager)
        manager->AddWidget(mEdit.get());
}

void TMenuCreateProfileDialog::RemovedFromManager(Engine::WidgetManager* manager)
{
    if (mEdit && manager)
        manager->RemoveWidget(mEdit.get());
    TMenuBase::RemovedFromManager(manager);
}

void TMenuCreateProfileDialog::GotFocus()
{
    TMenuBase::GotFocus();
    // Each time the dialog gains focus it passes it on to the field, so typing reaches the name
    // without a click.
    if (mEdit && GetWidgetManager())
        GetWidgetManager()->SetFocus(mEdit.get());
}

void TMenuCreateProfileDialog::SetMandatory()
{
    mMandatory = true;
    if (mCancelButton)
        mCancelButton->SetEnabled(false);
}

bool TMenuCreateProfileDialog::AllowChar(int, wchar_t character)
{
    Engine::Font* font = mEdit ? mEdit->GetFont() : nullptr;
    // A character needs a glyph in the field's font and must be a letter or digit, so a space or
    // '-' is refused even when the font has it; with no field or no font, everything is refused.
    return font && font->HasChar(character) && IsLetterOrDigit(character);
}

bool TMenuCreateProfileDialog::AllowText(int, std::wstring& text, bool& flag)
{
    // This runs on each text change. For example, "Ann " trims to "Ann": if a profile named "Ann"
    // exists, the button goes off and the warning shows; an empty name only disables the button.
    const std::wstring name = Engine::TrimW(text, kBlanks);
    const bool duplicate = NameExists(name);
    if (mCreateButton)
        mCreateButton->SetEnabled(!name.empty() && !duplicate);
    ShowWarning(duplicate);
    // The text is always accepted; only the flag reports a duplicate.
    flag = !duplicate;
    return true;
}

bool TMenuCreateProfileDialog::NameExists(const std::wstring& name) const
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    if (!profiles)
        return false;
    // Names are compared exactly as wide strings, so "ann" does not match "Ann".
    for (unsigned i = 0; i < profiles->GetProfileCount(); ++i) {
        std::shared_ptr<TProfileInfo> info = profiles->GetProfileInfo(static_cast<int>(i));
        if (info && info->GetName() == name)
            return true;
    }
    return false;
}

void TMenuCreateProfileDialog::ShowWarning(bool duplicate)
{
    std::shared_ptr<Engine::Clip> root = mScene ? mScene->GetRoot() : nullptr;
    if (!root)
        return;
    // The info and warning clips are shown in turn; a clip the layout lacks is skipped.
    if (std::shared_ptr<Engine::Clip> info = root->FindChildByPath("Dialog.Info"))
        info->SetVisible(!duplicate);
    if (std::shared_ptr<Engine::Clip> warning = root->FindChildByPath("Dialog.Warning"))
        warning->SetVisible(duplicate);
}

void TMenuCreateProfileDialog::EditWidgetText(int, const std::wstring& text)
{
    // Enter is ignored while the button is disabled, the same rule a click meets; if there is no
    // create button, the NameExists check below is the only duplicate test Enter gets.
    if (mCreateButton && !mCreateButton->IsEnabled())
        return;
    const std::wstring name = Engine::TrimW(text, kBlanks);
    if (NameExists(name))
        ShowWarning(true);
    else if (!name.empty())
        CreateProfile(name);
}

void TMenuCreateProfileDialog::OnButtonClick(ButtonPtr button)
{
    if (!button)
        return;
    if (button == mCreateButton && mEdit) {
        // The click path has no duplicate or empty check of its own: it relies on AllowText
        // keeping the button disabled for those names.
        CreateProfile(Engine::TrimW(mEdit->GetText(), kBlanks));
    } else if (button == mCancelButton && mOnCancelled) {
        // The callback is taken out and cleared before it runs, so it fires at most once even if
        // it clicks again or sets a new one.
        std::function<void()> callback = std::move(mOnCancelled);
        mOnCancelled = nullptr;
        callback();
    }
}

bool TMenuCreateProfileDialog::CreateProfile(const std::wstring& name)
{
    std::shared_ptr<TApplication> app = GetApplication();
    std::shared_ptr<TProfileManager> profiles = app ? app->GetProfileManager() : nullptr;
    std::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : nullptr;
    if (!profiles || !menus)
        return false;
    std::wstring stored;
    // Each backslash is doubled in the stored name: A\B is stored as A\\B.
    for (wchar_t c : name) {
        stored += c;
        if (c == L'\\')
            stored += c;
    }
    std::shared_ptr<TProfile> profile = profiles->CreateNamedProfile(stored);
    if (!profile || !profiles->SelectProfile(profile->GetId())) {
        // Nothing was made: the player keeps the name and may cancel (when allowed).
        MV_LOG(Engine::ELogLevel::Error, "The profile \"%s\" could not be created",
               Engine::WideToUtf8(stored).c_str());
        ShowWarning(true);
        return false;
    }
    // Reached only when both creation and selection succeeded. The order is save, then the ID_BACK
    // request, then the difficulty dialog in mandatory mode, then the callback.
    profiles->Save();
    menus->ShowDialog(EMenuId::ID_BACK);
    if (mMandatory)
        menus->ShowDialog(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
    if (mOnCreated) {
        // Taken out before it runs, like the cancel callback, so it fires once.
        std::function<void()> callback = std::move(mOnCreated);
        mOnCreated = nullptr;
        callback();
    }
    return true;
}

std::shared_ptr<TMenuBase> TMenuCreateProfileDialog::Create(std::shared_ptr<TApplication> app,
                                                           const std::string& layoutPath)
{
    return TMenuBase::Create<TMenuCreateProfileDialog>(std::move(app), layoutPath);
}
