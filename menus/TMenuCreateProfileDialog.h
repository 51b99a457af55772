#pragma once
// The dialog that asks a new player's name and creates the profile: the name is typed
// into an edit field laid over the layout's "EditButton", letters and digits only, at
// most the descriptor's name length; the create button follows the text (not empty,
// not the name of an existing profile). Creating makes the profile current and saves;
// in mandatory mode (the first start) the dialog cannot be cancelled and the
// difficulty question follows. When the profile can't be created (every profile file
// slot taken, a failed write) the dialog stays open with the name and shows its
// warning.

#include <functional>
#include <memory>
#include <string>

#include "app/TMenuBase.h"
#include "engine/widgets/EditListener.h"

namespace Engine {
class EditWidget;
}

class TMenuCreateProfileDialog : public TMenuBase, public Engine::EditListener {
public:
    ~TMenuCreateProfileDialog() override;

    void SetUp() override;
    void AddedToManager(Engine::WidgetManager* manager) override;
    void RemovedFromManager(Engine::WidgetManager* manager) override;
    void GotFocus() override;
    void OnButtonClick(ButtonPtr button) override;

    // No cancelling: the cancel button is disabled for the dialog's life.
    virtual void SetMandatory();

    // Enter in the edit field.
    void EditWidgetText(int id, const std::wstring& text) override;
    bool AllowChar(int id, wchar_t character) override;
    bool AllowText(int id, std::wstring& text, bool& flag) override;

    // Run once, after a profile was created.
    void SetOnCreated(std::function<void()> callback) { mOnCreated = std::move(callback); }
    // Run once, when the cancel button is clicked.
    void SetOnCancelled(std::function<void()> callback) { mOnCancelled = std::move(callback); }
    bool NameExists(const std::wstring& name) const;
    void ShowWarning(bool duplicate);
    // False, with the dialog left as it is, when the profile can't be created.
    bool CreateProfile(const std::wstring& name);

    const std::shared_ptr<Engine::EditWidget>& GetEditWidget() const { return mEdit; }
    bool IsMandatory() const { return mMandatory; }

    static std::shared_ptr<TMenuBase> Create(std::shared_ptr<TApplication> app, const std::string& layoutPath);

private:
    std::shared_ptr<Engine::EditWidget> mEdit;
    ButtonPtr mCreateButton;
    ButtonPtr mCancelButton;
    bool mMandatory = false;
    std::function<void()> mOnCreated;
    std::function<void()> mOnCancelled;
};
